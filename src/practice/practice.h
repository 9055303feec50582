#pragma once
// Practice: the exercises that close every lesson, how an answer is checked, and what the store keeps of
// them. The exercise screen works through this header only.
//
//   In the app: practice::Service* p = practice::serviceOf(engine);  // made on first use; may throw
//   scene::LoadError for a bad course file. Then p->course(), p->checker(), p->session().
//   Standing alone (tests, tools):
//   auto course = practice::loadExercises(contentDir + "/exercises.yaml");  // throws scene::LoadError
//   practice::Checker checker(environment);  // how tune and write answers run (see Environment)
//   practice::Session session(*course, checker, store, practice::systemToday);
//
//   const practice::Exercise* e = course->find("translate-print");
//   practice::Feedback f = session.answer(*e, {"1"}, practice::Lang::En);
//   f.right at once; f.verdict.why: one line per wrong option or failed check; f.hint after the first wrong
//   try; f.answer (the reference, as shown) after the second, and a pass after that is "passed with help";
//   f.verdict.problem: the answer was refused before a check could judge it (too long, not valid text, no
//   option named, the code did not build, crashed, ran too long). f.verdict.unjudged: nothing was recorded,
//   as the fault is not the learner's (no compiler here, the exercise's own demo or check broken).
//   session.due(), streak(), mastered(topic), sections(catalogue): the review queue and the profile's lines.
//
// What an answer is, by shape (every value a text, so any bytes may arrive; all are checked afresh):
//   choose  the index of each tapped option ("1"; several for a question with several right options);
//           for a bug-line question the index of the tapped line
//   fill    one text per blank, in blank order, from chips or typed; compared after trimming blanks
//   order   the indexes of `lines` in the order the learner put them ("2", "0", "1"); show the lines first
//           in e->shuffledOrder()
//   number  one number, "3.5" or "3,5"
//   tune    one value: a number, or the index of a choice when the exercise has `values`
//   write   one text: the whole editor content (the template with the learner's code in it)
//
// A write answer is compiled and run in a child process (write_check.cpp) and takes about half a second:
// the screen sends it with `Service::startCheck()`, which checks it on a thread of its own, and takes the
// result (recorded on the frame's thread) in a later frame. `Checker::prepareWrite()` readies the compiler.
// Where that is not possible (no compiler, the browser build) `Checker::canWrite()` is false, and the screen
// shows the exercise's `fallback` fill form instead:
// `session.answer(*e, blanks, lang, practice::Checker::Form::Fallback)`.
//
// Store keys (src/progress/keys.h): per exercise its result, wrong tries, review box and due day; the
// daily streak; a mastered flag per topic. Reset's delete-all clears them with everything else.
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace scene {
class KeyValueStore;
class ComponentRegistry;
class Engine;
class PhysicsWorld;
}  // namespace scene
namespace topics {
struct Catalogue;
}
namespace shell {
struct InterfaceTexts;
}

