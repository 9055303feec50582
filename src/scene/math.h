#pragma once
// Small value types of the reference canvas: 1920x1080 landscape, y pointing up as in the physics world.
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace scene {

// The reference canvas every scene is laid out on; the window and the offscreen renderer letterbox it.
inline constexpr int kCanvasWidth = 1920;
inline constexpr int kCanvasHeight = 1080;
// The learner's one unit of length: 100 canvas pixels, which is also one metre of the physics world.
inline constexpr float kPixelsPerUnit = 100.0f;

struct Color {
    uint8_t r = 255, g = 255, b = 255, a = 255;
    bool operator==(const Color&) const = default;
};

struct Rect {
    float x = 0, y = 0, w = 0, h = 0;
    bool contains(float px, float py) const { return px >= x && px < x + w && py >= y && py < y + h; }
};

// A plane vector: physics forces, velocities and positions in metres.
// Built as Vec2{x, y} or Vec2(x, y), as a learner writes either.
struct Vec2 {
    float x = 0, y = 0;

    constexpr Vec2() = default;
    constexpr Vec2(float x, float y) : x(x), y(y) {}

    Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    Vec2 operator-() const { return {-x, -y}; }
    Vec2 operator*(float k) const { return {x * k, y * k}; }
    Vec2 operator/(float k) const { return {x / k, y / k}; }
    float length() const { return std::sqrt(x * x + y * y); }
    bool operator==(const Vec2&) const = default;
};
inline Vec2 operator*(float k, Vec2 v) {
    return v * k;
}

// A point, a direction or a scale in the scene. Members by name (x, y, z) or by index (0, 1, 2).
// Built as Vec3{x, y, z} or Vec3(x, y, z); z may be left out (0).
struct Vec3 {
    float x = 0, y = 0, z = 0;

    constexpr Vec3() = default;
    constexpr Vec3(float x, float y, float z = 0) : x(x), y(y), z(z) {}

    static constexpr Vec3 zero() { return {0, 0, 0}; }
    static constexpr Vec3 one() { return {1, 1, 1}; }
    static constexpr Vec3 right() { return {1, 0, 0}; }
    static constexpr Vec3 left() { return {-1, 0, 0}; }
    static constexpr Vec3 up() { return {0, 1, 0}; }
    static constexpr Vec3 down() { return {0, -1, 0}; }
    static constexpr Vec3 forward() { return {0, 0, 1}; }
    static constexpr Vec3 back() { return {0, 0, -1}; }
    static float distance(const Vec3& a, const Vec3& b) { return (a - b).length(); }

    // Index 0 is x, 1 is y, anything else z.
    float& operator[](size_t i) { return i == 0 ? x : i == 1 ? y : z; }
    float operator[](size_t i) const { return i == 0 ? x : i == 1 ? y : z; }

    Vec3 operator+(const Vec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    Vec3 operator-(const Vec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    Vec3 operator-() const { return {-x, -y, -z}; }
    Vec3 operator*(float k) const { return {x * k, y * k, z * k}; }
    Vec3 operator/(float k) const { return {x / k, y / k, z / k}; }
    Vec3& operator+=(const Vec3& o) { return *this = *this + o; }
    Vec3& operator-=(const Vec3& o) { return *this = *this - o; }
    Vec3& operator*=(float k) { return *this = *this * k; }
    bool operator==(const Vec3&) const = default;

    float lengthSquared() const { return x * x + y * y + z * z; }
    float length() const { return std::sqrt(lengthSquared()); }
    // The same direction with length 1; the zero vector stays zero.
    Vec3 normalized() const {
        float l = length();
        return l > 0 ? *this / l : Vec3{};
    }
};
inline Vec3 operator*(float k, const Vec3& v) {
    return v * k;
}

// A rotation; turned about the node's own axes and read back as Euler angles in degrees from 0 up to 360.
struct Quaternion {
    double w = 1, x = 0, y = 0, z = 0;
    bool operator==(const Quaternion&) const = default;
    // The opposite turn.
    Quaternion inverse() const { return {w, -x, -y, -z}; }
    static Quaternion fromEuler(double xDeg, double yDeg, double zDeg);
    Quaternion operator*(const Quaternion& o) const;
    // This rotation turned further by Euler angles about its own (already turned) axes, renormalised so
    // that turning it every step for hours does not let it drift.
    Quaternion rotatedAboutOwnAxes(double xDeg, double yDeg, double zDeg) const;
    // Angles in the order z, then x, then y (applied about fixed axes), each normalised into [0, 360).
    Vec3 euler() const;
    // The vector `v` turned by this rotation.
    Vec3 apply(const Vec3& v) const;
    // The rotation that turns the forward direction (0, 0, 1) towards `direction`, keeping up as up as
    // far as it can; the zero vector gives no rotation.
    static Quaternion lookRotation(const Vec3& direction);
};

}  // namespace scene
