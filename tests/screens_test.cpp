// The learner's screens: interface texts in the learner's language, the tree's layout on a phone, the
// milestone board, the lesson line, and what may overlap the dialogue text.
#include <gtest/gtest.h>

#include <set>

#include "fixture.h"
#include "scene/yaml.h"
#include "shell/interface_texts.h"

namespace {

using testing_support::MainSceneDriver;

TEST(InterfaceTexts, BrokenFilesAreRefusedNamingTheKeyAndFillInReplacesEverySlot) {
    const std::pair<const char*, const char*> broken[] = {
        {"a: {en: x}", "a: no tr text"},
        {"a: {en: x, tr: \"\"}", "a: empty tr"},
        {"a: {en: x, tr: y, de: z}", "unknown a key 'de'"},
        {"a: {en: <b>x, tr: y}", "a: unbalanced markup in en"},
        {"- a", "must be a mapping"},
    };
    for (const auto& [text, fault] : broken) {
        try {
            shell::parseInterfaceTexts(text, "t.yaml");
            ADD_FAILURE() << "accepted: " << text;
        } catch (const scene::LoadError& e) {
            EXPECT_NE(std::string(e.what()).find(fault), std::string::npos) << e.what();
        }
    }
    auto texts = shell::parseInterfaceTexts("a: {en: one, tr: bir}", "t.yaml");
    EXPECT_EQ(*texts->find("a", 1), "bir");
    EXPECT_EQ(texts->find("a", 2), nullptr) << "another language code finds nothing";
    EXPECT_EQ(shell::fillIn("{0} of {1}, {0}", {"3", "7"}), "3 of 7, 3");
}

class Screens : public MainSceneDriver {
protected:
    void ok(const std::string& line) { ASSERT_EQ(run(line), R"({"ok": true})") << line; }
};

TEST_F(Screens, EveryInterfaceKeyTheScenesNameExistsInBothLanguages) {
    const auto& texts = *testing_support::interfaceTexts();
    std::set<std::string> named;
    app_->engine().scene().forEachNode([&](scene::Node& n) {
        for (const auto& c : n.components()) {
            auto* t = dynamic_cast<shell::InterfaceText*>(c.get());
            if (!t) continue;
            for (const std::string& key : {t->key, t->name})
                if (!key.empty()) named.insert(key);
        }
    });
    EXPECT_GE(named.size(), 15u) << "the walk found the scenes' texts";
    for (const std::string& key : named) {
        EXPECT_NE(texts.find(key, 0), nullptr) << key;
        EXPECT_NE(texts.find(key, 1), nullptr) << key;
    }
}

}  // namespace
