// Practice: the course file's loader, the check of every shape, feedback after wrong tries, the review
// boxes, the streak, hostile answers and a write answer's child process, and what the store keeps.
#include "practice/practice.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/app.h"
#include "app/locations.h"
#include "fixture.h"
#include "progress/progress.h"
#include "scene/load_error.h"
#include "scene/log.h"
#include "scene/sanitizers.h"
#include "scene/store.h"

namespace {

using practice::Lang;
using practice::Result;

std::shared_ptr<const practice::Course> courseExercises() {
    static auto course = practice::loadExercises(app::defaultContentDir() + "/exercises.yaml");
    return course;
}

// The tests' own exercises (tests/practice_exercises.yaml): the course's may change, these stay.
const std::string kFixtureFile =
    practice::readBuildSetup(app::programDir() + "/practice-setup.txt").sourceDir +
    "/tests/practice_exercises.yaml";
std::shared_ptr<const practice::Course> fixtureExercises() {
    static auto course = practice::loadExercises(kFixtureFile);
    return course;
}

// A course directory of the app's content with the tests' exercises in place of the course's.
std::filesystem::path fixtureContent(const std::filesystem::path& dir) {
    namespace fs = std::filesystem;
    fs::create_directories(dir);
    for (const auto& entry : fs::directory_iterator(fs::absolute(app::defaultContentDir())))
        if (entry.path().filename() != "exercises.yaml")
            fs::create_symlink(entry.path(), dir / entry.path().filename());
    fs::create_symlink(kFixtureFile, dir / "exercises.yaml");
    return dir;
}

// The app's components, a physics world, the course's texts, this build's runner; short limits so that a
// runaway answer is stopped quickly.
practice::Environment environment() {
    practice::Environment env =
        app::practiceEnvironment(app::defaultContentDir(), testing_support::interfaceTexts());
    env.cpuSeconds = 1;
    env.wallSeconds = 3;
    env.memoryBytes = size_t{512} << 20;
    return env;
}

// Day numbers from dates, for tables.
int day(const char* date) {
    int d = 0;
    EXPECT_TRUE(practice::parseDate(date, d)) << date;
    return d;
}

// One checker for the tests that need no other: it builds the engine's headers ahead once.
const practice::Checker& sharedChecker() {
    static const practice::Checker checker{environment()};
    return checker;
}

struct Practice {
    const practice::Checker& checker = sharedChecker();
    scene::MemoryStore store;
    int today = day("2027-01-02");
    practice::Session session{*fixtureExercises(), checker, store, [this] { return today; }};
    const practice::Exercise& exercise(const std::string& id) {
        const practice::Exercise* e = fixtureExercises()->find(id);
        if (!e) throw std::runtime_error("no exercise " + id);
        return *e;
    }
};

const char* const kHpMembers = "int hp = 10;\nint damage = 3;\n";

// Under ThreadSanitizer the write runner and the answers it builds carry it too.
using scene::kThreadSanitized;

// The head of a valid exercise of each shape, for the loader's refusals to change one thing in.
const char* const kChoose = R"(
- id: a
  lesson: 50
  topic: 36
  shape: choose
  en: {question: "Q?", hint: "H", options: ["x", "y"], why: ["", "no"]}
  tr: {question: "S?", hint: "İ", options: ["x", "y"], why: ["", "hayır"]}
  answer: 0
)";

TEST(PracticeLoader, ReadsTheCourseFile) {
    for (const auto& course : {courseExercises(), fixtureExercises()}) {
        ASSERT_FALSE(course->exercises.empty());
        for (const auto& e : course->exercises) {
            EXPECT_TRUE(practice::isLessonStart(e.lesson)) << e.id;
            EXPECT_EQ(course->find(e.id), &e);
        }
    }
    EXPECT_NO_THROW(practice::parseExercises(kChoose, "t.yaml"));
}

