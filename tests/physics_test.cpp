// The 2D physics world on the real Box2D, through the movement, torque and self-removal demos.
#include "platform/physics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "demos/AllMovementMethods.h"
#include "fixture.h"

namespace {

using testing_support::Fixture;

// Notes every collision its node takes part in, with the other party's name.
class CollisionNotes : public scene::Component {
public:
    std::vector<std::string> others;
    void onCollisionBegin(scene::Node& other) override { others.push_back(other.name()); }
};

struct PhysicsFixture : Fixture {
    scene::Physics2D* world = nullptr;
    PhysicsFixture() {
        registry.add<CollisionNotes>("CollisionNotes");
        auto w = std::make_unique<scene::Physics2D>(*engine);
        world = w.get();
        engine->setPhysics(std::move(w));
    }
    scene::Body& body(const std::string& path) { return *node(path).body; }
};

// A 1 m box (1 kg) at (0.4, 0.6) in units (metres) without gravity, driven by AllMovementMethods.
std::string moverScene(bool m1, bool m2, bool m3, float speed, float gravityScale = 0) {
    auto b = [](bool v) { return v ? "true" : "false"; };
    return std::string(R"(
nodes:
  - name: Mover
    rect: [950, 430, 100, 100]
    body: {gravityScale: )") +
           std::to_string(gravityScale) + R"(}
    components:
      - {type: AllMovementMethods, myRB: Mover, Method1: )" +
           b(m1) + ", Method2: " + b(m2) + ", Method3: " + b(m3) + ", mySpeed: " + std::to_string(speed) +
           "}\n";
}

TEST(Physics, EachModeCombinationMovesTheBodyAsFarAsItsModesSay) {
    // One second: 60 frames and 50 steps. A frame's force acts in the next step, so 59 of them have acted
    // (59 x 15 N x 0.02 s on 1 kg = 17.7 m/s). Velocity mode: 540/60 = 9 m/s for 50 steps of 0.02 s. A move
    // aims one step (0.02 s) ahead at the mode's speed from where the node is, at every step: 50 x h x speed
    // x 0.02, so 6 m at 6, 15 m at 15, 54 m at 540 with h = 0.1.
    struct Case {
        bool m1, m2, m3;
        float sceneSpeed, h;
        double dx, vx;
        float speedAfter;
    } cases[] = {
        {false, false, false, 7, 1, 0, 0, 7},
        {true, false, false, 0, 1, 9.0, 17.7, 15},  // the sum of 0.02 s x the velocity after each step
        {false, true, false, 0, 1, 9, 9, 540},
        {false, false, true, 6, 1, 6, 0, 6},
        {true, false, true, 0, 1, 15, 17.7, 15},
        {false, true, true, 0, 0.1f, 54, 0.9, 540},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "Method1 " << c.m1 << " Method2 " << c.m2 << " Method3 " << c.m3);
        PhysicsFixture f;
        f.load(moverScene(c.m1, c.m2, c.m3, c.sceneSpeed));
        f.engine->setAxis("Horizontal", c.h);
        f.engine->setAxis("Vertical", -0.01f);
        f.frames(60);
        auto& mover = f.component<demos::AllMovementMethods>("Mover");
        EXPECT_EQ(mover.leftrigt, c.h);
        EXPECT_EQ(mover.updown, -0.01f);
        EXPECT_EQ(mover.mySpeed, c.speedAfter);
        EXPECT_NEAR(f.body("Mover").position().x - 0.4, c.dx, 0.02);
        EXPECT_NEAR(f.body("Mover").velocity().x, c.vx, 0.02);
        EXPECT_NEAR(f.node("Mover").position.x, f.body("Mover").position().x, 1e-4) << "one unit, one metre";
    }
}

TEST(Physics, MoveWithSpeedZeroHoldsADynamicBodyAgainstGravity) {
    PhysicsFixture f;
    f.load(moverScene(false, false, true, 0, 1));
    f.engine->setAxis("Horizontal", 1);
    f.frames(120);
    EXPECT_NEAR(f.node("Mover").position.x, 0.4, 1e-4);
    EXPECT_NEAR(f.node("Mover").position.y, 0.6, 1e-4);
    // Gravity still builds up the body's own velocity; the move only decides where it ends each step.
    EXPECT_LT(f.body("Mover").velocity().y, -15);
}

TEST(Physics, VelocityModeWithTheAxesAtRestStopsTheBody) {
    PhysicsFixture f;
    f.load(moverScene(false, true, false, 0));
    f.body("Mover").setVelocity({3, 0});
    f.frames(30);
    EXPECT_EQ(f.body("Mover").velocity().x, 0);
    EXPECT_NEAR(f.node("Mover").position.x, 0.4, 1e-4);
}

TEST(Physics, TorqueIsAddedOncePerFrameAndSpinsTheBodyUp) {
    PhysicsFixture f;
    f.load(R"(
nodes:
  - name: Spinner
    rect: [450, 530, 100, 100]
    body: {gravityScale: 0, angularDamping: 0}
    components: [{type: AddTorque, myRB: Spinner}]
)");
    f.frames(60);
    // 59 frames' torques have acted: 59 x 0.2 N m x 0.02 s on I = 1/6 kg m2 for a 1 m box of 1 kg.
    double expected = 59 * 0.2 * 0.02 * 6 * 180 / 3.14159265358979;
    EXPECT_NEAR(f.body("Spinner").angularVelocity(), expected, 0.5);
    EXPECT_GT(f.node("Spinner").rotation.euler().z, 10);
    EXPECT_NEAR(f.node("Spinner").position.x, -4.6, 1e-4);
}

// A box with DestroyYourSelf falls onto a floor; only a floor tagged "Destroy" removes it, and a sensor
// never.
TEST(Physics, FallingBoxIsRemovedOnlyByASolidFloorTaggedDestroy) {
    struct Case {
        const char* tag;
        bool sensor;
        bool removed;
    } cases[] = {{"Destroy", false, true}, {"Floor", false, false}, {"Destroy", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.tag << (c.sensor ? " sensor" : ""));
        PhysicsFixture f;
        f.load(std::string(R"(
nodes:
  - name: Floor
    tag: )") + c.tag +
               R"(
    rect: [0, 970, 1920, 20]
    body: {type: static, sensor: )" +
               (c.sensor ? "true" : "false") + R"(}
    components: [{type: CollisionNotes}]
  - name: Box
    rect: [475, 655, 50, 50]
    body: {}
    components: [{type: DestroyYourSelf}, {type: CollisionNotes}]
    children: [{name: Child}]
)");
        auto& floorNotes = f.component<CollisionNotes>("Floor");
        int frames = 0;
        while (floorNotes.others.empty() && frames < 180) {
            f.frames(1);
            ++frames;
        }
        if (c.sensor) {
            EXPECT_TRUE(floorNotes.others.empty());
            ASSERT_NE(f.engine->scene().find("Box"), nullptr);
            EXPECT_LT(f.node("Box").position.y, -5.4);  // it fell through, off the bottom of the canvas
            continue;
        }
        ASSERT_EQ(floorNotes.others, std::vector<std::string>{"Box"});
        // The frame in which the collision began has ended: the box is gone with its child, or stays.
        EXPECT_EQ(f.engine->scene().find("Box") == nullptr, c.removed);
        if (c.removed) {
            EXPECT_EQ(f.world->bodyCount(), 1u);
        } else {
            EXPECT_EQ(f.component<CollisionNotes>("Box").others, std::vector<std::string>{"Floor"});
        }
    }
}

TEST(Physics, CopiesCarryTheBodiesOfTheNodeAndItsChildrenAndHiddenBodiesWait) {
    PhysicsFixture f;
    f.load(R"(
nodes:
  - name: Templates
    active: false
    children:
      - name: Pair
        rect: [275, 155, 50, 50]
        body: {shape: circle}
        sprite: {sprite: drop-ball}
        children:
          - {name: Rider, rect: [275, 55, 50, 50], body: {gravityScale: 0}}
  - name: Drops
)");
    f.frames(30);
    EXPECT_NEAR(f.node("Templates/Pair").position.y, 3.6, 1e-5);  // under a hidden parent: out of the world
    scene::Node& copy = f.engine->scene().copy(f.node("Templates/Pair"), f.node("Drops"), {-1.6f, 1.6f, 0});
    EXPECT_EQ(copy.rect().x, 775);  // drawn where the copy is from the start
    f.frames(30);
    ASSERT_TRUE(copy.body && copy.child(0)->body);
    EXPECT_EQ(copy.body->settings.shape, scene::ShapeType::Circle);
    EXPECT_EQ(copy.sprite->sprite, "drop-ball");
    EXPECT_NEAR(copy.position.x, -1.6, 1e-4);
    EXPECT_LT(copy.position.y, 1.1);  // it falls
    // The child's body starts 1 unit above the copy and, without gravity, stays there in the scene while the
    // copy falls away: a body keeps its own place in the scene.
    EXPECT_NEAR(copy.child(0)->world().position.y, 2.6, 1e-4);
    EXPECT_EQ(f.world->bodyCount(), 2u);
    // A node moved by others takes its body along.
    copy.position = {2.4f, 2.6f, 0};
    f.frames(2);
    EXPECT_NEAR(copy.body->position().x, 2.4, 0.01);
    f.node("Templates").setActive(true);
    f.frames(30);
    EXPECT_EQ(f.world->bodyCount(), 4u);
    EXPECT_LT(f.node("Templates/Pair").position.y, 3.1);
}

TEST(Physics, SceneFilesDescribeBodiesAndRefuseWhatTheyCannotBe) {
    PhysicsFixture f;
    f.load(R"(
nodes:
  - {name: Fitted, rect: [0, 0, 120, 60], body: {shape: circle}}
  - {name: Sized, rect: [0, 0, 120, 60], body: {type: kinematic, size: [30, 40], sensor: true}}
)");
    const scene::BodySettings& fitted = f.body("Fitted").settings;
    EXPECT_EQ(fitted.size.x, 120);
    EXPECT_EQ(fitted.radius, 30);
    const scene::BodySettings& sized = f.body("Sized").settings;
    EXPECT_EQ(sized.type, scene::BodyType::Kinematic);
    EXPECT_EQ(sized.size.y, 40);
    EXPECT_TRUE(sized.sensor);

    struct Case {
        const char* body;
        const char* error;
    } cases[] = {
        {"{weight: 2}", "fixture.yaml:3: unknown body key 'weight'"},
        {"{mass: -2}", "mass must lie between 0"},
        {"{type: floating}", "body type must be dynamic, kinematic or static"},
        {"{size: [10, 0]}", "size must lie above 0"},
        {"{radius: 1e300}", "radius must lie above 0 and up to 100000"},
        {"{friction: -1}", "friction must lie between 0"},
        {"[dynamic]", "body must be a mapping"},
    };
    for (const Case& c : cases) {
        try {
            f.load(std::string("nodes:\n  - name: N\n    body: ") + c.body + "\n");
            ADD_FAILURE() << c.body << " was accepted";
        } catch (const scene::LoadError& e) {
            EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
        }
    }
}

}  // namespace
