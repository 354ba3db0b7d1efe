#pragma once
// What the collision code asks of its host: whether outlines are wanted,
// where the viewer is, and how to draw a debug line.
#include "collision/Types.h"

namespace Collision
{
class IOutliner
{
public:
    virtual ~IOutliner() = default;
    virtual void drawLine(const Vec3d& from, const Vec3d& to, const Vec4f& colour) = 0;
    virtual bool getOutlineMode() = 0;
    virtual Vec3d getViewerPosition() = 0;
};

// Draws nothing, wants no outlines, sees from the origin. One process-wide
// instance serves every shape set loaded without an outliner.
class CEmptyOutliner : public IOutliner
{
public:
    void drawLine(const Vec3d&, const Vec3d&, const Vec4f&) override {}
    bool getOutlineMode() override { return false; }
    Vec3d getViewerPosition() override { return Vec3d(); }

    static CEmptyOutliner* instance();
};
} // namespace Collision
