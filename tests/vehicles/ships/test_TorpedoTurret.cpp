// The torpedo turret: tubes load 0.01 s after the turret, push their
// torpedo out at constant acceleration to the leave speed and release it
// with the carrier's velocity, at least 15 s apart; a tube without a push
// range releases at once; limited ammunition fires once, unlimited
// reloads; a sunk carrier hides its torpedoes; a launch under water sends
// no launch command; the yaw limits; the guns of a ship follow its
// ammunition setting.
#include "tests/vehicles/turrets/TurretTestWorld.h"

#include "vehicles/ships/Ship.h"
#include "vehicles/ships/TorpedoTurret.h"

#include "ballistics/AttachedObject.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>

using namespace SimulationSystem;

namespace
{
// A torpedo as the tube sees it: where and how it was released.
class CTorpedoDouble : public CAttachedObject
{
public:
    CTorpedoDouble(int32_t gid, ISimulationHost* host) : CAttachedObject(gid, 81, host, 45) {}
    int32_t setMotionWithRoll(const double position[3], const float velocity[3], const float direction[3],
                              float roll) override
    {
        released = true;
        std::copy(position, position + 3, releasedAt);
        std::copy(velocity, velocity + 3, releasedVelocity);
        (void)direction;
        releasedRoll = roll;
        return 0;
    }
    bool released = false;
    double releasedAt[3] = {0, 0, 0};
    float releasedVelocity[3] = {0, 0, 0};
    float releasedRoll = 0;
};

class CTorpedoHost : public CTurretHost
{
public:
    CGameObject* createObject(const char* path, int32_t, const SObjectAttr& attributes) override
    {
        created.emplace_back(path);
        auto torpedo = std::make_unique<CTorpedoDouble>(0x5000 + static_cast<int32_t>(torpedoes.size()), this);
        static const char text[] = "object_name = \"Torpedo\"\n";
        CFGREADER* reader = new CFGREADER;
        reader->ParseText(text, std::strlen(text), "torpedo.txt");
        readers.emplace_back(reader);
        if (!torpedo->init(reader, attributes))
            return nullptr;
        add(torpedo.get());
        torpedoes.push_back(std::move(torpedo));
        return torpedoes.back().get();
    }
    bool removeObject(CGameObject* object) override
    {
        objects.erase(object->getGID());
        return true;
    }
    ~CTorpedoHost() override
    {
        for (auto& torpedo : torpedoes)
        {
            if (torpedo->getParent())
                torpedo->getParent()->detachChild(torpedo.get());
            objects.erase(torpedo->getGID());
            torpedo->uninit();
        }
    }
    std::vector<std::string> created;
    std::vector<std::unique_ptr<CFGREADER>> readers;
    std::vector<std::unique_ptr<CTorpedoDouble>> torpedoes;
};

std::string shipText()
{
    std::ifstream in(GAME_TEST_FILE("/ship.txt"));
    std::stringstream text;
    text << "attach 1 { position = 0, 4, 0 }\n" << in.rdbuf();
    return text.str();
}

constexpr const char* kTurret = "attach 20 { }\nattach 21 { }\n"
                                "TorpedoConfig = \"LuaScripts/WorldObjects/Ballistics/torpedo.txt\"\n"
                                "TorpedoHolder 0\n{\n    AttachIdx = 20\n    PushRange = 4, 0, 0\n    ReloadTime = 2\n}\n"
                                "TorpedoHolder 1\n{\n    AttachIdx = 21\n}\n";

// A ship on the open sea carrying a torpedo turret on its site 1.
struct SArmedShip
{
    explicit SArmedShip(const char* turretText = kTurret, bool limited = true)
        : ship(0x3000, 77, &host)
    {
        host.landscape().setFlatMap(0, true);
        host.landscape().setWaterDepth(200);
        const std::string text = shipText();
        reader.ParseText(text.c_str(), text.size(), "ship.txt");
        ship.init(&reader, SObjectAttr{});
        const double at[3] = {0, 0, 0};
        ship.setPosition(at);
        ship.setAmmoLimited(limited ? 1 : 0);
        host.add(&ship);
        turret = std::make_unique<STurret<CVehicleTorpedoTurret>>(host, turretText, &ship);
    }
    ~SArmedShip()
    {
        turret.reset();
        host.objects.erase(ship.getGID());
        ship.uninit();
    }
    void step(int ticks = 1) { turret->step(&ship, ticks); }
    CVehicleTorpedoTurret& t() { return turret->turret; }

    CTorpedoHost host;
    CFGREADER reader;
    CShip ship;
    std::unique_ptr<STurret<CVehicleTorpedoTurret>> turret;
};
} // namespace

