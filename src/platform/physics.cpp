#include "platform/physics.h"

#include <box2d/box2d.h>

#include <cmath>
#include <numbers>
#include <unordered_map>
#include <vector>

#include "scene/scene.h"

namespace scene {
namespace {

constexpr double kDegrees = 180.0 / std::numbers::pi;
constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;

b2Vec2 toB2(Vec2 v) {
    return {v.x, v.y};
}
Vec2 fromB2(const b2Vec2& v) {
    return {v.x, v.y};
}

b2BodyType toB2(BodyType t) {
    switch (t) {
        case BodyType::Dynamic:
            return b2_dynamicBody;
        case BodyType::Kinematic:
            return b2_kinematicBody;
        case BodyType::Static:
            return b2_staticBody;
    }
    return b2_dynamicBody;
}

bool same(const Vec3& a, const Vec3& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}
bool same(const Quaternion& a, const Quaternion& b) {
    return a.w == b.w && a.x == b.x && a.y == b.y && a.z == b.z;
}

Vec2 flat(const Vec3& v) {
    return {v.x, v.y};
}

// The turn on the canvas of a node's rotation in the scene, in radians.
float canvasAngle(const Node& n) {
    return static_cast<float>(n.world().rotation.euler().z / kDegrees);
}

// Collects the pairs whose contact began, during the step: collisions, and overlaps where one side is a
// sensor (a trigger, never a collision).
class BeginRecorder : public b2ContactListener {
public:
    struct Began {
        NodeRef a, b;
        bool trigger;
    };
    std::vector<Began> pairs;
    void BeginContact(b2Contact* contact) override {
        b2Fixture* a = contact->GetFixtureA();
        b2Fixture* b = contact->GetFixtureB();
        if (a->IsSensor() && b->IsSensor()) return;
        auto* na = reinterpret_cast<Node*>(a->GetBody()->GetUserData().pointer);
        auto* nb = reinterpret_cast<Node*>(b->GetBody()->GetUserData().pointer);
        if (na && nb) pairs.push_back({na->handle(), nb->handle(), a->IsSensor() || b->IsSensor()});
    }
};

}  // namespace

struct Physics2D::Impl {
    struct Entry {
        b2Body* body = nullptr;
        Vec3 lastPosition;  // what the world last wrote to the node, to notice moves made by others
        Quaternion lastRotation;
        bool moving = false;  // a moveTo is being carried out in this step
        b2Vec2 force{0, 0};   // applied in this step
        b2Vec2 moveVelocity{0, 0}, keptVelocity{0, 0}, stepAcceleration{0, 0};
        float stepDamping = 1, stepLength = 0;
    };

    Engine& engine;
    b2World world;
    BeginRecorder recorder;
    std::unordered_map<const Node*, Entry> entries;
    // Creation order, so that every step treats the bodies in the same order on every run.
    std::vector<const Node*> order;

    Impl(Engine& e, Vec2 gravity) : engine(e), world(toB2(gravity)) { world.SetContactListener(&recorder); }

    void build(Node& n) {
        const BodySettings& s = n.body->settings;
        b2BodyDef def;
        def.type = toB2(s.type);
        def.position = toB2(flat(n.world().position));
        def.angle = canvasAngle(n);
        def.gravityScale = s.useGravity ? s.gravityScale : 0;
        def.linearDamping = s.linearDamping;
        def.angularDamping = s.angularDamping;
        def.fixedRotation = s.fixedRotation;
        def.userData.pointer = reinterpret_cast<uintptr_t>(&n);
        b2Body* body = world.CreateBody(&def);

        b2PolygonShape box;
        b2CircleShape circle;
        b2FixtureDef fixture;
        if (s.shape == ShapeType::Box) {
            box.SetAsBox(s.size.x / kPixelsPerMetre / 2, s.size.y / kPixelsPerMetre / 2);
            fixture.shape = &box;
        } else {
            circle.m_radius = s.radius / kPixelsPerMetre;
            fixture.shape = &circle;
        }
        fixture.density = s.density;
        fixture.friction = s.friction;
        fixture.restitution = s.restitution;
        fixture.isSensor = s.sensor;
        body->CreateFixture(&fixture);

        Entry& e = entries[&n];
        e.body = body;
        e.lastPosition = n.world().position;
        e.lastRotation = n.world().rotation;
        order.push_back(&n);
        n.body->writeBack(flat(n.world().position), n.body->velocity(), 0);
    }

    // Builds the bodies of nodes that are active now and have none yet; hidden subtrees are skipped.
    void buildNew(Node& n) {
        for (const auto& c : n.children()) {
            if (!c->activeSelf()) continue;
            if (c->body && !entries.contains(c.get())) build(*c);
            buildNew(*c);
        }
    }

    void drop(const Node* n) {
        auto it = entries.find(n);
        if (it == entries.end()) return;
        world.DestroyBody(it->second.body);
        entries.erase(it);
        std::erase(order, n);
    }

