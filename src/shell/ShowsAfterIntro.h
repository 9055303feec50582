#pragma once
// The intro gate: on a node tagged "firstACT" it keeps its target hidden while the saved dialogue index is
// below 10; anywhere else it shows the target when enabled.
// Scene files and the driver know it as "ButtonControllerForFirst9Scene", with its fields and operations.
#include "scene/component.h"
#include "scene/node.h"

namespace shell {

class ShowsAfterIntro : public scene::Component {
public:
    scene::NodeRef objem;

    void onEnable() override { CheckButton(); }
    void CheckButton();
    void OpenTheButton();
};

}  // namespace shell
