/*
 * Runs the view switchers against a small world whose search results a test can predict. A press
 * goes into the manager's input buffer, the next tick lets the current switcher act on it, and its
 * search for a target arrives at CSearchHost, which records it and answers from the bodies in list
 * order. SwitcherTest wires up the player and adds bodies to that list. Call start before the
 * first press or tick, and add bodies in the order in which they should be found.
 */
#pragma once
// A manager with the real view switchers (the first-person views are test
// doubles), test cameras, and a host whose searches walk a list of posed
// bodies: the next, nearest or first matching one by type and coalition.
#include "CameraTestBodies.h"

#include "cameras/CameraSetFactory.h"
#include "cameras/CameraSwitchers.h"
#include "cameras/FirstPersonSwitchers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace SimulationSystem
{
class CSearchHost : public CTestHost
{
public:
    // The kind is "next", "nearest", "near" or "line". When a search names several types, the
    // first one alone is recorded.
    struct SSearch
    {
        std::string kind;
        int32_t type;
        int32_t filter;
        int32_t start; // the object id searched after (-1: none)
    };

    CPhysicsBody* findCameraTarget(CPhysicsBody* start, int32_t type, int32_t filter, float distance, bool test,
                                   const double* origin) override
    {
        // The player's vehicle is answered here, before the base class, so this question leaves no
        // entry in queries.
        if (filter == FILTER_PLAYER && type == GOT_PLANE)
            return vehicle;
        return CTestHost::findCameraTarget(start, type, filter, distance, test, origin);
    }
    // A body without an entry of its own gets the base host's common coalition.
    int32_t getCoalition(const CPhysicsBody* body) override
    {
        auto it = coalitions.find(body);
        return it == coalitions.end() ? coalition : it->second;
    }
    CPhysicsBody* findNextTarget(int32_t startAfterId, const int32_t* types, int32_t count, int32_t filter, float,
                                 bool, const double*) override
    {
        // Reads the first type unconditionally, so the list must hold at least one.
        searches.push_back({"next", types[0], filter, startAfterId});
        // A player search bypasses the body list: asking for a bot gives the registered player,
        // anything else the vehicle, which may be null.
        if (filter == FILTER_PLAYER)
            return types[0] == GOT_BOT ? CTestHost::findCameraTarget(nullptr, GOT_BOT, filter, -1, false, nullptr)
                                       : vehicle;
        // An unknown id, or -1, leaves this at 0 and the walk begins with the first body.
        size_t from = 0;
        for (size_t i = 0; i < bodies.size(); ++i)
            if (bodies[i]->getGID() == startAfterId)
                from = i + 1;
        // Walks the list once as a ring. With three bodies and a start after the second, from is 2
        // and the order is 2, 0, 1, so the start body is tried last and is returned when nothing
        // else matches. An empty list skips the loop and with it the division by its size.
        for (size_t k = 0; k < bodies.size(); ++k)
        {
            CPhysicsBody* body = bodies[(from + k) % bodies.size()];
            if (matches(body, types, count, filter))
                return body;
        }
        return nullptr;
    }
    CPhysicsBody* findNearestTarget(CPhysicsBody* reference, const int32_t* types, int32_t count, int32_t filter,
                                    float maxDistance, bool, const double*) override
    {
        searches.push_back({"nearest", types[0], filter, -1});
        CPhysicsBody* best = nullptr;
        double bestDistance = maxDistance;
        for (CPhysicsBody* body : bodies)
        {
            if (body == reference || !matches(body, types, count, filter))
                continue;
            const double d = distance(body, reference);
            // The limit is exclusive and a tie keeps the earlier body. Requiring more than zero
            // rejects bodies at the very same spot, and also makes a null reference find nothing,
            // because distance then gives 0.
            if (d > 0 && d < bestDistance)
            {
                best = body;
                bestDistance = d;
            }
        }
        return best;
    }
    CPhysicsBody* findNextTargetNear(CPhysicsBody*, CPhysicsBody* startAfter, int32_t type, int32_t filter, float,
                                     bool, const double*) override
    {
        // One call leaves two records, "near" and then "next", since the work is handed to
        // findNextTarget. Tests that count searches must allow for both.
        searches.push_back({"near", type, filter, startAfter ? startAfter->getGID() : -1});
        return findNextTarget(startAfter ? startAfter->getGID() : -1, &type, 1, filter, -1, false, nullptr);
    }
    // The geometry of the line is not evaluated: the first matching body other than from wins, and
    // the radius is merely kept for the test to inspect.
    CPhysicsBody* findTargetNearSightLine(const float*, const float*, CPhysicsBody* from, int32_t type,
                                          int32_t filter, float radius, bool, const double*) override
    {
        searches.push_back({"line", type, filter, from ? from->getGID() : -1});
        lastRadius = radius;
        for (CPhysicsBody* body : bodies)
            if (body != from && matches(body, &type, 1, filter))
                return body;
        return nullptr;
    }
    CPhysicsBody* findMostDangerousAttacker(CPhysicsBody*, int32_t, int32_t, float, bool) override { return attacker; }
    // Considers type and enabled state but not coalition or vehicle, unlike the searches that go
    // through matches.
    CPhysicsBody* findNextObjectOfType(int32_t type, const CPhysicsBody* previous) override
    {
        std::vector<CPhysicsBody*> ofType;
        for (CPhysicsBody* body : bodies)
            if (body->getType() == type && body->isEnabled())
                ofType.push_back(body);
        if (ofType.empty())
            return nullptr;
        auto it = std::find(ofType.begin(), ofType.end(), previous);
        // A null, disabled or unlisted previous starts over at the front, as does the last one. A
        // single body therefore follows itself.
        if (it == ofType.end() || it + 1 == ofType.end())
            return ofType.front();
        return *(it + 1);
    }
    bool isInsideMapLimits(const CPhysicsBody*) override { return insideLimits; }
    void collectObjects(std::vector<CPhysicsBody*>& out) override { out = bodies; }
    MissionManagerSpace::DBLandscape* getLandscape() override { return landscape; }
    float getObjectsDistance() const override { return objectsDistance; }

    // Shared test of the list searches. The player's vehicle never matches, even if it is in the
    // list, and neither does a filter other than any, allied or enemy.
    bool matches(CPhysicsBody* body, const int32_t* types, int32_t count, int32_t filter)
    {
        if (!body->isEnabled() || body == vehicle || std::find(types, types + count, body->getType()) == types + count)
            return false;
        const bool same = getCoalition(body) == viewerCoalition;
        return filter == FILTER_ANY || (filter == FILTER_ALLIED && same) || (filter == FILTER_ENEMY && !same);
    }
    static double distance(const CPhysicsBody* a, const CPhysicsBody* b)
    {
        if (!a || !b)
            return 0;
        double sum = 0;
        for (int i = 0; i < 3; ++i)
            sum += (a->getPosition()[i] - b->getPosition()[i]) * (a->getPosition()[i] - b->getPosition()[i]);
        return std::sqrt(sum);
    }

    // Borrowed pointers; the order here is the search order.
    std::vector<CPhysicsBody*> bodies;
    std::map<const CPhysicsBody*, int32_t> coalitions;
    std::vector<SSearch> searches;
    CPhysicsBody* vehicle = nullptr;
    CPhysicsBody* attacker = nullptr;
    MissionManagerSpace::DBLandscape* landscape = nullptr;
    // Same as the base host's default coalition, so a body without an entry counts as allied.
    int32_t viewerCoalition = 2;
    bool insideLimits = true;
    float objectsDistance = 0.5f;
    float lastRadius = 0;
};

// The real switchers of the views seen from outside; the first-person views
// stay test doubles.
class CSwitcherFactory : public CTestFactory
{
public:
    // A real switcher is preferred and leaves no "switcher" entry in the factory's log; keys it
    // does not cover fall back to a recording double.
    std::unique_ptr<CCameraConcreteSwitcher> createSwitcher(CCameraManager& manager, int32_t key) override
    {
        if (std::unique_ptr<CCameraConcreteSwitcher> real = makeViewSwitcher(manager, key))
            return real;
        return CTestFactory::createSwitcher(manager, key);
    }
};

class SwitcherTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Builds the chain head, person, plane. The host reports the head, not the person, as the
        // player's bot, so switchers have to climb the parents to reach the plane.
        head.attachTo(person);
        person.setParent(&plane);
        person.setInfoFlags(8); // alive
        host.targets[{GOT_BOT, FILTER_PLAYER}] = &head;
        host.vehicle = &plane;
        host.objects[head.getGID()] = &head;
        manager = std::make_unique<CCameraManager>(host, factory);
    }
    void start(int32_t flags = CAMERA_INIT_EXTERNAL_VIEWS)
    {
        manager->init(flags, false);
    }
    CTestCamera* camera(int32_t type) const { return static_cast<CTestCamera*>(manager->getCamera(type)); }
    // Returned as the base type because it may be a real switcher or a double.
    CCameraConcreteSwitcher* switcher(int32_t key) const { return manager->getSwitcher(key); }
    int32_t view() const
    {
        return manager->getCurrentSwitcher() ? manager->getCurrentSwitcher()->getViewId() : -1;
    }
    // One tick with a press of the command's control.
    void press(const char* control)
    {
        // The number of presses sits above the low three bits, which count releases, so one press
        // and no release is 8.
        manager->getInputBuffer()->setControl(control, 0.0f, static_cast<uint8_t>(1 << 3));
        tick();
    }
    void tick(int n = 1)
    {
        // Controls are silenced after the first update, so with n above 1 the later ticks see no
        // input.
        for (int i = 0; i < n; ++i)
        {
            manager->update(0.02f);
            for (const std::string& name : manager->getInputBuffer()->getOrder())
                manager->getInputBuffer()->setControl(name, 0.0f, 0);
        }
    }
    CPosedTestBody& addBody(int32_t gid, int32_t type, int32_t coalition, double x = 0)
    {
        // Held by pointer so that addresses given to the host stay valid when the vector grows.
        owned.push_back(std::make_unique<CPosedTestBody>(gid, type));
        CPosedTestBody& body = *owned.back();
        body.place(x, 100, 0);
        body.setRadiusOverride(0, 10); // drawn to 10 / 0.001 - 5 m
        host.bodies.push_back(&body);
        host.coalitions[&body] = coalition;
        host.objects[gid] = &body;
        return body;
    }

    // The player: a person (alive) with its head, in a plane.
    class CHead : public CTestBody
    {
    public:
        CHead() : CTestBody(6, GOT_BOTHEAD) {}
        void attachTo(CPhysicsBody& parent) { setParent(&parent); }
    };

    CSettingsScope settings;
    CSearchHost host;
    CSwitcherFactory factory;
    // Parents before their children: a child leaves its parent when it goes.
    CPosedTestBody plane{4, GOT_PLANE};
    CTestPerson person{5};
    CHead head;
    std::vector<std::unique_ptr<CPosedTestBody>> owned;
    // Declared last and so destroyed first, while the host, factory and bodies it points to still
    // exist.
    std::unique_ptr<CCameraManager> manager;
};
} // namespace SimulationSystem
