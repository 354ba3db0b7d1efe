#pragma once
// The icon overlay: the object icons, the second icon layer and the marks
// (targeting and selector marks) drawn over the 3D view, and the projection
// of world points to the screen they are placed with. The view is the
// camera's: its position, its axes (forward, up, right; the rows of the
// view matrix) and its vertical field of view, on a screen of that aspect
// (width / height). Nothing is drawn: each draw is written to the render
// call log as "overlay <list> <headset> <count>[ <side>]".
#include <cstddef>
#include <cstdint>

class CIconOverlay
{
public:
    // A point projected to the screen: x and y from 0 (left, top) to 1
    // (right, bottom) across the view; the point is in front of the viewer
    // when depth (metres along the view direction) is positive.
    struct SProjection
    {
        float x = 0.0f;
        float y = 0.0f;
        float depth = 0.0f;
    };

    void setView(const double position[3], const double axes[9], float fieldOfView, float aspect);
    SProjection project(const double point[3]) const;

    // count: the records of the list drawn; side: the player's coalition.
    void drawObjectIcons(bool headset, size_t count, int32_t side);
    void drawIconLayer(bool headset, size_t count);
    void drawMarks(bool headset, size_t count);

private:
    double m_adPosition[3] = {0.0, 0.0, 0.0};
    double m_adAxes[9] = {1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0};
    float m_fFieldOfView = 1.0471976f;
    float m_fAspect = 4.0f / 3.0f;
};
