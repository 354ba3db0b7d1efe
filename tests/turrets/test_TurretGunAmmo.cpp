#include "TurretGunDoubles.h"

#include <gtest/gtest.h>

using namespace SimulationSystem;

namespace
{
// One gun with the sets given as top-level blocks and listed by
// "ammunition0".
std::string gunTurret(const std::string& sets, const std::string& list, const std::string& gun = "")
{
    return "TurretsPos { }\nTurretsGun { " + gun + " }\n" + sets + "ammunition0 { gunammunition0 = " + list + " }\n";
}

CFakeBelt& belt(ITurretAmmunitionBelt* b)
{
    return *static_cast<CFakeBelt*>(b);
}
} // namespace

TEST(TurretGunAmmo, SetsAreReadWithTheirDefaultsAndShellTypes)
{
    SGunTurret t(gunTurret("gunammunition0 { RoundsInMagazine = 40; bulletconfig = a.txt; bulletconfig = b.txt }\n"
                           "gunammunition1 { MaxRoundsInMagazine = 70; ReservedMagazines = 2; "
                           "AmountRoundsWithOneTracer = 3 }\n",
                           "0, 1"));
    t.host.addConfig("a.txt", "Gage = 7.62\nshellType = 4\n");
    t.host.addConfig("b.txt", "Gage = 7.62\nshellType = 5\n");
    ASSERT_TRUE(t->selectAmmunitionSet(0));
    const auto& sets = t.gun(0).getSets();
    ASSERT_EQ(sets.size(), 2u);
    EXPECT_EQ(sets[0].m_iRoundsPerMagazine, 40);
    EXPECT_EQ(sets[0].m_iMaxRoundsPerMagazine, 40); // absent: the rounds per magazine
    EXPECT_EQ(sets[0].m_BulletConfigs, (std::vector<std::string>{"a.txt", "b.txt"}));
    EXPECT_EQ(sets[0].m_iShellType, 5); // the last configuration read wins
    EXPECT_EQ(sets[0].m_ParallaxConfigs, (std::vector<std::string>{""}));
    EXPECT_EQ(sets[1].m_iRoundsPerMagazine, 100);
    EXPECT_EQ(sets[1].m_iMaxRoundsPerMagazine, 70);
    EXPECT_EQ(sets[1].m_iReserveMagazines, 2);
    EXPECT_EQ(sets[1].m_iRoundsPerTracer, 3);
    EXPECT_EQ(sets[1].m_iShellType, 1);
    EXPECT_EQ(sets[1].m_fGunSightTypeArgValue, -1.0f);
    EXPECT_EQ(t.gun(0).getAmmunitionSetCount(), 2);
    EXPECT_EQ(t.gun(0).getBulletConfig(0), "a.txt");
    EXPECT_EQ(t.gun(0).getBulletConfig(1), "");
    EXPECT_EQ(t.gun(0).getShellType(-1), 5);
    EXPECT_EQ(t.gun(0).getShellType(7), 0);
    // The limited belt of set 0 is loaded at its start.
    EXPECT_EQ(t.model(0).loaded, t.gun(0).getLimitedBelt(0));
    EXPECT_EQ(t.gun(0).getMagazineCapacity(), 40);
}

TEST(TurretGunAmmo, ATurretComesOutOfItsConfigurationWithSetZeroLoaded)
{
    // Nobody selects a set: the configured turret has loaded set 0 into its
    // guns itself, and its gun can fire (a gunner who searches at once finds
    // ammunition in his group). Without "ammunition0" the guns stay empty.
    SGunTurret loaded(gunTurret("gunammunition0 { RoundsInMagazine = 40 }\ngunammunition1 { RoundsInMagazine = 70 }\n",
                                "0"));
    ASSERT_TRUE(loaded.ok);
    ASSERT_EQ(loaded.gun(0).getAmmunitionSetCount(), 1);
    EXPECT_EQ(loaded.gun(0).getMagazineCapacity(), 40);
    EXPECT_EQ(loaded.model(0).loaded, loaded.gun(0).getLimitedBelt(0));
    EXPECT_TRUE(loaded->groupHasAmmo(-1, true));

    SGunTurret empty("TurretsPos { }\nTurretsGun { }\ngunammunition0 { RoundsInMagazine = 40 }\n");
    ASSERT_TRUE(empty.ok);
    EXPECT_EQ(empty.gun(0).getAmmunitionSetCount(), 0);
    EXPECT_FALSE(empty->groupHasAmmo(-1, true));
}

