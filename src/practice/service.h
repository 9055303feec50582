#pragma once
// What the practice screens share: the exercises, the checker and the learner's session over the store.
// The app provides one to the engine when content/exercises.yaml is there; without it the practice buttons
// stay hidden.
#include <memory>

#include "practice/practice.h"

namespace scene {
class Engine;
}

namespace practice {

struct Service {
    std::shared_ptr<const Course> course;
    std::unique_ptr<Checker> checker;
    std::unique_ptr<Session> session;
    int answers = 0;  // answers recorded through the screens: what shows results looks at it to refresh
};

// Puts the service together; the session writes to `store`.
std::shared_ptr<Service> makeService(std::shared_ptr<const Course> course, Environment env,
                                     scene::KeyValueStore& store, Today today);

// The engine's service, or null when the app runs without exercises.
Service* serviceOf(scene::Engine& engine);

// The learner's language as the practice side names it.
Lang languageOf(scene::Engine& engine);

}  // namespace practice
