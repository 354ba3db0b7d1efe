#pragma once
// Small pure functions on sorted point tables and on two-point ranges: a
// curve of (x, y) points, a curve of points carrying four values (the
// speed-scheduled regulator gains), their ordered insertion, and the
// blends of a value between two breakpoints onto a range.
#include <cstdint>
#include <vector>

// A curve: points with strictly increasing x.
struct SCurvePoint
{
    float x = 0;
    float y = 0;
};
using TCurve = std::vector<SCurvePoint>;

struct SCurvePoint4
{
    float x = 0;
    float v[4] = {0, 0, 0, 0};
};
using TCurve4 = std::vector<SCurvePoint4>;

// x within 0..1; a NaN gives 0.
inline float clamp01(float x) { return x > 0 ? (x < 1 ? x : 1.0f) : 0.0f; }
// -1, 0 or +1 (0 for a NaN).
inline float signOf(float x) { return x > 0 ? 1.0f : (x < 0 ? -1.0f : 0.0f); }

// Two breakpoints and the values there.
struct SBlendRange
{
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// The first point's y below the first x (or for x not a number), the last
// point's at or beyond the last x, linear between; 0 for an empty curve.
float interpolateCurve(const TCurve& curve, float x);
// The same for the four values at once; zeros for an empty curve.
void interpolateCurve4(const TCurve4& curve, float x, float out[4]);
float getCurvePointCount(const TCurve4& curve);
// Keep the table sorted; a point whose x the table already holds is
// dropped (the earlier one stays), as is one whose x is not a number.
void insertCurvePoint(TCurve& curve, float x, float y);
void insertCurvePoint4(TCurve4& curve, float x, const float values[4]);
// t = (x - x0) / (x1 - x0) within 0..1 (a t that is not a number counts as
// 0); y0 + (y1 - y0) t, or with t raised to the exponent.
float blendLinear(const SBlendRange& range, float x);
float blendPower(const SBlendRange& range, float x, float exponent);
