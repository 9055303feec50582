#pragma once
// A component with empty hooks: it does nothing at start or at any frame.
#include "scene/api.h"

namespace demos {

class Checker : public scene::Component {
public:
    void onStart() override {}
    void onFrame() override {}
};

}  // namespace demos
