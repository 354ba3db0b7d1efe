#pragma once
// The frame arithmetic of turrets. Frames are 4x4 doubles row by row whose
// rows are the x, y and z axes and the origin; points are row vectors
// multiplied from the left. Dot and cross products are the math library's
// (`Math::dot`, `Math::cross`).
#include <cstdint>

#include "objects/MathHelpers.h" // multiply4d, transformPoint3d
#include "platform/math/Transform.h"

class CFGREADER;

namespace SimulationSystem
{
class CPhysicsBody;

void identity4d(double* m);
// The general inverse; a singular matrix gives the identity.
void inverse4d(double* out, const double* in);
// The point p (w = 1) or direction (w = 0) through m: the object core's
// transformPoint3d, with the point first. out may be p.
inline void transform3d(double* out, const double* p, const double* m, double w) { transformPoint3d(out, m, p, w); }
double length3d(const double* v);

// The angle between unit vectors a and b: acos of their dot product (0
// above 1, 3.1415927 below -1).
double angleBetweenUnits(const double* a, const double* b);
// That angle from a to b signed by (a x b) . axis (0 gives 0), negated.
float signedAngleAroundAxis(const float* a, const float* b, const float* axis);
double signedAngleAroundAxisd(const double* a, const double* b, const double* axis);
// The angle of the direction (x, z) as a full turn, 0 to 2 pi (0 along x).
float angleOfVector(float x, float z);
// Brings a into [0, 2 pi).
double wrapTurn(double a);

// A signed byte packed in a body's commands (k = 0..7, else 0): the value
// byte from command 21 + 2c (+1 for k >= 4), c = 1, 2, 3 for kind 1, 2, 3
// and 0 otherwise, bits 24..31 for k mod 4 = 0 down to 0..7 for 3; the sign
// from command 5 + k / 2, its low 16 bits for odd k and high for even: the
// byte when they are not 0, else its negation.
int32_t readPackedSignedByte(const CPhysicsBody* body, int32_t kind, int32_t k);

// The first count values of a key that has at least count of them; out is
// left alone (and the answer false) otherwise.
bool readFloatValues(const CFGREADER* reader, const char* key, float* out, int count);
bool readDoubleValues(const CFGREADER* reader, const char* key, double* out, int count);
} // namespace SimulationSystem
