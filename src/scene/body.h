#pragma once
// A 2D physics body on a node, as components see it: plain data with no physics library behind it. The
// component side asks for forces, torques, a velocity or a move; the physics world (physics.h) carries them
// out at its next fixed step and writes back where the body went. Quantities are in the scene's units: a
// unit is a metre (100 canvas pixels), speeds are units per second, forces newtons; angles in degrees.
// Positions are in the scene, not measured from the node's parent: the node's position in the scene is the
// body's.
#include <string>
#include <utility>

#include "scene/math.h"

namespace scene {

constexpr float kPixelsPerMetre = kPixelsPerUnit;

// The x and y of a position, as the physics world takes them: a unit is a metre, so the numbers stay.
inline Vec2 toMetres(const Vec3& units) {
    return {units.x, units.y};
}

enum class BodyType { Dynamic, Kinematic, Static };
enum class ShapeType { Box, Circle };
const char* bodyTypeName(BodyType t);  // "dynamic", "kinematic", "static"

// How the body is built, from the scene file's `body:` key. Sizes are canvas pixels like the node's rect.
struct BodySettings {
    BodyType type = BodyType::Dynamic;
    ShapeType shape = ShapeType::Box;
    Vec2 size{100, 100};  // box width and height
    float radius = 50;    // circle
    bool sensor = false;  // overlaps are noticed by no one: they begin no collision
    float gravityScale = 1;
    bool useGravity = true;  // off: gravity does not pull the body, whatever its scale
    float density = 1;       // kilograms per square metre
    float mass = 0;          // kilograms; 0 takes the mass from the density and the shape
    float friction = 0.4f;
    float restitution = 0;
    float linearDamping = 0;
    float angularDamping = 0.05f;
    bool fixedRotation = false;

    // Sizes the shape to a node's rect: the box fills it, the circle touches its shorter sides.
    void fitTo(const Rect& rect);
};

class Body {
public:
    BodySettings settings;

    BodyType type() const { return settings.type; }
    // Dynamic bodies follow physics, kinematic ones move only by code, static ones never move.
    void setType(BodyType t) { settings.type = t; }
    // Kilograms: the value set, else what the density gives the shape.
    float mass() const;
    void setMass(float kilograms) { settings.mass = kilograms > 0 ? kilograms : 0; }
    bool useGravity() const { return settings.useGravity; }
    void setUseGravity(bool on) { settings.useGravity = on; }

    // For the physics world: what is pending, taken once per step.
    struct Pending {
        Vec2 force;
        float torque = 0;
        bool setVelocity = false;
        Vec2 velocity;
        bool move = false;
        Vec2 moveTarget;
    };

    // A continuous force or torque: everything added before a step acts during that step, then it is gone.
    // Only dynamic bodies respond.
    void addForce(Vec2 newtons) {
        pending_.force.x += newtons.x;
        pending_.force.y += newtons.y;
    }
    void addTorque(float newtonMetres) { pending_.torque += newtonMetres; }
    // Takes effect at once for velocity(); the world sets it before its next step.
    void setVelocity(Vec2 metresPerSecond) {
        pending_.velocity = velocity_ = metresPerSecond;
        pending_.setVelocity = true;
    }
    // Moves the body to `metres` during the next step, sweeping through what lies between (a kinematic body
    // pushes dynamic ones aside); its velocity stays as it was. A later call before that step replaces it.
    void moveTo(Vec2 metres) {
        pending_.moveTarget = metres;
        pending_.move = true;
    }

    // As of the last step (or the last setVelocity).
    Vec2 position() const { return position_; }
    Vec2 velocity() const { return velocity_; }
    float angularVelocity() const { return angularVelocity_; }  // degrees per second, counter-clockwise

    Pending takePending() { return std::exchange(pending_, {}); }
    void writeBack(Vec2 position, Vec2 velocity, float angularVelocityDegrees) {
        position_ = position;
        velocity_ = velocity;
        angularVelocity_ = angularVelocityDegrees;
    }
    // A copy keeps the settings and the place, nothing that was pending or moving.
    Body fresh() const {
        Body b;
        b.settings = settings;
        b.position_ = position_;
        return b;
    }

private:
    Pending pending_;
    Vec2 position_;
    Vec2 velocity_;
    float angularVelocity_ = 0;
};

// The name scripts know a body by.
using PhysicsBody = Body;

class YamlNode;
struct YamlReader;
// Reads a scene file's `body:` mapping (type, shape, size, radius, sensor, gravityScale, density, friction,
// restitution, linearDamping, angularDamping, fixedRotation) over `settings`. Unknown keys are refused.
void readBodySettings(BodySettings& settings, const YamlNode& map, const YamlReader& reader);

}  // namespace scene
