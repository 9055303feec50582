#include "demos/AddTorque.h"

namespace demos {

void AddTorque::onFrame() {
    // Once a frame, not once a step: the spin-up follows the frame rate.
    if (scene::Body* rb = myRB.get()) rb->addTorque(0.2f);
}

}  // namespace demos
