#pragma once
// On a pop-up inside a panel (the reset question in the menu): when the panel closes, the pop-up closes too,
// so the panel opens again without it.
#include "scene/component.h"
#include "scene/node.h"

namespace shell {

class ClosesWithPanel : public scene::Component {
public:
    // Runs also when the pop-up itself is closed; then its own flag is already off and nothing changes.
    void onDisable() override { node().setActive(false); }
};

}  // namespace shell
