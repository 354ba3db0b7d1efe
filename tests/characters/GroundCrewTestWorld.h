#pragma once
// A small world for the ground-crew tests: walls the segment query meets
// (upright rectangles over a ground line, each with the side it faces), a
// walker that moves by its active controller's walking controls at a fixed
// pace, and a ground-crew controller on it.
#include "BotTestHost.h"

#include "characters/BotFieldController.h"
#include "characters/BotRotation.h"
#include "characters/BotTypes.h"

#include "objects/Bot.h"
#include "objects/GridSearch.h"
#include "objects/ObjectAttr.h"
#include "objects/TypeCodes.h"

#include "platform/common/CfgReader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

// An upright wall over the ground line a-b, 3 m high; the normal is the
// side it faces (+1: the left of a->b seen from above, -1 the right).
struct STestWall
{
    double ax, az, bx, bz;
    double facing = 1;
};

// A body that moves as the test says: position, heading and velocity into
// its render state, stepped into its world frame.
class CPlacedBody : public SimulationSystem::CBot
{
public:
    CPlacedBody(int32_t gid, SimulationSystem::ISimulationHost* host) : CBot(gid, 5, host, GOT_BOT)
    {
        CFGREADER reader;
        init(&reader, SimulationSystem::SObjectAttr{});
    }
    void fillRootRenderState(SimulationSystem::SBodyRenderRecord& record) override
    {
        const SimulationSystem::SBotQuat q = SimulationSystem::headingRotation(heading);
        const float orientation[4] = {q.x, q.y, q.z, q.w};
        for (int k = 0; k < 3; ++k)
        {
            record.m_State.m_Position[k] = at[k];
            record.m_State.m_Velocity[k] = velocity[k];
        }
        std::copy(orientation, orientation + 4, record.m_State.m_Orientation);
    }
    void setOrientation(const float angles[4]) override { heading = angles[1]; }
    // The place and facing take effect.
    void place()
    {
        simulate(0.02f);
        rotateRenderRecords();
        updateWorldTransforms();
    }
    void placeAt(double x, double z, float newHeading)
    {
        at[0] = x, at[2] = z, heading = newHeading;
        place();
    }
    double at[3] = {0, 1, 0};
    float heading = 0;
    float velocity[3] = {0, 0, 0};
};

// Walks by the walking controls of its active controller.
class CTestWalker : public CPlacedBody
{
public:
    static constexpr float kTurnRate = 3.0f; // rad/s
    static constexpr float kWalk = 1.5f, kRun = 4.0f, kBack = 1.0f; // m/s

    using CPlacedBody::CPlacedBody;
    void walk(float dt)
    {
        using namespace SimulationSystem;
        if (isControlPressed(0, BC_GO_LEFT))
            heading -= kTurnRate * dt;
        if (isControlPressed(0, BC_GO_RIGHT))
            heading += kTurnRate * dt;
        float speed = 0;
        if (isControlPressed(0, BC_GO_FORWARD))
            speed = isControlPressed(0, BC_RUN) ? kRun : kWalk;
        else if (isControlPressed(0, BC_GO_BACKWARD))
            speed = -kBack;
        if (isControlPressed(0, BC_LIE))
            speed = 0, lying = true;
        const double fromX = at[0], fromZ = at[2];
        at[0] += std::cos(heading) * speed * dt;
        at[2] += std::sin(heading) * speed * dt;
        steps.push_back({fromX, fromZ, at[0], at[2]});
        place();
    }
    struct SStep
    {
        double ax, az, bx, bz;
    };
    std::vector<SStep> steps;
    bool lying = false;
};

