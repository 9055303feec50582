#pragma once
// Every key the app keeps in the store, in one place. Per-topic keys are formed from the topic node's name:
// the name itself (1 = unlocked) and the name followed by "HasLearned" (1 = learned).
#include <string>
#include <string_view>

namespace progress {

inline constexpr const char* kSavedDialogue = "savedDialogue";  // int: panel to resume at, 0..392
inline constexpr const char* kLanguage = "Language";            // int: 0 English, 1 Turkish
inline constexpr const char* kFirstOpenDone = "ilkAcilis";      // int: 1 once a language was chosen
inline constexpr const char* kUserName = "UserName";            // text: the display name
inline constexpr const char* kLearnedCount = "ogrenilenler";  // int: learned topics at the last tree refresh
inline constexpr const char* kSelectedTopic = "skillindex";   // int: topic shown in the detail panel
inline constexpr const char* kTextSize = "textSize";          // int: 0 normal, 1 large, 2 largest
inline constexpr const char* kSpokenGuide = "spokenGuide";    // int: 1 = the guide's rows are read aloud

inline constexpr std::string_view kLearnedSuffix = "HasLearned";

// Topic identifiers the code names directly.
inline constexpr const char* kTopicEssentials = "MBK";
inline constexpr const char* kTopicRoutines = "Routines";
inline constexpr const char* kTopicTimedCalls = "Invoke";
inline constexpr const char* kTopicVector = "Vector3 60";
inline constexpr const char* kTopicSceneObjects = "SceneObjects 14";
inline constexpr const char* kTopicUserInterface = "UI";
inline constexpr const char* kTopicComponents = "Components 9";
inline constexpr const char* kTopicLifecycleHooks = "LifecycleHooks 31";
inline constexpr const char* kTopicPhysicsBody = "PhysicsBody 24";
inline constexpr const char* kTopicTransform = "Transform(Class)";
inline constexpr const char* kTopicAudio = "Audio";
inline constexpr const char* kTopicTime = "Time 62";
inline constexpr const char* kTopicInput = "Input Class 76";
inline constexpr const char* kTopicSceneLoader = "SceneLoader Class 104";
inline constexpr const char* kTopicMovement1 = "Movement/Translate 100";
inline constexpr const char* kTopicMovement2 = "Movement2";
inline constexpr const char* kTopicMovement3 = "Movement3";
inline constexpr const char* kTopicMovement4 = "Movement4";
inline constexpr const char* kTopicQuestLine = "Quest Line";

inline std::string unlockedKey(std::string_view topic) {
    return std::string(topic);
}
inline std::string learnedKey(std::string_view topic) {
    return std::string(topic) + std::string(kLearnedSuffix);
}

// Practice. Per exercise, a prefix followed by the exercise's id ([a-z0-9-], at most 40 characters); per
// topic, a prefix followed by the topic's row. Every practice key starts with kPracticePrefix, which no
// topic key may start with, and has no capital letter after it, so none ends in "HasLearned".
inline constexpr std::string_view kPracticePrefix = "practice.";
inline constexpr const char* kPracticeStreak = "practice.streak";        // int: days in a row with a pass
inline constexpr const char* kPracticeStreakDay = "practice.streakDay";  // int: day number of the last pass
inline std::string practiceResultKey(std::string_view id) {  // int: 1 tried, 2 passed, 3 passed with help
    return std::string(kPracticePrefix) + "result." + std::string(id);
}
inline std::string practiceTriesKey(std::string_view id) {  // int: wrong tries since the last pass
    return std::string(kPracticePrefix) + "tries." + std::string(id);
}
inline std::string practiceBoxKey(std::string_view id) {  // int: review box 1..5
    return std::string(kPracticePrefix) + "box." + std::string(id);
}
inline std::string practiceDueKey(std::string_view id) {  // int: day number the review is due on
    return std::string(kPracticePrefix) + "due." + std::string(id);
}
inline std::string practiceDraftKey(std::string_view id) {  // text: the learner's unfinished code (write)
    return std::string(kPracticePrefix) + "draft." + std::string(id);
}
inline std::string practiceMasteredKey(int topic) {  // int: 1 = every exercise of the topic passed
    return std::string(kPracticePrefix) + "mastered." + std::to_string(topic);
}

// The fixed keys, which no topic may be named like.
inline constexpr const char* kFixedKeys[] = {kSavedDialogue, kLanguage,      kFirstOpenDone, kUserName,
                                             kLearnedCount,  kSelectedTopic, kTextSize,      kSpokenGuide};

}  // namespace progress
