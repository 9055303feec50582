#pragma once
// Small value types of the reference canvas: 1920x1080 landscape, y pointing up as in the physics world.
#include <cstdint>

namespace scene {

// The reference canvas every scene is laid out on; the window and the offscreen renderer letterbox it.
inline constexpr int kCanvasWidth = 1920;
inline constexpr int kCanvasHeight = 1080;

struct Color {
    uint8_t r = 255, g = 255, b = 255, a = 255;
    bool operator==(const Color&) const = default;
};

struct Rect {
    float x = 0, y = 0, w = 0, h = 0;
    bool contains(float px, float py) const { return px >= x && px < x + w && py >= y && py < y + h; }
};

struct Vec2 {
    float x = 0, y = 0;
};

struct Vec3 {
    float x = 0, y = 0, z = 0;
};

// A rotation; turned about the node's own axes and read back as Euler angles in degrees from 0 up to 360.
struct Quaternion {
    double w = 1, x = 0, y = 0, z = 0;
    static Quaternion fromEuler(double xDeg, double yDeg, double zDeg);
    Quaternion operator*(const Quaternion& o) const;
    // This rotation turned further by Euler angles about its own (already turned) axes, renormalised so
    // that turning it every step for hours does not let it drift.
    Quaternion rotatedAboutOwnAxes(double xDeg, double yDeg, double zDeg) const;
    // Angles in the order z, then x, then y (applied about fixed axes), each normalised into [0, 360).
    Vec3 euler() const;
};

}  // namespace scene
