#pragma once
// Vector, matrix and quaternion helpers shared by game code.
//
// Conventions: a 4x4 matrix is 16 elements stored row by row, m[r * 4 + c];
// points are row vectors multiplied from the left (p' = p x M), rows 0 to 2
// are the images of the x, y and z axes and row 3 holds the translation. A
// 3x3 matrix is 9 packed elements row by row. A quaternion is (x, y, z, w).
// Angles are radians unless a name says degrees; y points up.
//
// Every pointer names an array of the documented size.

// Length from the single-precision sum of squares, square root in double
// precision, rounded to float. A vector of length 0 (or NaN) stays as it is.
float* normalizedCopy3f(const float* in, float* out);
float* normalize3f(float* v);
double* normalize3d(double* v);
// out = a x b; out may be a or b.
void cross3d(const double* a, const double* b, double* out);

// out = a x b for 4x4 matrices, each element summed over k = 0..3 in turn
// from 0; out may be a or b. Inline and written out whole (no loop left to
// count): the bodies' and turrets' transforms multiply several matrices a
// tick. Each element is the same sum in the same order as the loop's.
inline void multiply4d(double* out, const double* a, const double* b)
{
    double product[16];
#pragma GCC unroll 4
    for (int r = 0; r < 4; ++r)
    {
        const double a0 = a[r * 4], a1 = a[r * 4 + 1], a2 = a[r * 4 + 2], a3 = a[r * 4 + 3];
#pragma GCC unroll 4
        for (int c = 0; c < 4; ++c)
            product[r * 4 + c] = (((0.0 + a0 * b[c]) + a1 * b[4 + c]) + a2 * b[8 + c]) + a3 * b[12 + c];
    }
    for (int i = 0; i < 16; ++i)
        out[i] = product[i];
}

double* toMatrix4d(double* out, const float* in);
float* toMatrix4f(float* out, const double* in);

// out = (p, w) x M for the first three components: w = 1 for a point, 0 for
// a direction. out may be p.
void transformPoint3d(double* out, const double* m, const double* p, double w);

// The inverse of a transform whose axes (rows 0 to 2) are orthogonal and may
// carry a scale: each axis divided by its squared length, transposed, and the
// translation moved back. out may be in.
float* invertRigidTransform4f(float* out, const float* in);
double* invertRigidTransform4d(double* out, const double* in);

// The rotation by angle about a unit axis. The 4x4 forms have (0, 0, 0, 1)
// as row 3 and column 3; the double form takes sine and cosine in single
// precision of the angle rounded to float.
void makeAxisAngleMatrix3f(float* out, const float* axis, float angle);
void axisAngleToMatrix4f(float* out, const float* axis, float angle);
void axisAngleToMatrix4d(double* out, const double* axis, double angle);

// The rotation X(a) x Z(c) x Y(b) (3x3, row by row) of the configuration
// angles a, b, c in degrees, as attach sites and entrances give them.
void rotationFromDegrees3f(float* out, float a, float b, float c);

// Makes m the rotation by angle about the vertical y axis (sine and cosine in
// single precision) and returns the sine.
double makeHeadingMatrix(double* m, double angle);

// The quaternion of a rotation matrix: from a 3x3, from the rotation part of
// a float 4x4, and from the rotation part of a double 4x4.
void quaternionFromRotation3f(const float* m, float* q);
void quaternionFromMatrix3f(const float* m, float* q);
void matrixToQuaternion(const double* m, double* q);

// The rotation matrix of a unit quaternion. The 4x4 form writes rows and
// columns 0 to 2 only; the other seven elements stay as they are.
void quaternionToRotation3f(const float* q, float* m);
void quaternionToMatrix3d(const double* q, double* m);

// The angle in degrees between unit vectors a and b, signed by the side of
// reference axis n: negative when (a x b) . n > 0, positive when below 0,
// 0 when exactly 0 (so opposite vectors give 0).
float signedAngleDeg(const float* a, const float* b, const float* n);
