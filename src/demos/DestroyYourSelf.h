#pragma once
// Removes its own node, with its children, when it collides with a node tagged "Destroy".
#include "scene/api.h"

namespace demos {

class DestroyYourSelf : public scene::Component {
public:
    void onCollisionBegin(scene::Node& other) override;
};

}  // namespace demos
