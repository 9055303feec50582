// The course's practice check: every exercise of content/exercises.yaml, in English and in Turkish, is
// answered with its reference answer, which must pass its own check, and with each wrong option and each
// listed wrong answer, which must fail it. A write exercise runs from each of its starting states (at least
// two, so that a hard-coded value fails), and its fill form is checked the same way. With --coverage it
// also checks that the course is covered: at least two exercises closing every lesson, at least 150 in all,
// every section practised, the quest line's lesson made of projects (write or tune), questions phone-sized.
//
//   mentorel_practice_check CONTENT_DIR [--coverage]
#include <algorithm>
#include <atomic>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/app.h"
#include "practice/practice.h"
#include "scene/load_error.h"
#include "shell/interface_texts.h"
#include "topics/catalogue.h"
#include "topics/lessons.h"

namespace {

using practice::Checker;
using practice::Exercise;
using practice::Lang;
using practice::Shape;

struct Tally {
    int rightPassed = 0, wrongRefused = 0, faults = 0;
};

std::string joined(const std::vector<std::string>& values) {
    std::string out;
    for (const auto& v : values) out += (out.empty() ? "" : " | ") + v;
    return out.size() > 200 ? out.substr(0, 200) + "..." : out;
}

class Run {
public:
    Run(const practice::Course& course, const Checker& checker) : course_(course), checker_(checker) {}

    void exercise(const Exercise& e) {
        for (Lang lang : {Lang::En, Lang::Tr}) {
            lang_ = lang;
            e_ = &e;
            check(practice::Session::reference(e), true, Checker::Form::Own, "the reference answer");
            for (const auto& wrong : practice::Session::wrongAnswers(e, lang_))
                check(wrong, false, Checker::Form::Own, "a wrong answer");
            if (e.shape == Shape::Order)
                for (const auto& order : e.orders)
                    check(indexes(order), true, Checker::Form::Own, "an accepted order");
            if (e.shape != Shape::Write) continue;
            if (e.write.starts.size() < 2)
                fault("a write check runs from at least two starting states, so a hard-coded value fails");
            if (e.write.wrong.empty()) fault("a write exercise lists a wrong answer (a hard-coded value)");
            using Form = Checker::Form;
            check(practice::Session::reference(e, Form::Fallback), true, Form::Fallback,
                  "the fill form's answer");
            for (const auto& wrong : e.write.fallback.wrong)
                check(wrong, false, Form::Fallback, "a wrong fill");
        }
    }

    const Tally& tally() const { return tally_; }

private:
    static std::vector<std::string> indexes(const std::vector<int>& order) {
        std::vector<std::string> out;
        for (int k : order) out.push_back(std::to_string(k));
        return out;
    }

    void check(const std::vector<std::string>& values, bool shouldPass, Checker::Form form,
               const char* what) {
        practice::Verdict v = checker_.check(*e_, values, lang_, form);
        // Not judged (the demo or the check's own run failed, or a sanitizer reported a fault in it) proves
        // nothing either way.
        if (v.unjudged) {
            fault(std::string(what) + " could not be judged (" + joined(values) + "): " + v.problem);
            return;
        }
        if (v.right == shouldPass) {
            ++(shouldPass ? tally_.rightPassed : tally_.wrongRefused);
            return;
        }
        std::string said = v.why.empty() ? "" : ": " + v.why.front();
        fault(std::string(what) + (shouldPass ? " fails" : " passes") + " (" + joined(values) + ")" + said);
    }

    void fault(const std::string& what) {
        std::ostringstream line;
        line << course_.file << ":" << e_->line << ": exercise " << e_->id << " ("
             << (lang_ == Lang::En ? "en" : "tr") << "): " << what << "\n";
        std::lock_guard<std::mutex> lock(printing());
        std::cout << line.str();
        ++tally_.faults;
    }

    static std::mutex& printing() {
        static std::mutex m;
        return m;
    }

