#include "scene/math.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace scene {
namespace {
constexpr double kDeg = std::numbers::pi / 180.0;

double wrap360(double deg) {
    double r = std::fmod(deg, 360.0);
    if (r < 0) r += 360.0;
    if (r >= 360.0) r -= 360.0;
    return r == 0 ? 0.0 : r;  // never -0
}

Quaternion axisAngle(double ax, double ay, double az, double deg) {
    double h = deg * kDeg / 2;
    double s = std::sin(h);
    return {std::cos(h), ax * s, ay * s, az * s};
}
}  // namespace

Quaternion Quaternion::operator*(const Quaternion& o) const {
    return {w * o.w - x * o.x - y * o.y - z * o.z, w * o.x + x * o.w + y * o.z - z * o.y,
            w * o.y - x * o.z + y * o.w + z * o.x, w * o.z + x * o.y - y * o.x + z * o.w};
}

// Rotation order: z first, then x, then y (R = Ry * Rx * Rz), the order the Euler read-back inverts.
Quaternion Quaternion::fromEuler(double xDeg, double yDeg, double zDeg) {
    return axisAngle(0, 1, 0, yDeg) * axisAngle(1, 0, 0, xDeg) * axisAngle(0, 0, 1, zDeg);
}

Quaternion Quaternion::rotatedAboutOwnAxes(double xDeg, double yDeg, double zDeg) const {
    Quaternion q = *this * fromEuler(xDeg, yDeg, zDeg);
    double n = std::sqrt(q.w * q.w + q.x * q.x + q.y * q.y + q.z * q.z);
    return n > 0 ? Quaternion{q.w / n, q.x / n, q.y / n, q.z / n} : Quaternion{};
}

Vec3 Quaternion::euler() const {
    // Rotation matrix entries needed for R = Ry * Rx * Rz.
    double m12 = 2 * (y * z - w * x);  // row 1, column 2
    double sx = std::clamp(-m12, -1.0, 1.0);
    double ex = std::asin(sx);
    double ey, ez;
    if (std::abs(sx) < 0.9999999) {
        double m02 = 2 * (x * z + w * y);
        double m22 = 1 - 2 * (x * x + y * y);
        double m10 = 2 * (x * y + w * z);
        double m11 = 1 - 2 * (x * x + z * z);
        ey = std::atan2(m02, m22);
        ez = std::atan2(m10, m11);
    } else {
        // Looking straight up or down only y - z (x at +90) or y + z (x at -90) is defined: fold it into y.
        // With ez = 0 the first row reads m00 = cos ey, m01 = sin ey at +90 and -sin ey at -90.
        double m01 = 2 * (x * y - w * z);
        double m00 = 1 - 2 * (y * y + z * z);
        ey = std::atan2(m01 * (sx > 0 ? 1 : -1), m00);
        ez = 0;
    }
    return {static_cast<float>(wrap360(ex / kDeg)), static_cast<float>(wrap360(ey / kDeg)),
            static_cast<float>(wrap360(ez / kDeg))};
}

Vec3 Quaternion::apply(const Vec3& v) const {
    // v' = q v q*, written out.
    double tx = 2 * (y * v.z - z * v.y), ty = 2 * (z * v.x - x * v.z), tz = 2 * (x * v.y - y * v.x);
    return {static_cast<float>(v.x + w * tx + (y * tz - z * ty)),
            static_cast<float>(v.y + w * ty + (z * tx - x * tz)),
            static_cast<float>(v.z + w * tz + (x * ty - y * tx))};
}

Quaternion Quaternion::lookRotation(const Vec3& direction) {
    double len = direction.length();
    if (len <= 0) return {};
    // Turn about y to face the direction across the ground, then tilt about x to its height.
    double yaw = std::atan2(direction.x, direction.z) / kDeg;
    double pitch = -std::asin(std::clamp(direction.y / len, -1.0, 1.0)) / kDeg;
    return fromEuler(pitch, yaw, 0);
}

}  // namespace scene
