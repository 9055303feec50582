/*
 * Turns the node by a fixed amount per physics step, not scaled by elapsed time, and copies the
 * angles to a label on request.
 */
#include "demos/RotateTo254Objects.h"

namespace demos {

using namespace scene;

void RotateTo254Objects::onPhysicsStep() {
    node().transform().rotate(Vec3{0.5f, 0.5f, 0.5f});
    myEuler = node().transform().euler();
    // The flag turns off the label only; myEuler is already up to date here.
    if (!euler) return;
    // Whole degrees in the invariant format: 12.4, 35.0 and 6.6 read (12, 35, 7).
    auto whole = [](float deg) { return formatNumber(deg, "0", NumberCulture::invariant()); };
    if (RichLabel* label = myText.get())
        label->setText("Current Values: (" + whole(myEuler.x) + ", " + whole(myEuler.y) + ", " +
                       whole(myEuler.z) + ")");
}

}  // namespace demos
