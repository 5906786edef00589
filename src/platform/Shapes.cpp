// Curved shapes are built as a closed outline around their centre and cut into a fan of
// triangles from that centre; every shape here is star-shaped about its centre, so the fan
// never folds. Curves get as many segments as keep the chord within kArcTolerancePx of the arc.
// Polylines are a strip of one quad per segment whose ends meet on the joint's mitre line.

#include "platform/Shapes.h"

#include <array>
#include <cmath>
#include <stdexcept>
#include <string>

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kArcTolerancePx = 0.3f;  // largest gap between an arc and its chords
constexpr int kMinSegments = 12;
constexpr int kMaxSegments = 256;
constexpr float kSamePointPx = 1e-3f;  // polyline points closer than this count as one
constexpr float kMitreLimit = 2.0f;    // longest mitre, in half widths, before a bevel is used

struct NamedKind {
    std::string_view name;
    ShapeKind kind;
};

constexpr std::array<NamedKind, 9> kShapeNames{{
    {"circle", ShapeKind::circle},
    {"ring", ShapeKind::ring},
    {"roundedBox", ShapeKind::roundedBox},
    {"box", ShapeKind::box},
    {"star", ShapeKind::star},
    {"cloud", ShapeKind::cloud},
    {"triangle", ShapeKind::triangle},
    {"capsule", ShapeKind::capsule},
    {"diamond", ShapeKind::diamond},
}};

// Puffs of the cloud in a unit box (-0.5..0.5 on both axes): centre x, centre y, radius.
// Each contains the box centre, so the union is star-shaped about it, and together they
// reach the four sides of the box.
struct Puff {
    float x, y, r;
};
constexpr std::array<Puff, 4> kCloudPuffs{{
    {0.05f, -0.15f, 0.35f},  // the big top puff
    {-0.24f, 0.05f, 0.26f},  // left
    {0.22f, 0.06f, 0.28f},   // right
    {0.0f, 0.22f, 0.28f},    // bottom
}};

// Where a shape's local (unrotated, centre-relative) points land on screen.
struct Placement {
    Vec2 centre;
    float cosA, sinA;

    Placement(Vec2 c, float rotationDeg)
        : centre(c), cosA(std::cos(rotationDeg * kDegToRad)), sinA(std::sin(rotationDeg * kDegToRad)) {}

    Vec2 operator()(Vec2 local) const {
        return {centre.x + local.x * cosA - local.y * sinA, centre.y + local.x * sinA + local.y * cosA};
    }
};

int segmentsFor(float radiusPx) {
    if (radiusPx <= 2 * kArcTolerancePx) return kMinSegments;
    float step = 2 * std::acos(1 - kArcTolerancePx / radiusPx);
    int n = static_cast<int>(std::ceil(2 * kPi / step));
    return std::clamp(n, kMinSegments, kMaxSegments);
}

void pushTriangle(std::vector<Vec2>& out, Vec2 a, Vec2 b, Vec2 c) {
    out.push_back(a);
    out.push_back(b);
    out.push_back(c);
}

void pushQuad(std::vector<Vec2>& out, Vec2 a, Vec2 b, Vec2 c, Vec2 d) {  // corners in order
    pushTriangle(out, a, b, c);
    pushTriangle(out, a, c, d);
}

// Fan from the centre over the closed outline outline(0) .. outline(count - 1).
template <class Outline>
void pushFan(std::vector<Vec2>& out, const Placement& place, int count, Outline outline) {
    Vec2 first = place(outline(0));
    Vec2 previous = first;
    for (int i = 1; i <= count; ++i) {
        Vec2 next = i == count ? first : place(outline(i));
        pushTriangle(out, place.centre, previous, next);
        previous = next;
    }
}

Vec2 onEllipse(Vec2 radii, int i, int count) {
    float angle = 2 * kPi * static_cast<float>(i) / static_cast<float>(count);
    return {radii.x * std::cos(angle), radii.y * std::sin(angle)};
}

