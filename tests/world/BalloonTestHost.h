#pragma once
// A host for balloon tests: a mission with a flat landscape, the thread's
// body list, the created effects and objects; and a balloon built from the
// fixture configuration, stepped as the simulation thread steps it.
#include "tests/collision/bodies/SolidTestHost.h"
#include "tests/objects/DamageTestHost.h"
#include "tests/objects/ReplicationTestPeers.h"

#include "world/Aerostat.h"

#include "objects/TypeCodes.h"

#include "platform/mission/Mission.h"
#include "platform/physics/Aerostat.h"
#include "tests/support/AnimationArgs.h"

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

class CBalloonHost : public CDamageHost
{
public:
    CBalloonHost()
    {
        withMission = true;
        missions.getDBLandscape()->setFlatMap(50.0f, false);
        effectClasses["LuaScripts\\WorldObjects\\Trash\\ExplosionBalloon.txt"] = "CBatchTrash";
    }
    const CQuickVector<SimulationSystem::CPhysicsBody*>* getBodyList() const override { return &bodies; }
    CQuickVector<SimulationSystem::CPhysicsBody*> bodies;
};

// The fixture with its collision body, keys replaced or added by extra
// ("key = value" lines).
inline std::string balloonConfig(const std::string& extra = "")
{
    std::ifstream file(GAME_TEST_FILE("/balloon.txt"));
    std::string text, line;
    std::istringstream changes(extra);
    std::vector<std::string> lines;
    while (std::getline(changes, line))
        lines.push_back(line);
    while (std::getline(file, line))
    {
        for (const std::string& change : lines)
            if (line.compare(0, change.find(" = "), change, 0, change.find(" = ")) == 0 &&
                line.find(" = ") == change.find(" = "))
                line = "// " + line;
        text += line + "\n";
    }
    return text + "collisionbody = " + GAME_TEST_FILE("/cube.col") + "\n" + extra;
}

// The value of argument id in a list of the tick, or missing.
inline float argOf(const SimulationSystem::TAnimationVals& list, int32_t id, float missing = -1)
{
    return test_support::argValue(list, id, missing);
}

struct SBalloon
{
    SBalloon(CBalloonHost& host, const std::string& text, double height = 400, int32_t gid = 0x500, bool replica = false)
        : host(host), body(std::make_unique<SimulationSystem::CAerostat>(gid, 77, &host))
    {
        reader.ParseText(text.data(), text.size(), "Balloon.txt");
        if (replica)
            body->setNetReplica();
        initialised = body->init(&reader, SimulationSystem::SObjectAttr{});
        host.add(body.get());
        host.bodies.pushBack(body.get());
        const double at[3] = {100, height, -200};
        body->setPosition(at);
    }
    ~SBalloon()
    {
        host.objects.erase(body->getGID());
        body->uninit();
    }
    void step(int ticks = 1)
    {
        for (int i = 0; i < ticks && !body->isMarkedForRemoval(); ++i)
        {
            body->simulate(0.02f);
            body->updateWorldTransforms();
            body->rotateRenderRecords();
            body->updateImages(nullptr, 0.0f, nullptr);
        }
    }
    // Seconds until pred holds (or limit seconds).
    template <class F> float runUntil(F pred, float limit)
    {
        int ticks = 0;
        while (!pred() && ticks < static_cast<int>(limit * 50))
        {
            step();
            ++ticks;
        }
        return ticks * 0.02f;
    }
    SimulationSystem::CAerostat* operator->() { return body.get(); }
    double height() const { return body->getDynamicBody()->getPosition()[1]; }

    CBalloonHost& host;
    CFGREADER reader;
    std::unique_ptr<SimulationSystem::CAerostat> body;
    bool initialised = false;
};
