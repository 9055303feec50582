// The driver's `gui` command: what the immediate-mode draw pass of the last frame drew.
#include "app/app.h"
#include "app/driver.h"
#include "scene/json.h"

namespace app {

// Returns nullopt for another command's tokens so that the search goes on, but answers a malformed
// gui line itself. It reads the recorded draws and runs no frame.
std::optional<std::string> guiCommand(App& app, const std::vector<std::string>& t) {
    if (t.empty() || t[0] != "gui") return std::nullopt;
    if (t.size() != 1) return scene::JsonObject().str("error", "usage: gui").done();
    scene::JsonArray draws;
    // Entries keep the order of the recorded list; with nothing drawn the reply holds an empty
    // array.
    for (const auto& d : app.engine().gui().draws()) {
        draws.raw(scene::JsonObject()
                      .str("text", d.text)
                      .raw("rect",
                           scene::JsonArray().num(d.rect.x).num(d.rect.y).num(d.rect.w).num(d.rect.h).done())
                      .num("fontSize", d.style.fontSize)
                      .str("align", scene::alignName(d.style.alignment))
                      .done());
    }
    return scene::JsonObject().raw("gui", draws.done()).done();
}

}  // namespace app
