#include "practice/service.h"

#include "progress/progress.h"
#include "scene/engine.h"

namespace practice {

std::shared_ptr<Service> makeService(std::shared_ptr<const Course> course, Environment env,
                                     scene::KeyValueStore& store, Today today) {
    auto s = std::make_shared<Service>();
    s->course = std::move(course);
    s->checker = std::make_unique<Checker>(std::move(env));
    s->session = std::make_unique<Session>(*s->course, *s->checker, store, std::move(today));
    return s;
}

Service* serviceOf(scene::Engine& engine) {
    return engine.service<Service>();
}

Lang languageOf(scene::Engine& engine) {
    return progress::Progress(engine).language() == 1 ? Lang::Tr : Lang::En;
}

}  // namespace practice