namespace practice {

enum class Shape { Choose, Fill, Order, Number, Tune, Write };
const char* shapeName(Shape s);
enum class Lang { En = 0, Tr = 1 };

// What the learner reads, per language.
struct Texts {
    std::string question, hint;
    std::vector<std::string> options, why;  // choose: one `why` per option, "" for a right one
    std::string wrongWhy;                 // fill, order, number, tune: the one line shown for a wrong answer
    std::vector<std::string> choices;     // tune: labels of `values`
    std::vector<std::string> checkHints;  // write: one line per `expect` of the check
};

struct Fill {
    std::string code;                              // with blanks {0}, {1}, ...
    std::vector<std::vector<std::string>> blanks;  // accepted texts per blank
    std::vector<std::string> chips;
    std::vector<std::vector<std::string>> wrong;
    Texts texts[2];  // the fallback form's own words (question, hint, why); for a plain fill, unused
};

// One step line of a run (tune and write), with its line in the course file.
struct StepLine {
    int line = 0;
    std::string text;
};

struct Tune {
    int panel = 0;
    std::string nodes;
    int nodesLine = 0;
    std::string setNode, setField;  // where the value goes: a node path and Component.field
    std::vector<StepLine> run;
    std::string goalNode, goalValue;  // goalValue: Component.field, position.x|y, velocity.x|y, angle, active
    double goalMin = 0, goalMax = 0;
    std::string answer;               // a value that meets the goal
    std::vector<std::string> wrong;   // values that must not
    std::vector<std::string> values;  // when set: the learner picks one of these (by index)
};

// The check of a write exercise, as a course sample's check (content/README.md, "Checks").
struct WriteCheck {
    std::string nodes;
    int nodesLine = 0;
    std::string on, component, hook;
    std::vector<std::pair<std::string, std::string>> bind;
    std::vector<StepLine> then, run;
};

struct Write {
    std::string templateCode, reference;
    std::vector<std::string> wrong;
    WriteCheck check;
    // Starting states: each a list of assignments run on the fixture before the steps ("sample.target",
    // "5"): the same code must pass from every one of them.
    std::vector<std::vector<std::pair<std::string, std::string>>> starts;
    Fill fallback;
    int line = 0;  // of the exercise, for messages
};

struct Exercise {
    std::string id;
    int lesson = 0;  // first panel of the lesson it closes
    int topic = 0;
    Shape shape = Shape::Choose;
    bool bug = false;  // choose: the options are a sample's lines and the learner taps the wrong one
    int line = 0;      // in the course file
    Texts texts[2];
    std::vector<int> answer;  // choose: the right option indexes
    Fill fill;
    std::vector<std::string> lines;        // order: the lines in a right order
    std::vector<std::vector<int>> orders;  // order: every accepted order (the identity first)
    std::vector<std::vector<int>> wrongOrders;
    double number = 0, tolerance = 0;
    std::vector<double> wrongNumbers;
    Tune tune;
    Write write;

    const Texts& text(Lang lang) const { return texts[static_cast<int>(lang)]; }
    // The lines of an order exercise as the screen first shows them: shuffled, the same way every time.
    std::vector<int> shuffledOrder() const;
};

struct Course {
    std::string file;
    std::vector<Exercise> exercises;  // in file order
    const Exercise* find(const std::string& id) const;
    std::vector<const Exercise*> ofLesson(int lesson) const;
    std::vector<const Exercise*> ofTopic(int topic) const;
};

// The size caps of an answer: longer values are refused with a message, never checked.
inline constexpr size_t kMaxAnswerValues = 64;
inline constexpr size_t kMaxValueBytes = 1000;
inline constexpr size_t kMaxCodeBytes = 20000;

// Reads and checks the course file; throws scene::LoadError "FILE:LINE: what" on any fault (an unknown key,
// en and tr of different shapes, an index outside its list, a lesson that is no lesson start, ...).
std::shared_ptr<const Course> loadExercises(const std::string& path);
std::shared_ptr<const Course> parseExercises(const std::string& text, const std::string& name);

// The lesson starts exercises may close: the tree's table and the tree's own lesson at panel 9.
bool isLessonStart(int panel);
std::vector<int> lessonStarts();

// ---- checking ----

// What a check found.
struct Verdict {
    bool right = false;
    std::vector<std::string> why;  // one line per wrong option or failed check (in the asked language)
    std::string problem;           // set when the answer could not be checked at all (it is then not right)
    bool unjudged = false;         // the fault is not the answer's: nothing is recorded
};

// How to build the fresh small engine a tune answer runs in, and where the write runner lives.
struct Environment {
    std::string contentDir;
    // Adds the component types a fixture may name (the app's own: registerAll).
    std::function<void(scene::ComponentRegistry&)> registerTypes;
    // The physics world of the fixture's engine; null: none.
    std::function<std::unique_ptr<scene::PhysicsWorld>(scene::Engine&)> makePhysics;
    // The feedback's own lines ("practice.*" keys of content/interface.yaml); without them, the keys.
    std::shared_ptr<const shell::InterfaceTexts> texts;
    // Write answers: the compiler (empty: looked for as g++, clang++, c++ on PATH), the source tree whose
    // src/ and tools/ hold the headers, and the runner binary. Any missing: write is not available.
    std::string compiler, sourceDir, runner;
    std::vector<std::string> compilerFlags;  // before the checker's own: the build's (-stdlib=libc++, ...)
    // practice/answer_headers.h as the build compiled it ahead (beside its .gch), and the compiler that did;
    // used when the compiler found is that one, else the checker builds its own once.
    std::string headerAhead, headerAheadCompiler;
    double cpuSeconds = 5, wallSeconds = 10;
    size_t memoryBytes = size_t{1} << 30;
    bool writeEnabled = true;  // false: the browser build, and tests of the fallback
};

// What a build tree tells the app about compiling write answers, in `practice-setup.txt` beside its programs
// (written by the configure step, so that no build path is compiled into a program): the runner binary, the
// source tree holding the headers, the build's C++ compiler and its flags (an answer is built as the runner
// was), and the answer headers compiled ahead with the compiler that did. Lines are KEY=VALUE. Everything
// is empty when the file is absent (an installed program, the browser): write exercises then take their
// fill form.
struct BuildSetup {
    std::string runner, sourceDir, compiler;
    std::vector<std::string> compilerFlags;
    std::string headerAhead, headerAheadCompiler;
};
BuildSetup readBuildSetup(const std::string& path);

// Checks answers. One thread at a time: check() may run off the frame's thread (a write answer takes
// about half a second), but not on two threads at once.
class Checker {
public:
    explicit Checker(Environment env);
    ~Checker();
    Checker(const Checker&) = delete;
    Checker& operator=(const Checker&) = delete;

