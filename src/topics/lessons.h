#pragma once
// Where each topic's lesson starts in the dialogue, and which lesson a panel belongs to.
#include <array>
#include <string>

#include "topics/catalogue.h"

namespace topics {

// Topic index to the dialogue panel its lesson starts at, before the detail panel's overrides.
extern const std::array<int, skillCount> kLessonStarts;

// The lesson a dialogue panel belongs to: the topic it teaches (-1 for the introduction before the first
// lesson), its first panel and how many panels it has. A lesson runs up to the next lesson's first panel.
struct LessonSpan {
    int topic = -1;
    int first = 0;
    int length = 1;
};
LessonSpan lessonOf(int panel);

}  // namespace topics
