#pragma once
// The panel lesson's example: a button opens and closes a panel, and everything inside goes with it.
#include "scene/api.h"

namespace demos {

class PanelSwitch : public scene::Component {
public:
    scene::NodeRef panel;

    void flip() {
        if (scene::Node* p = panel.get()) p->setActive(!p->activeSelf());
    }
};

}  // namespace demos
