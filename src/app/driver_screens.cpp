// The driver's commands for the learner's screens: scrolling an area, and whether the reset is asking.
#include "app/app.h"
#include "app/driver.h"
#include "scene/engine.h"
#include "scene/json.h"
#include "scene/numbers.h"
#include "scene/scroll.h"
#include "shell/interface_texts.h"

namespace app {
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

}  // namespace

std::optional<std::string> screensCommand(App& app, const std::vector<std::string>& t) {
    if (t.empty()) return std::nullopt;
    if (t[0] == "scroll") return scroll(app, t);
    if (t[0] == "confirmation") return t.size() == 1 ? confirmation(app) : error("usage: confirmation");
    return std::nullopt;
}

}  // namespace app