    // Whether write answers can be compiled and run here. Looks for the compiler on the first call only.
    bool canWrite() const;
    // Builds, once, the engine's headers ahead for the compiler (a few seconds, a large file in a temporary
    // directory removed with the checker), so that each write answer after it builds in well under a
    // second. The screen calls it when a write exercise opens; the first check calls it otherwise.
    void prepareWrite() const;
    // Checks `values` as an answer to `e` in its own form, or in its fallback fill form.
    enum class Form { Own, Fallback };
    Verdict check(const Exercise& e, const std::vector<std::string>& values, Lang lang,
                  Form form = Form::Own) const;
    const Environment& environment() const { return env_; }
    // Ends a write check running on another thread soon (its child killed, the verdict unjudged), and every
    // later one at once: for a checker about to go.
    void stop() const;

private:
    Environment env_;
    mutable std::atomic<bool> stopping_{false};
    mutable int writeState_ = -1;  // -1 not looked at yet, 0 no, 1 yes
    mutable std::string compilerFound_;
    mutable bool prepared_ = false;
    mutable std::string headerDir_;  // the headers built ahead: removed with the checker
    mutable std::string header_;     // the header to include ahead, when built
};

// ---- results, review, streak ----

enum class Result { None = 0, Tried = 1, Passed = 2, PassedWithHelp = 3 };
const char* resultName(Result r);

// Leitner boxes: a right answer moves an exercise up one box, a wrong one back to box 1; it is due again
// this many days after the answer.
inline constexpr int kBoxes = 5;
inline constexpr int kBoxDays[kBoxes] = {1, 2, 4, 8, 16};

// Today as a day number (days since 1970-01-01, local time). Tests pass their own.
using Today = std::function<int()>;
int systemToday();
// "2027-01-02" to its day number; false when it is no date.
bool parseDate(const std::string& text, int& day);
std::string formatDate(int day);

struct Feedback {
    Verdict verdict;
    bool right = false;
    std::string hint;    // after the first wrong try
    std::string answer;  // after the second: the reference answer, as the learner would give it
    Result result = Result::None;
    int wrongTries = 0;
};

struct SectionLine {
    int section;  // the section's topic row
    int passed, total;
};

class Session {
public:
    Session(const Course& course, const Checker& checker, scene::KeyValueStore& store, Today today);

    // Checks and records an answer: result, tries, review box and due day, streak, mastery.
    Feedback answer(const Exercise& e, const std::vector<std::string>& values, Lang lang,
                    Checker::Form form = Checker::Form::Own);
    // Records what a check found: answer() is record(checker.check(...)). A screen that keeps its frames
    // short checks a write answer (half a second) off the frame's thread and records it on it, as the store
    // belongs to that thread.
    Feedback record(const Exercise& e, Verdict verdict, Lang lang, Checker::Form form = Checker::Form::Own);

