// Feeds arbitrary bytes to the scene and content loaders: they must refuse bad input with a LoadError and
// never crash, hang or leak. Build with clang: cmake -DMENTOREL_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++ ...
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/app.h"
#include "dialogue/script.h"
#include "scene/engine.h"
#include "scene/scene_loader.h"
#include "topics/catalogue.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    try {
        dialogue::parseScript(text, "fuzz.yaml");
    } catch (const scene::LoadError&) {
    }
    try {
        topics::parseCatalogue(text, "fuzz.yaml");
    } catch (const scene::LoadError&) {
    }
    scene::DebugLog log(false);
    scene::MemoryStore store;
    scene::RecordingLinkOpener links;
    scene::ComponentRegistry registry;
    app::registerAll(registry);
    scene::Engine engine(registry, store, log, links);
    try {
        auto scene = scene::loadSceneText(engine, text, "fuzz.yaml");
    } catch (const scene::LoadError&) {
    }
    return 0;
}
