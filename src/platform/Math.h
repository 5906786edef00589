#pragma once
// Small value types shared by the engine and the game: vectors, colours, rounding.
// Arithmetic on positions and speeds is 32-bit float throughout.

#include <algorithm>
#include <cmath>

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

// The integer nearest to v; exact halves go to the even neighbour (6.5 -> 6, 7.5 -> 8).
// std::nearbyint follows the default rounding mode, which is round-half-to-even.
inline int nearest(float v) { return static_cast<int>(std::nearbyint(v)); }

// Towards minus infinity.
inline int floorToInt(float v) { return static_cast<int>(std::floor(v)); }

constexpr float kDegToRad = 3.14159265358979f / 180.0f;
