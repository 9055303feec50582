#include "demos/RotateTo254Objects.h"

#include "scene/numbers.h"

namespace demos {

void RotateTo254Objects::onPhysicsStep() {
    node().rotation = node().rotation.rotatedAboutOwnAxes(0.5, 0.5, 0.5);
    myEuler = node().rotation.euler();
    if (!euler) return;
    const scene::NumberCulture invariant = scene::NumberCulture::invariant();
    auto whole = [&](float deg) { return scene::formatNumber(deg, "0", invariant); };
    if (scene::RichLabel* label = myText.get()) {
        label->setText("Current Values: (" + whole(myEuler.x) + ", " + whole(myEuler.y) + ", " +
                       whole(myEuler.z) + ")");
    }
}

}  // namespace demos
