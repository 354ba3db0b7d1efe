// The shipped anti-aircraft mount in the trainers' mission: its machine gun
// is the physics engine's gun, fed from the engine's belts, and a pulled
// trigger sends real batched bullets of the turret's rounds.
#include "MissionCraft.h"
#include "WorldDoubles.h"

#include "simulation/TurretGunModel.h"

#include "turrets/Turret.h"
#include "turrets/TurretAimSolver.h"
#include "turrets/TurretController.h"
#include "turrets/TurretsMachineGun.h"

#include "ballistics/BatchBallistics.h"
#include "ballistics/BatchFactory.h"

#include "world/StaticBlock.h"

#include "aircraft/Plane.h"
#include "characters/BotBody.h"
#include "platform/physics/Aeroplane.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cmath>

using namespace SimulationSystem;

namespace
{
constexpr const char* kMount = "LuaScripts/WorldObjects/Turrets/aa_mg_7_92.txt";
constexpr const char* kRound = "LuaScripts/WorldObjects/Bullets/b_7_92.txt";

// The model a gun block naming the mount's machine gun type makes.
std::unique_ptr<ITurretGunModel> makeMachineGunModel(ISimulationHost* host)
{
    CFGREADER block;
    const std::string text = "GunType = \"LuaScripts/WorldObjects/Guns/mg_7_92.txt\"\n";
    block.ParseText(text.c_str(), text.size(), "gun.txt");
    return makeTurretGunModel(host, &block);
}
} // namespace

TEST_F(WorldCreationTest, TheMountsEngineGunFiresRealBulletsFromItsBelt)
{
    auto* hangar = openTrainersHangar();
    ASSERT_NE(hangar, nullptr);
    auto* turret = dynamic_cast<CTurret*>(thread.createObject(kMount));
    ASSERT_NE(turret, nullptr);
    turret->setParent(hangar);
    ASSERT_EQ(turret->getGunCount(), 1);
    auto* gun = dynamic_cast<CTurretsMachineGun*>(turret->getGun(0));
    ASSERT_NE(gun, nullptr);
    auto* model = dynamic_cast<CTurretKestrinGunModel*>(gun->getGunModel());
    ASSERT_NE(model, nullptr) << "the gun type file is read into the engine's gun";
    EXPECT_STREQ(model->getModelName(), "MG 7.92");
    EXPECT_DOUBLE_EQ(model->getClaimedRateOfFire(), 1100);
    EXPECT_FLOAT_EQ(model->getBulletSpeed(kRound), 760);

    // The set's belt: 250 rounds and three reserve magazines behind their
    // boundaries, the first magazine in the gun.
    turret->selectAmmunitionSet(0);
    ITurretAmmunitionBelt* belt = model->getLoadedBelt();
    ASSERT_NE(belt, nullptr);
    EXPECT_EQ(belt->getNumberOfElements(), 250 + 3 * 251);
    EXPECT_EQ(belt->getRoundsLeft(), 1000);
    EXPECT_EQ(belt->getMagazinesLeft(), 4);
    EXPECT_EQ(model->getCartridgesInCurrentMagazine(), 250);

    // Without a gunner the guns stop once; then the trigger is held for a
    // second and the rounds fly a second more.
    thread.simulateStep(0.02f);
    turret->setMachineGunTriggers(true);
    auto* factory = dynamic_cast<CBatchFactory*>(thread.getBatchFactory());
    ASSERT_NE(factory, nullptr);
    int32_t seen = 0;
    float fastest = 0;
    for (int tick = 0; tick < 100; ++tick)
    {
        if (tick == 50)
            turret->setMachineGunTriggers(false);
        thread.simulateStep(0.02f);
        CBatchHandler* bullets = factory->getHandlerByName(kRound);
        for (int32_t i = 0; tick == 50 && bullets && i < bullets->getItemCount(); ++i)
        {
            const auto* bullet = reinterpret_cast<const SBatchBullet*>(bullets->getItemAddress(i, 0));
            ++seen;
            EXPECT_EQ(bullet->m_iShooterId, turret->getGID());
            const float* v = bullet->m_Velocity;
            fastest = std::max(fastest, std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]));
        }
    }
    const int32_t fired = 1000 - belt->getRoundsLeft();
    // 1100 rounds a minute for a second, give or take the trigger's travel.
    EXPECT_GE(fired, 15);
    EXPECT_LE(fired, 19);
    // Every copy spawns its rounds from the fire command at the firing
    // period, not from the gun's own count.
    EXPECT_GE(seen, fired - 3);
    EXPECT_LE(seen, fired + 1);
    EXPECT_GT(fastest, 700) << "the newest round leaves at about the round's muzzle speed";
    EXPECT_LE(fastest, 760);
    EXPECT_GT(model->getBarrelTemperature(), 288.15) << "the barrel warmed";
    EXPECT_EQ(model->getCartridgesInCurrentMagazine(), 250 - fired);
    turret->clearParent();
}