TEST(TurretGunAmmo, ConfigurationsOfOneSetMustAgreeOnTheCalibre)
{
    struct SCase
    {
        const char* second;
        bool belt;
    };
    const SCase cases[] = {{"7.92", false}, {"7.6205", true}, {"7.62", true}};
    for (const SCase& c : cases)
    {
        SGunTurret t(gunTurret("gunammunition0 { bulletconfig = a.txt; bulletconfig = b.txt; "
                               "bulletconfig = missing.txt }\n",
                               "0"));
        t.host.addConfig("a.txt", "Gage = 7.62\n");
        t.host.addConfig("b.txt", std::string("Gage = ") + c.second + "\n");
        t->selectAmmunitionSet(0);
        EXPECT_EQ(t.gun(0).getLimitedBelt(0) != nullptr, c.belt) << c.second;
        EXPECT_EQ(t.gun(0).getUnlimitedBelt(0) != nullptr, c.belt) << c.second;
        if (c.belt)
            EXPECT_NEAR(belt(t.gun(0).getLimitedBelt(0)).m_dGage, 7.62, 1e-5);
        // A set without belts can be chosen; reloading does nothing for it.
        t.gun(0).reload();
        EXPECT_EQ(t.gun(0).getAmmunitionSetCount(), 1);
    }
}

TEST(TurretGunAmmo, ChoosingAndCyclingSets)
{
    SGunTurret t(gunTurret("gunammunition0 { }\ngunammunition1 { }\ngunammunition2 { }\n", "0, 1, 2"));
    t->selectAmmunitionSet(0);
    CTurretsMachineGun& gun = t.gun(0);
    EXPECT_EQ(machineGunOf(t->getGun(0)), &gun) << "the machine gun tells its kind";
    EXPECT_EQ(machineGunOf(nullptr), nullptr);
    struct SCase
    {
        int32_t asked;
        int32_t chosen;
    };
    for (const SCase c : {SCase{2, 2}, SCase{-3, 0}, SCase{1, 1}, SCase{3, 0}})
    {
        gun.setAmmunitionSet(1);
        gun.setAmmunitionSet(c.asked);
        EXPECT_EQ(gun.getCurrentAmmunitionSet(), c.chosen) << c.asked;
        EXPECT_EQ(t.model(0).loaded, gun.getLimitedBelt(c.chosen)) << c.asked;
    }
    gun.setAmmunitionSet(2);
    gun.nextAmmunitionSet();
    EXPECT_EQ(gun.getCurrentAmmunitionSet(), 0);

    SGunTurret single(gunTurret("gunammunition0 { }\n", "0"));
    single->selectAmmunitionSet(0);
    const size_t loads = single.model(0).loads.size();
    single.gun(0).nextAmmunitionSet();
    EXPECT_EQ(single.gun(0).getCurrentAmmunitionSet(), 0);
    EXPECT_EQ(single.model(0).loads.size(), loads);
}

TEST(TurretGunAmmo, RoundCountsKeepAReserveWithoutTheFullFlag)
{
    SGunTurret t(gunTurret("gunammunition0 { RoundsInMagazine = 100 }\n", "0"));
    t->selectAmmunitionSet(0);
    CTurretsMachineGun& gun = t.gun(0);
    struct SCase
    {
        int32_t left;
        int32_t full;
        int32_t kept;
    };
    for (const SCase c : {SCase{50, 50, 30}, SCase{15, 15, 0}, SCase{0, 0, 0}})
    {
        belt(gun.getLimitedBelt(0)) = CFakeBelt(0, 0, 100);
        belt(gun.getLimitedBelt(0)).spend(100 - c.left);
        EXPECT_EQ(gun.getRounds(true, 0), c.full);
        EXPECT_EQ(gun.getRounds(false, -1), c.kept);
        EXPECT_EQ(gun.hasRoundsBeyond(20), c.full > 20);
    }
    EXPECT_EQ(gun.getRounds(true, 1), 0); // outside the sets
    EXPECT_EQ(gun.getRoundsFired(0), 100);
    EXPECT_EQ(gun.getRoundsFired(3), -1);
    gun.setLimitAmmo(false);
    for (int32_t n : {0, 1000, 1 << 30})
        EXPECT_TRUE(gun.hasRoundsBeyond(n));
}

