// The app's practice service, made when something first asks for it.
#include "practice/practice.h"
#include "scene/engine.h"

namespace practice {

Service::Service(std::shared_ptr<const Course> course, Environment env, scene::KeyValueStore& store)
    : course_(std::move(course)),
      checker_(std::move(env)),
      session_(*course_, checker_, store, [this] { return today_ >= 0 ? today_ : systemToday(); }) {}

Service* serviceOf(scene::Engine& engine) {
    if (Service* made = engine.service<Service>()) return made;
    const Environment* env = engine.service<const Environment>();
    if (!env) return nullptr;
    auto course = loadExercises(env->contentDir + "/exercises.yaml");
    engine.provide<Service>(std::make_shared<Service>(std::move(course), *env, engine.store()));
    return engine.service<Service>();
}

}  // namespace practice