void pushEllipse(std::vector<Vec2>& out, const Placement& place, Vec2 radii) {
    int n = segmentsFor(std::max(radii.x, radii.y));
    pushFan(out, place, n, [&](int i) { return onEllipse(radii, i, n); });
}

void pushRing(std::vector<Vec2>& out, const Placement& place, Vec2 radii, float thickness) {
    if (thickness <= 0) return;
    if (thickness >= 1) return pushEllipse(out, place, radii);
    Vec2 inner = radii * (1 - thickness);
    int n = segmentsFor(std::max(radii.x, radii.y));
    for (int i = 0; i < n; ++i) {
        pushQuad(out, place(onEllipse(radii, i, n)), place(onEllipse(radii, i + 1, n)),
                 place(onEllipse(inner, i + 1, n)), place(onEllipse(inner, i, n)));
    }
}

void pushRoundedBox(std::vector<Vec2>& out, const Placement& place, Vec2 half, float cornerFraction) {
    float corner = clamp01(cornerFraction) * std::min(half.x, half.y);
    Vec2 inset = {half.x - corner, half.y - corner};
    int perCorner = std::max(1, segmentsFor(corner) / 4);
    // Corners in turn from the bottom right; each arc covers a quarter turn.
    constexpr std::array<Vec2, 4> kCornerSigns{{{1, 1}, {-1, 1}, {-1, -1}, {1, -1}}};
    int count = 4 * (perCorner + 1);
    pushFan(out, place, count, [&](int i) {
        int c = i / (perCorner + 1);
        int step = i % (perCorner + 1);
        float angle = kPi / 2 * (static_cast<float>(c) + static_cast<float>(step) / static_cast<float>(perCorner));
        Vec2 centre = {kCornerSigns[c].x * inset.x, kCornerSigns[c].y * inset.y};
        return centre + Vec2{std::cos(angle), std::sin(angle)} * corner;
    });
}

void pushFilledBox(std::vector<Vec2>& out, const Placement& place, Vec2 half, float fill) {
    fill = clamp01(fill);
    if (fill <= 0) return;
    float left = -half.x;
    float right = left + 2 * half.x * fill;
    pushQuad(out, place({left, -half.y}), place({right, -half.y}), place({right, half.y}), place({left, half.y}));
}

void pushStar(std::vector<Vec2>& out, const Placement& place, Vec2 half, float pointCount) {
    // Fewer than three points make no star, only a triangle: an image left with another
    // shape's parameter (an indicator whose shape changes with the ball) gets five.
    const int asked = nearest(pointCount);
    const int points = asked >= 3 ? asked : 5;
    pushFan(out, place, 2 * points, [&](int i) {
        float angle = -kPi / 2 + kPi * static_cast<float>(i) / static_cast<float>(points);
        float reach = i % 2 == 0 ? 1.0f : kStarInnerRatio;
        return Vec2{half.x * reach * std::cos(angle), half.y * reach * std::sin(angle)};
    });
}

// Distance from the box centre to the far side of the puffs along the unit direction d.
float cloudReach(Vec2 d) {
    float reach = 0;
    for (const Puff& p : kCloudPuffs) {
        float along = d.x * p.x + d.y * p.y;
        float inside = p.r * p.r - (p.x * p.x + p.y * p.y);  // positive: the puff holds the centre
        reach = std::max(reach, along + std::sqrt(along * along + inside));
    }
    return reach;
}

void pushCloud(std::vector<Vec2>& out, const Placement& place, Vec2 size) {
    int n = std::min(kMaxSegments, 2 * segmentsFor(std::max(size.x, size.y) / 2));
    pushFan(out, place, n, [&](int i) {
        Vec2 d = onEllipse({1, 1}, i, n);
        float reach = cloudReach(d);
        return Vec2{d.x * reach * size.x, d.y * reach * size.y};
    });
}

Vec2 normalized(Vec2 v) { return v / v.length(); }
Vec2 leftNormal(Vec2 dir) { return {-dir.y, dir.x}; }
float cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }
float dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }

