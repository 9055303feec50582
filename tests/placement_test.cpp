// Where nodes are drawn, as the headless driver's `where` reports it: one transform per node, children placed
// in their parent's frame, bodies that carry their children, copies placed under their parent, and one unit
// (100 canvas pixels, one metre) for positions and physics alike.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "app/app.h"
#include "app/driver.h"
#include "scene/api.h"

namespace {

// The canvas centre is (0, 0) in units; Car's centre sits 4 units left of it, its Wheel 1 unit right of the
// car; Box falls from 3 units up with Rider 0.75 units above it; Runner floats with no gravity.
constexpr const char* kScene = R"(
nodes:
  - {name: Picture, rect: [860, 490, 200, 100], image: {color: [255, 0, 0, 255]}}
  - name: Badge
    rect: [0, 0, 10, 10]
    image: {color: [0, 255, 0, 255]}
    anchors: {anchorMin: [1, 1], anchorMax: [1, 1], offsetMin: [-120, -120], offsetMax: [-20, -20]}
  - name: Car
    rect: [460, 490, 200, 100]
    image: {color: [0, 0, 255, 255]}
    children:
      - {name: Wheel, rect: [635, 515, 50, 50], image: {color: [255, 255, 255, 255]}}
  - name: Templates
    active: false
    children:
      - {name: Coin, rect: [0, 0, 40, 40], image: {color: [255, 200, 0, 255]}}
  - name: Box
    rect: [910, 190, 100, 100]
    image: {color: [200, 120, 60, 255]}
    body: {}
    children:
      - {name: Rider, rect: [935, 140, 50, 50], image: {color: [60, 200, 60, 255]}}
  - name: Runner
    rect: [110, 790, 100, 100]
    body: {gravityScale: 0}
)";

struct Rect {
    float x, y, w, h;
    float cx() const { return x + w / 2; }
    float cy() const { return y + h / 2; }
};

class World : public ::testing::Test {
protected:
    World() {
        // One file per test: ctest runs the tests side by side.
        path_ = std::filesystem::temp_directory_path() /
                (std::string("placement-") + ::testing::UnitTest::GetInstance()->current_test_info()->name() +
                 ".yaml");
        std::ofstream(path_) << kScene;
        app::AppOptions o;
        o.inMemoryStore = true;
        o.echoLog = false;
        o.headless = true;
        o.scenePath = path_.string();
        app_ = std::make_unique<app::App>(o);
        driver_ = std::make_unique<app::Driver>(*app_);
        run("frame");
    }
    ~World() override {
        driver_.reset();
        app_.reset();
        std::filesystem::remove(path_);
    }
    std::string run(const std::string& line) {
        bool quit = false;
        return driver_->execute(line, quit);
    }
    scene::Node& node(const std::string& path) { return *app_->engine().scene().find(path); }
    // The rect `where` reports for the node at `path`.
    Rect where(const std::string& path) {
        std::string out = run("where " + path);
        size_t at = out.find("\"rect\": [");
        if (at == std::string::npos) ADD_FAILURE() << out;
        Rect r{};
        std::istringstream in(out.substr(at + 9));
        char comma;
        in >> r.x >> comma >> r.y >> comma >> r.w >> comma >> r.h;
        return r;
    }

    std::filesystem::path path_;
    std::unique_ptr<app::App> app_;
    std::unique_ptr<app::Driver> driver_;
};

TEST_F(World, APictureAndAnAnchoredWidgetMovedByCodeMoveOnTheCanvas) {
    Rect before = where("Picture");
    EXPECT_FLOAT_EQ(before.cx(), 960);
    node("Picture").transform().translate(scene::Vec3{1, 0.5f, 0});
    run("frame");
    Rect after = where("Picture");
    EXPECT_FLOAT_EQ(after.cx(), 1060) << "one unit is 100 pixels to the right";
    EXPECT_FLOAT_EQ(after.cy(), 490) << "half a unit up";
    node("Picture").transform().position = scene::Vec3{-9.6f, 0, 0};
    run("frame");
    EXPECT_FLOAT_EQ(where("Picture").cx(), 0) << "the canvas's left edge is 9.6 units from its centre";

    Rect badge = where("Badge");
    EXPECT_FLOAT_EQ(badge.x, 1800) << "laid out by its anchors in the top right corner";
    EXPECT_FLOAT_EQ(badge.y, 20);
    node("Badge").transform().translate(scene::Vec3{-1, 0, 0});
    run("frame 3");
    EXPECT_FLOAT_EQ(where("Badge").x, 1700) << "moved by code, and the layout leaves it there";
}

