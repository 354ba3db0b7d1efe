// Ground strikes: an aeroplane that meets the ground on its hard contact
// points faster than their parts bear damages or breaks those parts, as a
// hit does: a belly landing or a taxi leaves it whole, a fall does not.
#include "FlightFixture.h"

#include "platform/physics/AeroplaneType.h"
#include "platform/physics/Engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

using namespace Kestrin;

namespace
{
constexpr double kDeg = 3.14159265358979323846 / 180;

enum class EOutcome
{
    Whole,
    Damaged, // a part has lost life, the aeroplane flies on
    Destroyed,
};

// Text rather than the bare enum value, so that a failed comparison prints a readable word.
const char* outcomeName(EOutcome o)
{
    return o == EOutcome::Whole ? "whole" : (o == EOutcome::Damaged ? "damaged" : "destroyed");
}

// Places an aeroplane just above the ground with drop() and, after the test has run some steps,
// reads the result from the lives of the aeroplane and its parts. Everything goes through m_Plane,
// so drop() has to come before the other helpers.
class GroundStrikeTest : public physics_test::FlightTest
{
protected:
    // The aeroplane at an attitude with its lowest contact point or wheel
    // just above the flat ground, moving forward and sinking, engines at idle.
    void drop(const char* className, double pitchDeg, double rollDeg, double forward, double sink, bool gearDown)
    {
        fly(className, 100, 150);
        CLandingGear& gear = *m_Plane->getPointerToLandingGear();
        gear.setGearDnCommand(gearDown);
        gear.settle();
        for (int e = 0; e < m_Plane->getNumberOfEngines(); ++e)
            m_Plane->getPointerToEngine(e)->setAxis(ENGINE_AXIS_THROTTLE, 0);
        // The attitude must be set before the search below, because toWorld() turns the points by
        // it and so decides which one is lowest.
        CDynamicBody& body = *m_Plane->getPointerToDynamicBody();
        body.setOrientation(CDynamicBody::quaternionByYawPitchRoll(0, pitchDeg * kDeg, rollDeg * kDeg));
        body.setAngularVelocity(Vec3(0, 0, 0));
        const SAeroplaneType& type = m_Plane->getType();
        const Vec3 cg(type.centreOfGravity[0], type.centreOfGravity[1], type.centreOfGravity[2]);
        // A height relative to the centre of gravity, from which the points below are measured. It
        // starts far above them, so the first point always replaces it.
        double lowest = 1e9;
        for (const SContactPointSpec& c : type.contacts)
            lowest = std::min(lowest, body.toWorld(Vec3(c.position[0], c.position[1], c.position[2]) - cg)[1]);
        // With the gear up the wheels must not count, or they could hold the belly higher above
        // the ground than 0.01. With it down, the bottom of each wheel competes with the hard
        // points.
        if (gearDown)
            for (const SWheelSpec& w : type.wheels)
                lowest = std::min(lowest,
                                  body.toWorld(Vec3(w.position[0], w.position[1] - w.radius, w.position[2]) - cg)[1]);
        // Puts the lowest point at a height of 0.01: if it lies 1.2 below the centre of gravity,
        // lowest is -1.2 and the centre goes to 1.21. Starting clear of the ground keeps the first
        // contact for the steps that follow.
        body.setPosition(Vec3(0, 0.01 - lowest, 0));
        // The second axis points up, so a positive sink becomes a negative velocity.
        body.setVelocity(Vec3(forward, -sink, 0));
    }

    // The life of the worst part, 1 when none has lost any. Objects that are not items are
    // skipped.
    double leastItemLife()
    {
        double least = 1;
        for (CSimpleObject* object : m_Plane->getPointersToItems())
            if (CItem* item = object->asItem())
                least = std::min(least, item->getLife());
        return least;
    }

    // Finds a part by its exact name, case included. A missing name is recorded as a failure, and
    // the base item is returned only so that the reference stays valid and the test can run on.
    CItem& item(const char* name)
    {
        for (CSimpleObject* object : m_Plane->getPointersToItems())
            if (CItem* item = object->asItem(); item && item->getName() == name)
                return *item;
        ADD_FAILURE() << name;
        return *m_Plane->getPointerToBaseItem();
    }

