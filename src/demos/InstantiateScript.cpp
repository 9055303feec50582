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
    // A scene position, not one relative to the parent, and no rotation.
    if (Node* copy = scene().copy(myObjects[static_cast<size_t>(k)], *parent, Vec3{x, 1300, 0}))
        copy->transform().setEuler(Vec3::zero());
}

}  // namespace demos
