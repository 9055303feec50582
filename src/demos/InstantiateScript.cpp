#include "demos/InstantiateScript.h"

#include "scene/engine.h"

namespace demos {

void InstantiateScript::onEnable() {
    // The series ends when the component is disabled, so showing its panel again never doubles the rate.
    repeat("nesneYarat", 0, 1);
}

void InstantiateScript::nesneYarat() {
    int k = engine().randomRange(0, 3);
    float x = static_cast<float>(engine().randomRange(100, 1820));
    scene::Node* original =
        static_cast<size_t>(k) < myObjects.size() ? myObjects[static_cast<size_t>(k)].get() : nullptr;
    scene::Node* parent = thiswillbeparent.get();
    if (!original || !parent) return;
    // A scene position, not one relative to the parent, and no rotation.
    scene::Node& copy = scene().copy(*original, *parent, {x, 1300, 0});
    copy.rotation = {};
}

}  // namespace demos
