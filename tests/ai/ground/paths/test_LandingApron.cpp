// A landing craft's apron: down at a beach waypoint, up again otherwise,
// the craft held by its brake while the apron moves or lies down.
#include "ai/ground/paths/LandingApron.h"

#include <gtest/gtest.h>

using namespace AI;

namespace
{
class CCraftDouble : public ILandingCraft
{
public:
    int32_t getLandingApronArg() const override { return apronArg; }
    bool hasFreeSlot() const override { return freeSlot; }
    float getLandingApronPosition() const override { return position; }
    void setLandingApronPosition(float p) override { position = p; }
    float getLandingApronTime() const override { return apronTime; }
    double getSpeedSquared() const override { return speedSquared; }

    int32_t apronArg = 3;
    bool freeSlot = true;
    float position = 0.0f;
    float apronTime = 2.0f;
    double speedSquared = 0.25;
};

SApronSituation beach()
{
    SApronSituation s;
    s.pathSearched = true;
    s.healthy = true;
    s.waypoint = TVec3(100, 0, 100);
    s.waypointDepth = 0.0f;
    return s;
}
} // namespace

TEST(LandingApron, AtABeachWaypointTheApronGoesDownOverItsTimeAndTheCraftIsHeld)
{
    CCraftDouble craft;
    int steps = 0;
    while (craft.position < 1.0f && steps < 1000)
    {
        const SApronOutput out = stepLandingApron(craft, beach(), 0.02);
        EXPECT_TRUE(out.hold);
        EXPECT_TRUE(out.landing);
        ++steps;
    }
    EXPECT_NEAR(steps, 100, 1) << "2 s at 50 steps a second";
    EXPECT_EQ(craft.position, 1.0f);
    // Down it stays, and holds.
    EXPECT_TRUE(stepLandingApron(craft, beach(), 0.02).hold);
    EXPECT_EQ(craft.position, 1.0f);
    // The waypoint moves out to sea: the apron comes up, the craft still
    // held while it does, then free.
    SApronSituation sea = beach();
    sea.waypointDepth = 4.0f;
    steps = 0;
    while (craft.position > 0.0f && steps < 1000)
    {
        const SApronOutput out = stepLandingApron(craft, sea, 0.02);
        EXPECT_TRUE(out.hold);
        EXPECT_FALSE(out.landing);
        ++steps;
    }
    EXPECT_NEAR(steps, 100, 1);
    EXPECT_FALSE(stepLandingApron(craft, sea, 0.02).hold);
}

TEST(LandingApron, AnyConditionMissingKeepsTheApronUp)
{
    struct SCase
    {
        const char* name;
        void (*spoil)(CCraftDouble&, SApronSituation&);
    };
    const SCase cases[] = {
        {"no apron", [](CCraftDouble& c, SApronSituation&) { c.apronArg = -1; }},
        {"no free slot", [](CCraftDouble& c, SApronSituation&) { c.freeSlot = false; }},
        {"moving", [](CCraftDouble& c, SApronSituation&) { c.speedSquared = 1.0; }},
        {"no path", [](CCraftDouble&, SApronSituation& s) { s.pathSearched = false; }},
        {"damaged", [](CCraftDouble&, SApronSituation& s) { s.healthy = false; }},
        {"waypoint in the water", [](CCraftDouble&, SApronSituation& s) { s.waypointDepth = 0.1f; }},
        {"waypoint below the waterline", [](CCraftDouble&, SApronSituation& s) { s.waypoint.y() = -0.5; }},
        {"not under way since the order", [](CCraftDouble&, SApronSituation& s) { s.underway = false; }},
    };
    for (const SCase& c : cases)
    {
        CCraftDouble craft;
        SApronSituation s = beach();
        c.spoil(craft, s);
        for (int i = 0; i < 200; ++i)
            EXPECT_FALSE(stepLandingApron(craft, s, 0.02).hold) << c.name;
        EXPECT_EQ(craft.position, 0.0f) << c.name;
    }
    // An apron time that is no positive number moves the apron at once.
    CCraftDouble craft;
    craft.apronTime = 0.0f;
    stepLandingApron(craft, beach(), 0.02);
    EXPECT_EQ(craft.position, 1.0f);
}
