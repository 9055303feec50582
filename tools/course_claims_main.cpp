// The course's claims runner: runs every sample that carries a check, in both languages, each in a world of
// its own, and reports every condition that does not hold with its course file, line and row. Linked with
// the claims that mentorel_course_check wrote (see cmake/course_claims.cmake).
//
//   course_claims CONTENT_DIR
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <iostream>
#include <set>
#include <string>
#include <vector>

#include "course_fixture.h"
#include "platform/physics.h"

namespace claims {
WorldSetup claimsSetup() {
    WorldSetup setup;
    setup.makePhysics = [](Engine& e) { return std::make_unique<Physics2D>(e); };
    return setup;
}
}  // namespace claims

std::vector<claims::Claim> dialogueClaims();
std::vector<claims::Claim> topicsClaims();

namespace {

// The sample being run, for the one message a crash can still give.
char running[256] = "";

void crashed(int) {
    const char head[] = "course claims: crashed while running ";
    ssize_t ignored = write(2, head, sizeof head - 1);
    ignored = write(2, running, strlen(running));
    ignored = write(2, "\n", 1);
    (void)ignored;
    _exit(1);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: course_claims CONTENT_DIR\n";
        return 2;
    }
    std::vector<claims::Claim> all = dialogueClaims();
    for (auto& c : topicsClaims()) all.push_back(std::move(c));

    std::signal(SIGSEGV, crashed);
    std::signal(SIGABRT, crashed);
    int samples = 0, claimsChecked = 0, failed = 0;
    std::set<std::string> rows;
    for (const claims::Claim& claim : all) {
        const std::string where = claim.where + " (" + claim.lang + ")";
        std::snprintf(running, sizeof running, "%s %s", claim.file.c_str(), where.c_str());
        ++samples;
        rows.insert(claim.file + " " + claim.where);
        std::vector<claims::World::Failure> failures;
        try {
            auto world = claim.make(argv[1]);
            try {
                world->run();
            } catch (const std::exception& e) {
                failures.push_back({0, std::string("the check stopped: ") + e.what()});
            }
            claimsChecked += world->claims();
            for (const auto& f : world->failures()) failures.push_back(f);
        } catch (const std::exception& e) {
            failures.push_back({0, std::string("the world could not be made: ") + e.what()});
        }
        for (const auto& f : failures) {
            std::cout << claim.file;
            if (f.line > 0) std::cout << ":" << f.line;
            std::cout << ": " << where << ": " << f.message << "\n";
        }
        if (!failures.empty()) ++failed;
    }
    std::cout << "course claims: " << samples << " samples ran (" << rows.size()
              << " rows, each in English and Turkish), " << claimsChecked << " claims checked\n";
    if (failed > 0) {
        std::cout << failed << " samples whose text claims what their code does not do\n";
        return 1;
    }
    return 0;
}
