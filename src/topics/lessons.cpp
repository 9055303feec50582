#include "topics/lessons.h"

#include <algorithm>
#include <map>

#include "progress/course.h"

namespace topics {

const std::array<int, skillCount> kLessonStarts = {
    390, 391, 392, 13,  13,  12,  15,  15,  389, 24,   // 0-9
    23,  23,  26,  28,  28,  32,  32,  32,  173, 182,  // 10-19
    189, 194, 196, 199, 201, 204, 212, 212, 199, 42,   // 20-29
    42,  42,  42,  42,  388, 99,  50,  387, 57,  57,   // 30-39
    386, 63,  63,  385, 77,  83,  85,  88,  100, 101,  // 40-49
    105, 156, 158, 163, 160, 160, 115, 165, 118, 125,  // 50-59
    128, 130, 136, 140, 144, 150, 152, 147, 144, 254,  // 60-69
    256, 258, 215, 221, 286, 289, 292, 295, 225, 227,  // 70-79
    260, 262, 165, 170, 165, 165, 165, 300, 305, 384,  // 80-89
    264, 271, 271, 269, 273, 276, 273, 280, 383, 230,  // 90-99
    230, 230, 322, 327, 340, 333, 345, 313, 317,       // 100-108
};

namespace {

// First panel -> the lowest topic starting there. Besides the table: the tree's own lesson early in the
// course (9) and the second and third movement lessons, which share 230 in the table but start later.
std::map<int, int> lessonFirstPanels() {
    std::map<int, int> starts;
    for (size_t t = 0; t < kLessonStarts.size(); ++t) starts.emplace(kLessonStarts[t], static_cast<int>(t));
    starts[9] = 0;
    starts[240] = 100;
    starts[247] = 101;
    return starts;
}

}  // namespace

LessonSpan lessonOf(int panel) {
    const std::map<int, int> starts = lessonFirstPanels();
    panel = std::clamp(panel, 0, progress::kPanelCount - 1);
    auto next = starts.upper_bound(panel);
    int end = next == starts.end() ? progress::kPanelCount : next->first;
    if (next == starts.begin()) return {-1, 0, end};
    auto at = std::prev(next);
    return {at->second, at->first, end - at->first};
}

}  // namespace topics