TEST(PracticeLoader, RefusesFaultsWithTheirLine) {
    struct Case {
        std::string from, to;  // a replacement in kChoose
        std::string message;   // "t.yaml:LINE: ...what"
    };
    const Case cases[] = {
        {"  answer: 0\n", "  answer: 0\n  colour: red\n", "t.yaml:9: exercise a: unknown key 'colour'"},
        {"options: [\"x\", \"y\"], why: [\"\", \"hayır\"]",
         "options: [\"x\", \"y\", \"z\"], why: [\"\", \"h\", \"h\"]",
         "t.yaml:7: exercise a: tr has 3 options, en has 2"},
        {"answer: 0", "answer: 2", "t.yaml:8: exercise a: answer is 2, outside 0 to 1"},
        {"lesson: 50", "lesson: 51", "t.yaml:3: exercise a: lesson 51 is no lesson start"},
        {"lesson: 50", "lesson: 385",
         "t.yaml:3: exercise a: lesson 385 is no lesson start (a section overview"},
        {"topic: 36", "topic: 109", "t.yaml:4: exercise a: topic is 109, outside 0 to 108"},
        {"id: a", "id: A b", "t.yaml:2: exercise A b: the id must be"},
        {"shape: choose", "shape: guess", "t.yaml:5: exercise a: shape must be"},
        {"why: [\"\", \"no\"]", "why: [\"\", \"\"]", "t.yaml:6: exercise a: en.why: option 1 is wrong"},
        {"hint: \"H\", ", "", "t.yaml:6: exercise a: missing 'hint'"},
    };
    for (const Case& c : cases) {
        std::string text = kChoose;
        size_t at = text.find(c.from);
        ASSERT_NE(at, std::string::npos) << c.from;
        text.replace(at, c.from.size(), c.to);
        try {
            practice::parseExercises(text, "t.yaml");
            ADD_FAILURE() << "accepted: " << c.to;
        } catch (const scene::LoadError& e) {
            EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
        }
    }
    // Two ids alike, and a fill whose blanks do not match its code.
    EXPECT_THROW(practice::parseExercises(std::string(kChoose) + kChoose, "t.yaml"), scene::LoadError);
    const char* fill = R"(
- id: f
  lesson: 50
  topic: 36
  shape: fill
  code: "a({0}, {1});"
  blanks: [["1"]]
  en: {question: "Q?", hint: "H"}
  tr: {question: "S?", hint: "İ"}
)";
    EXPECT_THROW(practice::parseExercises(fill, "t.yaml"), scene::LoadError);
}

