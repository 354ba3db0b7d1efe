// The aeroplane's life under its parts' damage: no sounder than its base
// item and the wings and tail it cannot fly without; a wing shot away
// brings it down, a part it can fly without does not; a cut control cable
// leaves its surface trailing.
#include "FlightFixture.h"

#include "platform/physics/ControlSystem.h"
#include "platform/physics/Damage.h"

#include <cmath>

using physics_test::FlightTest;

namespace
{
Kestrin::CItem& itemOf(Kestrin::CAeroplane& plane, int32_t i)
{
    return *dynamic_cast<Kestrin::CItem*>(plane.getPointersToItems()[static_cast<size_t>(i)]);
}

// The hits that take a part's life to the given share.
void strike(Kestrin::CItem& item, double lifeAfter)
{
    Kestrin::SDirectHitToArmored hit;
    hit.m_fDamage = static_cast<float>((item.getLife() - lifeAfter) * 600);
    ASSERT_EQ(item.directHit(0, hit), 0);
}
} // namespace

TEST_F(FlightTest, anAeroplaneIsNoSounderThanItsBaseItemItsWingsAndItsTail)
{
    // The Pipit's items: 0 Fuselage, 1 WingL, 2 WingR, 3 Tail, 4 ElevatorL,
    // ... 8 AileronR, ... 13 GearL.
    struct SCase
    {
        int32_t item;
        const char* name;
        bool vital;
    } cases[] = {{0, "Fuselage", true}, {1, "WingL", true}, {2, "WingR", true}, {3, "Tail", true},
                 {8, "AileronR", false}, {13, "GearL", false}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        create("Pipit");
        Kestrin::CItem& item = itemOf(*m_Plane, c.item);
        ASSERT_EQ(item.getName(), c.name);
        EXPECT_EQ(item.isVital(), c.vital && c.item > 0);
        strike(item, 0.4);
        m_Plane->simulateDamage(0.02);
        EXPECT_NEAR(m_Plane->getLife(), c.vital ? 0.4 : 1.0, 1e-6);
    }
}

TEST_F(FlightTest, aWingShotAwayBringsTheAeroplaneDownAndAnAileronShotAwayDoesNot)
{
    for (const int32_t part : {1, 8})
    {
        SCOPED_TRACE(part);
        create("Pipit");
        strike(itemOf(*m_Plane, part), 0);
        Kestrin::SDebris debris;
        ASSERT_EQ(m_Plane->getPartNumberForDisconnect(), part);
        ASSERT_TRUE(m_Plane->disconnectPart(part, debris));
        // Repaired in place it would be whole, but it is off the aeroplane.
        itemOf(*m_Plane, part).repair();
        m_Plane->simulateDamage(0.02);
        EXPECT_EQ(m_Plane->getLife(), part == 1 ? 0.0 : 1.0);
    }
}

// The life keeps following its parts after steps in which nothing moved:
// a vital part's life, its presence alone (no life changes with it), and
// a repair of the whole, each seen at the next damage step.
TEST_F(FlightTest, theLifeFollowsItsPartsAfterStepsInWhichNothingMoved)
{
    struct SCase
    {
        const char* what;
        double wing;     // WingL's life after the still steps
        bool wingOff;    // WingL taken off the aeroplane, its life kept
        bool repairAll;  // then the wing and the aeroplane repaired
        double expected;
    } cases[] = {{"nothing", 1, false, false, 1.0},
                 {"a vital part's life", 0.4, false, false, 0.4},
                 {"its presence alone", 1, true, false, 0.0},
                 {"a repair of the whole", 0.4, false, true, 1.0}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        create("Pipit");
        for (int i = 0; i < 3; ++i)
            m_Plane->simulateDamage(0.02);
        ASSERT_EQ(m_Plane->getLife(), 1.0);
        Kestrin::CItem& wing = itemOf(*m_Plane, 1);
        if (c.wing < 1)
            strike(wing, c.wing);
        if (c.wingOff)
            m_Plane->setItemExists(1, false);
        m_Plane->simulateDamage(0.02);
        if (c.repairAll)
        {
            EXPECT_NEAR(m_Plane->getLife(), c.wing, 1e-6);
            wing.repair();
            m_Plane->repair();
            m_Plane->simulateDamage(0.02);
        }
        EXPECT_NEAR(m_Plane->getLife(), c.expected, 1e-6);
        m_Plane->simulateDamage(0.02);
        EXPECT_NEAR(m_Plane->getLife(), c.expected, 1e-6) << "and it stays";
    }
}

// The flight model feels a cut aileron cable: with one of the two cut the
// full stick rolls the aeroplane at about half the rate, with both it barely
// rolls it, whatever the stick says.
TEST_F(FlightTest, aCutAileronCableRollsTheAeroplaneByWhatTheWholeCablesStillCarry)
{
    const auto rollRate = [this](int cut) {
        fly("Pipit", 1000, 250);
        Kestrin::CControlSystem& controls = *m_Plane->getPointerToControlSystem();
        const char* ailerons[] = {"Ailer_L_0", "Ailer_R_0"};
        for (int32_t line = 0; line < 2; ++line)
        {
            Kestrin::CControlSystem::SControlLinkDescription link;
            link.m_sConvexName = ailerons[line];
            link.m_iSurfaceKind = Kestrin::CControlSystem::SURFACE_AILERON;
            link.m_iLineId = line;
            link.m_dDiameter = 0.003;
            link.m_dAuthority = 1;
            EXPECT_EQ(controls.addDamageableLink(link), 0);
        }
        for (int i = 0; i < cut; ++i)
        {
            Kestrin::SUnitPart part;
            part.setName(ailerons[i], true);
            EXPECT_EQ(controls.directHit(part, Kestrin::SDirectHitToArmored{}), 0);
        }
        m_Pilot.setRollSignal(1);
        run(0.6);
        return m_Plane->getPointerToDynamicBody()->getAngularVelocity()[0];
    };
    const double whole = rollRate(0);
    ASSERT_GT(std::fabs(whole), 0.2) << "full stick rolls a whole aeroplane";
    const double oneCut = rollRate(1);
    EXPECT_GT(oneCut / whole, 0.35);
    EXPECT_LT(oneCut / whole, 0.65);
    EXPECT_LT(std::fabs(rollRate(2)), 0.1 * std::fabs(whole));
}
