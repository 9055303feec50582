#pragma once
// The app put together: content, store, registry, engine and the main scene, for the window, the headless
// driver and the tests alike.
#include <cstdint>
#include <memory>
#include <string>

#include "app/locations.h"
#include "scene/engine.h"

namespace dialogue {
struct Script;
}
namespace topics {
struct Catalogue;
}
namespace shell {
struct InterfaceTexts;
}
namespace practice {
struct Environment;
}

namespace app {

struct AppOptions {
    bool headless = true;
    std::string dataDir;     // empty: defaultDataDir(); empty there too: the store lives in memory
    std::string scenePath;   // empty: the main scene
    std::string contentDir;  // empty: defaultContentDir()
    std::string scriptPath;  // driver commands; empty: standard input
    uint64_t seed = 0;
    int screenWidth = scene::kCanvasWidth, screenHeight = scene::kCanvasHeight;
    bool fullscreen = false;
    bool echoLog = true;         // the log's notices also go to stderr
    bool verbose = false;        // and so do its debug lines (the course's own among them)
    bool inMemoryStore = false;  // tests: no file at all
};

// The store file in `dataDir`; with no directory (no home known), a store in memory and one log line.
std::unique_ptr<scene::KeyValueStore> openStoreIn(const std::string& dataDir, scene::DebugLog& log);

// The course's own files: the dialogue script, the topic catalogue and the interface texts. They need
// nothing else, so the desktop app reads them while the display is being set up.
struct CourseContent {
    std::shared_ptr<const dialogue::Script> script;
    std::shared_ptr<const topics::Catalogue> catalogue;
    std::shared_ptr<const shell::InterfaceTexts> texts;
};
// Throws scene::LoadError on bad input.
CourseContent loadCourseContent(const std::string& contentDir);

class App {
public:
    // Loads the content (unless `content` holds it already) and the scene and runs the creation sequence;
    // throws scene::LoadError on bad input.
    explicit App(AppOptions options, CourseContent content = {});
    ~App();

    scene::Engine& engine() { return *engine_; }
    scene::DebugLog& log() { return log_; }
    scene::KeyValueStore& store() { return *store_; }
    scene::LinkOpener& links() { return *links_; }
    const AppOptions& options() const { return options_; }

    // Runs one frame of exactly 1/60 s.
    void frame() { engine_->runFrame(1.0 / 60.0); }
    void shutdown() { engine_->shutdown(); }
    // Ends the run: the quit hooks run, the store is committed and closed. The rest (the scene, the engine,
    // the caches) is left for the system to take back with the process, as freeing a large scene node by
    // node is a good part of a short run; a build for the leak checker (MENTOREL_FULL_TEARDOWN) frees it all.
    static void finish(std::unique_ptr<App> app);

private:
    AppOptions options_;
    scene::DebugLog log_;
    std::unique_ptr<scene::KeyValueStore> store_;
    std::unique_ptr<scene::LinkOpener> links_;
    scene::ComponentRegistry registry_;
    std::unique_ptr<scene::Engine> engine_;
};

// What practice's tune and write answers run with: the app's components, a physics world, this build's
// write runner and headers (none in the browser).
practice::Environment practiceEnvironment(const std::string& contentDir,
                                          std::shared_ptr<const shell::InterfaceTexts> texts);

// Adds every component type and import step of the app to the registry.
void registerAll(scene::ComponentRegistry& registry);

}  // namespace app
