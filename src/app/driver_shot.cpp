// The driver's `shot FILE`: the current frame drawn offscreen at the reference size and written as a PNG.
#include <exception>

#include "app/app.h"
#include "app/driver.h"
#include "app/window.h"
#include "scene/engine.h"
#include "scene/interaction.h"
#include "scene/json.h"
#include "scene/output_file.h"
#include "scene/render.h"

namespace app {

std::optional<std::string> shotCommand(App& app, const std::vector<std::string>& t) {
    if (t.empty() || t[0] != "shot") return std::nullopt;
    auto error = [](const std::string& what) { return scene::JsonObject().str("error", what).done(); };
    if (t.size() != 2 || t[1].empty()) return error("usage: shot FILE");
    // A target that cannot take the file is refused before anything is drawn.
    if (std::string problem = scene::outputTargetProblem(t[1]); !problem.empty()) return error(problem);
    scene::Engine& engine = app.engine();
    try {
        // One renderer for the run, kept by the engine, so sprites and text layouts carry over between shots.
        auto renderer = engine.serviceHandle<scene::OffscreenRenderer>();
        if (!renderer) {
            renderer = std::make_shared<scene::OffscreenRenderer>(engine, renderAssets(app));
            engine.provide<scene::OffscreenRenderer>(renderer);
        }
        // The keyboard focus the driver moved shows as it would in the window.
        auto ui = engine.serviceHandle<scene::Interaction>();
        renderer->draw(ui ? ui->state() : scene::UiState{});
        std::string why;
        if (!renderer->writePng(t[1], why)) return error(why);
    } catch (const std::exception& e) {
        return error(e.what());
    }
    return scene::JsonObject().boolean("ok", true).done();
}

}  // namespace app
