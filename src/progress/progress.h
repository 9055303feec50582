#pragma once
// Typed access to the app's keys. Absent integers read 0 and absent texts the empty text.
#include <cstddef>
#include <string>

#include "progress/keys.h"
#include "scene/store.h"

namespace progress {

// Display name letters shown on the profile and in the greeting rows; a longer name is cut for display only.
inline constexpr size_t kMaxShownNameLength = 40;

class Progress {
public:
    explicit Progress(scene::KeyValueStore& store) : store_(store) {}

    int savedDialogue() const { return store_.getInt(kSavedDialogue); }
    void setSavedDialogue(int index) { store_.setInt(kSavedDialogue, index); }
    int language() const { return store_.getInt(kLanguage); }
    void setLanguage(int code) { store_.setInt(kLanguage, code); }
    int firstOpenDone() const { return store_.getInt(kFirstOpenDone); }
    void setFirstOpenDone() { store_.setInt(kFirstOpenDone, 1); }
    bool hasUserName() const { return store_.has(kUserName); }
    std::string userName() const { return store_.getText(kUserName); }
    void setUserName(const std::string& name) { store_.setText(kUserName, name); }
    int learnedCount() const { return store_.getInt(kLearnedCount); }
    void setLearnedCount(int count) { store_.setInt(kLearnedCount, count); }
    int selectedTopic() const { return store_.getInt(kSelectedTopic); }
    void setSelectedTopic(int index) { store_.setInt(kSelectedTopic, index); }

    // Accessibility settings; absent reads as the normal text size and a silent guide.
    int textSize() const { return store_.getInt(kTextSize); }
    void setTextSize(int step) { store_.setInt(kTextSize, step); }
    bool spokenGuide() const { return store_.getInt(kSpokenGuide) == 1; }
    void setSpokenGuide(bool on) { store_.setInt(kSpokenGuide, on ? 1 : 0); }

    // A topic flag counts only when it holds exactly 1.
    bool unlocked(const std::string& topic) const { return store_.getInt(unlockedKey(topic)) == 1; }
    bool learned(const std::string& topic) const { return store_.getInt(learnedKey(topic)) == 1; }
    bool learnedKeyExists(const std::string& topic) const { return store_.has(learnedKey(topic)); }
    void setUnlocked(const std::string& topic, int value) { store_.setInt(unlockedKey(topic), value); }
    void setLearned(const std::string& topic, int value) { store_.setInt(learnedKey(topic), value); }

    void deleteEverything() { store_.deleteAll(); }

private:
    scene::KeyValueStore& store_;
};

}  // namespace progress
