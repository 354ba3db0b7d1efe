#pragma once
// Mass properties at unit density (masses are volumes): the record of a
// convex set and the tensor helpers of the part hierarchy.
#include "collision/Types.h"

namespace Collision
{
struct SMassProperties
{
    float volume = 0;
    Mat3f inertia; // about the centre of mass, body frame
    Vec3f centreOfMass;
    uint8_t valid = 0;
};
} // namespace Collision

// tensor <- R^T . tensor . R, R the upper-left 3 x 3 of matrix (its rows are
// the images of the axes).
void rotateInertiaTensor(Collision::Mat3f& tensor, const Collision::Mat4f& matrix);
// Parallel-axis shift away from the centroid by d for mass.
void shiftInertiaTensor(Collision::Mat3f& tensor, float mass, const Collision::Vec3f& d);
