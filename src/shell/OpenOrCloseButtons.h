#pragma once
// Menu panel toggles: flip one panel, or close two panels that are open.
#include "scene/component.h"
#include "scene/node.h"

namespace shell {

class OpenOrCloseButtons : public scene::Component {
public:
    scene::NodeRef panel;
    scene::NodeRef panel2;

    void panelbool();
    void aciksaMenuPaneliKapa();
};

}  // namespace shell
