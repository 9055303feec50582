// The main scene as a learner meets it, through the headless driver: the tree and its detail panel, the
// menu, profile and milestone board, the shell's buttons, and the first-launch -> Turkish -> reset -> chooser
// cycle across real relaunches of the program on one data directory.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "app/app.h"
#include "app/driver.h"
#include "dialogue/newPanelController.h"
#include "fixture.h"
#include "scene/json.h"

// Tests one program from two sides. The MainScene tests send text commands to a driver inside this
// process and check both the JSON replies and the scene nodes, which they can read directly. The
// Relaunch tests start the built binary as a child process, give it a command file as standard
// input, and can see only its reply lines. In both, order matters: a language is chosen before the
// walk through the panels, and a launch finds in its data directory what the launches before it
// stored. environ is declared by hand because POSIX expects a program to do so; it hands this
// process's environment to the child.
extern char** environ;

namespace {

namespace fs = std::filesystem;

class MainScene : public testing_support::MainSceneDriver {
protected:
    // The reply is compared whole, so an error or extra data in it fails. A failed ASSERT here
    // returns from this helper only; the calling test goes on with its next line.
    void ok(const std::string& line) { ASSERT_EQ(run(line), R"({"ok": true})") << line; }
    bool visible(const std::string& path) { return node(path).activeInHierarchy(); }
    std::string label(const std::string& path) { return node(path).label->text(); }
    // Picks a language on the chooser and steps forward to `panel`.
    void startAndWalkTo(int panel) {
        ok("tap Canvas/FirstLaunchChooser/English");
        run("frame");
        // The index is read afresh for each tap, because Forward is a child of the panel now
        // showing. From panel 0, a walk to 11 taps Forward on panels 0 to 10, eleven taps in all.
        while (aktifSahneIndexi < panel)
            ok("tap Canvas/Tutorial/" + std::to_string(aktifSahneIndexi) + "/Forward");
    }
};

TEST_F(MainScene, TheTreeHoldsEveryTopicInOrderAsTilesLargeEnoughToTap) {
    const auto& topics = testing_support::courseCatalogue()->topics;
    scene::Node& tree = node("Canvas/TreePanel/Tree");
    // The tree may have further children after the topics, but topic i must be child i: the checks
    // below use one index for both lists, and a topic's branch also serves as a child index.
    ASSERT_GE(tree.childCount(), topics.size());
    for (size_t i = 0; i < topics.size(); ++i) {
        scene::Node& t = *tree.child(i);
        SCOPED_TRACE(topics[i].key);
        EXPECT_EQ(t.name(), topics[i].key);
        ASSERT_TRUE(t.child(2) && t.child(2)->image) << "learned marker on child 2";
        EXPECT_EQ(t.child(1)->label->text(), topics[i].nameEn);
        EXPECT_GE(t.rect().x, 0);
        // limitX is added to the tile's right edge, so for a tile beyond the screen it has to be
        // negative. A tile ending at x = 2400 passes only if limitX is -480 or less.
        EXPECT_LE(t.rect().x + t.rect().w + tree.scroll->limitX, 1920) << "scrolling reaches it";
        EXPECT_LE(t.rect().y + t.rect().h, 1080);
        for (size_t j = 0; j < i; ++j) {
            const scene::Rect& o = tree.child(j)->rect();
            // Two tiles are apart when one ends at or before the start of the other on either
            // axis. Touching edges pass: a tile over x 0 to 100 and one starting at 100 are apart.
            // Since j stays below i, a pair is compared once.
            bool apart = t.rect().x >= o.x + o.w || o.x >= t.rect().x + t.rect().w ||
                         t.rect().y >= o.y + o.h || o.y >= t.rect().y + t.rect().h;
            EXPECT_TRUE(apart) << "overlaps " << tree.child(j)->name();
        }
    }
    // Sections hang from the root along the top row; each topic sits in its section's columns, under it.
    for (size_t i = 1; i < topics.size(); ++i) {
        const scene::Rect& own = tree.child(i)->rect();
        // branch holds the index of the parent topic. The loop starts at 1 because topic 0 is the
        // root, and a branch of 0 therefore marks a section, which must share the root's y and lie
        // to its right.
        const scene::Rect& parent = tree.child(static_cast<size_t>(topics[i].branch))->rect();
        if (topics[i].branch == 0) {
            EXPECT_EQ(own.y, parent.y) << topics[i].key;
            EXPECT_GT(own.x, parent.x) << topics[i].key;
        } else {
            EXPECT_GT(own.y, parent.y) << topics[i].key;
            EXPECT_GE(own.x, parent.x) << topics[i].key;
        }
    }
    // Every button of the shell (all but the dialogue panels) is a touch target of at least 96 pixels.
    app_->engine().scene().forEachNode([](scene::Node& n) {
        // rfind with position 0 can match only at the start of the path, so this is a "starts
        // with" test. It leaves out the panels' buttons, which need not meet the size rule.
        if (!n.button || n.path().rfind("Canvas/Tutorial/", 0) == 0) return;
        EXPECT_GE(n.rect().w, 96) << n.path();
        EXPECT_GE(n.rect().h, 96) << n.path();
    });
}

TEST_F(MainScene, APanelCreditsItsTopicsWhenShownByAnyRoute) {
    startAndWalkTo(11);
    auto has = [&](const std::string& key) {
        // The quotes on both sides make the whole key match: a search for Time Scale does not find
        // Time ScaleHasLearned. That matters because the bare name records an unlocked topic and
        // the name with HasLearned a learned one.
        return run("prefs").find("\"" + key + "\": 1") != std::string::npos;
    };
    // A jump from the tree to the lesson of topic 80 (panel 260); panel 261 learns 80 and unlocks 81.
    ok("call indexSetET.setEt 80");
    // The jump takes two calls with the same topic number, setEt first. The assertion on the next
    // line makes sure that the lesson's panel was reached before anything is concluded from the
    // prefs.
    ok("call PassiveTreeMultiLanguage.atanacakFonksiyon 80");
    ASSERT_EQ(aktifSahneIndexi, 260);
    EXPECT_FALSE(has("Time Since StartHasLearned"));
    ok("call newPanelController.sagaGec");
    EXPECT_TRUE(has("Time Since StartHasLearned")) << "credited on showing, before any Forward";
    EXPECT_TRUE(has("Time Scale"));
    // Back onto panel 11 from the tree's lesson 12 credits it again: nothing changes.
    ok("call indexSetET.setEt 5");
    ok("call PassiveTreeMultiLanguage.atanacakFonksiyon 5");
    ASSERT_EQ(aktifSahneIndexi, 12);
    EXPECT_TRUE(has("Body ComponentHasLearned"));
    ok("call newPanelController.solaGec");
    EXPECT_EQ(aktifSahneIndexi, 11);
    EXPECT_TRUE(has("Time Since StartHasLearned"));
}

TEST_F(MainScene, LeavingTheSlowMotionPanelByAnyRouteRestoresNormalSpeed) {
    startAndWalkTo(11);
    // The three ways out of panel 262: one step forward, one step back, and a jump through the
    // tree to topic 0.
    const char* routes[] = {"call newPanelController.sagaGec", "call newPanelController.solaGec",
                            "call PassiveTreeMultiLanguage.atanacakFonksiyon 0"};
    for (const char* leave : routes) {
        ok("call indexSetET.setEt 81");
        ok("call PassiveTreeMultiLanguage.atanacakFonksiyon 81");
        ASSERT_EQ(aktifSahneIndexi, 262);
        ok("tap Canvas/Tutorial/262/Demo/SlowMotion");
        // Checked before leaving, so that the 1 expected at the end of the round means the speed
        // was restored and not that it never changed.
        EXPECT_EQ(app_->engine().clock().timeScale(), 0.25) << leave;
        // Only the jump has an argument, so the ending " 0" picks it out. It needs setEt 0 first,
        // since this round began with setEt 81.
        if (std::string(leave).ends_with(" 0")) ok("call indexSetET.setEt 0");
        ok(leave);
        EXPECT_NE(aktifSahneIndexi, 262);
        EXPECT_EQ(app_->engine().clock().timeScale(), 1) << leave;
    }
}

TEST_F(MainScene, TheMenuButtonWaitsForTheIntroductionAndHidesOnTheTimedLessons) {
    ok("tap Canvas/FirstLaunchChooser/English");
    for (int panel = 0; panel < 12; ++panel) {
        // The check comes before the tap, so it concerns the panel with this number: hidden on 0
        // to 10, shown on 11. The twelfth tap leads to panel 12, where the line after the loop
        // looks once more.
        EXPECT_EQ(visible("Canvas/TopBar/MenuButton"), panel == 11) << panel;
        ok("tap Canvas/Tutorial/" + std::to_string(panel) + "/Forward");
    }
    EXPECT_TRUE(visible("Canvas/TopBar/MenuButton"));
    struct Case {
        int topic;  // whose lesson starts at the panel
        int panel;
    };
    // Each case lands on the first panel of a lesson, where the button must be hidden. One step
    // forward, to 261 or 263, must bring it back.
    for (Case c : {Case{80, 260}, Case{81, 262}}) {
        ok("call indexSetET.setEt " + std::to_string(c.topic));
        ok("call PassiveTreeMultiLanguage.atanacakFonksiyon " + std::to_string(c.topic));
        ASSERT_EQ(aktifSahneIndexi, c.panel);
        EXPECT_FALSE(visible("Canvas/TopBar/MenuButton")) << c.panel;
        ok("call newPanelController.sagaGec");
        EXPECT_TRUE(visible("Canvas/TopBar/MenuButton")) << c.panel + 1;
    }
}

TEST_F(MainScene, ALessonUnlocksATopicTheMenuCountsItAndTheTreeJumpsBackToItsLesson) {
    // savedDialogue stays at 10 while panel 11 is showing, so the saved place can lie behind the
    // current one. The language test below relies on this when its reload resumes at panel 10.
    startAndWalkTo(11);
    // Panel 11 says that two topics just unlocked: they are, as soon as it shows.
    EXPECT_EQ(
        run("prefs"),
        R"({"prefs": {"Body Component": 1, "SceneObjects 14": 1, "Topic Tree": 1, "Topic TreeHasLearned": 1, )"
        R"("ilkAcilis": 1, "savedDialogue": 10}})");

    ok("tap Canvas/TopBar/MenuButton");
    EXPECT_EQ(node("Canvas/Menu/LearnedSlider").slider->value, 0) << "the count from before this refresh";
    EXPECT_EQ(label("Canvas/Menu/Rank"), "Beginner IV");
    // Opening the menu stores the new count, 1 for the single HasLearned key, while the slider
    // still shows the old 0. That is why the menu is closed and opened again before the slider is
    // expected to show 1.
    EXPECT_NE(run("prefs").find(R"("ogrenilenler": 1)"), std::string::npos);
    ok("tap Canvas/Menu/CloseButton");
    ok("tap Canvas/TopBar/MenuButton");
    EXPECT_EQ(node("Canvas/Menu/LearnedSlider").slider->value, 1);

    ok("tap Canvas/Menu/TreeButton");
    EXPECT_TRUE(visible("Canvas/TreePanel"));
    EXPECT_FALSE(visible("Canvas/Menu"));
    EXPECT_FALSE(visible("Canvas/TreePanel/Detail"));
    EXPECT_TRUE(visible("Canvas/TreePanel/Tree/Topic Tree"));
    EXPECT_EQ(node("Canvas/TreePanel/Tree/Topic Tree/Learned").image->color, (scene::Color{0, 255, 0, 255}));
    // Neither this topic nor the next has a key in the prefs listed above, so their tiles are
    // hidden. Topic Tree has both of its keys, hence a visible tile with a green marker.
    EXPECT_FALSE(visible("Canvas/TreePanel/Tree/Quest Line"));
    EXPECT_FALSE(visible("Canvas/TreePanel/Tree/Find By Path"));

    // The path contains a space, so the command needs quotes to keep it as one argument. Calls
    // such as visible() take the path as a C++ string and need none.
    ok("tap \"Canvas/TreePanel/Tree/Topic Tree\"");
    EXPECT_TRUE(visible("Canvas/TreePanel/Detail"));
    // The tap opens the detail panel at once, but its texts are read only after a frame has run.
    run("frame");
    EXPECT_EQ(label("Canvas/TreePanel/Detail/Name"), "Topic Tree");
    EXPECT_EQ(label("Canvas/TreePanel/Detail/LessonButton"), "Go To Lesson");
    ok("tap Canvas/TreePanel/Detail/LessonButton");
    EXPECT_FALSE(visible("Canvas/TreePanel"));
    EXPECT_EQ(aktifSahneIndexi, 9) << "fewer than 30 learned: the title row's lesson starts at 9";
    EXPECT_TRUE(visible("Canvas/Tutorial/9"));
    EXPECT_FALSE(visible("Canvas/Tutorial/11"));
    EXPECT_NE(run("prefs").find(R"("savedDialogue": 9)"), std::string::npos);
}

TEST_F(MainScene, TheProfileTakesANameAndTheMenuOpensTheBoardTheStoreTheContactsAndAnAd) {
    startAndWalkTo(11);
    ok("tap Canvas/TopBar/MenuButton");
    EXPECT_EQ(label("Canvas/Menu/Name"), "Unnamed");
    EXPECT_EQ(label("Canvas/Menu/Reset"), "Reset Progress");
    EXPECT_FALSE(visible("Canvas/Menu/NameInput"));
    ok("tap Canvas/Menu/EditNameButton");
    // One type command both fills in the field and submits it: with no further step the label
    // changes, the field hides and the name is stored.
    ok("type Canvas/Menu/NameInput \"Ada\"");
    EXPECT_EQ(label("Canvas/Menu/Name"), "Ada");
    EXPECT_FALSE(visible("Canvas/Menu/NameInput"));
    EXPECT_NE(run("prefs").find(R"("UserName": "Ada")"), std::string::npos);

    ok("tap Canvas/Menu/ProgressButton");
    EXPECT_TRUE(visible("Canvas/Progress"));
    for (int m = 0; m < 8; ++m)
        EXPECT_EQ(node("Canvas/Progress/Milestone" + std::to_string(m)).image->color,
                  (scene::Color{90, 90, 90, 255}));
    ok("tap Canvas/Progress/CloseButton");

    ok("tap Canvas/Menu/StoreButton");
    ok("tap Canvas/Menu/CloseButton");
    ok("tap Canvas/TopBar/MenuButton");
    ok("tap Canvas/Menu/StoreButton");  // still works after the menu was hidden once
    ok("tap Canvas/Menu/MailButton");
    ok("tap Canvas/Menu/GroupButton");
    ok("tap Canvas/Menu/PhotoButton");
    const std::string store = "https://play.google.com/store/apps/details?id=com.tavrinox.mentorel";
    scene::JsonArray urls;
    for (const auto& u :
         {store, store,
          std::string("https://mail.google.com/mail/u/0/?view=cm&fs=1&tf=&to=contact@tavrinox.example"
                      "&su=Hello%20Tavrinox&body=Contact%20with%20us"),
          std::string("https://www.facebook.com/groups/tavrinox"),
          std::string("https://www.instagram.com/tavrinox")})
        urls.str(u);
    // The whole list is compared, so the order of opening counts and repeats are kept: the two
    // taps on the store button give two equal entries at the front.
    EXPECT_EQ(run("links"), scene::JsonObject().raw("links", urls.done()).done());

    EXPECT_EQ(
        run("ads"),
        R"({"ads": {"initialised": true, "gameId": "0000000", "testMode": true, "listeners": 1, "shown": []}})");
    // The reply is dropped on purpose. Reading the log here lets the exact comparison below start
    // with the messages of the ad commands.
    run("log");
    ok("tap Canvas/TopBar/AdButton");
    ok("ads ready video");
    ok("tap Canvas/TopBar/AdButton");
    ok("ads error \"no fill\"");
    ok("ads finish video skipped");
    ok("ads unready banner");
    // Six commands leave three messages: the tap made too early, the service becoming ready, and
    // the error. The skipped video and the unready banner add nothing. Only the second tap shows
    // an ad, so the shown list holds a single video.
    EXPECT_EQ(run("log"), R"({"log": ["Rewarded video is not ready at the moment! Please try again later!", )"
                          R"("Ads Service Ready", "ad failed to start: no fill"]})");
    EXPECT_NE(run("ads").find(R"("shown": ["video"])"), std::string::npos);
    // In turn: no placement, no outcome, an unknown outcome, an unknown command. Only the start of
    // the reply is compared, which leaves the wording of the error free.
    for (const char* bad : {"ads ready", "ads finish video", "ads finish video won", "ads fly"})
        EXPECT_EQ(run(bad).rfind(R"({"error": ")", 0), 0u) << bad;
}

TEST_F(MainScene, ResetAsksFirstAndOnlyTheConfirmationErases) {
    startAndWalkTo(11);
    ok("tap Canvas/TopBar/MenuButton");
    // Taken after the menu is open, because opening it writes the learned count. A copy made
    // earlier would differ from the later prefs even when nothing was erased.
    const std::string before = run("prefs");
    ok("tap Canvas/Menu/Reset");
    EXPECT_TRUE(visible("Canvas/Menu/ResetConfirm"));
    EXPECT_EQ(label("Canvas/Menu/ResetConfirm/Confirm"), "Reset");
    ok("tap Canvas/Menu/ResetConfirm/Cancel");
    // Two frames, as after the confirmation below, so that a reload started by mistake would have
    // time to show in the state.
    run("frame 2");
    EXPECT_FALSE(visible("Canvas/Menu/ResetConfirm"));
    EXPECT_NE(run("state").find(R"("reloads": 0)"), std::string::npos);
    EXPECT_EQ(run("prefs"), before) << "declined: nothing erased";
    ok("tap Canvas/Menu/Reset");
    ok("tap Canvas/TopBar/MenuButton");  // as Escape does: the menu closes with the question open
    ok("tap Canvas/TopBar/MenuButton");
    EXPECT_FALSE(visible("Canvas/Menu/ResetConfirm")) << "the menu opens again without the question";
    ok("tap Canvas/Menu/Reset");
    ok("tap Canvas/Menu/ResetConfirm/Confirm");
    run("frame 2");
    EXPECT_EQ(run("prefs"), R"({"prefs": {}})");
}

TEST_F(MainScene, TheLanguagePanelReloadsTheSceneInTurkish) {
    startAndWalkTo(11);
    ok("tap Canvas/TopBar/MenuButton");
    ok("tap Canvas/Menu/LanguageButton");
    ok("tap Canvas/Language/English");  // the language in force: the panel only closes
    EXPECT_FALSE(visible("Canvas/Language"));
    ok("tap Canvas/Menu/LanguageButton");
    ok("tap Canvas/Language/Turkish");
    run("frame 2");
    // A count of exactly 1 also covers the earlier tap on English, which must not have reloaded
    // anything.
    EXPECT_NE(run("state").find(R"("reloads": 1)"), std::string::npos);
    const auto& script = *testing_support::courseScript();
    EXPECT_EQ(aktifSahneIndexi, 10) << "resumed at the last break point";
    EXPECT_EQ(label("Canvas/Tutorial/10/Text"), script.tr[10]);
    EXPECT_EQ(label("Canvas/TreePanel/Tree/Topic Tree/Title"), "Konu Ağacı");
    EXPECT_EQ(label("Canvas/Menu/Reset"), "İlerlemeyi Sıfırla");
    // The opening before the reload already stored the count of 1 and the prefs outlive the
    // reload, so the Learned text below can speak of one topic.
    ok("tap Canvas/TopBar/MenuButton");
    const std::pair<const char*, const char*> turkish[] = {
        {"Canvas/Menu/TreeButton", "Konu Ağacı"},
        {"Canvas/Menu/ProgressButton", "Kilometre Taşları"},
        {"Canvas/Menu/LanguageButton", "Dil"},
        {"Canvas/Menu/CloseButton", "Kapat"},
        {"Canvas/Menu/Rank", "Acemi IV"},
        {"Canvas/Menu/Name", "İsimsiz"},
        {"Canvas/Menu/Learned", "109 konudan 1 tanesi öğrenildi"}};
    for (const auto& [path, text] : turkish) EXPECT_EQ(label(path), text) << path;
    EXPECT_EQ(node("Canvas/Menu/MailButton").button->name, "Bize yaz");
    // The chooser has to be gone from the scene, not just inactive, so the test looks for a null
    // result instead of asking whether it is visible.
    EXPECT_EQ(app_->engine().scene().find("Canvas/FirstLaunchChooser"), nullptr);
    EXPECT_NE(run("prefs").find(R"("Topic TreeHasLearned": 1)"), std::string::npos) << "progress stays";
}

// ---- real relaunches ----

// Runs the program headless on `dir` with `commands` on its standard input (no shell between) and returns
// its output lines.
std::vector<std::string> launch(const fs::path& dir, const std::vector<std::string>& commands) {
    // The two files lie beside the data directory, not in it, so the program finds there only what
    // it stored itself, and a first launch can start with no directory at all.
    fs::path in = dir.string() + ".in", out = dir.string() + ".out";
    {
        // The inner block closes the stream, which flushes it, before the child opens the file.
        // Without it the child could read too few commands.
        std::ofstream f(in);
        for (const auto& c : commands) f << c << '\n';
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // These opens happen in the child and become its descriptors 0, 1 and 2, so this process keeps
    // its own streams. Error output is thrown away and cannot mix with the reply lines.
    posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // argv needs writable char pointers, so both strings are local copies that live until the
    // spawn call is over. The null at the end of argv marks where the arguments stop.
    std::string binary = MENTOREL_BINARY, dataDir = dir.string();
    std::vector<char*> argv = {binary.data(), const_cast<char*>("--headless"),
                               const_cast<char*>("--data-dir"), dataDir.data(), nullptr};
    pid_t pid = 0;
    int spawned = posix_spawn(&pid, binary.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    std::vector<std::string> lines;
    // A failed spawn gives an empty list, without even the exit line, so a caller that checks the
    // size stops there.
    if (spawned != 0) return lines;
    int status = 0;
    // The output is read only after the child has ended, when all its replies are in the file.
    waitpid(pid, &status, 0);
    std::ifstream f(out);
    for (std::string l; std::getline(f, l);) lines.push_back(l);
    // The exit line comes last, with -1 if the child did not exit normally, for example when a
    // signal ended it. Since quit is answered too, n commands give n + 1 lines, and line k answers
    // command k, counted from 0.
    lines.push_back("exit " + std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1));
    fs::remove(in);
    fs::remove(out);
    return lines;
}

bool has(const std::string& line, const std::string& part) {
    return line.find(part) != std::string::npos;
}
std::string textIs(const std::string& row) {
    // jsonString escapes the row the same way JSON output must, so rows with quotes or line breaks
    // can be found. The object is left open because other fields may follow the text.
    return R"("label": {"text": )" + scene::jsonString(row);
}

TEST(Relaunch, FirstLaunchThenTurkishThenResetThenTheChooserAgain) {
    // The process id keeps test runs at the same time apart. An id can come round again, so
    // whatever an earlier run left under this name is removed before the first launch.
    fs::path dir = fs::temp_directory_path() / ("mentorel-learner-" + std::to_string(getpid()));
    fs::remove_all(dir);
    const auto& script = *testing_support::courseScript();
    std::vector<std::string> walk;
    for (int k = 0; k < 11; ++k) walk.push_back("tap Canvas/Tutorial/" + std::to_string(k) + "/Forward");

    // 1. A fresh install: the chooser, an empty store. Turkish reloads the scene in Turkish.
    std::vector<std::string> first = {"prefs",
                                      "dump Canvas/FirstLaunchChooser",
                                      "tap Canvas/FirstLaunchChooser/Turkish",
                                      "frame 2",
                                      "state",
                                      "prefs",
                                      "dump Canvas/Tutorial/0/Text",
                                      "find firstOpenSavedPrefs"};
    // The walk goes after the eight commands whose replies are checked by index, so their
    // positions 0 to 7 stay fixed. It ends on panel 11, yet the next launch resumes at 10.
    first.insert(first.end(), walk.begin(), walk.end());
    first.push_back("quit");
    auto out = launch(dir, first);
    ASSERT_EQ(out.size(), first.size() + 1);
    EXPECT_EQ(out[0], R"({"prefs": {}})");
    EXPECT_TRUE(has(out[1], R"("visible": true)")) << out[1];
    EXPECT_TRUE(has(out[4], R"("reloads": 1)")) << out[4];
    EXPECT_EQ(out[5], R"({"prefs": {"Language": 1, "ilkAcilis": 1}})");
    EXPECT_TRUE(has(out[6], textIs(script.tr[0]))) << out[6];
    EXPECT_EQ(out[7], R"({"paths": []})");
    EXPECT_EQ(out.back(), "exit 0");

    // 2. Turkish again, no chooser, progress kept; "Reset Progress" empties the store and shows the chooser.
    auto second = launch(
        dir,
        {"frame", "state", "find ChangeToLanguage", "dump Canvas/Tutorial/10/Text", "dump Canvas/Menu/Reset",
         "tap Canvas/Tutorial/10/Forward", "tap Canvas/TopBar/MenuButton", "tap Canvas/Menu/Reset", "frame",
         "state", "dump Canvas/Menu/ResetConfirm/Question", "tap Canvas/Menu/ResetConfirm/Confirm", "frame",
         "frame", "prefs", "dump Canvas/FirstLaunchChooser", "dump Canvas/Tutorial/0/Text", "quit"});
    // The size is asserted first because the checks below index into the list: 18 commands and the
    // exit line. Forward on panel 10 leads to 11, where the menu button appears, so the tap on
    // Reset at index 7 can succeed only if the menu opened.
    ASSERT_EQ(second.size(), 19u);
    EXPECT_TRUE(has(second[1], R"("dialogue": 10)")) << second[1];
    EXPECT_EQ(second[2], R"({"paths": ["Canvas/Language"]})") << "the chooser is gone";
    EXPECT_TRUE(has(second[3], textIs(script.tr[10]))) << second[3];
    EXPECT_TRUE(has(second[4], R"("text": "İlerlemeyi Sıfırla")")) << second[4];
    EXPECT_EQ(second[7], R"({"ok": true})") << "the menu opened past the introduction";
    EXPECT_TRUE(has(second[9], R"("reloads": 0)")) << "the reset button only asks: " << second[9];
    EXPECT_TRUE(has(second[10], R"(Tüm ilerleme sıfırlansın mı?)")) << second[10];
    EXPECT_EQ(second[14], R"({"prefs": {}})");
    EXPECT_TRUE(has(second[15], R"("visible": true)")) << second[15];
    // The text is English because the Language key was erased with everything else.
    EXPECT_TRUE(has(second[16], textIs(script.en[0]))) << "back at the start, in English: " << second[16];

    // 3. The chooser until a language is picked: the store is emptied again; English needs no reload.
    auto third =
        launch(dir, {"prefs", "dump Canvas/FirstLaunchChooser", "frame", "dump Canvas/Tutorial/0/Text",
                     "tap Canvas/FirstLaunchChooser/English", "frame", "state", "prefs", "quit"});
    ASSERT_EQ(third.size(), 10u);
    EXPECT_EQ(third[0], R"({"prefs": {}})");
    EXPECT_TRUE(has(third[1], R"("visible": true)")) << third[1];
    EXPECT_TRUE(has(third[3], textIs(script.en[0]))) << third[3];
    EXPECT_TRUE(has(third[6], R"("reloads": 0)")) << third[6];
    // Choosing English stores no Language key, unlike Turkish, which stored 1. ilkAcilis is then
    // the only key, and the fourth launch shows that it is enough to keep the chooser away.
    EXPECT_EQ(third[7], R"({"prefs": {"ilkAcilis": 1}})");

    // 4. A language was chosen: no chooser, nothing deleted.
    auto fourth = launch(dir, {"frame", "find ChangeToLanguage", "prefs", "quit"});
    ASSERT_EQ(fourth.size(), 5u);
    EXPECT_EQ(fourth[1], R"({"paths": ["Canvas/Language"]})");
    EXPECT_EQ(fourth[2], R"({"prefs": {"ilkAcilis": 1}})");
    fs::remove_all(dir);
}

TEST(Relaunch, TheAccessibilitySettingsSurviveARelaunch) {
    fs::path dir = fs::temp_directory_path() / ("mentorel-settings-" + std::to_string(getpid()));
    fs::remove_all(dir);
    auto first =
        launch(dir, {"tap Canvas/FirstLaunchChooser/English", "call AccessibilitySettings.setTextSize 2",
                     "call AccessibilitySettings.toggleSpeech", "frame", "quit"});
    ASSERT_EQ(first.back(), "exit 0");
    auto second = launch(dir, {"frame", "settings", "dump Canvas/Tutorial/0/Text 0", "quit"});
    ASSERT_EQ(second.size(), 5u);
    // One toggle gave true, so the spoken guide starts switched off. Both values can come only
    // from the data directory, as this launch sets neither.
    EXPECT_EQ(second[1], R"({"settings": {"textSize": 2, "spokenGuide": true}})");
    // Shows that the stored size reaches the panel's text and is not merely reported by the
    // settings command.
    EXPECT_TRUE(has(second[2], R"("maxSize": 66)")) << second[2];
    fs::remove_all(dir);
}

}  // namespace
