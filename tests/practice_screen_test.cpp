// The exercise screen as a learner meets it, through the headless driver: each shape answered right and
// wrong by taps, chips, typing and the slider; the results, mastery and review queue in a real store that a
// relaunch keeps; and the offer after a lesson's last panel.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <thread>

#include "app/app.h"
#include "app/driver.h"
#include "app/window.h"
#include "dialogue/newPanelController.h"
#include "fixture.h"
#include "practice/ExerciseScreen.h"
#include "practice/PracticeMarks.h"
#include "progress/keys.h"
#include "scene/interaction.h"
#include "scene/json.h"
#include "scene/render.h"
#include "scene/speech.h"
#include "shell/accessibility.h"
#include "topics/lessons.h"

namespace {

namespace fs = std::filesystem;
using practice::Exercise;
using practice::Shape;

constexpr const char* kScreen = "Canvas/Practice";
constexpr const char* kChecking = "Checking: building and running your code…";

class PracticeWalk : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("mentorel-practice-" + std::to_string(getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        aktifSahneIndexi = 0;  // a first launch starts at the first panel, whatever a test before left
        launch();
    }
    void TearDown() override {
        driver_.reset();
        app_.reset();
        fs::remove_all(dir_);
    }
    void launch() {
        driver_.reset();
        app_.reset();
        app::AppOptions o;
        o.dataDir = dir_.string();
        o.echoLog = false;
        o.headless = true;
        app_ = std::make_unique<app::App>(o);
        driver_ = std::make_unique<app::Driver>(*app_);
    }
    std::string run(const std::string& line) {
        bool quit = false;
        return driver_->execute(line, quit);
    }
    void ok(const std::string& line) { ASSERT_EQ(run(line), R"({"ok": true})") << line; }
    practice::Service& service() { return *practice::serviceOf(app_->engine()); }
    practice::ExerciseScreen& screen() {
        return *app_->engine().scene().find(kScreen)->component<practice::ExerciseScreen>();
    }
    std::string feedback() {
        return app_->engine().scene().find(std::string(kScreen) + "/Feedback")->label->text();
    }
    std::string part(const std::string& name) { return std::string(kScreen) + "/" + name; }

    // Opens the screen on the exercise's lesson and skips to it.
    void openAt(const Exercise& e) {
        ok("callat " + std::string(kScreen) + " ExerciseScreen.openLesson " + std::to_string(e.lesson));
        for (int guard = 0; screen().shownId() != e.id && guard < 64; ++guard) ok("tap " + part("Skip"));
        ASSERT_EQ(screen().shownId(), e.id);
    }
    // Gives `values` (in the form the session takes them) as the learner would, through the screen's parts.
    void give(const Exercise& e, const std::vector<std::string>& values) {
        switch (e.shape) {
            case Shape::Choose:
                for (const std::string& v : values) ok("tap " + part("Option" + v));
                if (e.answer.size() > 1) ok("tap " + part("Check"));
                break;
            case Shape::Fill:
            case Shape::Write:
                if (e.shape == Shape::Write && service().checker().canWrite()) {
                    // The code typed into the editor and sent with Control and Enter: the screen says it is
                    // checking at once, and takes the result in a later frame.
                    ok("type " + part("Editor") + " " + quoted(values.at(0)));
                    EXPECT_EQ(feedback(), kChecking) << "said while the check runs";
                    EXPECT_NE(run("checking wait").find(R"("running": false)"), std::string::npos);
                    break;
                }
                // Chips where one says it, typed into the field where none does.
                for (const std::string& v : values) {
                    const auto& chips = e.shape == Shape::Write ? e.write.fallback.chips : e.fill.chips;
                    auto chip = std::find(chips.begin(), chips.end(), v);
                    if (chip != chips.end())
                        ok("tap " + part("Chip" + std::to_string(chip - chips.begin())));
                    else
                        ok("type " + part("Field") + " " + quoted(v));
                }
                ok("tap " + part("Check"));
                break;
            case Shape::Order: {
                std::vector<int> rows = e.shuffledOrder();
                for (const std::string& v : values) {
                    auto row = std::find(rows.begin(), rows.end(), std::stoi(v));
                    ok("tap " + part("Option" + std::to_string(row - rows.begin())));
                }
                ok("tap " + part("Check"));
                break;
            }
            case Shape::Number:
                ok("type " + part("Field") + " " + quoted(values.at(0)));
                break;
            case Shape::Tune:
                if (!e.tune.values.empty()) {
                    ok("tap " + part("Option" + values.at(0)));
                } else {
                    ok("slide " + part("Slider") + " " + values.at(0));
                    ok("tap " + part("Check"));
                }
                break;
        }
    }
    static std::string quoted(const std::string& s) {
        std::string out = "\"";
        for (char c : s)
            out += c == '"' || c == '\\' ? std::string("\\") + c : c == '\n' ? "\\n" : std::string(1, c);
        return out + "\"";
    }
    // A listed wrong answer of the exercise, in the form the session takes it.
    static std::vector<std::string> wrongOf(const Exercise& e) {
        return practice::Session::wrongAnswers(e, practice::Lang::En).at(0);
    }

    fs::path dir_;
    std::unique_ptr<app::App> app_;
    std::unique_ptr<app::Driver> driver_;
};

TEST_F(PracticeWalk, EachShapeRightAndWrongThroughTheScreenIsStoredAndKeptAcrossARelaunch) {
    ok("tap Canvas/FirstLaunchChooser/English");
    run("frame");
    // One exercise of each shape the course has answered right at the first try, and another answered
    // wrong twice (so that its answer is shown and it is due again tomorrow).
    std::map<Shape, const Exercise*> right, wrong;
    for (const Exercise& e : service().course().exercises) {
        if (!right.count(e.shape))
            right[e.shape] = &e;
        else if (!wrong.count(e.shape))
            wrong[e.shape] = &e;
    }
    ASSERT_EQ(right.size(), 6u) << "every shape has an exercise";
    ASSERT_FALSE(wrong.empty()) << "a shape with a second exercise";
    int today = service().session().today();
    for (auto [shape, e] : right) {
        SCOPED_TRACE(e->id);
        openAt(*e);
        bool own = shape != Shape::Write || service().checker().canWrite();
        give(*e, practice::Session::reference(
                     *e, own ? practice::Checker::Form::Own : practice::Checker::Form::Fallback));
        EXPECT_EQ(feedback().rfind("Right!", 0), 0u) << feedback();
        EXPECT_EQ(service().session().result(*e), practice::Result::Passed);
        if (shape == Shape::Tune && e->tune.goalValue.rfind("position.", 0) == 0) {
            // Beside it the demo runs live with the value, and ends inside the goal.
            run("frame " + std::to_string(60 * 30));
            EXPECT_NE(
                app_->engine().scene().find(part("Demo/Caption"))->label->text().find("inside the goal"),
                std::string::npos);
        }
        ok("tap " + part("Check"));  // now Next
    }
    for (auto [shape, e] : wrong) {
        SCOPED_TRACE(e->id);
        if (shape == Shape::Write && !service().checker().canWrite()) continue;
        openAt(*e);
        give(*e, wrongOf(*e));
        EXPECT_EQ(feedback().rfind("Not yet", 0), 0u) << feedback();
        EXPECT_GT(feedback().size(), std::string("Not yet.").size()) << "one line of why";
        EXPECT_FALSE(app_->engine().scene().find(part("Hint"))->label->text().empty())
            << "a hint after one try";
        if (app_->engine().scene().find(part("Clear"))->activeInHierarchy())
            ok("tap " + part("Clear"));  // the first try taken back
        give(*e, wrongOf(*e));
        EXPECT_NE(feedback().find("Solved with help"), std::string::npos) << feedback();
        EXPECT_EQ(service().session().result(*e), practice::Result::Tried);
    }
    // The rest of the first exercise's topic passed too: the topic is then mastered.
    // (a topic none of the wrongly answered exercises practises)
    int topic = -1;
    for (auto [shape, e] : right) {
        bool clear = true;
        for (auto [wshape, w] : wrong) clear = clear && w->topic != e->topic;
        if (clear) topic = e->topic;
    }
    ASSERT_GE(topic, 0);
    for (const Exercise* e : service().course().ofTopic(topic)) {
        if (service().session().result(*e) == practice::Result::Passed) continue;
        openAt(*e);
        bool own = e->shape != Shape::Write || service().checker().canWrite();
        give(*e, practice::Session::reference(
                     *e, own ? practice::Checker::Form::Own : practice::Checker::Form::Fallback));
        EXPECT_EQ(service().session().result(*e), practice::Result::Passed) << e->id;
    }
    ok("callat " + std::string(kScreen) + " ExerciseScreen.close");

    // The store holds it all: a relaunch on the same directory reads the same results and queue.
    std::map<Shape, std::string> rightIds, wrongIds;
    for (auto [shape, e] : right) rightIds[shape] = e->id;
    for (auto [shape, e] : wrong) wrongIds[shape] = e->id;
    launch();
    for (auto& [shape, id] : rightIds) right[shape] = service().course().find(id);
    for (auto& [shape, id] : wrongIds) wrong[shape] = service().course().find(id);
    auto& s = service().session();
    for (auto [shape, e] : right) {
        EXPECT_EQ(s.result(*e), practice::Result::Passed) << e->id;
        EXPECT_EQ(s.box(*e), 2) << e->id;
        EXPECT_EQ(s.dueDay(*e), today + practice::kBoxDays[1]) << e->id;
    }
    for (auto [shape, e] : wrong) {
        if (s.box(*e) == 0) continue;  // the write exercise, where nothing builds code
        EXPECT_EQ(s.result(*e), practice::Result::Tried) << e->id;
        EXPECT_EQ(s.box(*e), 1) << e->id;
        EXPECT_EQ(s.dueDay(*e), today + practice::kBoxDays[0]) << e->id;
    }
    EXPECT_EQ(s.streak(), 1);
    // The mastered topic carries the mark on its tree tile; a topic with an exercise not passed does not.
    EXPECT_TRUE(s.mastered(topic));
    int unmastered = wrong.begin()->second->topic;
    EXPECT_FALSE(s.mastered(unmastered));
    // The menu's profile tells the streak and the sections (written in the idle frames after the start);
    // the detail panel tells the topic's mastery.
    run("frame 130");
    EXPECT_EQ(app_->engine()
                  .scene()
                  .find("Canvas/Menu/PracticeLines")
                  ->label->text()
                  .rfind("Days in a row with practice: 1\n", 0),
              0u);
    ok("call indexSetET.acveyakapa 1");  // the tree, as the menu's button opens it
    ok("call indexSetET.setEt " + std::to_string(topic));
    ok("show Canvas/TreePanel/Detail");
    run("frame");
    EXPECT_EQ(app_->engine().scene().find("Canvas/TreePanel/Detail/Practice")->label->text(),
              "Mastered: every exercise passed");
    scene::Node& tree = *app_->engine().scene().find("Canvas/TreePanel/Tree");
    scene::Node* mark = tree.child(static_cast<size_t>(topic))->childNamed("Mastered");
    // (a tile stays hidden until its lesson is reached; the mark is set on it all the same)
    EXPECT_TRUE(mark && mark->activeSelf());
    mark = tree.child(static_cast<size_t>(unmastered))->childNamed("Mastered");
    EXPECT_FALSE(mark && mark->activeSelf());
}

// The quest line is the course's last lesson: its projects are offered when the learner steps on from its
// last panel into the section overviews that follow.
// The menu's practice lines need the course file, which is read beside the frames after the start: no frame
// waits for it, and the lines are written in a frame after it was read.
TEST_F(PracticeWalk, TheCourseFileIsReadBesideTheFramesForTheMenusLines) {
    run("frame " + std::to_string(practice::ProfilePractice::kFirstFrame + 1));
    EXPECT_EQ(app_->engine().service<practice::Service>(), nullptr) << "no frame read it itself";
    const scene::RichLabel& lines = *app_->engine().scene().find("Canvas/Menu/PracticeLines")->label;
    for (int frame = 0; frame < 500 && lines.text().rfind("Days in a row", 0) != 0; ++frame) {
        run("frame");
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(lines.text().rfind("Days in a row with practice: 0\n", 0), 0u) << lines.text();
    EXPECT_NE(app_->engine().service<practice::Service>(), nullptr);
}

TEST_F(PracticeWalk, TheQuestLinesProjectsAreOfferedAfterItsLastPanel) {
    ok("tap Canvas/FirstLaunchChooser/English");
    run("frame");
    const int quest = 345, last = quest + topics::lessonOf(quest).length - 1;
    ASSERT_EQ(last, 382);
    for (int guard = 0; aktifSahneIndexi < last && guard < 400; ++guard) {
        ok("tap Canvas/Tutorial/" + std::to_string(aktifSahneIndexi) + "/Forward");
        run("frame");
    }
    ASSERT_EQ(aktifSahneIndexi, last);
    ok("tap Canvas/Tutorial/" + std::to_string(last) + "/Forward");
    run("frame");
    ASSERT_TRUE(app_->engine().scene().find("Canvas/PracticeOfferCard")->activeInHierarchy());
    ok("tap Canvas/PracticeOfferCard/Go");
    EXPECT_EQ(screen().queueLength(), static_cast<int>(service().course().ofLesson(quest).size()));
    EXPECT_EQ(service().course().find(screen().shownId())->lesson, quest);
}

// A write answer is checked off the frame's thread: the screen says so and goes on, a second submit is
// refused, and leaving the screen (or the app) while it runs loses nothing and crashes nothing. The
// learner's draft waits for them when they come back.
TEST_F(PracticeWalk, AWriteCheckRunsWhileTheScreenGoesOnAndLeavingItLosesNothing) {
    ok("tap Canvas/FirstLaunchChooser/English");
    run("frame");
    if (!service().checker().canWrite()) GTEST_SKIP() << "no compiler or runner here";
    const Exercise* write = nullptr;
    for (const Exercise& e : service().course().exercises)
        if (!write && e.shape == Shape::Write) write = &e;
    ASSERT_TRUE(write);
    scene::InputField& editor = *app_->engine().scene().find(part("Editor"))->input;
    openAt(*write);
    EXPECT_EQ(editor.text, write->write.templateCode);
    EXPECT_TRUE(editor.multiLine);
    const std::string draft = write->write.templateCode + "\n// not done yet";
    editor.text = draft;
    ok("tap " + part("Skip"));
    openAt(*write);
    EXPECT_EQ(editor.text, draft) << "the draft kept across leaving and coming back";

    const std::string wrong = wrongOf(*write).at(0);
    ok("type " + part("Editor") + " " + quoted(wrong));
    ASSERT_TRUE(screen().checking());
    EXPECT_EQ(feedback(), kChecking);
    run("frame 3");  // the frames go on
    ok("tap " + part("Check"));
    EXPECT_EQ(feedback(), "Still checking the code you sent: its result comes in a moment.")
        << "a second submit is refused while one runs";
    EXPECT_NE(run("checking").find(R"("running": true, "id": ")" + write->id + "\""), std::string::npos);

    // Closed while it runs: the result is still recorded, and shown on coming back.
    ok("tap " + part("Close"));
    const std::string said = run("checking wait");
    EXPECT_NE(said.find(R"("running": false, "answer": {"id": ")" + write->id + R"(", "right": false)"),
              std::string::npos)
        << said;
    EXPECT_EQ(service().session().result(*write), practice::Result::Tried);
    openAt(*write);
    EXPECT_EQ(feedback().rfind("Not yet", 0), 0u) << feedback();
    EXPECT_EQ(editor.text, wrong) << "what was sent is the draft";

    ok("type " + part("Editor") + " " + quoted(write->write.reference));
    run("checking wait");
    EXPECT_EQ(feedback().rfind("Right!", 0), 0u) << feedback();
    EXPECT_EQ(service().session().result(*write), practice::Result::Passed);

    // The app closed while a check runs: its child is stopped and nothing waits for it.
    ok("tap " + part("Check"));  // Next
    openAt(*write);
    ok("type " + part("Editor") + " " + quoted(write->write.reference));
    ASSERT_TRUE(screen().checking());
    const std::string id = write->id, sent = write->write.reference;
    launch();
    write = service().course().find(id);
    EXPECT_EQ(service().session().result(*write), practice::Result::Passed);
    openAt(*write);
    EXPECT_EQ(app_->engine().scene().find(part("Editor"))->input->text, sent)
        << "the draft kept in the store";
}

TEST_F(PracticeWalk, StepingOutOfALessonOffersItsExercisesAndLeavesTheDialogueWhereItWas) {
    ok("tap Canvas/FirstLaunchChooser/English");
    run("frame");
    const Exercise& first = service().course().exercises.front();
    int last = first.lesson + topics::lessonOf(first.lesson).length - 1;
    while (aktifSahneIndexi < last) {
        ok("tap Canvas/Tutorial/" + std::to_string(aktifSahneIndexi) + "/Forward");
        run("frame");
    }
    scene::Node* card = app_->engine().scene().find("Canvas/PracticeOfferCard");
    EXPECT_FALSE(card->activeInHierarchy());
    ok("tap Canvas/Tutorial/" + std::to_string(last) + "/Forward");
    run("frame");
    ASSERT_TRUE(card->activeInHierarchy()) << "offered after the lesson's last panel";
    EXPECT_EQ(aktifSahneIndexi, last + 1);
    ok("tap Canvas/PracticeOfferCard/Go");
    EXPECT_TRUE(app_->engine().scene().find(kScreen)->activeInHierarchy());
    EXPECT_EQ(screen().queueLength(), static_cast<int>(service().course().ofLesson(first.lesson).size()));
    ok("tap " + part("Close"));
    EXPECT_EQ(aktifSahneIndexi, last + 1) << "the dialogue stays where it was";
    // At a break point with an exercise due (answered wrong two days ago) the review is offered. The spoken
    // guide, when on, reads the question.
    const Exercise* choose = nullptr;
    for (const Exercise& e : service().course().exercises)
        if (!choose && e.shape == Shape::Choose && e.answer.front() != 0) choose = &e;
    ASSERT_TRUE(choose);
    const Exercise& due = *choose;
    service().setToday(service().session().today() - 2);
    service().session().answer(due, {"0"}, practice::Lang::En);
    service().setToday(-1);
    ASSERT_FALSE(service().session().due().empty());
    // (a break point that closes no lesson with exercises: a section overview after the first, which
    // follows the quest line and offers its projects)
    int breakPoint = -1;
    for (int k = aktifSahneIndexi + 1; k < 393 && breakPoint < 0; ++k)
        if (app_->engine().scene().find("Canvas/Tutorial/" + std::to_string(k))->tag() == "breakPoint" &&
            !practice::isLessonStart(k) && service().course().ofLesson(topics::lessonOf(k - 1).first).empty())
            breakPoint = k;
    ASSERT_GT(breakPoint, 0);
    while (aktifSahneIndexi < breakPoint) {
        ok("tap Canvas/Tutorial/" + std::to_string(aktifSahneIndexi) + "/Forward");
        run("frame");
    }
    ASSERT_TRUE(card->activeInHierarchy()) << "the review offered at break point " << breakPoint;
    EXPECT_EQ(app_->engine().scene().find("Canvas/PracticeOfferCard/Go")->label->text(), "Review");
    app_->store().setInt(progress::kSpokenGuide, 1);
    ok("tap Canvas/PracticeOfferCard/Go");
    EXPECT_EQ(screen().shownId(), due.id);
    EXPECT_EQ(aktifSahneIndexi, breakPoint);
    scene::Speech& speech = *app_->engine().service<scene::Speech>();
    for (int k = 0; k < 600 && speech.last().text.empty(); ++k) run("frame");
    EXPECT_EQ(speech.last().text, shell::spokenForm(due.text(practice::Lang::En).question));
    ok("tap " + part("Close"));

    // Later puts the offer away; the menu's button opens the screen at any time.
    ok("tap Canvas/TopBar/MenuButton");
    ok("tap Canvas/Menu/PracticeButton");
    EXPECT_TRUE(app_->engine().scene().find(kScreen)->activeInHierarchy());
    EXPECT_GT(screen().queueLength(), 0) << "the reached lesson's exercises, nothing being due";
}

}  // namespace