    EOutcome outcome()
    {
        // Destruction is asked first, since a destroyed aeroplane usually has damaged parts too
        // and would otherwise read as damaged.
        if (m_Plane->getLife() <= 0)
            return EOutcome::Destroyed;
        // The smallest loss in a single part counts as damage; whole means that no part is below
        // full life.
        return leastItemLife() < 1 ? EOutcome::Damaged : EOutcome::Whole;
    }
};
} // namespace

TEST_F(GroundStrikeTest, theImpactsSpeedAndAttitudeDecideWhetherTheAirframeStaysWholeIsDamagedOrDestroyed)
{
    struct SCase
    {
        const char* type;
        const char* what;
        // Angles in degrees, speeds in m/s; sink is positive downwards.
        double pitch, roll, forward, sink;
        bool gearDown;
        EOutcome expected;
        const char* struck; // the part that must have lost life, or null
    };
    // Speed and attitude both matter. The Pipit sinking at 4 m/s stays whole with its wings level,
    // but the same sink with 8 degrees of roll costs a part some life. With level wings it takes 8
    // m/s in the table to damage it.
    const SCase cases[] = {
        {"Pipit", "belly landing at 2 m/s", 2, 0, 30, 2, false, EOutcome::Whole, nullptr},
        {"Pipit", "belly landing at 4 m/s", 4, 0, 30, 4, false, EOutcome::Whole, nullptr},
        {"Heron", "twin's belly landing at 3 m/s", 2, 0, 40, 3, false, EOutcome::Whole, nullptr},
        {"Pipit", "wheels at 2 m/s", 10, 0, 25, 2, true, EOutcome::Whole, nullptr},
        {"Shrike", "three points at 3 m/s", 12, 0, 20, 3, true, EOutcome::Whole, nullptr},
        {"Pipit", "belly flop at 8 m/s", 0, 0, 20, 8, false, EOutcome::Damaged, "Fuselage"},
        {"Pipit", "left wing tip first at 4 m/s", 2, -8, 25, 4, false, EOutcome::Damaged, "WingR"},
        {"Heron", "left wing tip first at 7 m/s", 2, -5, 30, 7, false, EOutcome::Damaged, "WingL"},
        {"Pipit", "nose up at 40 m/s", 40, 0, 0, 40, true, EOutcome::Destroyed, "Tail"},
        {"Shrike", "nose up at 43 m/s", 45, 0, 0, 43, true, EOutcome::Destroyed, "Tail"},
        {"Curlew", "level at 20 m/s", 0, 0, 10, 20, true, EOutcome::Destroyed, "Fuselage"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(std::string(c.type) + ", " + c.what);
        drop(c.type, c.pitch, c.roll, c.forward, c.sink, c.gearDown);
        run(3);
        // One side is made a std::string so that the texts are compared; two plain char pointers
        // would be compared by address.
        EXPECT_EQ(outcomeName(outcome()), std::string(outcomeName(c.expected)))
            << "life " << m_Plane->getLife() << ", least part " << leastItemLife();
        // The outcome only tells that some part suffered. This ties the damage to the part that
        // the attitude brings down on the ground.
        if (c.struck)
            EXPECT_LT(item(c.struck).getLife(), 1);
        // A destroyed aeroplane must also have chosen a part to disconnect; the value 0 counts as
        // none here.
        if (c.expected == EOutcome::Destroyed)
            EXPECT_EQ(m_Plane->getPartNumberForDisconnect() != 0, true) << "a part to come off";
    }
}

TEST_F(GroundStrikeTest, aStrikeTakesTheEnergyBeyondTheLimitAndAStruckPropellerBreaks)
{
    // Nothing up to the limit, then (v² - limit²) / (3 limit²): the part is
    // gone at twice the limit.
    EXPECT_EQ(CLandingGear::calcStrikeDamage(6, 6), 0);
    // Below the limit the formula would turn negative, (9 - 36) / 108, so the result has to be
    // held at 0 or a soft touch would repair the part.
    EXPECT_EQ(CLandingGear::calcStrikeDamage(3, 6), 0);
    // 81 - 36 = 45 over 3 * 36 = 108, so a speed half as high again as the limit takes about 0.42
    // of a life.
    EXPECT_NEAR(CLandingGear::calcStrikeDamage(9, 6), 45.0 / 108, 1e-12);
    EXPECT_NEAR(CLandingGear::calcStrikeDamage(12, 6), 1, 1e-12);
    // A limit of 0 would put a zero under the fraction, so it has to be handled before the
    // division.
    EXPECT_EQ(CLandingGear::calcStrikeDamage(40, 0), 0) << "a point without a limit never strikes";

    // Nose down into the ground: the propeller goes and turns no more.
    drop("Pipit", -60, 0, 10, 15, true);
    run(1);
    // The propeller is held twice, as an item of the airframe and as the airscrew of its engine.
    // The strike has to reach both, or a broken part would leave a working airscrew behind.
    EXPECT_EQ(item("Propeller1").getLife(), 0);
    CAirscrew* airscrew = m_Plane->getPointerToEngine(0)->getPointerToAirscrew();
    // Fatal, because the next lines go through the pointer.
    ASSERT_NE(airscrew, nullptr);
    EXPECT_EQ(airscrew->getLife(), 0);
    EXPECT_EQ(airscrew->getRPM(), 0);
}

TEST_F(GroundStrikeTest, anInvulnerableAeroplaneTakesNoStrikeAndAPartThatCameOffTouchesNothing)
{
    // The same fall that destroys the Pipit in the table of the first test, so only the
    // vulnerability can make the difference.
    drop("Pipit", 40, 0, 0, 40, true);
    // Set after drop(), which calls fly() first, and before the steps in which the ground is met.
    m_Plane->setVulnerability(0);
    run(3);
    EXPECT_EQ(m_Plane->getLife(), 1);
    EXPECT_EQ(leastItemLife(), 1);

    // The left wing off: its tip no longer meets the ground, however low.
    drop("Pipit", 0, -30, 20, 3, false);
    // Stays -1 when no item has the name. setItemExists() takes the index in the item list, so the
    // loop keeps the index and not the pointer.
    int32_t wing = -1;
    for (int32_t i = 0; i < m_Plane->getNumberOfItems(); ++i)
        if (CItem* part = m_Plane->getPointersToItems()[static_cast<size_t>(i)]->asItem(); part && part->getName() == "WingL")
            wing = i;
    // Refuses both a wing that was not found, -1, and index 0, the base item.
    ASSERT_GT(wing, 0);
    // Done before the first step, so that the tip has no chance to touch while the wing is still
    // on.
    m_Plane->setItemExists(wing, false);
    bool tipTouched = false;
    // Contact is gathered after every step, because a touch that ends before the last step would
    // not show in the final state.
    for (int n = 0; n < 100; ++n)
    {
        tick();
        for (const SContactPoint& point : m_Plane->getPointerToLandingGear()->getContactPoints())
            tipTouched = tipTouched || (point.contact && point.spec->name == "Left wing tip");
    }
    EXPECT_FALSE(tipTouched);
}

TEST_F(GroundStrikeTest, aPointOrLegThatLeavesTheGroundIsOutOfTouchAgain)
{
    // On the belly with the gear up, then on the wheels with it down; each
    // time lifted clear: every point and leg reads no touch, no push, no
    // strike and no compression the step after.
    for (const bool gearDown : {false, true})
    {
        SCOPED_TRACE(gearDown ? "on the wheels" : "on the belly");
        drop("Pipit", 0, 0, 10, 1, gearDown);
        const CLandingGear& gear = *m_Plane->getPointerToLandingGear();
        bool touched = false;
        // Stops at the first touch, so the aeroplane is lifted while contact values are still set;
        // 50 steps bound the wait.
        for (int n = 0; n < 50 && !touched; ++n)
        {
            tick();
            // One point or one leg is enough, but it must show all its values above zero in the
            // same step, so that each has something to be cleared from.
            for (const SContactPoint& point : gear.getContactPoints())
                touched = touched || (point.contact && point.normal > 0 && point.strike > 0);
            for (const CGearPost& post : gear.getGearPosts())
                touched = touched || (post.getPointerToWheel()->isInContact() &&
                                      post.getPointerToWheel()->getNormalForce() > 0 &&
                                      post.getStockCompressionNormalized() > 0);
        }
        // Without a touch the zeros checked below would prove nothing.
        ASSERT_TRUE(touched) << "the drop meets the ground";

        // Only the position changes. At a sink of about 1 m/s a single step cannot bring it back
        // down from 300.
        m_Plane->getPointerToDynamicBody()->setPosition(Vec3(0, 300, 0));
        // The contact values are read after a step, the one that has to clear them.
        tick();
        for (const SContactPoint& point : gear.getContactPoints())
        {
            SCOPED_TRACE(point.spec->name);
            EXPECT_FALSE(point.contact);
            EXPECT_FALSE(point.water);
            EXPECT_EQ(point.normal, 0);
            EXPECT_EQ(point.strike, 0);
        }
        for (const CGearPost& post : gear.getGearPosts())
        {
            SCOPED_TRACE(post.getPointerToWheel()->getSpec().name);
            EXPECT_FALSE(post.getPointerToWheel()->isInContact());
            EXPECT_FALSE(post.getPointerToWheel()->isOnWater());
            EXPECT_EQ(post.getPointerToWheel()->getNormalForce(), 0);
            EXPECT_EQ(post.getStockCompressionNormalized(), 0);
        }
    }
}

TEST(GroundStrikeType, aContactPointNamesItsPartAndLimitOrIsRefused)
{
    SAeroplaneType type;
    std::string error;
    const std::string items = "class_name = A\nitem = Fuselage, WingL, Tail\n";
    // The part is written in lower case on purpose, unlike the item WingL, and the second contact
    // gives neither a part nor a limit, to show the defaults.
    const std::string text = items + "contact \"Tip\" { part = wingl; strike_limit = 8 }\ncontact \"Belly\" { }\n";
    ASSERT_TRUE(parseAeroplaneType(text.data(), text.size(), "T.cfg", type, error)) << error;
    ASSERT_EQ(type.contacts.size(), 2u);
    // The parser keeps the name as it was written; it becomes an item index only in the gear's
    // init().
    EXPECT_EQ(type.contacts[0].part, "wingl");
    EXPECT_FLOAT_EQ(type.contacts[0].strikeLimit, 8);
    EXPECT_EQ(type.contacts[1].part, "");
    EXPECT_FLOAT_EQ(type.contacts[1].strikeLimit, 6) << "the default";
    // The gear finds the items by name, any case; none named: the base item.
    CLandingGear gear;
    gear.init(type);
    // Indexes follow the order of the item line: Fuselage 0, WingL 1, Tail 2.
    EXPECT_EQ(gear.getContactPoints()[0].item, 1);
    EXPECT_EQ(gear.getContactPoints()[1].item, 0);

    const char* refused[][2] = {
        {"contact \"Tip\" { part = Rudder }\n", "T.cfg:3: contact \"Tip\": part \"Rudder\" is not an item"},
        {"contact \"Tip\" { strike_limit = -1 }\n",
         "T.cfg:3: contact \"Tip\": strike_limit must lie in 0.000000 .. 100.000000"},
    };
    for (const auto& c : refused)
    {
        const std::string text = items + c[0];
        // A fresh type for each text, so that nothing read from one carries over to the next.
        SAeroplaneType out;
        EXPECT_FALSE(parseAeroplaneType(text.data(), text.size(), "T.cfg", out, error)) << c[0];
        EXPECT_EQ(error, c[1]);
    }
}
