/*
 * Gives the registry a name for each lesson component and for the members it exposes. A field is
 * passed as a member pointer, a read-only value as a lambda that turns the present value into
 * JSON, and an operation as a pointer to a method. The strings are what scene files refer to, so a
 * class or member can be renamed in C++ as long as its string stays. Hooks such as onFrame are
 * virtual overrides and are not listed.
 */
#include "demos/register.h"

#include <type_traits>

#include "demos/AddTorque.h"
#include "demos/AllMovementMethods.h"
#include "demos/ArrowPadKey.h"
#include "demos/Checker.h"
#include "demos/DestroyYourSelf.h"
#include "demos/DeveloperNotes.h"
#include "demos/Greeter.h"
#include "demos/HairChange.h"
#include "demos/InstantiateScript.h"
#include "demos/NormalSpeedOnLeave.h"
#include "demos/PanelSwitch.h"
#include "demos/PlayAnimation.h"
#include "demos/RotateTo254Objects.h"
#include "demos/ScreenWidth.h"
#include "demos/SliderValueLabel.h"
#include "demos/SoundBoard.h"
#include "demos/TimerScene260.h"

namespace demos {
// Not a component: a plain class without members, so there is nothing to register.
static_assert(std::is_empty_v<DeveloperNotes>);

namespace {
std::string vec3Json(const scene::Vec3& v) {
    return scene::JsonArray().num(v.x).num(v.y).num(v.z).done();
}
}  // namespace

void registerComponents(scene::ComponentRegistry& registry) {
    // The axis readings are read-only because onFrame overwrites them every frame. mySpeed can be
    // set, but Method1 puts it to 15 and Method2 to 540, so a value from the scene lasts only
    // while both are off.
    registry.add<AllMovementMethods>("AllMovementMethods")
        .field("myRB", &AllMovementMethods::myRB)
        .field("mySpeed", &AllMovementMethods::mySpeed)
        .field("Method1", &AllMovementMethods::Method1)
        .field("Method2", &AllMovementMethods::Method2)
        .field("Method3", &AllMovementMethods::Method3)
        .readOnly("leftrigt", [](const AllMovementMethods& c) { return scene::jsonNumber(c.leftrigt); })
        .readOnly("updown", [](const AllMovementMethods& c) { return scene::jsonNumber(c.updown); });

    registry.add<AddTorque>("AddTorque").field("myRB", &AddTorque::myRB);

    registry.add<DestroyYourSelf>("DestroyYourSelf");

    // The component's own one-second series calls nesneYarat too; running the operation adds a
    // copy without disturbing that series.
    registry.add<InstantiateScript>("InstantiateScript")
        .field("myObjects", &InstantiateScript::myObjects)
        .field("thiswillbeparent", &InstantiateScript::thiswillbeparent)
        .op("nesneYarat", &InstantiateScript::nesneYarat);

    // myEuler is refreshed at every step before `euler` is checked, so it is current even when no
    // label shows it.
    registry.add<RotateTo254Objects>("RotateTo254Objects")
        .field("euler", &RotateTo254Objects::euler)
        .field("myText", &RotateTo254Objects::myText)
        .readOnly("myEuler", [](const RotateTo254Objects& c) { return vec3Json(c.myEuler); });

    registry.add<HairChange>("HairChange")
        .field("Hair", &HairChange::Hair)
        .op("ChangeHair", &HairChange::ChangeHair);

    registry.add<PlayAnimation>("PlayAnimation")
        .field("Ani", &PlayAnimation::Ani)
        .field("Spr", &PlayAnimation::Spr)
        .field("sprR", &PlayAnimation::sprR)
        .field("onlySpr", &PlayAnimation::onlySpr)
        .op("PlayAni", &PlayAnimation::PlayAni)
        .op("ChangeSpr", &PlayAnimation::ChangeSpr);

    // The size and `rect` are fixed in onCreate, while `labelStyle` and `currentTime` are
    // rewritten at each draw. On a 1920 by 1080 screen `rect` reads 10, 324, 1900, 194, the last
    // cut from 194.4 by integer division.
    registry.add<TimerScene260>("TimerScene260")
        .field("caption", &TimerScene260::caption)
        .readOnly("width", [](const TimerScene260& c) { return scene::jsonNumber(c.width); })
        .readOnly("height", [](const TimerScene260& c) { return scene::jsonNumber(c.height); })
        .readOnly(
            "rect",
            [](const TimerScene260& c) {
                return scene::JsonArray().num(c.rect.x).num(c.rect.y).num(c.rect.w).num(c.rect.h).done();
            })
        .readOnly("labelStyle",
                  [](const TimerScene260& c) {
                      return scene::JsonObject()
                          .str("name", c.labelStyle.name)
                          .num("fontSize", c.labelStyle.fontSize)
                          .str("align", scene::alignName(c.labelStyle.alignment))
                          .done();
                  })
        .readOnly("currentTime", [](const TimerScene260& c) { return scene::jsonString(c.currentTime); })
        .op("EditTimeScale", &TimerScene260::EditTimeScale)
        .op("EditTimeScale2", &TimerScene260::EditTimeScale2);

    // The registered name differs from the class: "oneShotForButtons" creates a SliderValueLabel,
    // which cuts the value to a whole number, so 7.9 shows as 7.
    registry.add<SliderValueLabel>("oneShotForButtons")
        .field("sliderYazi", &SliderValueLabel::sliderYazi)
        .op("sliderFunc", &SliderValueLabel::sliderFunc);

    // Play, Stop and PlayOnce look up the SoundSource on the component's own node at each call and
    // do nothing without one; PlayAtPoint needs only `enemy`.
    registry.add<SoundBoard>("SoundBoard")
        .field("coinClip", &SoundBoard::coinClip)
        .field("boomClip", &SoundBoard::boomClip)
        .field("enemy", &SoundBoard::enemy)
        .field("status", &SoundBoard::status)
        .op("Play", &SoundBoard::Play)
        .op("Stop", &SoundBoard::Stop)
        .op("PlayOnce", &SoundBoard::PlayOnce)
        .op("PlayAtPoint", &SoundBoard::PlayAtPoint);

    registry.add<Checker>("Checker");
    registry.add<NormalSpeedOnLeave>("NormalSpeedOnLeave");
    registry.add<PanelSwitch>("PanelSwitch")
        .field("panel", &PanelSwitch::panel)
        .op("flip", &PanelSwitch::flip);
    registry.add<ScreenWidth>("ScreenWidth").op("setWidth", &ScreenWidth::setWidth);
    registry.add<Greeter>("Greeter")
        .field("nameField", &Greeter::nameField)
        .field("greeting", &Greeter::greeting)
        .field("caption", &Greeter::caption)
        .op("greet", &Greeter::greet);
    // The defaults make a key that pushes "Horizontal" to 1, so a key for the opposite direction
    // has to set `value` to -1.
    registry.add<ArrowPadKey>("ArrowPadKey")
        .field("axis", &ArrowPadKey::axis)
        .field("value", &ArrowPadKey::value);
}

}  // namespace demos