TEST_F(WorldCreationTest, TheMountsEngineGunChangesMagazinesAndStopsWhenDestroyed)
{
    ASSERT_NE(open("Missions/Trainers.mission"), nullptr);
    std::unique_ptr<ITurretGunModel> model = makeMachineGunModel(&thread);
    ASSERT_NE(model, nullptr);
    CFGREADER none;
    EXPECT_EQ(makeTurretGunModel(&thread, &none), nullptr) << "a block without a gun type makes no model";

    // Two magazines of three rounds.
    std::unique_ptr<ITurretAmmunitionBelt> belt = model->createBelt(7.92, 1, 3, 0);
    ASSERT_NE(belt, nullptr);
    ASSERT_EQ(belt->getNumberOfElements(), 7);
    model->loadAmmunitionBelt(belt.get(), 0);
    ASSERT_EQ(model->getLoadedBelt(), belt.get());
    auto fire = [&](int steps) {
        int32_t released = 0;
        for (int i = 0; i < steps; ++i)
        {
            model->simulation(0.02);
            released += model->getReleasedBullets();
        }
        return released;
    };
    model->setTriggerMoveTimeCommand(0.1);
    EXPECT_EQ(fire(50), 3);
    EXPECT_TRUE(model->needReload());
    EXPECT_TRUE(model->canReload());
    EXPECT_EQ(belt->getMagazinesLeft(), 1);
    model->unLoadCommand();
    EXPECT_TRUE(model->isReLoading());
    EXPECT_EQ(fire(200), 3) << "the next magazine comes up and fires";
    EXPECT_FALSE(model->canReload());

    // A destroyed gun keeps its rounds; repaired, it fires again.
    std::unique_ptr<ITurretAmmunitionBelt> fresh = model->createBelt(7.92, 0, 5, 0);
    model->unLoadAmmunitionBelt();
    model->loadAmmunitionBelt(fresh.get(), 0);
    model->applyDamage(1);
    EXPECT_FLOAT_EQ(model->getLife(), 0);
    EXPECT_EQ(fire(50), 0);
    model->repair(1);
    EXPECT_EQ(fire(50), 5);
    // A belt the model did not build does not feed it.
    struct SForeign : ITurretAmmunitionBelt
    {
        int32_t getRoundsLeft() const override { return 1; }
        int32_t getNumberOfElements() const override { return 1; }
        uint8_t getCartridgeStatus(int32_t) const override { return TURRET_CARTRIDGE_LIVE; }
        void clearElement(int32_t) override {}
        int32_t getMagazineCount() const override { return 1; }
        int32_t getCartridgesPerMagazine() const override { return 1; }
        int32_t getMagazinesLeft() const override { return 1; }
    } foreign;
    model->unLoadAmmunitionBelt();
    model->loadAmmunitionBelt(&foreign, 0);
    EXPECT_EQ(model->getLoadedBelt(), nullptr);
}

TEST_F(WorldCreationTest, TheEngineGunAnswersAtRestAsItsOwnQuestionsDo)
{
    ASSERT_NE(open("Missions/Trainers.mission"), nullptr);
    std::unique_ptr<ITurretGunModel> model = makeMachineGunModel(&thread);
    ASSERT_NE(model, nullptr);
    std::unique_ptr<ITurretAmmunitionBelt> belt = model->createBelt(7.92, 1, 3, 0);
    ASSERT_NE(belt, nullptr);
    model->loadAmmunitionBelt(belt.get(), 0);
    // Through a burst, the trigger let go, a reload and a cocking the
    // model's one answer is the base's answer from its twelve questions.
    int32_t atRest = 0, busy = 0, mismatches = 0;
    auto run = [&](int steps) {
        for (int i = 0; i < steps; ++i)
        {
            model->simulation(0.02);
            const bool answer = model->isAtRest();
            mismatches += answer != model->ITurretGunModel::isAtRest() ? 1 : 0;
            (answer ? atRest : busy) += 1;
        }
    };
    run(5);
    model->setTriggerMoveTimeCommand(0.1);
    run(50);
    model->setTriggerMoveTimeCommand(-0.1);
    run(20);
    model->unLoadCommand();
    run(200);
    model->setCockingTimeCommand(0.05);
    run(100);
    EXPECT_EQ(mismatches, 0);
    EXPECT_GT(atRest, 0) << "the gun lay at rest somewhere";
    EXPECT_GT(busy, 0) << "and was busy somewhere";
}

