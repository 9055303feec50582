#pragma once
// The dialogue script: 393 rows in English and Turkish, with the panel data the scene reads (break points,
// topics unlocked and learned by the forward tap). Loaded once and shared, immutable, by every display.
#include <memory>
#include <string>
#include <vector>

#include "progress/course.h"

namespace dialogue {

using progress::kPanelCount;
// Rows composed from a congratulation, the stored display name and the rest of the row.
inline constexpr int kNameRowQuest = 345;
inline constexpr int kNameRowFinale = 382;

struct PanelData {
    bool breakPoint = false;
    std::vector<int> unlocks;
    std::vector<int> learns;
};

struct Script {
    std::vector<std::string> en;
    std::vector<std::string> tr;
    std::vector<PanelData> panels;
};

// Reads and checks the script file; throws scene::LoadError naming the file, the id and the fault.
std::shared_ptr<const Script> loadScript(const std::string& path);
std::shared_ptr<const Script> parseScript(const std::string& text, const std::string& name);

}  // namespace dialogue