namespace {

// The screen as the window drives it: taps land on its parts (nothing beneath it takes one), Tab and Enter
// answer, typing and Enter answer a number; every frame painted only where it changed looks as a full
// repaint does.
class PracticeWindow : public testing_support::MainSceneDriver {
protected:
    ::testing::AssertionResult sameAsFull(scene::OffscreenRenderer& incremental, const scene::UiState& ui) {
        scene::OffscreenRenderer full(app_->engine(), app::renderAssets(*app_));
        full.repaint(ui);
        for (int y = 0; y < 1080; y += 2)
            for (int x = 0; x < 1920; x += 2) {
                scene::Color a = incremental.pixel(x, y), b = full.pixel(x, y);
                if (a.r != b.r || a.g != b.g || a.b != b.b)
                    return ::testing::AssertionFailure() << x << "," << y;
            }
        return ::testing::AssertionSuccess();
    }
    void tapAt(scene::Interaction& ui, const std::string& path) {
        scene::Node& n = node(path);
        ASSERT_TRUE(ui.reachable(n)) << path;
        ui.pointerDown(n.rect().x + n.rect().w / 2, n.rect().y + n.rect().h / 2);
        ui.pointerUp(n.rect().x + n.rect().w / 2, n.rect().y + n.rect().h / 2);
    }
};

TEST_F(PracticeWindow, TapsKeysAndTypingAnswerAndEachFrameLooksAsAFullRepaint) {
    bool quit = false;
    driver_->execute("tap Canvas/FirstLaunchChooser/English", quit);
    practice::Service& service = *practice::serviceOf(app_->engine());
    const Exercise *choose = nullptr, *number = nullptr;
    for (const Exercise& e : service.course().exercises) {
        if (!choose && e.shape == Shape::Choose && e.answer.size() == 1) choose = &e;
        if (!number && e.shape == Shape::Number) number = &e;
    }
    ASSERT_TRUE(choose && number);
    scene::OffscreenRenderer renderer(app_->engine(), app::renderAssets(*app_));
    scene::Interaction ui(app_->engine());
    auto frame = [&] {
        app_->frame();
        ui.update(1.0 / 60);
        renderer.draw(ui.state());
    };
    frame();
    auto& screen = *node(kScreen).component<practice::ExerciseScreen>();
    screen.openLesson(choose->lesson);
    while (screen.shownId() != choose->id && screen.position() < screen.queueLength()) screen.skip();
    frame();
    EXPECT_TRUE(sameAsFull(renderer, ui.state())) << "opened";
    EXPECT_FALSE(ui.reachable(node("Canvas/Tutorial/" + std::to_string(aktifSahneIndexi) + "/Forward")))
        << "the screen covers the panel";

    // A wrong option by a tap, the right one by Tab and Enter.
    int right = choose->answer.front(), wrongOption = right == 0 ? 1 : 0;
    tapAt(ui, std::string(kScreen) + "/Option" + std::to_string(wrongOption));
    frame();
    EXPECT_EQ(node(std::string(kScreen) + "/Feedback").label->text().rfind("Not yet", 0), 0u);
    EXPECT_TRUE(sameAsFull(renderer, ui.state())) << "after a wrong answer";
    std::string target = std::string(kScreen) + "/Option" + std::to_string(right);
    for (int guard = 0; guard < 40 && (!ui.keyFocus() || ui.keyFocus()->path() != target); ++guard)
        ui.keyDown(scene::Key::Tab);
    ASSERT_TRUE(ui.keyFocus() && ui.keyFocus()->path() == target);
    frame();
    EXPECT_TRUE(sameAsFull(renderer, ui.state())) << "with the focus ring";
    ui.keyDown(scene::Key::Enter);
    frame();
    EXPECT_EQ(node(std::string(kScreen) + "/Feedback").label->text().rfind("Right!", 0), 0u);
    EXPECT_TRUE(sameAsFull(renderer, ui.state())) << "after the right answer";

    // A number typed into the field as on a keyboard, with a decimal comma, and Enter.
    screen.openLesson(number->lesson);
    while (screen.shownId() != number->id && screen.position() < screen.queueLength()) screen.skip();
    frame();
    tapAt(ui, std::string(kScreen) + "/Field");
    std::string typed = scene::jsonNumber(number->number);
    std::replace(typed.begin(), typed.end(), '.', ',');
    ui.textInput(typed);
    frame();
    EXPECT_TRUE(sameAsFull(renderer, ui.state())) << "while typing";
    ui.keyDown(scene::Key::Enter);
    frame();
    EXPECT_EQ(node(std::string(kScreen) + "/Feedback").label->text().rfind("Right!", 0), 0u)
        << node(std::string(kScreen) + "/Feedback").label->text();
    EXPECT_TRUE(sameAsFull(renderer, ui.state())) << "after the typed answer";
}

}  // namespace
