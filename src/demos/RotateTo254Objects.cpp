/*
 * Turns the node at each physics step and, while `euler` is set, writes the new angles into the
 * label.
 */
#include "demos/RotateTo254Objects.h"

#include "demos/Caption.h"

namespace demos {

using namespace scene;

void RotateTo254Objects::onPhysicsStep() {
    node().transform().rotate(Vec3{0.5f, 0.5f, 0.5f});
    myEuler = node().transform().euler();
    if (!euler) return;
    // Whole degrees: 12.4, 35.0 and 6.6 read (12, 35, 7).
    if (RichLabel* label = myText.get()) {
        // Kept before the first write, which replaces the placeholders with numbers.
        if (pattern_.empty()) pattern_ = label->text();
        label->setText(fillCaption(pattern_, {myEuler.x, myEuler.y, myEuler.z}));
    }
}

}  // namespace demos