TEST_F(World, AChildFollowsItsParentsMoveTurnAndScale) {
    scene::Node& wheel = node("Car/Wheel");
    EXPECT_FLOAT_EQ(wheel.position.x, 1) << "measured from the car";
    EXPECT_FLOAT_EQ(wheel.position.y, 0);
    scene::Transform car = node("Car").transform();
    car.translate(scene::Vec3{2, 1, 0});
    run("frame");
    Rect w = where("Car/Wheel");
    EXPECT_FLOAT_EQ(w.cx(), 860);
    EXPECT_FLOAT_EQ(w.cy(), 440);
    car.rotate(scene::Vec3{0, 0, 90});  // counter-clockwise on the canvas: the wheel goes on top
    run("frame");
    w = where("Car/Wheel");
    EXPECT_NEAR(w.cx(), 760, 1e-3);
    EXPECT_NEAR(w.cy(), 340, 1e-3);
    EXPECT_NEAR(wheel.transform().worldRotation().euler().z, 90, 1e-3) << "the wheel turns with the car";
    car.setEuler(scene::Vec3::zero());
    car.scale = scene::Vec3{2, 2, 1};
    run("frame");
    w = where("Car/Wheel");
    EXPECT_FLOAT_EQ(w.cx(), 960) << "twice as far from the car";
    EXPECT_FLOAT_EQ(w.w, 100) << "and twice as big";
    EXPECT_FLOAT_EQ(wheel.position.x, 1) << "its own position stays as it was";
}

TEST_F(World, AChildOfAFallingBodyFallsWithIt) {
    Rect box = where("Box"), rider = where("Box/Rider");
    run("wait 0.5");
    Rect boxAfter = where("Box"), riderAfter = where("Box/Rider");
    // Half a second of 9.81 m/s2 from rest: about 1.2 units, 120 pixels down the canvas.
    EXPECT_NEAR(boxAfter.cy() - box.cy(), 122, 6);
    EXPECT_FLOAT_EQ(riderAfter.cy() - rider.cy(), boxAfter.cy() - box.cy());
    EXPECT_FLOAT_EQ(riderAfter.cx(), rider.cx());
    EXPECT_FLOAT_EQ(node("Box/Rider").position.y, 0.75f) << "still three quarters of a unit above the box";
}

TEST_F(World, ACopyUnderAParentSitsAtItsPositionMeasuredFromTheParent) {
    node("Car").transform().translate(
        scene::Vec3{2, 0, 0});  // the car's centre: 2 units left of the canvas's
    scene::Node* coin = app_->engine().scene().copy(node("Templates/Coin").handle(), node("Car"), {0, 1, 0});
    ASSERT_NE(coin, nullptr);
    run("frame");
    Rect c = where("Car/Coin");
    EXPECT_FLOAT_EQ(c.cx(), 760);
    EXPECT_FLOAT_EQ(c.cy(), 440) << "one unit above the car";
    node("Car").transform().translate(scene::Vec3{1, 0, 0});
    run("frame");
    EXPECT_FLOAT_EQ(where("Car/Coin").cx(), 860) << "and it drives along";
}

TEST_F(World, TheLearnersUnitIsThePhysicsUnit) {
    scene::Node& runner = node("Runner");
    Rect start = where("Runner");
    runner.body->setVelocity({3, 0});  // 3 units a second
    run("wait 1");
    Rect after = where("Runner");
    EXPECT_NEAR(after.cx() - start.cx(), 300, 1) << "a second at 3 units a second: 300 pixels";
    EXPECT_NEAR(runner.transform().worldPosition().x, runner.body->position().x, 1e-5);
    // moveTo takes the same units as the node's position; a jump of 5 units, longer than the physics world
    // moves a body in one step, lands there too, and at rest.
    runner.body->setVelocity({0, 0});
    runner.body->moveTo({0, 0});
    run("frame 6");
    EXPECT_NEAR(where("Runner").cx(), 960, 1) << "moved to the canvas's centre";
    EXPECT_NEAR(scene::Vec3::distance(runner.transform().position, scene::Vec3{0, 0, 0}), 0, 0.01);
    EXPECT_NEAR(runner.body->velocity().x, 0, 1e-4);
}

}  // namespace
