/*
 * Gives tests two ways to run the engine: on a small scene written in the test, or on the whole
 * app through its text commands. In the first, load keeps the YAML text and the scene factory
 * reads it again at each later reload, while frames moves time on in fixed steps. The store, log
 * and links belong to the fixture and outlast the engine that refers to them. Course content is
 * parsed once per process and shared, and the global dialogue index is reset for each fixture.
 */
#pragma once
// A fresh engine for one test: the app's registry, an in-memory (or given) store, the real course content,
// and a scene built from YAML text.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/app.h"
#include "app/driver.h"
#include "dialogue/newPanelController.h"
#include "dialogue/script.h"
#include "scene/engine.h"
#include "scene/scene_loader.h"
#include "shell/interface_texts.h"
#include "topics/catalogue.h"

namespace testing_support {

// The static local is filled on the first call, so the many fixtures of a test run share one
// read-only script.
inline std::shared_ptr<const dialogue::Script> courseScript() {
    static auto script = dialogue::loadScript(app::defaultContentDir() + "/dialogue.yaml");
    return script;
}
inline std::shared_ptr<const shell::InterfaceTexts> interfaceTexts() {
    static auto texts = shell::loadInterfaceTexts(app::defaultContentDir() + "/interface.yaml");
    return texts;
}
inline std::shared_ptr<const topics::Catalogue> courseCatalogue() {
    static auto catalogue = topics::loadCatalogue(app::defaultContentDir() + "/topics.yaml");
    return catalogue;
}

struct Fixture {
    scene::DebugLog log{false};
    std::unique_ptr<scene::KeyValueStore> ownStore = std::make_unique<scene::MemoryStore>();
    // Declared after the owning pointer, since members are initialised in order and this reference
    // is taken from it.
    scene::KeyValueStore& store = *ownStore;
    scene::RecordingLinkOpener links;
    scene::ComponentRegistry registry;
    std::unique_ptr<scene::Engine> engine;
    std::string yaml;

    Fixture() {
        // The index is a global and outlives each engine, so without this a test would begin where
        // the last one ended.
        aktifSahneIndexi = 0;
        app::registerAll(registry);
        engine = std::make_unique<scene::Engine>(registry, store, log, links);
        engine->provide<const dialogue::Script>(courseScript());
        engine->provide<const topics::Catalogue>(courseCatalogue());
        engine->provide<const shell::InterfaceTexts>(interfaceTexts());
        engine->setSceneFactory(
            [this](scene::Engine& e, int) { return scene::loadSceneText(e, yaml, "fixture.yaml"); });
    }
    // The engine goes first: members are destroyed in reverse order, so the YAML text its factory
    // reads would otherwise be gone before it.
    ~Fixture() { engine.reset(); }

    // Builds the scene from `text` and runs its creation and start hooks.
    void load(const std::string& text) {
        yaml = text;
        engine->loadScene(0);
    }
    void frames(int n = 1) {
        for (int i = 0; i < n; ++i) engine->runFrame(1.0 / 60.0);
    }
    scene::Node& node(const std::string& path) {
        scene::Node* n = engine->scene().find(path);
        // Throwing makes a wrong path fail the test with its name, where a null reference would
        // crash the whole run.
        if (!n) throw std::runtime_error("no node at " + path);
        return *n;
    }
    template <class T>
    T& component(const std::string& path) {
        T* c = node(path).component<T>();
        if (!c) throw std::runtime_error("no such component at " + path);
        return *c;
    }
    // Fires the listeners directly, without asking whether the button is active or covered; the
    // node must have a button.
    void tap(const std::string& path) { node(path).button->onClick.fire(); }
};

// The main scene with an in-memory store, driven through the driver's command interpreter.
class MainSceneDriver : public ::testing::Test {
protected:
    MainSceneDriver() {
        app::AppOptions o;
        o.inMemoryStore = true;
        o.echoLog = false;
        o.headless = true;
        app_ = std::make_unique<app::App>(o);
        driver_ = std::make_unique<app::Driver>(*app_);
    }
    std::string run(const std::string& line) {
        bool quit = false;
        // The quit flag is dropped, so a quit command does not stop later calls.
        return driver_->execute(line, quit);
    }
    scene::Node& node(const std::string& path) {
        scene::Node* n = app_->engine().scene().find(path);
        if (!n) throw std::runtime_error("no node at " + path);
        return *n;
    }
    std::unique_ptr<app::App> app_;
    // Declared after the app it refers to, and so destroyed before it.
    std::unique_ptr<app::Driver> driver_;
};

}  // namespace testing_support
