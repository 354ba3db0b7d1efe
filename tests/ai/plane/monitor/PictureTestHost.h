#pragma once
// Doubles for the tactical picture tests: a host that answers visibility
// per object, aircraft with the performance, stores and cockpit view the
// test gives them, ground bodies of any kind, and a fixture with the test
// mission (country 101 red, 201 blue, 301 neutral) open and the working
// folder at this test folder's data (its "LuaScripts\AI\CAeroplane.txt").
#include "tests/ai/plane/pilot/AICrew.h"
#include "tests/support/ScratchFolder.h"

#include "ai/plane/monitor/GroupTacticalPicture.h"
#include "ai/plane/pilot/PlaneAI.h"

#include "world/Aerostat.h"
#include "world/StaticBlock.h"

#include "objects/Damage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace picture_test
{
using namespace SimulationSystem;

class CPictureHost : public flight_test::CFlightHost
{
public:
    float getVisibility(CPhysicsBody* observer, CPhysicsBody* target, float factor) override
    {
        (void)observer;
        factors.push_back(factor);
        auto it = visibility.find(target->getGID());
        return it == visibility.end() ? defaultVisibility : it->second;
    }
    void remove(CPhysicsBody* body)
    {
        std::vector<CPhysicsBody*> kept;
        for (int32_t i = 0; i < bodies.size(); ++i)
            if (bodies[i] != body)
                kept.push_back(bodies[i]);
        bodies.clear();
        for (CPhysicsBody* other : kept)
            bodies.pushBack(other);
    }
    std::map<int32_t, float> visibility;
    float defaultVisibility = 1;
    std::vector<float> factors;
};

// An aircraft in the body list whose velocity (world) the test sets with
// its position; its performance is flat unless the test gives tables.
class CPicturePlane : public flight_test::CTestPlane
{
public:
    CPicturePlane(CPictureHost& host, int32_t gid, int16_t country) : CTestPlane(host, gid, country), pictureHost(host)
    {
        setEngageable(true);
        host.bodies.pushBack(this);
    }
    ~CPicturePlane() override { pictureHost.remove(this); }
    const float* getVelocity() const override { return world; }
    float getMaxAltitude() const override { return maxAltitude; }
    float getMaxTAS(float altitude) const override { return maxTAS + tasPerMetre * altitude; }
    float getClimbTime(float altitude) const override { return altitude / climbRate; }
    float getMaxClimbCAS() const override { return climbCAS; }
    float getMaxClimbRate() const override { return climbRate; }
    int32_t getPriorityType() const override { return priorityType; }
    int32_t getBombsCount() const override { return bombs; }
    int32_t getRocketsCount() const override { return 0; }
    // Blind behind (a negative x component) when asked.
    bool getHorizontalAxesPosition(const double direction[3]) const override
    {
        return !blindBehind || direction[0] >= 0;
    }
    void fly(double x, double y, double z, float vx = 0, float vy = 0, float vz = 0)
    {
        place(x, y, z, y);
        world[0] = vx, world[1] = vy, world[2] = vz;
    }

    CPictureHost& pictureHost;
    float maxAltitude = 9999;
    float maxTAS = 100; // km/h, as the aircraft files give it
    float tasPerMetre = 0;
    float climbRate = 10;
    float climbCAS = 0;
    int32_t priorityType = 1;
    int32_t bombs = 0;
    bool blindBehind = false;
};

// A body of any kind (a vehicle, tank, ship, platform ...), in the body list.
class CTestGround : public CPhysicsBody
{
public:
    CTestGround(CPictureHost& host, int32_t gid, int32_t type, int16_t country, double x, double z,
                const char* config = "")
        : CPhysicsBody(gid, 78, &host, type), host(host)
    {
        reader.ParseText(config, std::strlen(config), "Ground.txt");
        SObjectAttr attributes;
        attributes.m_CountryID = country;
        init(&reader, attributes);
        at[0] = x, at[2] = z;
        host.add(this);
        host.bodies.pushBack(this);
    }
    ~CTestGround() override
    {
        host.remove(this);
        host.objects.erase(getGID());
        uninit();
    }
    const double* getPosition() const override { return at; }
    const float* getVelocity() const override { return velocity; }
    void setHealth(float health) { CDamage::setHealthCommand(this, health, 0); }
    CPictureHost& host;
    CFGREADER reader;
    double at[3] = {0, 0, 0};
    float velocity[3] = {0, 0, 0};
};

// A static block at a point (type 11).
class CTestBlock : public CStaticBlock
{
public:
    CTestBlock(CPictureHost& host, int32_t gid, int16_t country, double x, double z) : CStaticBlock(gid, 79, &host), host(host)
    {
        getAttr().m_CountryID = country;
        at[0] = x, at[2] = z;
        host.add(this);
        host.bodies.pushBack(this);
    }
    ~CTestBlock() override
    {
        host.remove(this);
        host.objects.erase(getGID());
    }
    const double* getPosition() const override { return at; }
    void setHealth(float health) { CDamage::setHealthCommand(this, health, 0); }
    CPictureHost& host;
    double at[3] = {0, 0, 0};
};

// A balloon at a point (type 2), engageable, as the body configures it.
class CTestBalloon : public CAerostat
{
public:
    CTestBalloon(CPictureHost& host, int32_t gid, int16_t country, double x, double y, double z)
        : CAerostat(gid, 80, &host), host(host)
    {
        const char text[] = "attach 0 { }\n";
        reader.ParseText(text, sizeof text - 1, "Balloon.txt");
        SObjectAttr attributes;
        attributes.m_CountryID = country;
        CControlled::init(&reader, attributes);
        setEngageable(true);
        at[0] = x, at[1] = y, at[2] = z;
        host.add(this);
        host.bodies.pushBack(this);
    }
    ~CTestBalloon() override
    {
        host.remove(this);
        host.objects.erase(getGID());
        CControlled::uninit();
    }
    const double* getPosition() const override { return at; }
    CPictureHost& host;
    CFGREADER reader;
    double at[3] = {0, 0, 0};
};

// An aircraft with its pilot and the pilot's AI (or no AI).
struct SAIPlane : flight_test::SAICrewOf<CPicturePlane>
{
    SAIPlane(CPictureHost& host, int32_t gid, int16_t country, bool withAI = true)
        : SAICrewOf(host, gid, country)
    {
        ai.setSkillLevel(4);
        if (withAI)
            pilot.addController(&ai);
    }
};

// The working folder at this test folder's data (the previous one kept) and
// the test mission open on the host.
inline void enterTestMission(flight_test::CFlightHost& host, std::optional<CWorkingFolder>& folder)
{
    folder.emplace(GAME_TEST_DATA);
    host.hasMission = true;
    std::string error;
    ASSERT_TRUE(host.openMission(flight_test::kMission, error)) << error;
}

class PictureFixture : public ::testing::Test
{
protected:
    void SetUp() override { enterTestMission(host, m_folder); }
    void TearDown() override { m_folder.reset(); }
    // Ticks of dt on the picture.
    static void run(AI::CGroupTacticalPicture& picture, int ticks, float dt = 0.02f)
    {
        for (int i = 0; i < ticks; ++i)
            picture.update(dt);
    }
    static std::vector<uint32_t> ids(const AI::TTargetList& list)
    {
        std::vector<uint32_t> out;
        for (const auto& [score, ref] : list)
            out.push_back(ref.getId());
        return out;
    }

    CPictureHost host;
    std::optional<CWorkingFolder> m_folder;
};
} // namespace picture_test
