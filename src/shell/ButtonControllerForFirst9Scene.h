#pragma once
// The intro gate: on a node tagged "firstACT" it keeps its target hidden while the saved dialogue index is
// below 10; anywhere else it shows the target when enabled.
#include "scene/component.h"
#include "scene/node.h"

namespace shell {

class ButtonControllerForFirst9Scene : public scene::Component {
public:
    scene::NodeRef objem;

    void onEnable() override { CheckButton(); }
    void CheckButton();
    void OpenTheButton();
};

}  // namespace shell
