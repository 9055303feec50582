// Every component type of the app and the scene-import steps, registered under the names scene files use.
#include <memory>
#include <string>
#include <vector>

#include "app/app.h"
#include "demos/register.h"
#include "dialogue/register.h"
#include "dialogue/script.h"
#include "practice/register.h"
#include "profile/register.h"
#include "scene/audio.h"
#include "scene/engine.h"
#include "scene/scene.h"
#include "shell/register.h"
#include "topics/register.h"

namespace app {
namespace {

// Credits a panel's topics to the tree each time the panel is shown, by whatever route: Forward, Back, a
// jump from the tree or the resume at start. Unlocking and learning only write a topic's key, so a second
// showing changes nothing.
class PanelCredit : public scene::Component {
public:
    scene::Handle<scene::Component> tree;
    std::vector<int> unlocks, learns;

    void onEnable() override {
        scene::Component* t = tree.get();
        if (!t) return;
        for (int topic : unlocks) engine().registry().invoke(*t, "passiveSetEt", topic);
        for (int topic : learns) engine().registry().invoke(*t, "ogrenildiMi", topic);
    }
};

// Applies the course's panel data to the instanced panels under a node: the break-point tag, and the
// unlocks and learns of each panel, credited whenever it is shown.
void coursePanels(scene::Node& panels, const scene::YamlNode&, const scene::FieldContext& ctx) {
    scene::Engine& engine = panels.scene().engine();
    auto script = engine.serviceHandle<const dialogue::Script>();
    if (!script) ctx.reader.fail(scene::YamlNode{}, "coursePanels needs the course script");
    scene::Component* tree = panels.scene().firstComponent("indexSetET");
    for (size_t k = 0; k < panels.childCount() && k < script->panels.size(); ++k) {
        scene::Node& panel = *panels.child(k);
        const dialogue::PanelData& data = script->panels[k];
        if (data.breakPoint) panel.setTag("breakPoint");
        if (!tree || (data.unlocks.empty() && data.learns.empty())) continue;
        auto credit = std::make_unique<PanelCredit>();
        credit->tree = tree->handle();
        credit->unlocks = data.unlocks;
        credit->learns = data.learns;
        panel.attach(std::move(credit));
    }
}

}  // namespace

void registerAll(scene::ComponentRegistry& registry) {
    dialogue::registerComponents(registry);
    topics::registerComponents(registry);
    profile::registerComponents(registry);
    practice::registerComponents(registry);
    shell::registerComponents(registry);
    demos::registerComponents(registry);
    registry.add<scene::SoundSource>("SoundSource")
        .field("clip", &scene::SoundSource::clip)
        .field("loop", &scene::SoundSource::loop)
        .field("playOnStart", &scene::SoundSource::playOnStart)
        .op("play", &scene::SoundSource::play)
        .op("stop", &scene::SoundSource::stop)
        .op("playOnce", &scene::SoundSource::playOnce);
    registry.add<scene::SoundListener>("SoundListener");
    registry.addImportStep("coursePanels", coursePanels);
}

}  // namespace app