// The walls for the segment query, counted queries.
class CCrewTestHost : public CBotTestHost, public SimulationSystem::IGridSearch
{
public:
    bool collectBodiesInArea(double, double, double, double, CQuickVector<SimulationSystem::CPhysicsBody*>&) override
    {
        return false;
    }
    SimulationSystem::CPhysicsBody* findObjectOnSegment(const double from[3], const double to[3], double* hitPoint,
                                                        float* hitNormal, uint32_t mask, int32_t excludedId) override
    {
        ++queries;
        lastMask = mask;
        lastExcluded = excludedId;
        double best = 2;
        const STestWall* hit = nullptr;
        for (const STestWall& wall : walls)
        {
            const double t = crossing(from, to, wall);
            if (t >= 0 && t < best)
                best = t, hit = &wall;
        }
        if (!hit)
            return nullptr;
        if (hitPoint)
            for (int k = 0; k < 3; ++k)
                hitPoint[k] = from[k] + (to[k] - from[k]) * best;
        if (hitNormal)
        {
            const double dx = hit->bx - hit->ax, dz = hit->bz - hit->az;
            const double length = std::hypot(dx, dz);
            hitNormal[0] = static_cast<float>(-dz / length * hit->facing);
            hitNormal[1] = 0;
            hitNormal[2] = static_cast<float>(dx / length * hit->facing);
        }
        return wallBody;
    }
    // Where along from->to (0..1) the segment meets the wall; -1 for nowhere.
    static double crossing(const double from[3], const double to[3], const STestWall& wall)
    {
        const double rx = to[0] - from[0], rz = to[2] - from[2];
        const double sx = wall.bx - wall.ax, sz = wall.bz - wall.az;
        const double denominator = rx * sz - rz * sx;
        if (std::fabs(denominator) < 1e-12)
            return -1;
        const double qx = wall.ax - from[0], qz = wall.az - from[2];
        const double t = (qx * sz - qz * sx) / denominator;
        const double u = (qx * rz - qz * rx) / denominator;
        if (t < 0 || t > 1 || u < 0 || u > 1)
            return -1;
        const double y = from[1] + (to[1] - from[1]) * t;
        return y >= 0 && y <= 3 ? t : -1;
    }

    std::vector<STestWall> walls;
    SimulationSystem::CPhysicsBody* wallBody = nullptr;
    int queries = 0;
    uint32_t lastMask = 0;
    int32_t lastExcluded = 0;
};

// A walker at the origin facing +x with a ground-crew controller whose
// default job the test names.
class GroundCrewTest : public ::testing::Test
{
protected:
    void SetUp() override { start(""); }
    void start(const char* defaultJob)
    {
        if (controller && controller->getGlobalTask())
            controller->uninit();
        controller = std::make_unique<SimulationSystem::CBotFieldController>(0x2000, &host);
        std::string text = std::string("controlledtype = none\n") +
                           (defaultJob[0] ? std::string("defaultjob = \"") + defaultJob + "\"\n" : "");
        CFGREADER reader;
        reader.ParseText(text.c_str(), text.size(), "crew.txt");
        ASSERT_TRUE(controller->init(&reader, SimulationSystem::SObjectAttr{}));
        if (!attached)
        {
            walker.addController(controller.get());
            attached = true;
        }
        else
        {
            walker.removeController(walker.getActiveController());
            walker.addController(controller.get());
        }
        ASSERT_TRUE(walker.selectController(true));
        walker.placeAt(0, 0, 0);
        host.wallBody = &wallBody;
        host.objects[walker.getGID()] = &walker;
    }
    void TearDown() override
    {
        if (controller && controller->getGlobalTask())
            controller->uninit();
    }
    SimulationSystem::CBFGlobalTask& global() { return *controller->getGlobalTask(); }
    // The id of a task's current state; -1 without a task or a state.
    static int32_t stateOf(const SimulationSystem::CBFTask* task)
    {
        return task && task->getCurrentState() ? task->getCurrentState()->getId() : -1;
    }
    // One control step; the walker moves when asked.
    void tick(bool move = true)
    {
        controller->control(0.02f);
        if (move)
            walker.walk(0.02f);
    }
    int32_t bits() const { return controller->getLastInputBits(); }
    // Whether any step of the walk crossed a wall.
    bool crossedAWall() const
    {
        for (const CTestWalker::SStep& s : walker.steps)
            for (const STestWall& wall : host.walls)
            {
                const double a[3] = {s.ax, 1, s.az}, b[3] = {s.bx, 1, s.bz};
                if (CCrewTestHost::crossing(a, b, wall) >= 0)
                    return true;
            }
        return false;
    }

    CCrewTestHost host;
    CTestWalker walker{0x1000, &host};
    CPlacedBody wallBody{0x3000, &host};
    std::unique_ptr<SimulationSystem::CBotFieldController> controller;
    bool attached = false;
};
