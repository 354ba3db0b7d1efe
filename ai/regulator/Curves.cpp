/*
 * Evaluates and fills the sorted point tables and blends between two breakpoints. Evaluation first
 * finds the segment holding x, then turns x into a fraction of it and mixes the two neighbours;
 * outside the table an end point is used unchanged. The segment search relies on the ascending
 * order that the insertions keep.
 */
#include "ai/regulator/Curves.h"

#include <algorithm>
#include <cmath>

namespace
{
float clampedFraction(float x, float a, float b)
{
    // Equal breakpoints need no test of their own: x above them gives +infinity and so 1, x below
    // gives -infinity and so 0, x on them gives NaN and so 0.
    const float t = (x - a) / (b - a);
    return t > 0 ? (t < 1 ? t : 1.0f) : 0.0f; // NaN gives 0
}

// The segment i (1 .. n-1) with x(i-1) <= x < x(i); n when x is at or past
// the last point, 0 when it is before the first or not a number.
template <class Curve> size_t segmentOf(const Curve& curve, float x)
{
    if (!(x >= curve.front().x))
        return 0;
    if (x >= curve.back().x)
        return curve.size();
    for (size_t i = 1; i < curve.size(); ++i)
        if (x < curve[i].x)
            return i;
    return curve.size();
}

template <class Curve, class Point> void insertPoint(Curve& curve, const Point& point)
{
    // A NaN compares false with everything and would break the order the binary search needs.
    if (std::isnan(point.x))
        return;
    auto at = std::lower_bound(curve.begin(), curve.end(), point.x,
                               [](const Point& p, float x) { return p.x < x; });
    if (at != curve.end() && at->x == point.x)
        return;
    curve.insert(at, point);
}
} // namespace

float interpolateCurve(const TCurve& curve, float x)
{
    if (curve.empty())
        return 0;
    const size_t i = segmentOf(curve, x);
    if (i == 0)
        return curve.front().y;
    if (i == curve.size())
        return curve.back().y;
    const float t = clampedFraction(x, curve[i - 1].x, curve[i].x);
    // Between (0, 10) and (4, 30), x = 1 gives t = 0.25 and 0.75 * 10 + 0.25 * 30 = 15.
    return (1 - t) * curve[i - 1].y + t * curve[i].y;
}

void interpolateCurve4(const TCurve4& curve, float x, float out[4])
{
    if (curve.empty())
    {
        std::fill(out, out + 4, 0.0f);
        return;
    }
    const size_t i = segmentOf(curve, x);
    if (i == 0 || i == curve.size())
    {
        const SCurvePoint4& end = i == 0 ? curve.front() : curve.back();
        std::copy(end.v, end.v + 4, out);
        return;
    }
    const float t = clampedFraction(x, curve[i - 1].x, curve[i].x);
    for (int k = 0; k < 4; ++k)
        out[k] = (1 - t) * curve[i - 1].v[k] + t * curve[i].v[k];
}

float getCurvePointCount(const TCurve4& curve)
{
    return static_cast<float>(curve.size());
}

void insertCurvePoint(TCurve& curve, float x, float y)
{
    insertPoint(curve, SCurvePoint{x, y});
}

void insertCurvePoint4(TCurve4& curve, float x, const float values[4])
{
    SCurvePoint4 point;
    point.x = x;
    std::copy(values, values + 4, point.v);
    insertPoint(curve, point);
}

float blendLinear(const SBlendRange& range, float x)
{
    const float t = clampedFraction(x, range.x0, range.x1);
    return (1 - t) * range.y0 + t * range.y1;
}

float blendPower(const SBlendRange& range, float x, float exponent)
{
    // An exponent of 2 turns t = 0.5 into 0.25, so a range from 0 to 10 yields 2.5; an exponent of
    // 0 yields y1 everywhere, as pow(0, 0) is 1.
    const float s = std::pow(clampedFraction(x, range.x0, range.x1), exponent);
    return (1 - s) * range.y0 + s * range.y1;
}
