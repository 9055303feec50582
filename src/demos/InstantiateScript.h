#pragma once
// Spawns a copy of one of its first three templates every second of scaled time, at a random column above
// the top of the canvas (canvas pixels 100 to 1819, 1300 up from the bottom edge).
#include <vector>

#include "scene/api.h"

namespace demos {

class InstantiateScript : public scene::Component {
public:
    std::vector<scene::Template> myObjects = std::vector<scene::Template>(4);  // only entries 0 to 2 are used
    scene::NodeRef thiswillbeparent;

    void onEnable() override;
    void nesneYarat();
};

}  // namespace demos