    const practice::Course& course_;
    const Checker& checker_;
    const Exercise* e_ = nullptr;
    Lang lang_ = Lang::En;
    Tally tally_;
};

// The course's coverage; the number of shortfalls.
int coverage(const practice::Course& course, const topics::Catalogue& catalogue) {
    int faults = 0;
    auto fault = [&](const std::string& what) {
        std::cout << course.file << ": " << what << "\n";
        ++faults;
    };
    const std::vector<int> lessons = practice::lessonStarts();
    int covered = 0;
    for (int lesson : lessons) {
        size_t n = course.ofLesson(lesson).size();
        if (n >= 2) {
            ++covered;
        } else {
            fault("lesson " + std::to_string(lesson) + " ends with " + std::to_string(n) +
                  " exercises, not 2");
        }
    }
    const size_t total = course.exercises.size();
    if (total < 150) fault(std::to_string(total) + " exercises in all, not 150");
    auto sectionOf = [&](int t) {
        for (int guard = 0; guard < 200 && t > 0 && catalogue.topics[static_cast<size_t>(t)].branch > 0;
             ++guard)
            t = catalogue.topics[static_cast<size_t>(t)].branch;
        return t;
    };
    // A section is covered by the exercises of its lessons: the section overview panels (383..392) are
    // summaries, no lessons, and carry none. So each exercise practises a topic of its own lesson's section.
    std::map<int, int> sections;  // section row -> exercises closing its lessons
    for (const Exercise& e : course.exercises) {
        const int section = sectionOf(topics::lessonOf(e.lesson).topic);
        if (sectionOf(e.topic) != section)
            fault("exercise " + e.id + ": topic " + std::to_string(e.topic) +
                  " lies in another section than " + "its lesson " + std::to_string(e.lesson));
        ++sections[section];
        if (e.lesson == 345 && e.shape != Shape::Write && e.shape != Shape::Tune)
            fault("exercise " + e.id + ": the quest line's exercises are projects: write or tune");
        for (Lang lang : {Lang::En, Lang::Tr}) {
            const std::string& q = e.text(lang).question;
            size_t characters = 0;
            for (unsigned char c : q) characters += (c & 0xC0) != 0x80;
            if (characters >= 300)
                fault("exercise " + e.id + ": the " + std::string(lang == Lang::En ? "en" : "tr") +
                      " question has " + std::to_string(characters) + " characters, not under 300");
        }
    }
    int sectionCount = 0, practised = 0;
    for (size_t t = 0; t < catalogue.topics.size(); ++t) {
        if (catalogue.topics[t].branch != 0) continue;
        ++sectionCount;
        if (sections.contains(static_cast<int>(t))) {
            ++practised;
        } else {
            fault("section " + std::to_string(t) + " has no lesson with exercises");
        }
    }
    std::cout << "practice coverage: " << covered << " of " << lessons.size()
              << " lessons end with 2 or more exercises; " << total << " exercises (150 wanted); "
              << practised << " of " << sectionCount << " sections practised by their lessons (";
    for (const auto& [section, n] : sections)
        std::cout << (section == sections.begin()->first ? "" : ", ") << "row " << section << ": " << n;
    std::cout << ")\n";
    return faults;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3 || (argc == 3 && std::string(argv[2]) != "--coverage")) {
        std::cerr << "usage: mentorel_practice_check CONTENT_DIR [--coverage]\n";
        return 2;
    }
    const std::string dir = argv[1];
    try {
        auto course = practice::loadExercises(dir + "/exercises.yaml");
        if (argc == 3) {
            auto catalogue = topics::loadCatalogue(dir + "/topics.yaml");
            return coverage(*course, *catalogue) == 0 ? 0 : 1;
        }
        practice::Environment env =
            app::practiceEnvironment(dir, shell::loadInterfaceTexts(dir + "/interface.yaml"));
        Checker checker(env);
        bool writes = false;
        for (const Exercise& e : course->exercises) writes = writes || e.shape == Shape::Write;
        if (writes && !checker.canWrite()) {
            std::cout << "practice: no compiler or runner here, so the write exercises cannot be checked\n";
            return 1;
        }
        // A write answer is built and run in child processes, about half a second each: those exercises are
        // shared among workers, each with a checker of its own (a checker takes one thread at a time). The
        // others run here, one after another, as they share the process's engine state.
        Run run(*course, checker);
        std::vector<const Exercise*> writeExercises;
        for (const Exercise& e : course->exercises) {
            if (e.shape == Shape::Write)
                writeExercises.push_back(&e);
            else
                run.exercise(e);
        }
        const size_t workers = std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 8);
        std::vector<std::unique_ptr<Checker>> checkers;
        std::vector<std::unique_ptr<Run>> runs;
        for (size_t w = 0; w < workers; ++w) {
            checkers.push_back(std::make_unique<Checker>(env));
            runs.push_back(std::make_unique<Run>(*course, *checkers.back()));
        }
        std::atomic<size_t> next{0};
        std::vector<std::thread> threads;
        for (size_t w = 0; w < workers; ++w)
            threads.emplace_back([&, w] {
                for (size_t k; (k = next++) < writeExercises.size();) runs[w]->exercise(*writeExercises[k]);
            });
        for (auto& t : threads) t.join();
        Tally t = run.tally();
        for (const auto& r : runs) {
            t.rightPassed += r->tally().rightPassed;
            t.wrongRefused += r->tally().wrongRefused;
            t.faults += r->tally().faults;
        }
        std::cout << "practice: " << course->exercises.size() << " exercises, " << t.rightPassed
                  << " right answers passed, " << t.wrongRefused
                  << " wrong answers refused (English and Turkish)\n";
        if (t.faults > 0) {
            std::cout << t.faults << " answers the checks judge wrongly\n";
            return 1;
        }
    } catch (const scene::LoadError& e) {
        std::cout << e.what() << "\n";
        return 1;
    }
    return 0;
}
