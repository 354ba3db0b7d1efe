#pragma once
// What the camera tests place in front of the cameras: a body whose pose,
// velocity and centre of mass the test sets, a collision part that is a
// wall across the x axis, the render table, a hand-driven millisecond clock
// and camera files written to the scratch folder.
#include "CameraDoubles.h"

#include "cameras/ViewMath.h"

#include "collision/ConvexInstance.h"

#include "platform/mission/Mission.h"
#include "platform/win/Time.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace SimulationSystem
{
class CPosedTestBody : public CPhysicsBody
{
public:
    explicit CPosedTestBody(int32_t gid, int32_t type = GOT_PLANE) : CPhysicsBody(gid, 0, nullptr, type) { place(0, 0, 0); }

    // Position and a heading (radians about the vertical) with a pitch
    // (radians about the side axis).
    void place(double x, double y, double z, double heading = 0, double pitch = 0)
    {
        SBodyState& s = getWriteRecord().m_State;
        s.m_Position[0] = x;
        s.m_Position[1] = y;
        s.m_Position[2] = z;
        // A turn about y by -heading, then about z by pitch, as a quaternion.
        const double hy = -heading * 0.5, hp = pitch * 0.5;
        const double qy[4] = {0, std::sin(hy), 0, std::cos(hy)};
        const double qz[4] = {0, 0, std::sin(hp), std::cos(hp)};
        const double q[4] = {qy[3] * qz[0] + qy[0] * qz[3] + qy[1] * qz[2] - qy[2] * qz[1],
                             qy[3] * qz[1] - qy[0] * qz[2] + qy[1] * qz[3] + qy[2] * qz[0],
                             qy[3] * qz[2] + qy[0] * qz[1] - qy[1] * qz[0] + qy[2] * qz[3],
                             qy[3] * qz[3] - qy[0] * qz[0] - qy[1] * qz[1] - qy[2] * qz[2]};
        for (int i = 0; i < 4; ++i)
            s.m_Orientation[i] = static_cast<float>(q[i]);
        computeLocalTransform();
        updateWorldTransforms();
    }
    const float* getPhysVelocity() const override { return velocity; }
    const float* getCenterOfMass() const override { return centreOfMass; }
    const std::vector<Collision::CConvexInstance*>* getVisualParts() const override
    {
        return parts.empty() ? nullptr : &parts;
    }
    TVec3 forward() const { return row(axesOf(getWorldTransform()), 0); }

    float velocity[3] = {};
    float centreOfMass[3] = {};
    std::vector<Collision::CConvexInstance*> parts;
};

// A collision part that is the plane x = wall: a segment crossing it hits it
// once.
class CWallPart : public Collision::CConvexInstance
{
public:
    explicit CWallPart(double wall) : CConvexInstance(nullptr, nullptr), wall(wall) {}
    int intersectSegment(const Collision::Vec3d& from, const Collision::Vec3d& to, Collision::Vec3d* points,
                         Collision::Vec3d*, int capacity, int8_t) const override
    {
        ++tests;
        if (capacity < 1 || (from[0] - wall) * (to[0] - wall) > 0 || from[0] == to[0])
            return 0;
        const double t = (wall - from[0]) / (to[0] - from[0]);
        for (int i = 0; i < 3; ++i)
            points[0][i] = from[i] + (to[i] - from[i]) * t;
        return 1;
    }
    double wall;
    mutable int tests = 0;
};

class CTestRenderTable : public IRenderTable
{
public:
    const double* findWorldMatrix(int32_t id) const override
    {
        auto it = matrices.find(id);
        return it == matrices.end() ? nullptr : it->second.data();
    }
    // The body's present world matrix as the render copy.
    void copy(const CPhysicsBody& body)
    {
        const double* m = body.getWorldTransform();
        matrices[body.getGID()].assign(m, m + 16);
    }
    std::map<int32_t, std::vector<double>> matrices;
};

// The process's millisecond clock in the test's hand.
class CClockScope
{
public:
    CClockScope() { m_pPrevious = win::setClock(&clock); }
    ~CClockScope() { win::setClock(m_pPrevious); }
    win::CManualClock clock{100000};

private:
    win::IClock* m_pPrevious;
};

// A camera file in the scratch folder.
inline std::string writeCameraFile(const std::string& name, const std::string& text)
{
    // Named after the test too: the tests run side by side in their own processes.
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string path = testing::TempDir() + "camera-" +
                             (test ? std::string(test->test_suite_name()) + "." + test->name() + "-" : "") + name +
                             ".cfg";
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

// A manager over the test doubles that no test initialises: the cameras
// reach the shake step time, the cinematic setting and the host through it.
struct SCameraTestWorld
{
    SCameraTestWorld() : manager(host, factory) {}
    CSettingsScope settings;
    CTestHost host;
    CTestFactory factory;
    CCameraManager manager;
    CClockScope time;
    MissionManagerSpace::DBLandscape landscape;
    std::map<int32_t, double> axes;
};

inline double angleBetween(const TVec3& a, const TVec3& b)
{
    const double d = a.normalized().dot(b.normalized());
    return std::acos(std::fmin(1.0, std::fmax(-1.0, d)));
}

inline TVec3 viewForward(const SViewState& view)
{
    return row(axesOf(view.matrix), 0);
}
} // namespace SimulationSystem