namespace
{
// The turret AI's part in this test: the gunner lays on the aircraft each
// step and fires while the gun lies on it (within a degree) and the
// aircraft is within reach.
class CTestGunnerAI : public CTurretController
{
public:
    CTestGunnerAI(int32_t gid, ISimulationHost* host) : CTurretController(gid, host, 0) {}
    void createInputs() override {}
    void control(float dt) override
    {
        CTurretController::control(dt);
        CTurretAimSolver* solver = getAimSolver();
        if (!solver)
            return;
        solver->setTarget(target, velocity, GOT_PLANE);
        solver->update(dt);
        const double* m = getTurret()->getWorldTransform();
        const double d = std::hypot(target[0] - m[12], target[1] - m[13], target[2] - m[14]);
        double pitch = 1, yaw = 1;
        onTarget = solver->getCurrentAim(&pitch, &yaw) && std::fabs(pitch) < kOnTarget && std::fabs(yaw) < kOnTarget;
        firing = onTarget && d < reach;
        getTurret()->setMachineGunTriggers(firing);
    }
    static constexpr double kOnTarget = 0.017453292;
    double target[3] = {0, 0, 0};
    float velocity[3] = {0, 0, 0};
    double reach = 600;
    bool onTarget = false;
    bool firing = false;
};

} // namespace

TEST_F(WorldCreationTest, TheAntiAircraftMountLaysOnAndFiresAtAnAircraftFlyingPast)
{
    auto* hangar = openTrainersHangar();
    ASSERT_NE(hangar, nullptr);
    mission->startSinglePlayerCraft();
    CPlane* pipit = findPlane(thread, "Pipit");
    ASSERT_NE(pipit, nullptr);
    Kestrin::CAeroplane* aeroplane = pipit->getAeroplane();
    ASSERT_NE(aeroplane, nullptr);

    // The mount on the field, its gunner an AI.
    auto* turret = dynamic_cast<CTurret*>(thread.createObject(kMount));
    ASSERT_NE(turret, nullptr);
    turret->setParent(hangar);
    turret->selectAmmunitionSet(0);
    CBotBody gunner(0x7ff00, 5u, &thread, GOT_BOT);
    CTestGunnerAI ai(0x7ff01, &thread);
    CFGREADER aiConfig;
    const std::string text = "artificial = 1\ncontrolledtype = GOT_VEHICLE_TURRET\n";
    aiConfig.ParseText(text.c_str(), text.size(), "gunner.txt");
    ai.init(&aiConfig, SObjectAttr{});
    gunner.addController(&ai);
    ASSERT_TRUE(turret->attachChild(&gunner, 0));
    ASSERT_EQ(ai.getTurret(), turret);
    ITurretAmmunitionBelt* belt = turret->getGun(0)->getGunModel()->getLoadedBelt();
    ASSERT_NE(belt, nullptr);

    // The trainer comes in level at 150 m from the east at 150 m/s, to pass
    // 150 m north of the mount; its pilot holds the controls still and it
    // flies on its own, and the gunner reads where its body is.
    const double* mount = turret->getWorldTransform();
    const double start[3] = {mount[12] + 500, 150, mount[14] - 150};
    const float speed = 150;
    aeroplane->setInTheFlight(start, 3.14159265358979, speed);
    int onTarget = 0, firing = 0, firstOnTarget = -1;
    double closest = 1e9;
    for (int tick = 0; tick < 200; ++tick)
    {
        const double* at = pipit->getPosition();
        const float* velocity = pipit->getVelocity();
        for (int i = 0; i < 3; ++i)
        {
            ai.target[i] = at[i];
            ai.velocity[i] = velocity[i];
        }
        closest = std::min(closest, std::hypot(at[0] - mount[12], at[1] - mount[13], at[2] - mount[14]));
        ai.control(0.02f);
        thread.simulateStep(0.02f);
        onTarget += ai.onTarget;
        firing += ai.firing;
        if (ai.onTarget && firstOnTarget < 0)
            firstOnTarget = tick;
    }
    const int32_t fired = 1000 - belt->getRoundsLeft();
    EXPECT_LT(pipit->getPosition()[0], start[0] - 400) << "the trainer flew past by itself";
    EXPECT_LT(closest, 300);
    EXPECT_GE(firstOnTarget, 0) << "the gun came onto the aircraft";
    EXPECT_LT(firstOnTarget, 50);
    EXPECT_GT(onTarget, 120) << "and followed it past";
    EXPECT_GT(firing, 100);
    // 1100 rounds a minute while firing.
    EXPECT_GT(fired, firing * 0.02 * 1100 / 60 * 0.8);
    turret->detachChild(&gunner);
    gunner.removeController(&ai);
    turret->clearParent();
}
