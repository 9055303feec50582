#pragma once
// The 2D physics world on Box2D: one rigid body for every node in the scene that carries body data (node.h,
// body.h) and has been active in hierarchy; a hidden node's body sleeps out of the world until it shows
// again. At every fixed step the world takes what the components asked of the bodies, steps, writes the
// bodies' places back to their nodes (the position and the z angle in the scene, from which the node's own,
// measured from its parent, are worked back; its children follow) and then reports the collisions that began
// in the step. Contacts are only recorded
// during the step and handed out after it, when bodies may be changed again; a sensor's overlaps begin no
// collision.
#include <memory>

#include "scene/engine.h"

namespace scene {

class Physics2D : public PhysicsWorld {
public:
    // Gravity in metres per second squared.
    explicit Physics2D(Engine& engine, Vec2 gravity = {0, -9.81f});
    ~Physics2D() override;

    void step(double dt, const std::function<void(Node&, Node&, bool trigger)>& begin) override;
    void forget(Node& node) override;
    // Copies the body, sprite and animation player of `from` and of each of its descendants onto the
    // matching nodes under `to` (a copy made by Scene::copy, same shape of tree); the copied bodies start
    // at rest where their nodes are once they are placed in the scene.
    void copyBody(const Node& from, Node& to) override;

    // Bodies built in the world (active or asleep), for checks.
    size_t bodyCount() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace scene
