#pragma once
// Orientation helpers shared by the manager, the switchers and the cameras.
// An orientation is a 4 x 4 double matrix stored row by row: row 0 the
// viewing direction, row 1 up, row 2 the side, row 3 the translation; world
// Y is up.

namespace SimulationSystem
{
// Writes the upper 3 x 3 part of out so that row 0 looks from eye to target;
// the rest of out is left as it was.
void lookAtOrientation(const double target[3], const double eye[3], double out[16]);

// Rows forward, up, side (the upper 3 x 3 part of out; the rest is kept)
// looking along the direction: forward its unit vector, side the horizontal
// normal (-forward.z, 0, forward.x), up side x forward; straight up or down
// the up axis comes from the vertical instead. A zero vector stays as it is.
void lookAtRows(const double direction[3], double out[16]);
// The same from the eye toward the point.
void lookAtRows(const double eye[3], const double point[3], double out[16]);

// The heading of an orientation in [0, 2 pi).
double getHeading(const double m[16]);

// Turns m by the angles: the first about the vertical axis, the second about
// the side axis; the third only counts in the test for no turn at all. The
// translation row is kept.
void rotateOrientation(double m[16], const float angles[3]);
// The same for a 3 x 3 float orientation (row by row) with its position,
// turned in double precision.
void rotateOrientation(float rows[9], float position[3], const float angles[3]);
} // namespace SimulationSystem