    // Hands the components' requests to the bodies; false when the body is out of the world.
    bool prepare(Node& n, Entry& e, double dt) {
        b2Body* b = e.body;
        bool on = n.activeInHierarchy() && n.inTree();
        if (b->IsEnabled() != on) b->SetEnabled(on);
        Body::Pending p = n.body->takePending();
        if (!on) return false;
        const BodySettings& s = n.body->settings;
        if (b->GetType() != toB2(s.type)) b->SetType(toB2(s.type));
        float gravity = s.useGravity ? s.gravityScale : 0;
        if (b->GetGravityScale() != gravity) b->SetGravityScale(gravity);
        if (s.mass > 0 && b->GetType() == b2_dynamicBody && b->GetMass() != s.mass) {
            b2MassData m;
            b->GetMassData(&m);
            // The shape stays as it is: its resistance to turning scales with the new mass.
            if (m.mass > 0) m.I *= s.mass / m.mass;
            m.mass = s.mass;
            b->SetMassData(&m);
        }
        const WorldPlacement& w = n.world();
        if (!same(w.position, e.lastPosition) || !same(w.rotation, e.lastRotation)) {
            b->SetTransform(toB2(flat(w.position)), canvasAngle(n));
            b->SetAwake(true);
        }
        if (p.setVelocity) b->SetLinearVelocity(toB2(p.velocity));
        e.force = toB2(p.force);
        if (p.force.x != 0 || p.force.y != 0) b->ApplyForceToCenter(e.force, true);
        if (p.torque != 0) b->ApplyTorque(p.torque, true);
        e.moving = p.move && b->GetType() != b2_staticBody;
        // The world moves no body further than b2_maxTranslation in one step: a longer move would stop
        // short and leave the body a velocity it never had. Such a jump is made at once, sweeping nothing.
        if (e.moving && (toB2(p.moveTarget) - b->GetPosition()).Length() > 0.9f * b2_maxTranslation) {
            b->SetTransform(toB2(p.moveTarget), b->GetAngle());
            b->SetAwake(true);
            e.moving = false;
        }
        if (e.moving) startMove(*b, e, toB2(p.moveTarget), static_cast<float>(dt));
        return true;
    }

    // A move is a velocity that covers the distance in this one step, so the body sweeps through what lies
    // between. A dynamic body's velocity also takes gravity, forces and damping during the step; the start
    // velocity allows for them so that, unhindered, the body ends exactly on the target.
    void startMove(b2Body& b, Entry& e, b2Vec2 target, float h) {
        b2Vec2 wanted = (1.0f / h) * (target - b.GetPosition());
        e.keptVelocity = b.GetLinearVelocity();
        e.moveVelocity = wanted;
        e.stepAcceleration.SetZero();
        e.stepDamping = 1;
        b2Vec2 start = wanted;
        if (b.GetType() == b2_dynamicBody && b.GetMass() > 0) {
            e.stepAcceleration = b.GetGravityScale() * world.GetGravity() + (1.0f / b.GetMass()) * e.force;
            e.stepDamping = 1.0f / (1.0f + h * b.GetLinearDamping());
            start = (1.0f / e.stepDamping) * wanted - h * e.stepAcceleration;
        }
        e.stepLength = h;
        b.SetLinearVelocity(start);
        b.SetAwake(true);
    }

    void finish(Node& n, Entry& e) {
        b2Body* b = e.body;
        if (e.moving) {
            // The body's own velocity goes on as the step would have carried it, plus what contacts did.
            b2Vec2 carried = e.stepDamping * (e.keptVelocity + e.stepLength * e.stepAcceleration);
            b->SetLinearVelocity(carried + (b->GetLinearVelocity() - e.moveVelocity));
            e.moving = false;
        }
        // The body is where the world put it; the node's own position and rotation are measured from its
        // parent, so they are worked back from there.
        Transform t = n.transform();
        Vec2 at = fromB2(b->GetPosition());
        t.setWorldPosition({at.x, at.y, n.world().position.z});
        Quaternion up = n.parent() ? n.parent()->world().rotation : Quaternion{};
        n.rotation = up.inverse() * Quaternion::fromEuler(0, 0, b->GetAngle() * kDegrees);
        e.lastPosition = n.world().position;
        e.lastRotation = n.world().rotation;
        n.body->writeBack(fromB2(b->GetPosition()), fromB2(b->GetLinearVelocity()),
                          static_cast<float>(b->GetAngularVelocity() * kDegrees));
    }
};

Physics2D::Physics2D(Engine& engine, Vec2 gravity) : impl_(std::make_unique<Impl>(engine, gravity)) {}
Physics2D::~Physics2D() = default;

size_t Physics2D::bodyCount() const {
    return impl_->entries.size();
}

void Physics2D::step(double dt, const std::function<void(Node&, Node&, bool trigger)>& begin) {
    Impl& m = *impl_;
    if (!m.engine.hasScene() || dt <= 0) return;
    m.buildNew(m.engine.scene().root());
    std::vector<Node*> live;
    for (const Node* key : std::vector<const Node*>(m.order)) {
        Node& n = *const_cast<Node*>(key);
        if (!n.body) {  // taken off by code
            m.drop(key);
            continue;
        }
        if (m.prepare(n, m.entries.at(key), dt)) live.push_back(&n);
    }
    m.recorder.pairs.clear();
    m.world.Step(static_cast<float>(dt), kVelocityIterations, kPositionIterations);
    for (Node* n : live) m.finish(*n, m.entries.at(n));
    auto pairs = std::move(m.recorder.pairs);
    m.recorder.pairs.clear();
    for (auto& p : pairs) {
        if (p.a && p.b) begin(*p.a.get(), *p.b.get(), p.trigger);
    }
}

void Physics2D::forget(Node& node) {
    impl_->drop(&node);
}

void Physics2D::copyBody(const Node& from, Node& to) {
    if (from.body) {
        to.body = from.body->fresh();
    }
    for (size_t i = 0; i < from.childCount() && i < to.childCount(); ++i)
        copyBody(*from.child(i), *to.child(i));
}

}  // namespace scene