TEST(TorpedoTurret, TubesLoadPushOutAtLeaveSpeedAndReleaseFifteenSecondsApart)
{
    SArmedShip rig;
    ASSERT_TRUE(rig.turret->initialised);
    EXPECT_EQ(rig.t().getTube(0).state, STorpedoTube::EMPTY);
    rig.step();
    ASSERT_EQ(rig.host.torpedoes.size(), 2u) << "each tube's torpedo 0.01 s after the turret";
    EXPECT_EQ(rig.host.created[0], "LuaScripts/WorldObjects/Ballistics/torpedo.txt");
    EXPECT_EQ(rig.t().getTube(0).state, STorpedoTube::LOADED);
    EXPECT_EQ(rig.t().getLoadedCount(), 2);
    EXPECT_FLOAT_EQ(commandOf(rig.t(), CMD_TORPEDO_LOADED_NOW), 2);
    EXPECT_EQ(rig.host.torpedoes[0]->getParent(), &rig.t());

    rig.ship.m_Velocity[0] = 3; // the carrier's speed goes with the torpedo
    rig.t().setMainTrigger(1);
    int waited = 1;
    while (rig.t().getTube(0).state == STorpedoTube::LOADED && waited < 1000)
    {
        rig.step();
        ++waited;
    }
    EXPECT_NEAR(waited * 0.02, 15, 0.03) << "the first launch 15 s after the turret came";
    ASSERT_EQ(rig.t().getTube(0).state, STorpedoTube::LAUNCHING);
    int ticks = 0;
    while (!rig.host.torpedoes[0]->released && ticks < 200)
    {
        rig.step();
        ++ticks;
    }
    ASSERT_TRUE(rig.host.torpedoes[0]->released);
    // 4 m at constant acceleration up to 17 m/s: 2 x 4 / 17 s.
    EXPECT_NEAR(ticks * 0.02, 2 * 4 / 17.0, 0.05);
    const float* v = rig.host.torpedoes[0]->releasedVelocity;
    EXPECT_GT(v[0], 17);
    EXPECT_LT(v[0], 17 + 3.5);
    EXPECT_EQ(rig.host.torpedoes[0]->getParent(), nullptr);
    EXPECT_EQ(rig.host.torpedoes[0]->getBodyOwnerId(), rig.ship.getGID()) << "the carrier is its owner";
    EXPECT_EQ(rig.host.torpedoes[0]->getIgnoreCollisionId(), rig.ship.getGID())
        << "it does not meet the ship that launched it";
    EXPECT_EQ(rig.t().getTube(0).state, STorpedoTube::EMPTY);
    EXPECT_GT(rig.ship.getTorpedoLaunchTimeout(), 0) << "held while the tube pushed";

    // The second tube waits 15 s after the first launch.
    rig.step(700);
    EXPECT_FALSE(rig.host.torpedoes[1]->released);
    rig.step(60);
    EXPECT_TRUE(rig.host.torpedoes[1]->released) << "no push range: released on the next step";
    EXPECT_EQ(rig.host.torpedoes.size(), 2u) << "limited ammunition: the tubes stay empty";
}

TEST(TorpedoTurret, UnlimitedTubesReloadAfterTheirTime)
{
    SArmedShip rig(kTurret, false);
    rig.step();
    rig.t().setMainTrigger(1);
    rig.step(800);
    ASSERT_TRUE(rig.host.torpedoes[0]->released);
    rig.step(50);
    EXPECT_EQ(rig.host.torpedoes.size(), 2u);
    rig.step(150); // "ReloadTime" 2 s
    EXPECT_EQ(rig.host.torpedoes.size(), 3u);
    EXPECT_EQ(rig.t().getTube(0).state, STorpedoTube::LOADED);
}

TEST(TorpedoTurret, ASunkCarrierHidesItsTorpedoesAndStepsNoTube)
{
    SArmedShip rig;
    rig.step();
    rig.t().setMainTrigger(1);
    rig.ship.getSections()[0].m_fHealth = 0;
    rig.step(900);
    EXPECT_TRUE(rig.t().getTube(0).hidden);
    EXPECT_FALSE(rig.host.torpedoes[0]->released);
}

TEST(TorpedoTurret, LaunchUnderWaterSendsNoLaunchCommand)
{
    SArmedShip rig;
    rig.step();
    rig.t().setMainTrigger(1);
    rig.step(760);
    ASSERT_EQ(rig.t().getTube(0).state == STorpedoTube::LOADED, false);
    EXPECT_GE(commandOf(rig.t(), CMD_TORPEDO_LAUNCH), 0.5f) << "a turret at the surface is above the water";
    const float first = commandOf(rig.t(), CMD_TORPEDO_LAUNCH);
    // The second launch with the turret 6 m under water.
    for (int i = 0; i < 760 && rig.t().getTube(1).state == STorpedoTube::LOADED; ++i)
    {
        rig.ship.m_Position[1] = -10;
        rig.ship.m_Velocity[1] = 0;
        rig.step();
    }
    ASSERT_NE(rig.t().getTube(1).state, STorpedoTube::LOADED);
    EXPECT_EQ(commandOf(rig.t(), CMD_TORPEDO_LAUNCH), first) << "no launch command under water";
}

