#pragma once
// Small value types shared by the engine and the game: vectors, colours, rounding.
// Arithmetic on positions and speeds is 32-bit float throughout.

#include <algorithm>
#include <cmath>
#include <limits>

struct Vec2 {
    float x = 0, y = 0;
    Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    Vec2 operator*(float k) const { return {x * k, y * k}; }
    Vec2 operator/(float k) const { return {x / k, y / k}; }
    Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
    Vec2& operator-=(Vec2 o) { x -= o.x; y -= o.y; return *this; }
    bool operator==(const Vec2&) const = default;
    float length() const { return std::sqrt(x * x + y * y); }
};

struct Vec3 {
    float x = 0, y = 0, z = 0;
    Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    Vec3 operator*(float k) const { return {x * k, y * k, z * k}; }
    bool operator==(const Vec3&) const = default;
    Vec2 xy() const { return {x, y}; }
};

inline Vec3 toVec3(Vec2 v, float z = 0) { return {v.x, v.y, z}; }
inline float distance(Vec2 a, Vec2 b) { return (a - b).length(); }

// Components 0..1; alpha 1 is opaque.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    bool operator==(const Color&) const = default;
};

inline float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
inline float interpolate(float a, float b, float t) { return a + (b - a) * t; }

// A whole float as an int, held to the int's range (NaN gives 0): values computed from physics
// can be anything, and the conversion of one beyond the range is undefined.
inline int saturatedInt(float whole) {
    if (std::isnan(whole)) return 0;
    if (whole >= 2147483648.0f) return std::numeric_limits<int>::max();
    if (whole < -2147483648.0f) return std::numeric_limits<int>::min();
    return static_cast<int>(whole);
}

// The integer nearest to v; exact halves go to the even neighbour (6.5 -> 6, 7.5 -> 8).
// std::nearbyint follows the default rounding mode, which is round-half-to-even.
inline int nearest(float v) { return saturatedInt(std::nearbyint(v)); }

// Towards minus infinity.
inline int floorToInt(float v) { return saturatedInt(std::floor(v)); }

// a + b held to the int's range: counters that runs add to stop at the top instead of wrapping.
inline int saturatedAdd(int a, int b) {
    int sum = 0;
    if (!__builtin_add_overflow(a, b, &sum)) return sum;
    return b > 0 ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min();
}

constexpr float kDegToRad = 3.14159265358979f / 180.0f;
