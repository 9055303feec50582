// The driver's `where PATH` command: where a node sits on the 1920x1080 canvas and whether a tap at its
// centre reaches it, so that a test outside the app (a browser's touch events) can aim at it.
#include "app/app.h"
#include "app/driver.h"
#include "scene/interaction.h"
#include "scene/json.h"

namespace app {

std::optional<std::string> whereCommand(App& app, const std::vector<std::string>& t) {
    if (t.empty() || t[0] != "where") return std::nullopt;
    if (t.size() != 2) return scene::JsonObject().str("error", "usage: where PATH").done();
    scene::Engine& engine = app.engine();
    scene::Node* n = engine.hasScene() ? engine.scene().find(t[1]) : nullptr;
    if (!n) return scene::JsonObject().str("error", "no node at " + t[1]).done();
    const scene::Rect& r = n->rect();
    scene::Interaction pointer(engine);
    return scene::JsonObject()
        .raw("rect", scene::JsonArray().num(r.x).num(r.y).num(r.w).num(r.h).done())
        .boolean("reachable", pointer.reachable(*n))
        .done();
}

}  // namespace app
