/*
 * Builds and turns orientation matrices. The look-at functions reduce their input to a unit
 * forward vector and share writeLookRows, differing in when they treat a view as vertical.
 * getHeading reads an angle back from such rows, and the float form of rotateOrientation widens
 * its data and goes through the double one.
 */
#include "cameras/Orientation.h"

#include "cameras/RigMath.h"
#include "cameras/ViewMath.h"

#include "platform/math/Angles.h"
#include "platform/math/Transform.h"

#include <algorithm>
#include <cmath>

namespace SimulationSystem
{
namespace
{
// Rows of a unit (or zero) forward vector: the side from its horizontal
// part, or, when vertical, the up axis from the vertical part.
void writeLookRows(const double forward[3], bool vertical, double out[16])
{
    double up[3];
    double side[3];
    if (!vertical)
    {
        // Forward (1, 0, 0) gives side (0, 0, 1) and up (0, 1, 0). The side has no y part, so the
        // view has no roll.
        side[0] = -forward[2];
        side[1] = 0;
        side[2] = forward[0];
        normaliseIfLong(side);
        Math::cross(side, forward, up);
        normaliseIfLong(up);
    }
    else
    {
        // The level form would have no side here, as x and z are 0 or small. Straight up gives up
        // (-1, 0, 0), straight down (1, 0, 0), and both give side (0, 0, 1). A zero forward makes
        // all three rows zero.
        up[0] = -forward[1];
        up[1] = forward[0];
        up[2] = 0;
        normaliseIfLong(up);
        Math::cross(forward, up, side);
        normaliseIfLong(side);
    }
    for (int i = 0; i < 3; ++i)
    {
        out[i] = forward[i];
        out[4 + i] = up[i];
        out[8 + i] = side[i];
    }
}
} // namespace

void lookAtOrientation(const double target[3], const double eye[3], double out[16])
{
    double forward[3] = {target[0] - eye[0], target[1] - eye[1], target[2] - eye[2]};
    normaliseIfLong(forward);
    // Looking nearly straight up or down: the up axis comes from the
    // horizontal part of the view.
    writeLookRows(forward, std::fabs(static_cast<float>(forward[1])) >= 0.99f, out);
}

void lookAtRows(const double direction[3], double out[16])
{
    double forward[3] = {direction[0], direction[1], direction[2]};
    normaliseIfLong(forward);
    // An exact test, unlike the one in lookAtOrientation, so a steep view that is not quite
    // vertical keeps its side level.
    writeLookRows(forward, forward[0] == 0 && forward[2] == 0, out);
}

void lookAtRows(const double eye[3], const double point[3], double out[16])
{
    const double direction[3] = {point[0] - eye[0], point[1] - eye[1], point[2] - eye[2]};
    lookAtRows(direction, out);
}

double getHeading(const double m[16])
{
    // asin covers half a circle, so the sign of the side row's z picks the other half. For level
    // views, forward (0, 0, -1) gives pi/2, (-1, 0, 0) gives pi and (0, 0, 1) gives 3 pi/2.
    double heading = std::asin(std::clamp(-m[2], -1.0, 1.0));
    if (m[10] < 0)
        heading = Math::kPi - heading;
    if (heading < 0)
        heading += 2 * Math::kPi;
    return heading;
}

void rotateOrientation(double m[16], const float angles[3])
{
    if (angles[0] * angles[0] + angles[1] * angles[1] + angles[2] * angles[2] == 0.0f)
        return;
    Math::Matrix<4, double> matrix;
    for (int i = 0; i < 16; ++i)
        matrix.m[i / 4][i % 4] = m[i];
    // Set aside and written back unchanged, so that the turn affects the first three rows alone.
    const double translation[4] = {m[12], m[13], m[14], m[15]};
    matrix.m[3][0] = matrix.m[3][1] = matrix.m[3][2] = 0;
    matrix.m[3][3] = 1;

    // Sines and cosines of camera angles are taken in single precision.
    const auto yaw = planeTurn<4>(0, 2, std::cos(angles[0]), std::sin(angles[0]));
    const auto pitch = planeTurn<4>(0, 1, std::cos(angles[1]), std::sin(angles[1]));
    const Math::Matrix<4, double> turned = Math::multiply(Math::multiply(yaw, pitch), matrix);
    for (int i = 0; i < 12; ++i)
        m[i] = turned.m[i / 4][i % 4];
    for (int i = 0; i < 4; ++i)
        m[12 + i] = translation[i];
}

// Float to double and back is exact, so the position returns bit for bit, as do the rows when the
// angles are all 0.
void rotateOrientation(float rows[9], float position[3], const float angles[3])
{
    double m[16] = {};
    for (int r = 0; r < 3; ++r)
    {
        for (int c = 0; c < 3; ++c)
            m[r * 4 + c] = rows[r * 3 + c];
        m[12 + r] = position[r];
    }
    m[15] = 1;
    rotateOrientation(m, angles);
    for (int r = 0; r < 3; ++r)
    {
        for (int c = 0; c < 3; ++c)
            rows[r * 3 + c] = static_cast<float>(m[r * 4 + c]);
        position[r] = static_cast<float>(m[12 + r]);
    }
}
} // namespace SimulationSystem
