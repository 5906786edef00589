#pragma once
// Flat shapes and thick polylines cut into triangles, ready for the renderer's batch.
// Pure geometry, no SDL: everything is in screen pixels (origin top-left, y down).
//
// Output convention: triangles are appended to `out`, three vertices per triangle, in no
// particular winding. Shapes never overlap themselves, so a translucent colour blends evenly.

#include <span>
#include <string_view>
#include <vector>

#include "platform/Math.h"

enum class ShapeKind { circle, ring, roundedBox, box, star, cloud, triangle, capsule, diamond };

// The kind named in content files ("circle", "ring", "roundedBox", "box", "star", "cloud",
// "triangle", "capsule", "diamond"; case matters).
// Throws std::invalid_argument naming the unknown text and the known names; content loaders
// add the file and field to the message.
ShapeKind shapeKindFromName(std::string_view name);

// Every shape fills the box of `size` (width, height) centred on its centre, before rotation:
//   circle      an ellipse touching the four sides.
//   ring        an elliptic band; param = thickness as a fraction of the outer radius (0..1, 1 is a disc).
//   roundedBox  param = corner radius as a fraction of half the shorter side (0 square corners, 1 round ends).
//   box         a gauge bar filled from its left side; param = fill amount (0 nothing, 1 the whole box).
//   star        first point straight up; param = number of points (rounded, at least 3),
//               inner corners at kStarInnerRatio of the outer radius.
//   cloud       a few overlapping puffs merged into one outline.
//   triangle    apex at the middle of the top side, base along the bottom side.
//   capsule     a box with fully round ends along its longer side.
//   diamond     corners at the middles of the four sides.
// Shapes without a parameter ignore it.
constexpr float kStarInnerRatio = 0.45f;

// The parameter a shape gets when its content entry does not set one.
float defaultShapeParam(ShapeKind kind);

// Appends the triangles of a shape centred on `centre` (px), `size` (px) wide and high, turned by
// `rotationDeg` about its centre; positive angles turn clockwise on screen, since y points down.
// A size that is not positive in both directions gives no triangles.
void appendShapeTriangles(std::vector<Vec2>& out, ShapeKind kind, Vec2 centre, Vec2 size,
                          float rotationDeg, float param);

// Appends the triangles of a polyline `width` px thick through `points` (px), with flat ends and
// mitred joins that turn into bevels at sharp corners. Repeated consecutive points are skipped;
// fewer than two distinct points, or a width that is not positive, give no triangles.
void appendPolylineTriangles(std::vector<Vec2>& out, std::span<const Vec2> points, float width);