    Result result(const Exercise& e) const;
    int wrongTries(const Exercise& e) const;
    int box(const Exercise& e) const;  // 0: never answered
    int dueDay(const Exercise& e) const;
    // The answered exercises due today or earlier, the longest overdue first.
    std::vector<const Exercise*> due() const;
    // Days in a row, up to today, with at least one passed exercise (0 when the last one is older than
    // yesterday).
    int streak() const;
    // All of the topic's exercises passed; false for a topic without exercises.
    bool mastered(int topic) const;
    // Passed of total per tree section (topics hanging from a section row count for it).
    std::vector<SectionLine> sections(const topics::Catalogue& catalogue) const;
    int today() const { return today_(); }
    // The learner's unfinished code of a write exercise, kept in the store across leaving the exercise and
    // the app; the template when none is kept.
    std::string draft(const Exercise& e) const;
    // Keeps `code` as the draft; the template itself keeps none, nor does code longer than a check takes.
    void keepDraft(const Exercise& e, const std::string& code);
    // How many answers were recorded: what shows results looks at it to know when to write them again.
    int recorded() const { return recorded_; }

    // The reference answer of `e` in the form `answer()` takes it (for the form given).
    static std::vector<std::string> reference(const Exercise& e, Checker::Form form = Checker::Form::Own);
    // Every wrong answer `e` lists (each wrong option, listed wrong fill, order, number, value or code), in
    // the form `answer()` takes it, in the exercise's own form.
    static std::vector<std::vector<std::string>> wrongAnswers(const Exercise& e, Lang lang);
    // The reference answer as shown to the learner.
    static std::string shownAnswer(const Exercise& e, Lang lang, Checker::Form form = Checker::Form::Own);

private:
    const Course& course_;
    const Checker& checker_;
    scene::KeyValueStore& store_;
    Today today_;
    int recorded_ = 0;
};

// ---- the app's practice ----

// A write answer checked on a thread of its own, so that the frames go on while it builds and runs (about
// half a second). One at a time. The verdict is recorded on the frame's thread, as the store belongs to it.
struct PendingCheck {
    const Exercise* exercise = nullptr;
    Lang lang = Lang::En;
    Checker::Form form = Checker::Form::Own;
    int id = 0;  // counts the checks started, so that a screen knows its own result
};
struct FinishedCheck {
    PendingCheck check;
    Feedback feedback;
};

// The course file, one checker and one session on the app's store: made on first use, so that an app that
// never opens an exercise reads no course file and runs no compiler.
class Service {
public:
    Service(std::shared_ptr<const Course> course, Environment env, scene::KeyValueStore& store);
    // Stops a check still running (its child killed) and waits for its thread.
    ~Service();
    Service(const Service&) = delete;
    Service& operator=(const Service&) = delete;

    const Course& course() const { return *course_; }
    // The checker: while a check runs in the background (running()), only that thread uses it.
    const Checker& checker() const { return checker_; }
    Session& session() { return session_; }
    // Sets the day the session takes for today (a test's or the driver's clock); -1: the system's.
    void setToday(int day) { today_ = day; }

    // Starts checking `values` off the frame's thread; 0 when a check is running already (the answer is
    // refused, not queued), else the check's id.
    int startCheck(const Exercise& e, std::vector<std::string> values, Lang lang, Checker::Form form);
    bool running() const;
    // The check started, while it runs; null otherwise.
    const PendingCheck* pending() const;
    // On the frame's thread: once the check is done, records its verdict (Session::record) and returns it;
    // nothing while it runs or when none was started. The app calls it every frame, so that a result is
    // kept whether or not a screen is open to show it.
    std::optional<FinishedCheck> settle();
    // The last check settled, until the next one starts: for a screen that was closed meanwhile.
    const std::optional<FinishedCheck>& lastSettled() const { return lastSettled_; }
    // Waits (up to `seconds`) for the running check to end, and settles it.
    std::optional<FinishedCheck> wait(double seconds);

private:
    struct Job;
    std::shared_ptr<const Course> course_;
    Checker checker_;
    int today_ = -1;
    Session session_;
    std::unique_ptr<Job> job_;
    int started_ = 0;
    std::optional<FinishedCheck> lastSettled_;
};

// The engine's practice service. Made on the first call from the Environment the app provided as an
// engine service (content/exercises.yaml read then; a fault in it is thrown as scene::LoadError); null when
// the app provided none.
Service* serviceOf(scene::Engine& engine);
// The same without waiting: the first call starts reading the course file on a thread of its own and
// returns nullptr, as do the calls while it is read; once it is read, the service (serviceOf).
Service* serviceAhead(scene::Engine& engine);

}  // namespace practice
