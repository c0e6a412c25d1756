#pragma once
// Single-precision trigonometry of the engine's own. The C library's sinf,
// atan2f and the rest round differently from one library to the next (glibc
// against the browser build's), which is enough to move the simulation; these
// give the same bits on every CPU and compiler: they work in double with
// plain IEEE operations in a fixed order (no fused multiply-add, no library
// calls but sqrt, which IEEE rounds exactly), then round once to float.
// Accuracy: within one unit in the last place of the exact result everywhere
// (almost always the correctly rounded float). Radians, as the C library.
namespace eng {

float Sin(float x);
float Cos(float x);
float Tan(float x);
float Asin(float x);   // NaN outside -1..1
float Acos(float x);   // NaN outside -1..1
float Atan(float x);
// The angle of (x, y) in -pi..pi, with the C library's signs for zeros and
// infinities (Atan2(+0, -0) = pi, Atan2(-0, -0) = -pi).
float Atan2(float y, float x);

} // namespace eng
