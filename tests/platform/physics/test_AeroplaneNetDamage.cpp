// The network damage model: an owner shows its parts' damage from their
// first damage on, and a copy's aeroplane takes the levels it receives, a
// destroyed part then offered for disconnection as the owner's was.
#include "FlightFixture.h"

using physics_test::FlightTest;

namespace
{
int32_t argumentOf(int32_t item)
{
    return Kestrin::CAeroplane::kNetDamageArgument + item;
}

Kestrin::CItem& itemOf(Kestrin::CAeroplane& plane, int32_t i)
{
    return *dynamic_cast<Kestrin::CItem*>(plane.getPointersToItems()[static_cast<size_t>(i)]);
}
} // namespace

TEST_F(FlightTest, anOwnerShowsAPartsDamageFromItsFirstDamageOnAndAPartThatCameOffAsDestroyed)
{
    create("Pipit");
    std::vector<std::pair<int32_t, double>> shown;
    shown = m_Plane->getNetDamages();
    EXPECT_TRUE(shown.empty()) << "a whole aeroplane shows nothing";

    itemOf(*m_Plane, 2).setLife(0.5);
    shown = m_Plane->getNetDamages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].first, argumentOf(2));
    EXPECT_DOUBLE_EQ(shown[0].second, 0.5);

    // Repaired, it is still shown, as whole, so that the copies heal too.
    itemOf(*m_Plane, 2).repair();
    itemOf(*m_Plane, 0).setLife(0.2); // the base item is never shown
    itemOf(*m_Plane, 1).setLife(0);
    Kestrin::SDebris debris;
    ASSERT_TRUE(m_Plane->disconnectPart(1, debris));
    shown = m_Plane->getNetDamages();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0], std::make_pair(argumentOf(1), 1.0));
    EXPECT_EQ(shown[1], std::make_pair(argumentOf(2), 0.0));
}

TEST_F(FlightTest, aCopysAeroplaneTakesTheReceivedLevelsAndOffersADestroyedPart)
{
    create("Pipit");
    Kestrin::CAeroplane& copy = *m_Plane;
    struct SCase
    {
        int32_t argument;
        double level;
        int32_t result;
    } cases[] = {
        {argumentOf(2), 0.25, 1},   // a new level
        {argumentOf(0), 1.0, -1},   // the base item never goes
        {argumentOf(64), 1.0, -1},  // no such part
        {12345, 1.0, -1},           // no damage argument
        {argumentOf(3), std::nan(""), -1},
        {argumentOf(3), 0.0, 0},    // as remembered
    };
    copy.checkNetItemsConfiguration();
    for (const SCase& c : cases)
        EXPECT_EQ(copy.checkNetAnimation(c.argument, c.level), c.result) << c.argument << " " << c.level;
    EXPECT_DOUBLE_EQ(itemOf(copy, 2).getLife(), 1.0) << "nothing applied before the check";
    copy.rememberNetDamages();
    copy.checkNetDamages();
    EXPECT_DOUBLE_EQ(itemOf(copy, 2).getLife(), 0.75);
    EXPECT_EQ(copy.getPartNumberForDisconnect(), 0);

    // The same level again changes nothing; a destroying one offers the part.
    copy.checkNetItemsConfiguration();
    EXPECT_EQ(copy.checkNetAnimation(argumentOf(2), 0.25), 0);
    EXPECT_EQ(copy.checkNetAnimation(argumentOf(2), 0.9995), 1);
    copy.rememberNetDamages();
    copy.checkNetDamages();
    copy.setNetAnimation();
    EXPECT_EQ(copy.getPartNumberForDisconnect(), 2);
    EXPECT_DOUBLE_EQ(copy.getDrawArgument(argumentOf(2)), 0.9995);

    // A tick that does not remember keeps the levels it had.
    copy.checkNetItemsConfiguration();
    EXPECT_EQ(copy.checkNetAnimation(argumentOf(4), 0.5), 1);
    copy.checkNetItemsConfiguration();
    EXPECT_EQ(copy.getNetDamage(4), 0.0);
}

TEST_F(FlightTest, anOwnersShownDamageFollowsALifeOrAPartThatChangedAfterAQuietStretch)
{
    create("Pipit");
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(m_Plane->getNetDamages().empty());

    // A life given its own bits again is no change; other bits are.
    const uint32_t before = Kestrin::CDamageModel::livesChanged();
    itemOf(*m_Plane, 3).setLife(1.0);
    EXPECT_EQ(Kestrin::CDamageModel::livesChanged(), before);
    itemOf(*m_Plane, 3).setLife(0.75);
    EXPECT_NE(Kestrin::CDamageModel::livesChanged(), before);
    using TShown = std::vector<std::pair<int32_t, double>>;
    EXPECT_EQ(m_Plane->getNetDamages(), (TShown{{argumentOf(3), 0.25}}));

    // Quiet ticks of flight, then a hit, a repair and a part that comes off.
    const auto quiet = [&] {
        for (int i = 0; i < 5; ++i)
        {
            tick();
            EXPECT_EQ(m_Plane->getNetDamages(), (TShown{{argumentOf(3), 0.25}}));
        }
    };
    quiet();
    itemOf(*m_Plane, 3).setLife(-0.0);
    itemOf(*m_Plane, 3).setLife(0.75); // back to its bits: still worked out again
    EXPECT_EQ(m_Plane->getNetDamages(), (TShown{{argumentOf(3), 0.25}}));
    quiet();
    Kestrin::SDirectHitToArmored hit{};
    hit.m_fDamage = 1e9f;
    itemOf(*m_Plane, 2).directHit(0, hit);
    EXPECT_EQ(m_Plane->getNetDamages(), (TShown{{argumentOf(2), 1.0}, {argumentOf(3), 0.25}}));
    itemOf(*m_Plane, 2).repair();
    itemOf(*m_Plane, 3).repair(1.0);
    EXPECT_EQ(m_Plane->getNetDamages(), (TShown{{argumentOf(2), 0.0}, {argumentOf(3), 0.0}}));
    for (int i = 0; i < 3; ++i)
        tick();
    const uint32_t quietLives = Kestrin::CDamageModel::livesChanged();
    Kestrin::SDebris debris;
    ASSERT_TRUE(m_Plane->disconnectPart(1, debris));
    EXPECT_EQ(Kestrin::CDamageModel::livesChanged(), quietLives) << "the part comes off with its life";
    EXPECT_EQ(m_Plane->getNetDamages(), (TShown{{argumentOf(1), 1.0}, {argumentOf(2), 0.0}, {argumentOf(3), 0.0}}));
}