TEST(TorpedoTurret, YawLimits)
{
    SArmedShip none;
    ASSERT_EQ(none.t().getYawLimits().size(), 1u);
    EXPECT_EQ(none.t().nearestYawLimit(90), 0);
    const std::string text = std::string(kTurret) + "TotalYawLimits = 2\nYawLimits0 = 30, 60\nYawLimits1 = 200, 250\n";
    SArmedShip two(text.c_str());
    EXPECT_EQ(two.t().nearestYawLimit(45), 45);
    EXPECT_EQ(two.t().nearestYawLimit(70), 60);
    EXPECT_EQ(two.t().nearestYawLimit(190), 200);
    EXPECT_EQ(two.t().nearestYawLimit(359), 30);
}

// The turret with its line-of-fire switch in view.
class CTorpedoTurretProbe : public CVehicleTorpedoTurret
{
public:
    using CVehicleTorpedoTurret::CVehicleTorpedoTurret;
    using CVehicleTurret::m_bLineOfFireCheck;
};

TEST(TorpedoTurret, TheShipSwitchesItsTurretsLineOfFireCheckOn)
{
    CTorpedoHost host;
    host.landscape().setFlatMap(0, true);
    const std::string text = shipText();
    CFGREADER reader;
    reader.ParseText(text.c_str(), text.size(), "ship.txt");
    CShip ship(0x3000, 77, &host);
    ship.init(&reader, SObjectAttr{});
    host.add(&ship);
    {
        STurret<CTorpedoTurretProbe> turret(host, kTurret, &ship);
        turret.turret.m_bLineOfFireCheck = false;
        turret.step(&ship);
        EXPECT_TRUE(turret.turret.m_bLineOfFireCheck) << "on with the ship's first section step";
    }
    host.objects.erase(ship.getGID());
    ship.uninit();
}

TEST(TorpedoTurret, RocketVariablesOfTheCarrierNameTheTubes)
{
    // Two "rocket" variables on the carrier: they replace tubes 0 and 1
    // with tubes of no attach site, loaded, and the tube step ends there.
    CTorpedoHost host;
    host.landscape().setFlatMap(0, true);
    const std::string text = "rocket = \"tube_l\", 2, 1, 3\nrocket = \"tube_r\", 2, 1, -3\n" + shipText();
    CFGREADER reader;
    reader.ParseText(text.c_str(), text.size(), "ship.txt");
    CShip ship(0x3000, 77, &host);
    ship.init(&reader, SObjectAttr{});
    host.add(&ship);
    {
        STurret<CVehicleTorpedoTurret> turret(host, kTurret, &ship);
        turret.step(&ship, 2);
        EXPECT_EQ(turret.turret.getTubeCount(), 2);
        EXPECT_EQ(turret.turret.getTube(0).partName, "tube_l");
        EXPECT_EQ(turret.turret.getTube(0).attachSite, 0);
        EXPECT_FLOAT_EQ(turret.turret.getTube(1).offset[2], -3);
        EXPECT_TRUE(host.torpedoes.empty()) << "no configured tube is stepped";
    }
    host.objects.erase(ship.getGID());
    ship.uninit();
}

TEST(TorpedoTurret, AShipsGunsReadTheShipsAmmunitionSetting)
{
    // A gun turret beside the torpedo tubes: the ship's own setting decides
    // whether its rounds run out.
    const char* gun = "NumBulletsInQueue = 3\nBulletRechargeTime = 0.1\nQueueRechargeTime = 0.5\n"
                      "bullet\n{\n    BulletsCount = 2\n    StartBulletSpeed = 500\n    BulletScript = \"b_main.txt\"\n}\n";
    for (const bool limited : {true, false})
    {
        CTorpedoHost host;
        host.landscape().setFlatMap(0, true);
        host.landscape().setWaterDepth(200);
        const std::string text = shipText();
        CFGREADER reader;
        reader.ParseText(text.c_str(), text.size(), "ship.txt");
        CShip ship(0x3000, 77, &host);
        ship.init(&reader, SObjectAttr{});
        ship.setAmmoLimited(limited ? 1 : 0);
        host.add(&ship);
        {
            STurret<CVehicleTurret> turret(host, gun, &ship, true, 0x4000);
            ASSERT_TRUE(turret.initialised);
            turret.turret.setMainTrigger(1);
            turret.step(&ship, 500);
            EXPECT_GT(host.bullets.size(), 0u);
            if (limited)
            {
                EXPECT_EQ(host.bullets.size(), 2u) << "the two rounds, then silence";
                EXPECT_EQ(turret.turret.getMainBulletKinds()[0].roundsLeft, 0);
            }
            else
            {
                EXPECT_GE(host.bullets.size(), 9u) << "bursts for as long as the trigger is held";
                EXPECT_EQ(turret.turret.getMainBulletKinds()[0].roundsLeft, 2) << "the stock untouched";
            }
        }
        host.objects.erase(ship.getGID());
        ship.uninit();
    }
}
