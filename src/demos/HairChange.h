#pragma once
// Shows exactly one element of a set of nodes (the hair styles of a character).
#include <vector>

#include "scene/api.h"

namespace demos {

class HairChange : public scene::Component {
public:
    std::vector<scene::NodeRef> Hair;

    void ChangeHair(int num);
};

}  // namespace demos
