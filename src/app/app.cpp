#include "app/app.h"

#include <filesystem>

#include "app/locations.h"
#include "dialogue/script.h"
#include "platform/physics.h"
#include "practice/practice.h"
#ifdef __EMSCRIPTEN__
#include "platform/audio_browser.h"
#include "platform/speech_browser.h"
#else
#include "platform/mixer_audio.h"
#include "platform/speech_espeak.h"
#endif
#include "scene/ads.h"
#include "scene/scene_loader.h"
#include "shell/interface_texts.h"
#include "shell/settings.h"
#include "topics/catalogue.h"

namespace app {

std::unique_ptr<scene::KeyValueStore> openStoreIn(const std::string& dataDir, scene::DebugLog& log) {
    if (!dataDir.empty()) return scene::openSqliteStore(dataDir, log);
    log.notice(
        "store: no home directory is known (HOME and XDG_DATA_HOME are unset, no passwd entry); "
        "progress is kept in memory only, give --data-dir DIR to keep it");
    return std::make_unique<scene::MemoryStore>();
}

practice::Environment practiceEnvironment(const std::string& contentDir,
                                          std::shared_ptr<const shell::InterfaceTexts> texts) {
    practice::Environment env;
    env.contentDir = contentDir;
    env.registerTypes = registerAll;
    env.makePhysics = [](scene::Engine& e) { return std::make_unique<scene::Physics2D>(e); };
    env.texts = std::move(texts);
    const practice::BuildSetup built = practice::readBuildSetup(programDir() + "/practice-setup.txt");
    env.runner = built.runner;
    // The build's own compiler when it is still there (an answer then matches the runner's library), else
    // whichever the checker finds.
    if (!built.compiler.empty() && std::filesystem::exists(built.compiler)) {
        env.compiler = built.compiler;
        env.compilerFlags = built.compilerFlags;
    }
    env.sourceDir = built.sourceDir;
    env.headerAhead = built.headerAhead;
    env.headerAheadCompiler = built.headerAheadCompiler;
#ifdef __EMSCRIPTEN__
    env.writeEnabled = false;
#endif
    return env;
}

CourseContent loadCourseContent(const std::string& contentDir) {
    return {dialogue::loadScript(contentDir + "/dialogue.yaml"),
            topics::loadCatalogue(contentDir + "/topics.yaml"),
            shell::loadInterfaceTexts(contentDir + "/interface.yaml")};
}

App::App(AppOptions options, CourseContent content)
    : options_(std::move(options)),
      log_(options_.echoLog
               ? (options_.verbose ? scene::DebugLog::Echo::Everything : scene::DebugLog::Echo::Notices)
               : scene::DebugLog::Echo::Nothing) {
    if (options_.contentDir.empty()) options_.contentDir = defaultContentDir();
    if (options_.dataDir.empty()) options_.dataDir = defaultDataDir();
    if (options_.scenePath.empty()) options_.scenePath = options_.contentDir + "/scenes/main.yaml";

    store_ =
        options_.inMemoryStore ? std::make_unique<scene::MemoryStore>() : openStoreIn(options_.dataDir, log_);
    if (options_.headless) {
        links_ = std::make_unique<scene::RecordingLinkOpener>();
    } else {
        links_ = std::make_unique<scene::DesktopLinkOpener>();
    }
    registerAll(registry_);
    engine_ = std::make_unique<scene::Engine>(registry_, *store_, log_, *links_);
    engine_->seed(options_.seed);
    engine_->setPhysics(std::make_unique<scene::Physics2D>(*engine_));
    engine_->sound().setFolder(options_.contentDir + "/sounds");
    // Headless runs open no audio device: their sounds play silently, with the same timing. The browser
    // plays them through the page's Web Audio, the desktop through its mixer (opened once the window shows).
#ifdef __EMSCRIPTEN__
    if (!options_.headless) engine_->sound().setDevice(scene::openBrowserAudio(log_));
#else
    if (!options_.headless) engine_->sound().setDevice(scene::openMixerAudio(log_));
#endif
    engine_->gui().screenWidth = options_.screenWidth;
    engine_->gui().screenHeight = options_.screenHeight;

    if (!content.script) content = loadCourseContent(options_.contentDir);
    engine_->provide<const dialogue::Script>(std::move(content.script));
    engine_->provide<const topics::Catalogue>(std::move(content.catalogue));
    engine_->provide<const shell::Settings>(
        shell::loadSettings(options_.contentDir + "/settings.yaml", log_));
    engine_->provide<const shell::InterfaceTexts>(std::move(content.texts));
    // Practice reads its course file, and looks for a compiler, only when an exercise is first asked for.
    engine_->provide<const practice::Environment>(std::make_shared<const practice::Environment>(
        practiceEnvironment(options_.contentDir, engine_->serviceHandle<const shell::InterfaceTexts>())));
#ifdef __EMSCRIPTEN__
    engine_->provide<scene::Speech>(
        std::shared_ptr<scene::Speech>(scene::makeBrowserSpeech(!options_.headless)));
#else
    engine_->provide<scene::Speech>(
        std::shared_ptr<scene::Speech>(scene::makeEspeakSpeech(!options_.headless, log_)));
#endif
    engine_->addFrameTask([speech = engine_->serviceHandle<scene::Speech>()](double) { speech->update(); });
    engine_->provide<scene::AdsService>(
        std::make_shared<scene::LocalAdsService>(options_.headless ? nullptr : engine_.get()));

    // Build index 0 is the main scene (or the one given on the command line); there is no other.
    std::string scenePath = options_.scenePath;
    engine_->setSceneFactory(
        [scenePath](scene::Engine& e, int) { return scene::loadSceneFile(e, scenePath); });
    engine_->loadScene(0);
}

void App::finish(std::unique_ptr<App> app) {
    if (!app) return;
    app->shutdown();
#ifdef MENTOREL_FULL_TEARDOWN
    app.reset();
#else
    app->store_.reset();  // closed: its file is whole on disk, with no side file left beside it
    (void)app.release();
#endif
}

App::~App() {
    // The engine goes while the store, log, links and registry it refers to are still alive.
    if (engine_) engine_->shutdown();
    engine_.reset();
}

}  // namespace app