TEST(PracticeShapes, RightAtOnceWrongGetsWhyThenHintThenTheAnswerAndHelp) {
    struct Case {
        const char* id;
        std::vector<std::string> right, wrong;
    };
    const std::string hp = kHpMembers;
    const Case cases[] = {
        {"translate-print", {"1"}, {"0"}},
        {"translate-bug", {"1"}, {"2"}},
        {"translate-fill", {" translate ", "right"}, {"translate", "left"}},
        {"hooks-order", {"0", "1", "2"}, {"1", "0", "2"}},
        {"frame-time-number", {"0,5"}, {"30"}},
        {"move-to-platform", {"3"}, {"6"}},
        {"move-to-platform-pick", {"1"}, {"2"}},
        {"hooks-damage-write",
         {hp + "void onStart() override {\n    hp = hp - damage;\n}"},
         {hp + "void onStart() override {\n    hp = 7;\n}"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        Practice p;
        const auto& e = p.exercise(c.id);
        if (e.shape == practice::Shape::Write) {
            ASSERT_TRUE(p.checker.canWrite()) << "no compiler or runner here";
        }
        // Right at once: passed, no help.
        auto f = p.session.answer(e, c.right, Lang::En);
        EXPECT_TRUE(f.right) << (f.verdict.why.empty() ? "" : f.verdict.why[0]);
        EXPECT_EQ(f.result, Result::Passed);
        EXPECT_TRUE(f.hint.empty());

        Practice q;
        for (Lang lang : {Lang::En, Lang::Tr}) EXPECT_FALSE(q.checker.check(e, c.wrong, lang).right);
        f = q.session.answer(e, c.wrong, Lang::Tr);
        EXPECT_FALSE(f.right);
        ASSERT_FALSE(f.verdict.why.empty());
        EXPECT_FALSE(f.verdict.why[0].empty());
        EXPECT_EQ(f.hint, e.text(Lang::Tr).hint) << "a hint after the first wrong try";
        EXPECT_TRUE(f.answer.empty());
        EXPECT_EQ(q.session.result(e), Result::Tried);
        f = q.session.answer(e, c.wrong, Lang::Tr);
        EXPECT_FALSE(f.answer.empty()) << "the answer after the second";
        f = q.session.answer(e, c.right, Lang::Tr);
        EXPECT_TRUE(f.right);
        EXPECT_EQ(f.result, Result::PassedWithHelp);
        EXPECT_EQ(q.session.result(e), Result::PassedWithHelp);
    }
}

TEST(PracticeReview, BoxesAndDueDaysFollowTheAnswers) {
    struct Step {
        const char* date;
        bool right;
        int box;
        const char* due;
    };
    // Right climbs a box (1, 2, 4, 8, 16 days), wrong goes back to box 1, the top box stays the top.
    const Step steps[] = {
        {"2027-01-01", true, 2, "2027-01-03"},  {"2027-01-03", true, 3, "2027-01-07"},
        {"2027-01-07", false, 1, "2027-01-08"}, {"2027-01-08", true, 2, "2027-01-10"},
        {"2027-01-10", true, 3, "2027-01-14"},  {"2027-01-14", true, 4, "2027-01-22"},
        {"2027-01-22", true, 5, "2027-02-07"},  {"2027-02-07", true, 5, "2027-02-23"},
        {"2027-02-23", false, 1, "2027-02-24"},
    };
    Practice p;
    const auto& e = p.exercise("translate-print");
    for (const Step& s : steps) {
        SCOPED_TRACE(s.date);
        p.today = day(s.date);
        // A right answer after wrong tries is with help and restarts the climb; keep tries at zero here.
        p.store.setInt(progress::practiceTriesKey(e.id), 0);
        p.session.answer(e, {s.right ? "1" : "0"}, Lang::En);
        EXPECT_EQ(p.session.box(e), s.box);
        EXPECT_EQ(practice::formatDate(p.session.dueDay(e)), s.due);
        p.today = day(s.due) - 1;
        EXPECT_TRUE(p.session.due().empty()) << "not due the day before";
        p.today = day(s.due);
        ASSERT_EQ(p.session.due().size(), 1u);
        EXPECT_EQ(p.session.due()[0], &e);
    }
}

TEST(PracticeReview, StreakCountsDaysInARowWithAPass) {
    struct Day {
        const char* date;
        bool pass;  // false: only a wrong answer that day
        int streak;
    };
    const Day days[] = {
        {"2027-03-01", true, 1},  {"2027-03-01", true, 1},  {"2027-03-02", true, 2},
        {"2027-03-03", false, 2}, {"2027-03-04", true, 1},  {"2027-03-05", true, 2},
        {"2027-03-06", true, 3},  {"2027-03-08", false, 0}, {"2027-03-08", true, 1},
    };
    Practice p;
    const auto& e = p.exercise("translate-print");
    for (const Day& d : days) {
        SCOPED_TRACE(d.date);
        p.today = day(d.date);
        p.session.answer(e, {d.pass ? "1" : "0"}, Lang::En);
        EXPECT_EQ(p.session.streak(), d.streak);
    }
    p.today = day("2027-03-09");
    EXPECT_EQ(p.session.streak(), 1) << "yesterday's pass still counts today";
    p.today = day("2027-03-10");
    EXPECT_EQ(p.session.streak(), 0);
    int bad = 0;
    EXPECT_FALSE(practice::parseDate("2027-02-30", bad));
    EXPECT_FALSE(practice::parseDate("2027-1-5", bad));
}

TEST(PracticeProgress, MasteryAndSectionLinesFollowThePassedExercises) {
    Practice p;
    const auto& print = p.exercise("translate-print");
    const auto& bug = p.exercise("translate-bug");
    const auto& fill = p.exercise("translate-fill");
    EXPECT_FALSE(p.session.mastered(36));
    p.session.answer(print, {"1"}, Lang::En);
    p.session.answer(bug, {"1"}, Lang::En);
    EXPECT_FALSE(p.session.mastered(36));
    EXPECT_FALSE(p.store.has(progress::practiceMasteredKey(36)));
    p.session.answer(fill, {"translate", "right"}, Lang::En);
    EXPECT_TRUE(p.session.mastered(36));
    EXPECT_EQ(p.store.getInt(progress::practiceMasteredKey(36)), 1);
    EXPECT_FALSE(p.session.mastered(0)) << "a topic without exercises is not mastered";
    // Topic 36 hangs from section 8.
    int passed = 0, total = 0;
    for (const auto& line : p.session.sections(*testing_support::courseCatalogue())) {
        passed += line.passed;
        total += line.total;
        if (line.section == 8) {
            EXPECT_EQ(line.passed, 3);
        }
    }
    EXPECT_EQ(passed, 3);
    EXPECT_EQ(total, static_cast<int>(fixtureExercises()->exercises.size()));
    // Reset clears every practice key with the rest.
    progress::Progress(p.store).deleteEverything();
    EXPECT_EQ(p.session.result(print), Result::None);
    EXPECT_EQ(p.session.streak(), 0);
    EXPECT_FALSE(p.session.mastered(36));
    for (const auto& [key, value] : p.store.all()) ADD_FAILURE() << "left after reset: " << key;
}

TEST(PracticeHostile, AnswersOfAnySizeOrBytesAreRefusedInPlainWords) {
    Practice p;
    const auto& choose = p.exercise("translate-print");
    const auto& fill = p.exercise("translate-fill");
    const auto& number = p.exercise("frame-time-number");
    const auto& tune = p.exercise("move-to-platform");
    const std::string huge(10 << 20, '1');
    struct Case {
        const practice::Exercise* e;
        std::vector<std::string> values;
        const char* says;  // the start of the first why line
    };
    const Case cases[] = {
        {&choose, {huge}, "That answer is too long"},
        {&fill, {huge, "x"}, "That answer is too long"},
        {&choose, std::vector<std::string>(100, "1"), "That answer has too many"},
        {&choose, {"\xff\xfe"}, "That answer is not readable"},
        {&fill, {std::string("tr\0anslate", 10), "right"}, "That answer is not readable"},
        {&choose, {"<b>1</b>"}, "Tap one of the options"},
        {&choose, {"-1"}, "Tap one of the options"},
        {&choose, {"99999999999999999999"}, "Tap one of the options"},
        {&choose, {}, "Tap one of the options"},
        {&fill, {"<color=red>translate</color>", "right"}, "translate(Vec3::right())"},
        {&number, {"1e999"}, "Type one number"},
        {&number, {"nan"}, "Type one number"},
        {&number, {"0,5,0"}, "Type one number"},
        {&tune, {"1e30"}, "Type a number between -1000000 and 1000000"},
        {&tune, {"-1e7"}, "Type a number between"},
        {&tune, {"1000000"}, "Not yet"},
        {&tune, {"{a: b}"}, "Type one number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        auto f = p.session.answer(*c.e, c.values, Lang::En);
        EXPECT_FALSE(f.right);
        ASSERT_FALSE(f.verdict.why.empty());
        EXPECT_EQ(f.verdict.why[0].rfind(c.says, 0), 0u) << f.verdict.why[0];
    }
    // The store holds what was recorded, and the next right answer is taken as ever.
    EXPECT_TRUE(p.session.answer(choose, {"1"}, Lang::En).right);
    EXPECT_EQ(p.session.result(choose), Result::PassedWithHelp);
}

TEST(PracticeWrite, CompileErrorsCrashesLoopsAndHogsAreToldAndTheAppRunsOn) {
    Practice p;
    ASSERT_TRUE(p.checker.canWrite()) << "no compiler or runner here";
    const auto& e = p.exercise("hooks-damage-write");
    const std::string hp = kHpMembers;
    struct Case {
        std::string code;
        const char* says;
    };
    const Case cases[] = {
        {hp + "void onStart() override {\n    hp -= dmg;\n}", "Your code does not build (line 4)"},
        {"void onStart() override {}", "Your code lacks something the check needs"},
        // An error the compiler finds inside the engine's headers, named at the learner's line that led
        // there.
        {hp + "void onStart() override {\n    hp += node().component<int>() != nullptr;\n}",
         "Your code does not build (line 4)"},
        {hp + "void onStart() override {\n    while (hp > 0) { hp += 0; }\n}", "Your code ran too long"},
        {hp + "void onStart() override {\n    *static_cast<volatile int*>(nullptr) = hp;\n}",
         "Your code crashed: it reached memory"},
        {hp + "void onStart() override {\n    volatile int zero = 0;\n    hp /= zero;\n}",
         "Your code crashed: an arithmetic fault"},
        {hp + "std::vector<std::string> hog;\nvoid onStart() override {\n    for (;;) hog.emplace_back(1 << "
              "20, 'x');\n}",
         "Your code used too much memory"},
        {hp + "void onStart() override {\n    throw std::runtime_error(\"no\");\n}", "Your code threw"},
        {hp + "void onStart() override {\n    std::exit(0);\n}", "Your code ended the program"},
        // The learner's store is the child's own: wiping it leaves the app's alone.
        {hp + "void onStart() override {\n    prefs().removeAll();\n}", "After the first frame hp must be"},
        // The check looks at the component after the frames: gone with its node, that is told, and nothing
        // reads the freed component.
        {hp + "void onStart() override {\n    scene().remove(node());\n}",
         "Your code removed the node the check looks at"},
    };
    p.store.setText(progress::kUserName, "Ada");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        auto f = p.session.answer(e, {c.code}, Lang::En);
        EXPECT_FALSE(f.right);
        ASSERT_FALSE(f.verdict.why.empty());
        EXPECT_EQ(f.verdict.why[0].rfind(c.says, 0), 0u) << f.verdict.why[0];
    }
    EXPECT_EQ(p.store.getText(progress::kUserName), "Ada");
    EXPECT_EQ(p.session.result(e), Result::Tried);
    EXPECT_EQ(p.session.wrongTries(e), static_cast<int>(std::size(cases)));
    if (kThreadSanitized) {
        // In this build the sanitizer watches the run: what it reports reaches the verdict, which then
        // judges nothing (and the course's practice check fails on it).
        auto f = p.session.answer(
            e, {hp + "void onStart() override {\n    int* p = new int(1);\n    delete p;\n    hp = *p;\n}"},
            Lang::En);
        EXPECT_TRUE(f.verdict.unjudged);
        EXPECT_EQ(f.verdict.problem.rfind("The check's run reported a fault of its own", 0), 0u)
            << f.verdict.problem;
    }
    // Still running, and checking afresh: the reference passes, then broken again it fails again.
    EXPECT_TRUE(p.session.answer(e, practice::Session::reference(e), Lang::En).right);
    auto again = p.session.answer(e, {e.write.wrong[0]}, Lang::En);
    EXPECT_FALSE(again.right);
    EXPECT_EQ(again.verdict.why, std::vector<std::string>{e.text(Lang::En).checkHints[0]});
}

TEST(PracticeWrite, WithoutACompilerTheFillFormIsUsed) {
    practice::Environment env = environment();
    env.compiler = "/nonexistent/c++";
    practice::Checker checker(env);
    EXPECT_FALSE(checker.canWrite());
    const auto& e = *fixtureExercises()->find("hooks-damage-write");
    EXPECT_EQ(checker.check(e, {e.write.reference}, Lang::En).why[0].rfind("Code cannot be built here", 0),
              0u);
    // Not the learner's fault: no try is counted.
    scene::MemoryStore store;
    practice::Session session(*fixtureExercises(), checker, store, [] { return 1; });
    EXPECT_TRUE(session.answer(e, {e.write.reference}, Lang::En).verdict.unjudged);
    EXPECT_EQ(session.result(e), Result::None);
    EXPECT_TRUE(store.all().empty());
    using Form = practice::Checker::Form;
    EXPECT_TRUE(
        checker.check(e, practice::Session::reference(e, Form::Fallback), Lang::Tr, Form::Fallback).right);
    EXPECT_FALSE(checker.check(e, {"+="}, Lang::Tr, Form::Fallback).right);
}

// The headless driver: one exercise of each shape answered right and one wrong, on a real store; a
// relaunch finds the results, the mastery and the review queue.
TEST(PracticeDriver, AWalkThroughEveryShapeIsKeptAcrossARelaunch) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("mentorel-practice-" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "data");
    fixtureContent(dir / "content");
    {
        // A learner who chose a language already: a first launch starts from an empty store.
        scene::DebugLog log(false);
        auto store = scene::openSqliteStore((dir / "data").string(), log);
        progress::Progress(*store).setFirstOpenDone();
        ASSERT_TRUE(store->commit());
    }
    auto run = [&](const std::vector<std::string>& lines) {
        app::AppOptions o;
        o.headless = true;
        o.dataDir = (dir / "data").string();
        o.contentDir = (dir / "content").string();
        o.echoLog = false;
        app::App a(o);
        app::Driver driver(a);
        std::vector<std::string> said;
        bool quit = false;
        for (const auto& l : lines) said.push_back(driver.execute(l, quit));
        return said;
    };
    const std::string right = R"("right": true)", wrong = R"("right": false)";
    const std::pair<std::string, std::string> walk[] = {
        {"today 2027-01-02", "2027-01-02"},
        {"answer translate-print 1", right},
        {"answer translate-bug 0", wrong},
        {"answer translate-fill translate left", wrong},
        {"answer hooks-order 0 1 2", right},
        {"answer hooks-order 2 1 0", wrong},
        {"answer frame-time-number 0.5", right},
        {"answer move-to-platform 6", wrong},
        {"answer move-to-platform 3", right},
        {"answer hooks-damage-write \"int hp = 10;\\nint damage = 3;\\nvoid onStart() override {\\n    hp -= "
         "damage;\\n}\"",
         right},
        {"answer hooks-damage-write \"int hp = 10;\\nint damage = 3;\\nvoid onStart() override { hp = 7; }\"",
         wrong},
        {"exercise hooks-order", R"("lines": [)"},
        {"answer nothing-here 1", R"("error": "no exercise 'nothing-here'")"},
    };
    std::vector<std::string> lines;
    for (const auto& [line, says] : walk) lines.push_back(line);
    auto said = run(lines);
    for (size_t k = 0; k < lines.size(); ++k)
        EXPECT_NE(said[k].find(walk[k].second), std::string::npos) << lines[k] << " -> " << said[k];

    said = run({"today 2027-01-03", "exercises", "review", "practice"});
    EXPECT_NE(
        said[1].find(R"({"id": "translate-print", "lesson": 50, "topic": 36, "shape": "choose", "result": )"
                     R"("passed", "box": 2, "due": "2027-01-04"})"),
        std::string::npos)
        << said[1];
    EXPECT_NE(
        said[1].find(R"("id": "translate-bug", "lesson": 50, "topic": 36, "shape": "choose", "result": )"
                     R"("tried", "box": 1, "due": "2027-01-03")"),
        std::string::npos)
        << said[1];
    // An exercise whose last answer was wrong comes back the next day; one passed last climbed a box.
    EXPECT_EQ(said[2], R"({"today": "2027-01-03", "due": ["translate-bug", "translate-fill", "hooks-order", )"
                       R"("hooks-damage-write"]})");
    // Topics whose exercises all passed once are mastered; topics 36 and 101 have some not passed yet.
    EXPECT_NE(said[3].find(R"("streak": 1, "mastered": [13, 41])"), std::string::npos) << said[3];
    EXPECT_NE(said[3].find(R"({"section": 8, "passed": 1, "total": 3})"), std::string::npos) << said[3];
    std::filesystem::remove_all(dir);
}

// An app that never asks for an exercise reads no exercise file and looks for no compiler: practice is made
// by the first command that needs it.
TEST(PracticeDriver, NothingIsReadBeforeTheFirstExercise) {
    app::AppOptions o;
    o.headless = true;
    o.inMemoryStore = true;
    o.echoLog = false;
    app::App a(o);
    EXPECT_EQ(a.engine().service<practice::Service>(), nullptr);
    app::Driver driver(a);
    bool quit = false;
    EXPECT_EQ(driver.execute("review", quit).rfind(R"({"today": ")", 0), 0u);
    ASSERT_NE(a.engine().service<practice::Service>(), nullptr);
    EXPECT_EQ(a.engine().service<practice::Service>()->course().exercises.size(),
              courseExercises()->exercises.size());
}

// The course's practice check fails on an exercise whose listed wrong answer its own check accepts, and its
// coverage check on a course that leaves a lesson or a section without exercises.
TEST(PracticeCheck, ReportsAWrongAnswerThatPassesAndALessonOrSectionLeftOut) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("mentorel-practice-check-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    for (const char* f : {"topics.yaml", "interface.yaml"})
        fs::create_symlink(fs::absolute(app::defaultContentDir()) / f, dir / f);
    {
        std::ofstream out(dir / "exercises.yaml");
        out << R"(- id: half
  lesson: 63
  topic: 41
  shape: number
  answer: 0.5
  tolerance: 0.1
  wrong: [2, 0.55]
  en: {question: "Q?", hint: "H"}
  tr: {question: "S?", hint: "İ"}
)";
    }
    const std::string command =
        std::string(MENTOREL_PRACTICE_CHECK) + " " + dir.string() + " > " + (dir / "said.txt").string();
    const int status = std::system(command.c_str());
    std::ifstream in(dir / "said.txt");
    const std::string said((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(status, 0);
    EXPECT_NE(said.find(":1: exercise half (en): a wrong answer passes (0.550000)"), std::string::npos)
        << said;
    EXPECT_NE(said.find("practice: 1 exercises, 2 right answers passed, 2 wrong answers refused"),
              std::string::npos)
        << said;

    // The coverage counts a section by its own lessons' exercises: one whose topic lies in another section
    // (topic 41, frame time, is a Time topic; lesson 50 teaches translate, a Frequently Used Classes topic)
    // covers nothing, and lessons without two exercises are named.
    {
        std::ofstream out(dir / "exercises.yaml");
        out << R"(- id: elsewhere
  lesson: 50
  topic: 41
  shape: number
  answer: 0.5
  wrong: [2]
  en: {question: "Q?", hint: "H"}
  tr: {question: "S?", hint: "İ"}
)";
    }
    const std::string coverage = std::string(MENTOREL_PRACTICE_CHECK) + " " + dir.string() +
                                 " --coverage > " + (dir / "said.txt").string();
    EXPECT_NE(std::system(coverage.c_str()), 0);
    std::ifstream again(dir / "said.txt");
    const std::string told((std::istreambuf_iterator<char>(again)), std::istreambuf_iterator<char>());
    for (const char* line :
         {"exercise elsewhere: topic 41 lies in another section than its lesson 50",
          "lesson 50 ends with 1 exercises, not 2", "lesson 63 ends with 0 exercises, not 2",
          "section 40 has no lesson with exercises"})
        EXPECT_NE(told.find(line), std::string::npos) << line << "\n" << told;
    fs::remove_all(dir);
}

}  // namespace
