// The course as the app loads it: the structure the scene and the tree rely on, and a walk through it.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "dialogue/MultiLanguage.h"
#include "fixture.h"
#include "progress/keys.h"
#include "scene/richtext.h"

namespace {

using testing_support::courseCatalogue;
using testing_support::courseScript;

// Lesson starts in script order, panel: topics (topic 0 starts at 9 early in the course).
const std::map<int, std::vector<int>> kLessons = {
    {9, {0}},
    {12, {5}},
    {13, {3, 4}},
    {15, {6, 7}},
    {23, {10, 11}},
    {24, {9}},
    {26, {12}},
    {28, {13, 14}},
    {32, {15, 16, 17}},
    {42, {29, 30, 31, 32, 33}},
    {50, {36}},
    {57, {38, 39}},
    {63, {41, 42}},
    {77, {44}},
    {83, {45}},
    {85, {46}},
    {88, {47}},
    {99, {35}},
    {100, {48}},
    {101, {49}},
    {105, {50}},
    {115, {56}},
    {118, {58}},
    {125, {59}},
    {128, {60}},
    {130, {61}},
    {136, {62}},
    {140, {63}},
    {144, {64, 68}},
    {147, {67}},
    {150, {65}},
    {152, {66}},
    {156, {51}},
    {158, {52}},
    {160, {54, 55}},
    {163, {53}},
    {165, {57, 82, 84, 85, 86}},
    {170, {83}},
    {173, {18}},
    {182, {19}},
    {189, {20}},
    {194, {21}},
    {196, {22}},
    {199, {23, 28}},
    {201, {24}},
    {204, {25}},
    {212, {26, 27}},
    {215, {72}},
    {221, {73}},
    {225, {78}},
    {227, {79}},
    {230, {99}},
    {240, {100}},
    {247, {101}},
    {254, {69}},
    {256, {70}},
    {258, {71}},
    {260, {80}},
    {262, {81}},
    {264, {90}},
    {269, {93}},
    {271, {91, 92}},
    {273, {94, 96}},
    {276, {95}},
    {280, {97}},
    {286, {74}},
    {289, {75}},
    {292, {76}},
    {295, {77}},
    {300, {87}},
    {305, {88}},
    {313, {107}},
    {317, {108}},
    {322, {102}},
    {327, {103}},
    {333, {105}},
    {340, {104}},
    {345, {106}},
};
// None of these nine topics has an entry in kLessons. Their place in the script is worked out from
// the lessons of the topics whose branch points at them.
const int kSections[] = {1, 2, 8, 34, 37, 40, 43, 89, 98};

TEST(Course, MarkupAppearsOnExactlyTheRowsThatCarryIt) {
    const auto& s = *courseScript();
    // row -> tags, per language; every other row carries none.
    const std::map<int, std::set<std::string>> tr = {
        {11, {"color"}}, {12, {"color"}}, {13, {"color"}}, {16, {"color"}},  {29, {"color"}},
        {77, {"color"}}, {79, {"color"}}, {98, {"b"}},     {307, {"color"}}, {310, {"color", "b", "i", "s"}},
        {328, {"color"}}};
    // The languages keep separate tables because their markup differs: row 310 uses an italic tag
    // and a color tag in Turkish only, and the color rows listed for Turkish have no English
    // counterpart.
    const std::map<int, std::set<std::string>> en = {{98, {"b"}}, {310, {"color", "b", "s"}}};
    // Rows whose plain text still holds an angle bracket once tags and arrows are gone. One set
    // serves both languages, so a quoted snippet has to keep its brackets in the translation too.
    const std::set<int> codeBoth = {16, 18, 267, 293, 308, 310, 315, 329};
    for (int row = 0; row < 393; ++row) {
        for (bool turkish : {false, true}) {
            const std::string& text =
                turkish ? s.tr[static_cast<size_t>(row)] : s.en[static_cast<size_t>(row)];
            auto parsed = scene::parseRichText(text);
            // Going through a set drops order and repeats, so only which tags occur is compared.
            std::set<std::string> used(parsed.tagsUsed.begin(), parsed.tagsUsed.end());
            const auto& table = turkish ? tr : en;
            // A row missing from the table expects an empty set, so markup added to an unlisted
            // row fails just as a lost tag on a listed row does.
            auto want = table.contains(row) ? table.at(row) : std::set<std::string>{};
            EXPECT_EQ(used, want) << (turkish ? "tr " : "en ") << row;
            // Angle brackets that are no markup: only where code is quoted.
            // The member arrow of code (node().child(i)->setActive) is no bracket.
            std::string plain = scene::plainText(text);
            // Each pass cuts one arrow and searches again from the start until none is left.
            // "a->b<c" becomes "ab<c", which still counts as having a bracket.
            for (size_t at; (at = plain.find("->")) != std::string::npos;) plain.erase(at, 2);
            bool brackets = plain.find_first_of("<>") != std::string::npos;
            bool quotesCode = codeBoth.contains(row);
            // The equality works both ways: a stray bracket in an ordinary row fails, and so does
            // a listed row that has lost its brackets.
            EXPECT_EQ(brackets, quotesCode) << (turkish ? "tr " : "en ") << row << ": " << plain;
        }
    }
}

TEST(Course, RowsArePhoneSizedAndTheNameRowsAreRestsOfRows) {
    const auto& s = *courseScript();
    auto length = [](const std::string& t) {
        size_t n = 0;
        // UTF-8 continuation bytes have the form 10xxxxxx and are skipped. "ş" is C5 9F: C5 counts
        // as one, 9F masks to 80 and adds nothing, so the letter has length 1.
        for (unsigned char c : t) n += (c & 0xC0) != 0x80;  // characters, not bytes
        return n;
    };
    int over300 = 0;
    for (size_t i = 0; i < 393; ++i) {
        for (const auto* t : {&s.en[i], &s.tr[i]}) {
            EXPECT_LE(length(*t), 500u) << i;
            over300 += length(*t) > 300;
        }
    }
    // Integer division gives 78, so at most 77 texts may be longer than 300 characters. The
    // counter covers both languages, 786 texts in all.
    EXPECT_LT(over300, 393 / 5) << "most rows are under 300 characters";
    for (int row : {345, 382}) {
        // rfind with position 0 can match only at the very start, so this is a prefix test. These
        // two rows begin in mid-sentence, which is why the walk at the end of the file does not
        // expect the shown text to equal them.
        EXPECT_EQ(s.en[static_cast<size_t>(row)].rfind(". ", 0), 0u) << row;
        EXPECT_EQ(s.tr[static_cast<size_t>(row)].rfind(". ", 0), 0u) << row;
    }
    // Turkish is written with its own letters.
    std::string all;
    // Joining all rows means a letter has to turn up somewhere in the Turkish script, not in each
    // row.
    for (const auto& t : s.tr) all += t;
    for (const char* letter : {"ç", "ğ", "ı", "İ", "ö", "ş", "ü"})
        EXPECT_NE(all.find(letter), std::string::npos) << letter;
}

TEST(Course, FixedKeysSitAtTheirPositionsAndNoKeyCollides) {
    const auto& c = *courseCatalogue();
    const std::map<int, std::string> fixed = {{106, "Quest Line"},
                                              {99, "Movement2"},
                                              {100, "Movement3"},
                                              {101, "Movement4"},
                                              {48, "Movement/Translate 100"},
                                              {107, "Routines"},
                                              {108, "Invoke"},
                                              {38, "Vector3 60"},
                                              {2, "SceneObjects 14"},
                                              {1, "Components 9"},
                                              {12, "LifecycleHooks 31"},
                                              {56, "UI"},
                                              {9, "PhysicsBody 24"},
                                              {35, "Transform(Class)"},
                                              {57, "Audio"},
                                              {40, "Time 62"},
                                              {43, "Input Class 76"},
                                              {49, "SceneLoader Class 104"},
                                              {98, "MBK"}};
    // Positions are topic ids, so inserting or reordering topics in the catalogue shifts these
    // keys and fails here.
    for (const auto& [pos, key] : fixed) EXPECT_EQ(c.topics[static_cast<size_t>(pos)].key, key) << pos;
    std::set<std::string> keys;
    for (const auto& t : c.topics) {
        // insert reports false in second when the key is already present, which is how a duplicate
        // shows up.
        EXPECT_TRUE(keys.insert(t.key).second) << t.key;
        // A key that ends in the suffix would be the same string as some shorter key with the
        // suffix added, so the two could not be told apart.
        EXPECT_FALSE(t.key.ends_with(progress::kLearnedSuffix)) << t.key;
        EXPECT_EQ(t.nameTr.empty() || t.infoTr.empty(), false);
    }
    // The tree hangs together: sections from the title row, every other topic from a section.
    EXPECT_EQ(c.topics[0].branch, -1);
    std::set<int> sections(std::begin(kSections), std::end(kSections));
    // Starts at 1 because topic 0 is the root with branch -1. The two checks together limit the
    // tree to three levels: root, section, topic.
    for (size_t i = 1; i < c.topics.size(); ++i) {
        int b = c.topics[i].branch;
        if (sections.contains(static_cast<int>(i))) {
            EXPECT_EQ(b, 0) << i;
        } else {
            EXPECT_TRUE(sections.contains(b)) << i << " hangs from " << b;
        }
    }
    // Only the pointer-callback row underlines its headings; no other row carries markup.
    for (size_t i = 0; i < c.topics.size(); ++i) {
        auto used = scene::parseRichText(c.topics[i].infoEn).tagsUsed;
        // This compares the vector itself, not a set as in the script test, so a tag listed twice
        // would fail as well.
        EXPECT_EQ(used, i == 20 ? std::vector<std::string>{"u"} : std::vector<std::string>{}) << i;
        EXPECT_EQ(scene::parseRichText(c.topics[i].infoTr).tagsUsed, used) << i;
    }
}

TEST(Course, EveryTopicIsUnlockedByItsLessonAndLearnedOnceWithinIt) {
    const auto& s = *courseScript();
    const auto& c = *courseCatalogue();
    // Turns kLessons around. Topics that share a lesson get the same start: 3 and 4 both map to
    // 13.
    std::map<int, int> start;  // topic -> lesson start
    for (const auto& [panel, topics] : kLessons)
        for (int t : topics) start[t] = panel;
    std::map<int, int> lessonEnd;  // lesson start -> its last panel
    // Relies on std::map iterating in ascending key order, so the next entry is the next lesson.
    // Lesson 9 ends at 11 because the next starts at 12; the last lesson, 345, is closed at 382 by
    // hand.
    for (auto it = kLessons.begin(); it != kLessons.end(); ++it) {
        auto next = std::next(it);
        lessonEnd[it->first] = next == kLessons.end() ? 382 : next->first - 1;
    }
    std::map<int, int> learnedAt, unlockedAt;
    for (int row = 0; row < 393; ++row) {
        const auto& p = s.panels[static_cast<size_t>(row)];
        for (int t : p.learns) {
            EXPECT_FALSE(learnedAt.contains(t)) << "topic " << t << " learned twice";
            learnedAt[t] = row;
        }
        // Rows are visited in ascending order and the first hit is kept, so this holds the
        // earliest unlock. Repeated unlocks are accepted, whereas a second learn is an error.
        for (int t : p.unlocks)
            if (!unlockedAt.contains(t)) unlockedAt[t] = row;
    }
    EXPECT_EQ(learnedAt.at(0), 9);
    EXPECT_FALSE(learnedAt.contains(106)) << "the quest line is opened by its gate, never by the script";
    // 109 topics less topic 106. With the duplicate check above, this means each of the others is
    // learned exactly once.
    EXPECT_EQ(learnedAt.size(), 108u);
    std::set<int> sections(std::begin(kSections), std::end(kSections));
    for (int t = 0; t < 109; ++t) {
        if (t == 106) continue;
        int row = learnedAt.at(t);
        EXPECT_GE(row, 9) << t;
        EXPECT_LE(row, 344) << t;
        if (sections.contains(t)) {
            // Learned together with the last lesson of the section.
            int last = 0;
            // Topic 106 is left out because its lesson starts at 345. Counting it would push its
            // section's learning row to 345 or later, against the limit of 344 just checked.
            for (size_t m = 0; m < c.topics.size(); ++m)
                if (c.topics[m].branch == t && m != 106) last = std::max(last, start.at(static_cast<int>(m)));
            EXPECT_GE(row, last) << "section " << t;
            EXPECT_LE(row, lessonEnd.at(last)) << "section " << t;
            // A starting value above any row number, so the first topic found in the section
            // replaces it.
            int first = 999;
            for (size_t m = 0; m < c.topics.size(); ++m)
                if (c.topics[m].branch == t && m != 106)
                    first = std::min(first, start.at(static_cast<int>(m)));
            // A section has to be open by the time its earliest lesson begins, although it is
            // learned only during its latest one.
            EXPECT_LE(unlockedAt.at(t), first) << "section " << t;
        } else {
            EXPECT_GE(row, start.at(t)) << t;
            // Topic 3 starts at 13 and the next lesson at 15, so it has to be learned on row 13 or
            // 14.
            EXPECT_LE(row, lessonEnd.at(start.at(t))) << t;
            EXPECT_LE(unlockedAt.at(t), start.at(t)) << t;
        }
    }
    // The script never learns topic 106 but must still unlock it, no later than its lesson start.
    // at() throws, and so fails the test, if no row does.
    EXPECT_LE(unlockedAt.at(106), 345);
}

// A panel that marks topics learned names each of them as its tree tile does, in both languages, so the
// learner finds in the tree what the guide just announced.
TEST(Course, LearnedPanelsNameTheirTopicsAsTheTreeTilesDo) {
    const auto& s = *courseScript();
    const auto& c = *courseCatalogue();
    for (int row = 0; row < 393; ++row) {
        const auto& p = s.panels[static_cast<size_t>(row)];
        for (int t : p.learns) {
            const auto& topic = c.topics[static_cast<size_t>(t)];
            // A case-sensitive substring search in the raw row, tags included: a tag placed inside
            // the name would break the match, while an ending added after it does not.
            EXPECT_NE(s.en[static_cast<size_t>(row)].find(topic.nameEn), std::string::npos)
                << "row " << row << " (en) does not name topic " << t << " \"" << topic.nameEn << '"';
            EXPECT_NE(s.tr[static_cast<size_t>(row)].find(topic.nameTr), std::string::npos)
                << "row " << row << " (tr) does not name topic " << t << " \"" << topic.nameTr << '"';
        }
    }
}

TEST(Course, BreakPointsFallAtLessonStartsAndRightAfterAnnouncements) {
    const auto& s = *courseScript();
    for (int row = 0; row < 393; ++row) {
        bool expected = kLessons.contains(row) || row >= 383;
        // The row > 0 guard keeps the index from going below zero. Row 9 learns topic 0, so row 10
        // is a break point although no lesson starts there.
        if (row > 0 && !s.panels[static_cast<size_t>(row - 1)].learns.empty()) expected = true;
        EXPECT_EQ(s.panels[static_cast<size_t>(row)].breakPoint, expected) << row;
    }
    // The first break point at or after 10 is what shows the menu.
    EXPECT_TRUE(s.panels[10].breakPoint);
    for (int row = 0; row < 9; ++row) EXPECT_FALSE(s.panels[static_cast<size_t>(row)].breakPoint) << row;
}

TEST(Course, LoadingRefusesBrokenFilesNamingTheIdAndTheFault) {
    // Builds the smallest entry the loader accepts. Anything passed as extra has to bring its own
    // indentation and line break.
    auto row = [](int id, const std::string& extra = "") {
        return "- id: " + std::to_string(id) + "\n  en: \"a\"\n  tr: \"b\"\n" + extra;
    };
    std::string good;
    for (int i = 0; i < 393; ++i) good += row(i);
    struct Case {
        std::string text;
        const char* message;
    };
    // The first case cuts off the last entry and leaves 392. The others hold only one or two
    // entries yet expect their own fault in the message, so entry faults have to be reported ahead
    // of the wrong count.
    const Case cases[] = {
        {good.substr(0, good.find("- id: 392")), "not 393"},
        {row(0) + row(0), "panel 0: duplicate or out-of-order id"},
        {row(0) + row(2), "panel 2: missing id 1"},
        {"- id: 0\n  en: \"\"\n  tr: \"b\"\n", "panel 0: empty en text"},
        {"- id: 0\n  en: \"a <b>bold\"\n  tr: \"b\"\n", "panel 0: unbalanced markup"},
        {"- id: 0\n  en: \"a\"\n  tr: \"b\"\n  learns: [109]\n", "outside 0 to 108"},
        {"- id: 0\n  en: \"a\"\n  tr: \"b\"\n  colour: 1\n", "unknown key 'colour'"},
        {"- id: 0\n  en: \"a\"\n", "missing 'tr'"},
    };
    for (const auto& c : cases) {
        try {
            // The failure on the next line is reached only if parsing returns normally. It is
            // non-fatal, so the remaining cases still run.
            dialogue::parseScript(c.text, "dialogue.yaml");
            ADD_FAILURE() << c.message;
        } catch (const scene::LoadError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
            // The message must begin with the file name that was passed in, followed by a colon.
            EXPECT_EQ(std::string(e.what()).rfind("dialogue.yaml:", 0), 0u) << e.what();
        }
    }
    // Shows that the plain entry shape is accepted, so the refusals above come from what each case
    // changed.
    EXPECT_EQ(dialogue::parseScript(good, "dialogue.yaml")->en.size(), 393u);
    try {
        topics::parseCatalogue(
            "- id: 0\n  key: savedDialogue\n  name: {en: a, tr: b}\n  info: {en: a, tr: b}\n", "topics.yaml");
        ADD_FAILURE();
    } catch (const scene::LoadError& e) {
        EXPECT_NE(std::string(e.what()).find("topic 0: the key 'savedDialogue' is a fixed store key"),
                  std::string::npos);
    }
}

TEST(Course, AWalkThroughTheMainSceneShowsARowOnEveryPanelInBothLanguages) {
    for (int language : {0, 1}) {
        // Each language gets a new fixture, and both store values are set before the scene is
        // loaded.
        testing_support::Fixture f;
        f.store.setInt("Language", language);
        f.store.setInt("ilkAcilis", 1);  // a language was chosen: the first-launch gate keeps the store
        // The scene number is ignored, so any load request yields the main scene.
        f.engine->setSceneFactory([](scene::Engine& e, int) {
            return scene::loadSceneFile(e, app::defaultContentDir() + "/scenes/main.yaml");
        });
        f.engine->loadScene(0);
        const auto& s = *courseScript();
        for (int panel = 0; panel < 393; ++panel) {
            // One frame runs before the checks so that the scene load, or the tap from the
            // previous round, has taken effect.
            f.frames(1);
            // ASSERT rather than EXPECT: once the walk is out of step, every later panel would
            // fail too. It leaves the whole test, so the second language is then not walked.
            ASSERT_EQ(aktifSahneIndexi, panel);
            std::string path = "Canvas/Tutorial/" + std::to_string(panel);
            ASSERT_TRUE(f.node(path).activeInHierarchy()) << panel;
            const std::string& shown = f.node(path + "/Text").label->text();
            ASSERT_FALSE(shown.empty()) << panel;
            // These two panels need only show some text, since their rows hold just the rest of
            // what is displayed.
            if (panel != 345 && panel != 382) {
                EXPECT_EQ(shown,
                          language ? s.tr[static_cast<size_t>(panel)] : s.en[static_cast<size_t>(panel)]);
            }
            // The tap drives the walk: the next round expects the index to have gone up by exactly
            // one. After panel 392 it is tapped once more with no check following.
            f.tap(path + "/Forward");
        }
    }
}

}  // namespace
