#pragma once
// Typed access to the app's keys. Every value is checked where it is read: an absent integer reads 0 and an
// absent text the empty text, and so does a value outside its key's range (or of the other kind), which is
// told once in the log, naming the key and the value, when the reader has the engine's log.
#include <climits>
#include <cstddef>
#include <cstdint>
#include <string>

#include "progress/course.h"
#include "progress/keys.h"
#include "scene/store.h"

namespace scene {
class DebugLog;
class Engine;
}  // namespace scene

namespace progress {

// Display name letters shown on the profile and in the greeting rows; a longer name is cut for display only.
inline constexpr size_t kMaxShownNameLength = 40;

// The values each integer key may hold; anything else reads as 0, the value of an absent key.
struct IntRange {
    const char* key;
    int32_t min, max;
};
inline constexpr IntRange kIntRanges[] = {
    {kSavedDialogue, 0, kPanelCount - 1},
    {kLanguage, 0, 1},
    // Any whole number but 0 means a language was chosen: no stray value may empty the store.
    {kFirstOpenDone, INT32_MIN, INT32_MAX},
    {kLearnedCount, 0, kTopicCount},
    {kSelectedTopic, 0, kTopicCount - 1},
    {kTextSize, 0, 2},
    {kSpokenGuide, 0, 1},
};
// Each topic's unlocked and learned flags.
inline constexpr IntRange kTopicFlagRange = {"", 0, 1};

class Progress {
public:
    // Reads checked and refusals told in the engine's log.
    explicit Progress(scene::Engine& engine);
    // Reads checked without a log: for callers that only write, and tests.
    explicit Progress(scene::KeyValueStore& store) : store_(store) {}

    int savedDialogue() const { return checked(kSavedDialogue); }
    void setSavedDialogue(int index) { store_.setInt(kSavedDialogue, index); }
    int language() const { return checked(kLanguage); }
    void setLanguage(int code) { store_.setInt(kLanguage, code); }
    int firstOpenDone() const { return checked(kFirstOpenDone); }
    void setFirstOpenDone() { store_.setInt(kFirstOpenDone, 1); }
    bool hasUserName() const { return store_.has(kUserName); }
    std::string userName() const;
    void setUserName(const std::string& name) { store_.setText(kUserName, name); }
    int learnedCount() const { return checked(kLearnedCount); }
    void setLearnedCount(int count) { store_.setInt(kLearnedCount, count); }
    int selectedTopic() const { return checked(kSelectedTopic); }
    void setSelectedTopic(int index) { store_.setInt(kSelectedTopic, index); }

    // Accessibility settings; absent reads as the normal text size and a silent guide.
    int textSize() const { return checked(kTextSize); }
    void setTextSize(int step) { store_.setInt(kTextSize, step); }
    bool spokenGuide() const { return checked(kSpokenGuide) == 1; }
    void setSpokenGuide(bool on) { store_.setInt(kSpokenGuide, on ? 1 : 0); }

    // A topic flag counts only when it holds exactly 1.
    bool unlocked(const std::string& topic) const {
        return checked(unlockedKey(topic), kTopicFlagRange) == 1;
    }
    bool learned(const std::string& topic) const { return checked(learnedKey(topic), kTopicFlagRange) == 1; }
    bool learnedKeyExists(const std::string& topic) const { return store_.has(learnedKey(topic)); }
    void setUnlocked(const std::string& topic, int value) { store_.setInt(unlockedKey(topic), value); }
    void setLearned(const std::string& topic, int value) { store_.setInt(learnedKey(topic), value); }

    void deleteEverything() { store_.deleteAll(); }

private:
    // The key's value when it is an integer within the range of `key` in kIntRanges, else 0.
    int32_t checked(const char* key) const;
    int32_t checked(const std::string& key, const IntRange& range) const;
    void refuse(const std::string& key, const std::string& value, const std::string& rule) const;

    scene::KeyValueStore& store_;
    scene::DebugLog* log_ = nullptr;
};

}  // namespace progress
