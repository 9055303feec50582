#include "demos/InstantiateScript.h"

namespace demos {

using namespace scene;

void InstantiateScript::onEnable() {
    // The series ends when the component is disabled, so showing its panel again never doubles the rate.
    repeat([this] { nesneYarat(); }, 0, 1);
}

void InstantiateScript::nesneYarat() {
    int k = randomRange(0, 3);
    float x = static_cast<float>(randomRange(100, 1820));
    Node* parent = thiswillbeparent.get();
    if (static_cast<size_t>(k) >= myObjects.size() || !parent) return;
    // The column is drawn in canvas pixels; the copy goes there in the scene, 1300 pixels up from the
    // canvas's bottom edge (just above its top), whatever the parent's own place, and with no rotation.
    Vec3 at = canvasToUnits(x, kCanvasHeight - 1300.0f);
    if (Node* copy =
            scene().copy(myObjects[static_cast<size_t>(k)], *parent, parent->transform().toLocal(at)))
        copy->transform().setEuler(Vec3::zero());
}

}  // namespace demos
