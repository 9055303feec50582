#pragma once
// The size of the course: the dialogue's panels and the topic tree's topics. The script and the catalogue are
// checked against these when read, and the store's ranges follow from them.
namespace progress {

inline constexpr int kPanelCount = 393;
inline constexpr int kTopicCount = 109;

}  // namespace progress
