#pragma once
// Bodies for link and rope tests: end bodies that stand where the test puts
// them (with the unit cube as collision image), links and ropes built from
// configuration text, and the step of a rope's contact into its end bodies.
#include "SolidTestHost.h"
#include "tests/objects/ReplicationTestPeers.h"

#include "collision/bodies/PhysicsLink.h"
#include "collision/bodies/Rope.h"

#include <cmath>
#include <memory>
#include <string>

// An end body of the test's making, stepped so that its image and tick
// count are what a link asks for.
struct SEndBody
{
    SEndBody(CBodyTestHost& host, int32_t gid, double x, double y, double z, float mass = 10, bool replica = false)
        : host(host), body(gid, 77, &host, 12)
    {
        const std::string text = cubeConfig();
        reader.ParseText(text.data(), text.size(), "End.txt");
        if (replica)
            body.setNetReplica();
        body.init(&reader, SimulationSystem::SObjectAttr{});
        body.start[0] = x;
        body.start[1] = y;
        body.start[2] = z;
        body.mass = mass;
        host.add(&body);
        step(2);
    }
    ~SEndBody()
    {
        host.objects.erase(body.getGID());
        body.uninit();
    }
    void step(int ticks = 1)
    {
        for (int i = 0; i < ticks; ++i)
        {
            body.simulate(0.02f);
            body.updateWorldTransforms();
            body.rotateRenderRecords();
            body.updateImages(nullptr, 0.0f, nullptr);
        }
    }
    // Stands at (x, y, z) from the next step on.
    void moveTo(double x, double y, double z)
    {
        const double t = (body.getBodyTicks()) * 0.02;
        body.start[0] = x - body.velocity[0] * t;
        body.start[1] = y - body.velocity[1] * t;
        body.start[2] = z - body.velocity[2] * t;
        step();
    }
    CBodyTestHost& host;
    CFGREADER reader;
    CReplicatedTestBody body;
};

inline float distance(const SimulationSystem::TVec3d& a, const SimulationSystem::TVec3d& b)
{
    return static_cast<float>(std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) +
                                        (a[2] - b[2]) * (a[2] - b[2])));
}
