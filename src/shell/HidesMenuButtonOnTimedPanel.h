#pragma once
// On the timed lesson panels "260" and "262": hides the close-to-menu button while the panel is shown, and
// shows it again when the panel is left.
// Scene files and the driver know it as "closetomenubutonnFORrtimeincludedscenes", with its fields and
// operations.
#include "scene/component.h"
#include "scene/node.h"

namespace shell {

class HidesMenuButtonOnTimedPanel : public scene::Component {
public:
    scene::NodeRef myObject;

    void onEnable() override;
    void onDisable() override;
};

}  // namespace shell