TEST(TurretGunAmmo, UnlimitedAndBackResumesTheLimitedBeltWhereItWas)
{
    SGunTurret t(gunTurret("gunammunition0 { RoundsInMagazine = 100 }\n", "0"));
    t->selectAmmunitionSet(0);
    CTurretsMachineGun& gun = t.gun(0);
    CFakeGunModel& model = t.model(0);
    belt(gun.getLimitedBelt(0)).spend(37);
    model.position = 37;
    gun.setLimitAmmo(false);
    EXPECT_FALSE(gun.isLimitAmmo());
    EXPECT_EQ(model.loaded, gun.getUnlimitedBelt(0));
    EXPECT_EQ(model.position, 37);
    EXPECT_EQ(gun.getUnlimitedBelt(0)->getRoundsLeft(), 100 - 36); // elements 1 to 36 cleared
    model.position = 80;
    gun.setLimitAmmo(true);
    EXPECT_EQ(model.loaded, gun.getLimitedBelt(0));
    EXPECT_EQ(model.position, 37);
    gun.setLimitAmmo(true); // unchanged: nothing happens
    EXPECT_EQ(model.position, 37);

    // An endless belt that ran dry is made anew on reload.
    gun.setLimitAmmo(false);
    ITurretAmmunitionBelt* old = gun.getUnlimitedBelt(0);
    belt(old).spend(1000);
    const int32_t made = model.beltsMade;
    gun.reload();
    EXPECT_EQ(model.beltsMade, made + 1);
    EXPECT_EQ(model.loaded, gun.getUnlimitedBelt(0));
    EXPECT_EQ(gun.getUnlimitedBelt(0)->getRoundsLeft(), 100);
}

TEST(TurretGunAmmo, ABeltOfReserveMagazinesIsTakenUpWhereItsNextRoundLies)
{
    // Set 1 is a 10 + 8 x 10 belt: 98 elements, a boundary after every ten
    // rounds. Switching to it loads it at its first live round, so a fresh
    // belt starts with a full first magazine and the boundaries ahead of
    // the gun count as nothing used; saved and restored it keeps its rounds.
    struct SCase
    {
        int32_t spent;
        int32_t position;
    };
    const SCase cases[] = {{0, 0}, {5, 5}, {10, 11}, {15, 16}, {90, 98}};
    for (const SCase c : cases)
    {
        SGunTurret t(gunTurret("gunammunition0 { RoundsInMagazine = 40 }\n"
                               "gunammunition1 { RoundsInMagazine = 10; ReservedMagazines = 8 }\n",
                               "0, 1"));
        ASSERT_TRUE(t->selectAmmunitionSet(0));
        CTurretsMachineGun& gun = t.gun(0);
        ITurretAmmunitionBelt* reserve = gun.getLimitedBelt(1);
        ASSERT_EQ(reserve->getNumberOfElements(), 98);
        belt(reserve).spend(c.spent);
        gun.setAmmunitionSet(1);
        EXPECT_EQ(gun.getRoundsFired(1), c.position) << c.spent;
        if (c.spent == 90)
        {
            EXPECT_NE(t.model(0).loaded, reserve) << "an empty belt is not loaded";
            continue;
        }
        EXPECT_EQ(t.model(0).loaded, reserve) << c.spent;
        EXPECT_EQ(t.model(0).position, c.position) << c.spent;
        // The saved fill (elements left of the belt) restores the same rounds.
        const float fill = 1.0f - static_cast<float>(gun.getRoundsFired(1)) / reserve->getNumberOfElements();
        SGunTurret other(gunTurret("gunammunition0 { RoundsInMagazine = 10; ReservedMagazines = 8 }\n", "0"));
        ASSERT_TRUE(other->selectAmmunitionSet(0));
        other.gun(0).setBeltFill(fill, 0);
        EXPECT_EQ(other.gun(0).getRounds(true, 0), 90 - c.spent) << c.spent;
        EXPECT_EQ(other.model(0).position, c.position) << c.spent;
    }
}

