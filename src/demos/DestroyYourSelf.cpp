#include "demos/DestroyYourSelf.h"

namespace demos {

void DestroyYourSelf::onCollisionBegin(scene::Node& other) {
    // Carried out at the end of the frame.
    if (other.tag() == "Destroy") scene().remove(node());
}

}  // namespace demos
