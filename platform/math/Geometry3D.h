#pragma once
// Triangle and matrix helpers of the engine's math library (row-vector
// convention, see Transform.h).
#include "platform/math/Transform.h"

namespace _3DMath
{
// The area of the triangle a, b, c.
float GetFaceSquare(const Math::Vector<3, float>& a, const Math::Vector<3, float>& b, const Math::Vector<3, float>& c);

// True when the segment from-to crosses the triangle a, b, c (edges and ends
// included); hit is the crossing point. A segment in the triangle's plane
// crosses nothing.
bool LineCrossFace(const Math::Vector<3, double>& a, const Math::Vector<3, double>& b, const Math::Vector<3, double>& c,
                   const Math::Vector<3, double>& from, const Math::Vector<3, double>& to, Math::Vector<3, double>& hit);

// The angle of the direction (x, y) in the plane, radians in -pi..pi
// (0 along x, pi/2 along y); 0 for the zero direction.
float Get2DAngle(float y, float x);

// The adjugate of a 4 x 4 matrix of 16 values row by row (the inverse times
// the determinant), into out; answers the determinant.
double adjugate4x4(const double a[16], double out[16]);

// The inverse of a 4 x 4 matrix; a singular matrix gives the identity.
Math::Matrix<4, float> matrixInverse(const Math::Matrix<4, float>& m);
} // namespace _3DMath