TEST(TurretGunAmmo, BeltFill)
{
    SGunTurret t(gunTurret("gunammunition0 { RoundsInMagazine = 99 }\n", "0"));
    t->selectAmmunitionSet(0);
    CTurretsMachineGun& gun = t.gun(0);
    belt(gun.getLimitedBelt(0)).spend(10);
    gun.setBeltFill(1.0f, 0); // a fuller fill than the belt holds changes nothing
    EXPECT_EQ(gun.getRounds(true, 0), 89);
    EXPECT_EQ(t.model(0).position, 10);
    gun.setBeltFill(0.5f, 0); // (99 + 1) x 0.5 used
    EXPECT_EQ(gun.getRounds(true, 0), 49);
    EXPECT_EQ(t.model(0).position, 50);
    gun.setBeltFill(-2.0f, 0);
    EXPECT_EQ(gun.getRounds(true, 0), 0);
    gun.setBeltFill(0.5f, 4); // outside the sets
}

TEST(TurretGunAmmo, TurretSetsGiveGunsWithoutABlockAnEmptyList)
{
    SGunTurret t("TurretsPos { }\nTurretsGun { }\nTurretsGun { }\ngunammunition0 { }\ngunammunition1 { }\n"
                 "ammunition0 { gunammunition0 = 0, 1, 9 }\n");
    EXPECT_FALSE(t->selectAmmunitionSet(1));
    ASSERT_TRUE(t->selectAmmunitionSet(0));
    EXPECT_EQ(t.gun(0).getAmmunitionSetCount(), 2); // block 9 is missing and skipped
    EXPECT_EQ(t.gun(1).getAmmunitionSetCount(), 0);
}

TEST(TurretGunAmmo, TheFiringPeriodComesFromTheClaimedRateOrTheShotPeriod)
{
    struct SCase
    {
        const char* keys;
        float period;
        int rounds; // in ten steps
    };
    // Below 1 round a minute the shot animation period is the firing
    // period; with neither the gun has no period and never cycles.
    const SCase cases[] = {
        {"TestRate = 600", 0.1f, 2},
        {"TestRate = 0.5; TestShotPeriod = 0.5", 0.5f, 1},
        {"TestRate = 0.5; TestShotPeriod = 0.05", 0.05f, 4},
        {"TestRate = 0.5; TestShotPeriod = 0", 0.0f, 0},
        {"TestRate = 0; TestShotPeriod = 0", 0.0f, 0},
    };
    for (const SCase& c : cases)
    {
        SGunTurret t(gunTurret("gunammunition0 { bulletconfig = a.txt }\n", "0", c.keys));
        EXPECT_NEAR(t.gun(0).getFiringPeriod(), c.period, 1e-4) << c.keys;
        t->selectAmmunitionSet(0);
        STestCarrier carrier(&t.host, GOT_VEHICLE);
        t.gun(0).setCarrier(&carrier.body);
        t->setCommand(CMD_TURRET_GUN_FIRE, 0.35f, kGunFireCommandFlags);
        int rounds = 0;
        for (int i = 0; i < 10; ++i)
        {
            t.gun(0).updateFireCycle(0.02f);
            rounds += t.gun(0).takeFiredEvent();
        }
        EXPECT_EQ(rounds, c.rounds) << c.keys;
    }
}

TEST(TurretGunAmmo, ReArmingUsesTheStoredRate)
{
    // Without "ReArmTime" the turret keeps 1/60 per second; maintenance
    // code 1 gives level 1, so a gun is re-armed after 60 seconds.
    SGunTurret t(gunTurret("gunammunition0 { RoundsInMagazine = 100 }\n", "0"));
    t->selectAmmunitionSet(0);
    belt(t.gun(0).getLimitedBelt(0)).spend(50);
    t->setMaintenanceState(0x100);
    int steps = 0;
    while (t.gun(0).getRounds(true, 0) < 100 && steps < 5000)
    {
        t->autoRearm(0.02f);
        ++steps;
        if (steps == 10)
            EXPECT_TRUE(t->isRearming());
    }
    EXPECT_NEAR(steps, 3000, 2);
    EXPECT_FALSE(t->isRearming());
    t->setMaintenanceState(0);
    belt(t.gun(0).getLimitedBelt(0)).spend(50);
    t->autoRearm(1000.0f);
    EXPECT_EQ(t.gun(0).getRounds(true, 0), 50);
}
