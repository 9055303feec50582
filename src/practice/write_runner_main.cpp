// The runner of a write answer, started by the checker as a child process (write_check.cpp): loads the
// compiled answer and runs its check from every starting state, each in a world of its own, writing one
// line per finding to the result file. The engine is linked in whole, so that the answer finds every
// symbol it may use here.
//
//   mentorel_practice_runner ANSWER.so CONTENT_DIR RESULT_FILE
#include <dlfcn.h>

#include <cstdio>
#include <exception>
#include <memory>
#include <new>

#include "course_fixture.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: mentorel_practice_runner ANSWER.so CONTENT_DIR RESULT_FILE\n");
        return 2;
    }
    FILE* out = std::fopen(argv[3], "w");
    if (!out) return 2;
    std::setvbuf(out, nullptr, _IONBF, 0);  // every line out at once, whatever happens next
    void* answer = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (!answer) {
        std::fprintf(out, "error the answer could not be loaded: %s\n", dlerror());
        return 2;
    }
    using Count = int (*)();
    using Make = claims::World* (*)(int, const char*);
    auto count = reinterpret_cast<Count>(dlsym(answer, "practiceStartCount"));
    auto make = reinterpret_cast<Make>(dlsym(answer, "practiceMakeStart"));
    if (!count || !make) {
        std::fprintf(out, "error the answer has no checks\n");
        return 2;
    }
    try {
        for (int start = 0; start < count(); ++start) {
            std::unique_ptr<claims::World> world(make(start, argv[2]));
            if (!world) continue;
            try {
                world->run();
            } catch (const std::bad_alloc&) {
                throw;
            } catch (const std::exception& e) {
                std::fprintf(out, "threw %d %s\n", start, e.what());
                return 0;
            }
            std::fprintf(out, "claims %d %d\n", start, world->claims());
            for (const auto& f : world->failures())
                std::fprintf(out, "%s %d %d\n", f.sampleGone ? "gone" : "fail", start, f.line);
        }
    } catch (const std::bad_alloc&) {
        std::fprintf(out, "memory\n");
        return 3;
    } catch (const std::exception& e) {
        std::fprintf(out, "threw 0 %s\n", e.what());
        return 0;
    }
    std::fprintf(out, "done\n");
    return 0;
}
