// The driver's commands for the learner's screens: scrolling an area, whether the reset is asking, the
// accessibility settings and what the spoken guide said last.
#include "app/app.h"
#include "app/driver.h"
#include "progress/progress.h"
#include "scene/engine.h"
#include "scene/interaction.h"
#include "scene/json.h"
#include "scene/numbers.h"
#include "scene/scroll.h"
#include "scene/speech.h"
#include "shell/interface_texts.h"

namespace app {

scene::Interaction& driverInteraction(scene::Engine& engine);

namespace {

std::string error(const std::string& what) {
    return scene::JsonObject().str("error", what).done();
}

// scroll PATH DX DY: moves the area's content as a drag by (DX, DY) would; prints the offset it reached.
std::string scroll(App& app, const std::vector<std::string>& t) {
    if (t.size() != 4) return error("usage: scroll PATH DX DY");
    scene::Node* n = app.engine().scene().find(t[1]);
    if (!n || !n->scroll) return error("no scroll area at " + t[1]);
    double dx = 0, dy = 0;
    if (!scene::parseDecimal(t[2], dx) || !scene::parseDecimal(t[3], dy))
        return error("DX and DY are numbers");
    scene::scrollBy(*n, static_cast<float>(dx), static_cast<float>(dy));
    return scene::JsonObject()
        .raw("scroll", scene::JsonArray().num(n->scroll->offsetX).num(n->scroll->offsetY).done())
        .done();
}

// confirmation: the question shown before an erasing action, if one is shown.
std::string confirmation(App& app) {
    std::string question;
    bool shown = false;
    app.engine().scene().forEachNode([&](scene::Node& n) {
        auto* t = n.component<shell::InterfaceText>();
        if (!t || t->key != "reset.question" || !n.activeInHierarchy() || !n.label) return;
        shown = true;
        question = n.label->text();
    });
    scene::JsonObject o;
    o.boolean("shown", shown);
    if (shown) o.str("question", question);
    return scene::JsonObject().raw("confirmation", o.done()).done();
}

// settings: the accessibility settings as stored.
std::string settings(App& app) {
    progress::Progress prefs(app.engine());
    return scene::JsonObject()
        .raw("settings", scene::JsonObject()
                             .num("textSize", prefs.textSize())
                             .boolean("spokenGuide", prefs.spokenGuide())
                             .done())
        .done();
}

// spoken: the last thing the spoken guide said, and its length in samples.
std::string spoken(App& app) {
    scene::Speech* speech = app.engine().service<scene::Speech>();
    if (!speech) return error("no voice");
    const auto& u = speech->last();
    return scene::JsonObject()
        .raw("spoken", scene::JsonObject()
                           .str("text", u.text)
                           .str("voice", u.voice)
                           .num("samples", static_cast<double>(u.samples))
                           .done())
        .done();
}

// focus [next|back|press]: moves the keyboard focus as Tab and Shift-Tab do, or presses the focused button
// as Enter does; prints where the focus is and the button's name.
std::string focus(App& app, const std::vector<std::string>& t) {
    if (t.size() > 2 || (t.size() == 2 && t[1] != "next" && t[1] != "back" && t[1] != "press"))
        return error("usage: focus [next|back|press]");
    scene::Interaction& ui = driverInteraction(app.engine());
    if (t.size() == 2 && t[1] == "press") {
        if (!ui.pressFocused()) return error("no button has the focus");
    } else if (t.size() == 2) {
        ui.moveFocus(t[1] == "back");
    }
    scene::Node* n = ui.keyFocus();
    if (!n) return scene::JsonObject().raw("focus", "null").done();
    return scene::JsonObject()
        .raw("focus", scene::JsonObject().str("path", n->path()).str("name", n->button->name).done())
        .done();
}

}  // namespace

scene::Interaction& driverInteraction(scene::Engine& engine) {
    auto ui = engine.serviceHandle<scene::Interaction>();
    if (!ui) {
        ui = std::make_shared<scene::Interaction>(engine);
        engine.provide<scene::Interaction>(ui);
    }
    return *ui;
}

std::optional<std::string> screensCommand(App& app, const std::vector<std::string>& t) {
    if (t.empty()) return std::nullopt;
    if (t[0] == "scroll") return scroll(app, t);
    if (t[0] == "confirmation") return t.size() == 1 ? confirmation(app) : error("usage: confirmation");
    if (t[0] == "settings") return t.size() == 1 ? settings(app) : error("usage: settings");
    if (t[0] == "spoken") return t.size() == 1 ? spoken(app) : error("usage: spoken");
    if (t[0] == "focus") return focus(app, t);
    return std::nullopt;
}

}  // namespace app