// Index of the first point after `from` that is apart from points[from], or points.size().
size_t nextDistinct(std::span<const Vec2> points, size_t from) {
    size_t i = from + 1;
    while (i < points.size() && distance(points[i], points[from]) <= kSamePointPx) ++i;
    return i;
}

}  // namespace

ShapeKind shapeKindFromName(std::string_view name) {
    for (const NamedKind& entry : kShapeNames) {
        if (entry.name == name) return entry.kind;
    }
    std::string known;
    for (const NamedKind& entry : kShapeNames) known += (known.empty() ? "" : ", ") + std::string(entry.name);
    throw std::invalid_argument("unknown shape \"" + std::string(name) + "\" (known shapes: " + known + ")");
}

float defaultShapeParam(ShapeKind kind) {
    switch (kind) {
        case ShapeKind::ring: return 0.25f;
        case ShapeKind::roundedBox: return 0.3f;
        case ShapeKind::box: return 1.0f;
        case ShapeKind::star: return 5.0f;
        default: return 0.0f;
    }
}

void appendShapeTriangles(std::vector<Vec2>& out, ShapeKind kind, Vec2 centre, Vec2 size,
                          float rotationDeg, float param) {
    if (!(size.x > 0 && size.y > 0)) return;
    Placement place(centre, rotationDeg);
    Vec2 half = size / 2;
    switch (kind) {
        case ShapeKind::circle: return pushEllipse(out, place, half);
        case ShapeKind::ring: return pushRing(out, place, half, param);
        case ShapeKind::roundedBox: return pushRoundedBox(out, place, half, param);
        case ShapeKind::box: return pushFilledBox(out, place, half, param);
        case ShapeKind::star: return pushStar(out, place, half, param);
        case ShapeKind::cloud: return pushCloud(out, place, size);
        case ShapeKind::triangle:
            return pushTriangle(out, place({0, -half.y}), place({half.x, half.y}), place({-half.x, half.y}));
        case ShapeKind::capsule: return pushRoundedBox(out, place, half, 1.0f);
        case ShapeKind::diamond:
            return pushQuad(out, place({0, -half.y}), place({half.x, 0}), place({0, half.y}), place({-half.x, 0}));
    }
}

void appendPolylineTriangles(std::vector<Vec2>& out, std::span<const Vec2> points, float width) {
    if (!(width > 0) || points.empty()) return;
    float half = width / 2;
    size_t a = 0;
    size_t b = nextDistinct(points, a);
    if (b >= points.size()) return;

    Vec2 normal = leftNormal(normalized(points[b] - points[a]));
    Vec2 startLeft = points[a] + normal * half;
    Vec2 startRight = points[a] - normal * half;
    for (;;) {
        Vec2 joint = points[b];
        size_t c = nextDistinct(points, b);
        if (c >= points.size()) {
            pushQuad(out, startLeft, joint + normal * half, joint - normal * half, startRight);
            return;
        }
        Vec2 nextNormal = leftNormal(normalized(points[c] - joint));
        Vec2 bisector = normal + nextNormal;
        float bisectorLength = bisector.length();
        // cos of half the turn; the mitre reaches half / cosHalfTurn from the joint.
        float cosHalfTurn = bisectorLength > 1e-6f ? dot(bisector / bisectorLength, normal) : 0.0f;
        if (cosHalfTurn * kMitreLimit >= 1) {
            Vec2 mitre = bisector / bisectorLength * (half / cosHalfTurn);
            pushQuad(out, startLeft, joint + mitre, joint - mitre, startRight);
            startLeft = joint + mitre;
            startRight = joint - mitre;
        } else {
            Vec2 endLeft = joint + normal * half;
            Vec2 endRight = joint - normal * half;
            pushQuad(out, startLeft, endLeft, endRight, startRight);
            startLeft = joint + nextNormal * half;
            startRight = joint - nextNormal * half;
            // Fill the wedge on the outer side of the turn; the inner sides overlap anyway.
            if (cross(normal, nextNormal) > 0) pushTriangle(out, joint, endRight, startRight);
            else pushTriangle(out, joint, endLeft, startLeft);
        }
        normal = nextNormal;
        b = c;
    }
}
