/*
 * Exercises what a turret exchanges with its copies and with the rest of the simulation: fire and
 * sound commands, saved-state bytes, messages, argument lists and the render state it gives as a
 * child. A typical test builds a turret from a short config text, sets joints, seats or commands
 * directly, runs one step or handler, and reads the result back from the command values or the
 * turret. Where a turret has to act on received commands, setNetReplica() comes before the step.
 * In the sound tests 0.75 stands for running and 0.5 for quiet. Each test makes its own turrets,
 * so no state passes between tests.
 */
#include "TurretGunDoubles.h"

#include "turrets/TurretRiffle.h"

#include "characters/BotBody.h"

#include "objects/BodyReplication.h"

#include "platform/common/MemStream.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace SimulationSystem;

namespace
{
// Copies the stream's GetSize() bytes into a vector, so that a whole record is compared in one
// expectation, its length included.
std::vector<uint8_t> bytesOf(CMemStream& stream)
{
    return {stream.GetDataPointer(), stream.GetDataPointer() + stream.GetSize()};
}

// One gun with two sets of 100-round belts.
const char* kTwoSets = "TurretsPos { }\nTurretsGun { }\n"
                       "gunammunition0 { RoundsInMagazine = 100 }\ngunammunition1 { RoundsInMagazine = 100 }\n"
                       "ammunition0 { gunammunition0 = 0, 1 }\n";
} // namespace

// The band holds 0.2 and 0.25 but not 0.35 or 0.5, and only a copy reacts to it. A previous value
// of 0.1 still counts as coming from below, so the rise need not start at zero.
TEST(TurretReplication, ACopyFiresOnceWhenTheFireCommandRisesIntoTheSingleRoundBand)
{
    SGunTurret t("TurretsPos { }\nTurretsGun { }\nTurretsGun { }\n");
    struct SCase
    {
        float previous, value;
        bool copy, fires;
    };
    const SCase cases[] = {
        {0.0f, 0.2f, true, true},   {0.0f, 0.5f, true, false}, {0.0f, 0.35f, true, false},
        {0.1f, 0.25f, true, true},  {0.0f, 0.0f, true, false}, {0.0f, 0.2f, false, false},
    };
    for (const SCase& c : cases)
    {
        // A new turret for each case, because a fire cycle started by one case would still be
        // active when the next one is checked.
        SGunTurret turret("TurretsPos { }\nTurretsGun { }\nTurretsGun { }\n");
        if (c.copy)
            turret->setNetReplica();
        // The gun's index is added to the base command, so + 1 addresses gun 1 and gun 0 has to
        // stay idle.
        turret->onCommandChanged(0, CMD_TURRET_GUN_FIRE + 1, c.value, c.previous);
        EXPECT_EQ(turret.gun(1).isFireCycleActive(), c.fires) << c.previous << " -> " << c.value;
        EXPECT_FALSE(turret.gun(0).isFireCycleActive());
    }
    t->setNetReplica();
    t->onCommandChanged(0, CMD_TURRET_GUN_FIRE + 2, 0.2f, 0.0f); // no gun 2: nothing
}

TEST(TurretReplication, TheSavedStateHoldsDamageBeltFillHealthAndHandGuns)
{
    SGunTurret t(kTwoSets);
    ASSERT_TRUE(t->selectAmmunitionSet(0));
    ASSERT_EQ(t.gun(0).getAmmunitionSetCount(), 2);
    ASSERT_EQ(t.gun(0).getBeltLength(), 100);
    // Spending 25 of 100 rounds leaves 0.75 of the belt. Full is stored as 254, so the byte is
    // 0.75 * 254 = 190.5, rounded to 191.
    static_cast<CFakeBelt*>(t.gun(0).getLimitedBelt(0))->spend(25);
    CMemStream stream;
    const uint16_t length = t->saveState(stream);
    // Crew health (none: 0), gun damage, two sets, 75 % and full, turret
    // health, no hand guns.
    EXPECT_EQ(bytesOf(stream), (std::vector<uint8_t>{0, 0, 2, 191, 254, 250, 0, 0, 0, 0}));
    EXPECT_EQ(length, 10);

    // Loaded into another turret: the fill comes back.
    SGunTurret other(kTwoSets);
    ASSERT_TRUE(other->selectAmmunitionSet(0));
    // Saving left the stream at its end, and loading has to start at the first byte of the record.
    stream.Seek(0);
    other->loadState(stream);
    // One byte cannot hold the fill exactly: 191 / 254 of 100 rounds is about 75.2 left, or 24.8
    // fired, hence the tolerance of one round. The full belt's 254 comes back exactly.
    EXPECT_NEAR(other.gun(0).getRoundsFired(0), 25, 1);
    EXPECT_EQ(other.gun(0).getRoundsFired(1), 0);
}

TEST(TurretReplication, TheRoundsLeftComeFromTheSavedStateOrTheWholeBelts)
{
    SGunTurret t(kTwoSets);
    ASSERT_TRUE(t->selectAmmunitionSet(0));
    EXPECT_EQ(t->readAmmoState(), 200) << "no saved state: every belt whole";
    // Held by reference: what is written here is the turret's own saved state, which
    // readAmmoState() then counts.
    CMemStream& state = t->getSavedState();
    // Same layout as saveState() writes: the third byte is the number of sets, followed by one
    // fill byte for each. 127 / 254 is half a belt, so 50 rounds, and 254 is a whole one, 100.
    const uint8_t saved[] = {250, 0, 2, 127, 254, 250, 0, 0, 0, 0};
    state.Write(saved, 1, sizeof saved);
    EXPECT_EQ(t->readAmmoState(), 50 + 100);
    // A state from elsewhere with a byte above 254 and more sets than the
    // gun has counts no more than the belts.
    state.Close();
    // Claims five sets, each filled to 255, while the gun has two belts of 100. The count has to
    // stop at 200.
    const uint8_t corrupt[] = {250, 0, 5, 255, 255, 255, 255, 255, 250, 0, 0, 0, 0};
    state.Write(corrupt, 1, sizeof corrupt);
    EXPECT_EQ(t->readAmmoState(), 200);
}

TEST(TurretReplication, AMovingSeatSoundsByItsDirection)
{
    SGunTurret t("TurretsPos { SeatArg = 40 }\nTurretsPos { SeatArg = 41 }\nTurretsPos { SeatArg = 42 }\n");
    // Commands 5153 and 5161 belong to this third position, one for each direction of travel,
    // while 5151 belongs to the first.
    STurretPosition& p = *t->getPosition(2);
    p.m_fSeatValue = 0.5f;
    p.m_fSeatRate = -1;
    t->simulateLocal(0.02f);
    EXPECT_FLOAT_EQ(command(*t.turret, 5153), 0.75f);
    EXPECT_FLOAT_EQ(command(*t.turret, 5151), 0.5f) << "the seat at rest is quiet";
    p.m_fSeatRate = 1;
    t->simulateLocal(0.02f);
    EXPECT_FLOAT_EQ(command(*t.turret, 5161), 0.75f);
    // The rate is still 1 here, but the seat has reached the end of its travel. A rate alone must
    // not keep the sound running, so both directions fall back to 0.5.
    p.m_fSeatValue = 1;
    t->simulateLocal(0.02f);
    EXPECT_FLOAT_EQ(command(*t.turret, 5153), 0.5f);
    EXPECT_FLOAT_EQ(command(*t.turret, 5161), 0.5f);
}

TEST(TurretReplication, JointSoundsDriveOnlyTheNumbersWithCommands)
{
    // Sound number 3 has no commands: its joint drives nothing (and no
    // command 5000 appears).
    SGunTurret t("TurretsPos {\n Joint { Axis = 0, 1, 0; SectorAngleMin = -90; SectorAngleMax = 90;"
                 " AngularSpeed = 90 }\n Joint { Axis = 0, 0, 1; SectorAngleMin = -90; SectorAngleMax = 90;"
                 " AngularSpeed = 90; SoundNumber = 3 }\n}\n");
    STurretPosition& p = *t->getCurrentPosition();
    p.m_Joints[0].m_dAngularVelocity = 0.4;
    // Faster than the first joint on purpose: if this joint were counted under sound number 1,
    // command 5391 would read 0.9 instead of 0.4.
    p.m_Joints[1].m_dAngularVelocity = 0.9;
    t->updateJointSounds(true);
    EXPECT_FLOAT_EQ(command(*t.turret, 5390), 0.75f);
    EXPECT_FLOAT_EQ(command(*t.turret, 5391), 0.4f);
    EXPECT_FLOAT_EQ(command(*t.turret, 5392), 1.0f) << "a joint worked only by hand";
    // The helper answers -1 for a command that was never written.
    EXPECT_FLOAT_EQ(command(*t.turret, 5000), -1.0f);
    p.m_Joints[0].m_dAngularVelocity = 0;
    t->updateJointSounds(true);
    EXPECT_FLOAT_EQ(command(*t.turret, 5390), 0.5f);
    EXPECT_FLOAT_EQ(command(*t.turret, 5391), 0.0f);
}

TEST(TurretReplication, JointSoundsTakeTheFastestJointOfEachNumberInTheNumbersOrder)
{
    // Joints by sound number and whether their axis is vertical; the
    // running (0.75 on, 0.5 off), speed and manual commands of numbers 1
    // (5390 ..) and 2 (5393 ..); -1: not written.
    struct SJoint
    {
        int32_t number;
        bool vertical;
        double velocity;
    };
    // The expected values are two groups of three, running, speed and manual, first for number 1
    // and then for number 2. With joints at 0.3 and 0.6 both on number 1, the speed is 0.6 and the
    // second group stays at -1.
    struct SCase
    {
        const char* name;
        std::vector<SJoint> joints;
        bool local;
        float expected[6];
    };
    const SCase cases[] = {
        {"two joints of one number: the faster", {{1, true, 0.3}, {1, false, 0.6}}, true,
         {0.75f, 0.6f, 1.0f, -1, -1, -1}},
        {"number 2 before 1 in the joints", {{2, true, 0.5}, {1, false, 0.0}}, true,
         {0.5f, 0.0f, 1.0f, 0.75f, 0.5f, 1.0f}},
        {"number 0 drives nothing", {{0, true, 1.5}}, true, {-1, -1, -1, -1, -1, -1}},
        {"a crawl below the threshold is still", {{1, true, 0.0005}}, true, {0.5f, 0.0f, 1.0f, -1, -1, -1}},
        {"the speed command stops at 1", {{2, true, 2.0}}, true, {-1, -1, -1, 0.75f, 1.0f, 1.0f}},
        {"a copy: yaw for the vertical axis, pitch for the other", {{1, true, 0.0}, {2, false, 0.0}}, false,
         {0.75f, 0.3f, 1.0f, 0.75f, 0.7f, 1.0f}},
    };
    for (const SCase& c : cases)
    {
        std::string config = "TurretsPos {\n";
        for (const SJoint& joint : c.joints)
            config += std::string(" Joint { Axis = ") + (joint.vertical ? "0, 1, 0" : "0, 0, 1") +
                      "; SectorAngleMin = -90; SectorAngleMax = 90; AngularSpeed = 90; SoundNumber = " +
                      std::to_string(joint.number) + " }\n";
        config += "}\n";
        SGunTurret t(config.c_str());
        STurretPosition& p = *t->getCurrentPosition();
        ASSERT_EQ(p.m_Joints.size(), c.joints.size()) << c.name;
        for (size_t j = 0; j < c.joints.size(); ++j)
            p.m_Joints[j].m_dAngularVelocity = c.joints[j].velocity;
        // With local false the speeds come from the last two arguments, 0.3 for yaw and 0.7 for
        // pitch. The copy case leaves its joints at velocity 0, so the expected sounds cannot come
        // from the joints themselves.
        t->updateJointSounds(c.local, 0, 0.3, 0.7);
        for (int k = 0; k < 6; ++k)
            EXPECT_FLOAT_EQ(command(*t.turret, 5390 + k), c.expected[k]) << c.name << ", command " << 5390 + k;
    }
}

TEST(TurretReplication, TheDestroyMessageStopsTheGunsAndWrecksTheTurret)
{
    SGunTurret t("dgroup body { }\nTurretsPos { }\nTurretsGun { }\ngunammunition0 { }\n"
                 "ammunition0 { gunammunition0 = 0 }\n");
    ASSERT_TRUE(t->selectAmmunitionSet(0));
    // Starts a fire cycle first, so that the message has something to stop.
    t.gun(0).fireOnce();
    ASSERT_GT(t->getHealth(), 0.99f);
    SObjectMessage message;
    message.m_uKind = OBJ_MSG_DESTROY_TURRET;
    t->receiveCustomMessage(0x7000, &message);
    EXPECT_TRUE(t->areGunsShutDown());
    EXPECT_FALSE(t.gun(0).isFireCycleActive());
    EXPECT_LT(t->findByName("body")->getLife(), 0.01f);
    // Another kind leaves it alone.
    SGunTurret whole("dgroup body { }\nTurretsPos { }\n");
    // The same message with only its kind changed, so the kind alone decides whether the turret is
    // wrecked.
    message.m_uKind = 5002;
    whole->receiveCustomMessage(0x7000, &message);
    EXPECT_GT(whole->findByName("body")->getLife(), 0.99f);
}

TEST(TurretReplication, ACopyTakesItsPositionsAndSetsFromTheCommands)
{
    // Both guns get three sets, so that the indices 1 and 2 sent below exist on each of them.
    SGunTurret t("TurretsPos { }\nTurretsPos { }\nTurretsGun { }\nTurretsGun { }\n"
                 "gunammunition0 { }\ngunammunition1 { }\ngunammunition2 { }\n"
                 "ammunition0 { gunammunition0 = 0, 1, 2; gunammunition1 = 0, 1, 2 }\n");
    ASSERT_TRUE(t->selectAmmunitionSet(0));
    t->setNetReplica();
    t->setCommandValue(CMD_TURRET_POSITION, 1, 2);
    t->setCommand(CMD_TURRET_SEATED, 0.25f, 0);
    // The pending position travels as a float: 0.6 has to come out as position 1, where plain
    // truncation would give 0.
    t->setCommand(CMD_TURRET_PENDING, 0.6f, 0);
    // 258 is 1 * 256 + 2. The bytes run from the last gun backwards: the lowest one, 2, goes to
    // gun 1 and the next, 1, to gun 0.
    t->setCommandValue(CMD_TURRET_SET_INDICES, 258, 0); // lowest byte 2, next 1
    t->updateReplicaImage(0.02f);
    EXPECT_EQ(t->getCurrentPositionIndex(), 1);
    EXPECT_FLOAT_EQ(t->getSeatedProgress(), 0.25f);
    EXPECT_EQ(t->getPendingPosition(), 1);
    EXPECT_EQ(t.gun(0).getCurrentAmmunitionSet(), 1);
    EXPECT_EQ(t.gun(1).getCurrentAmmunitionSet(), 2);
}

// Attaching sets the link on both sides, and detaching has to clear both, or one body would keep a
// pointer to the other. A plane accepts the same child but does not become its owner turret.
TEST(TurretReplication, TheGunBarrelBodyBelongsOnlyToATurret)
{
    SGunTurret t("TurretsPos { }\n");
    CTurretRiffle riffle(0x4100, 9u, &t.host);
    ASSERT_TRUE(t->attachChild(&riffle, 1));
    EXPECT_EQ(t->getRiffle(), &riffle);
    EXPECT_EQ(riffle.getOwnerTurret(), t.turret.get());
    t->detachChild(&riffle);
    EXPECT_EQ(t->getRiffle(), nullptr);
    EXPECT_EQ(riffle.getOwnerTurret(), nullptr);
    STestCarrier plane(&t.host, GOT_PLANE);
    CTurretRiffle loose(0x4101, 9u, &t.host);
    ASSERT_TRUE(plane.body.attachChild(&loose, 0));
    EXPECT_EQ(loose.getOwnerTurret(), nullptr);
    plane.body.detachChild(&loose);
}

namespace
{
// Returns the first entry with this id, or null if there is none. The pointer leads into the list,
// so it must not be used after the list is cleared or filled again.
const SAnimationVal* findArg(const TAnimationVals& list, int32_t id)
{
    for (int i = 0; i < list.size(); ++i)
        if (list[i].m_iId == id)
            return &list[i];
    return nullptr;
}
} // namespace

TEST(TurretReplication, TheArgumentListCarriesTheTurretsOwnValues)
{
    SGunTurret t("ColimatorHideArg = 70\nDamageArg = 71\nmaxDamageArgValue = 0.6\nGunSightDistanceArg = 72\n"
                 "GunSightYawArg = 73\nTurretsPos { }\n");
    t->setGunSightValues(0.3f, 0.7f);
    TAnimationVals list;
    t->collectArgValues(list);
    struct SCase
    {
        int32_t id;
        float value;
        uint16_t flags;
    };
    // An intact turret, no move deviation, the bot deviation at rest (0.5).
    const SCase cases[] = {{70, 1.0f, 0}, {1, 0.0f, 0},    {71, 0.0f, 2},    {72, 0.3f, 0},
                           {73, 0.7f, 0}, {660, 0.5f, 0},  {661, 0.5f, 0},   {662, 0.75f, 0},
                           {663, 0.75f, 0}};
    for (const SCase& c : cases)
    {
        const SAnimationVal* arg = findArg(list, c.id);
        ASSERT_NE(arg, nullptr) << c.id;
        EXPECT_FLOAT_EQ(arg->m_fValue, c.value) << c.id;
        EXPECT_EQ(arg->m_uFlags, c.flags) << c.id;
    }
    // The damage argument stops at its largest value.
    CDamage::setHealthCommand(t.turret.get(), 0.1f, 0);
    // Since findArg returns the first match, an old entry for 71 with value 0 left in the list
    // could hide the new one.
    list.clear();
    t->collectArgValues(list);
    ASSERT_NE(findArg(list, 71), nullptr);
    EXPECT_FLOAT_EQ(findArg(list, 71)->m_fValue, 0.6f);
    EXPECT_EQ(findArg(list, 32), nullptr) << "no flare hatch without a character gunner";

    // A copy's map takes the deviations unsmoothed.
    CPhysicsBody::TArgTable table;
    t->collectAnimArgs(table);
    const int index = table.findIndex(662);
    ASSERT_GE(index, 0);
    EXPECT_FLOAT_EQ(table.value(index).m_fValue, 0.75f);
    // The same argument 662 carries flags 0 in the list checked above; only the copy's table marks
    // it as not to be smoothed.
    EXPECT_EQ(table.value(index).m_uFlags, ANIMVAL_NO_SMOOTH);
}

TEST(TurretReplication, AFirstJointThatTurnsTheBodyGivesTheChildRenderState)
{
    SGunTurret t("LocalPosRot = 1\nTurretsPos {\n Joint { Axis = 0, 1, 0; SectorAngleMin = -90; SectorAngleMax = 90;"
                 " AngularSpeed = 90 }\n position = 1, 0, 0\n}\n");
    STurretJoint& joint = t->getCurrentPosition()->m_Joints.front();
    t->simulate(0.02f);
    t->simulate(0.02f); // the turn rate is measured from the second tick on
    joint.setPosition(0.5);
    SBodyRenderRecord record;
    t->fillChildRenderState(record);
    // The joint's position is a fraction of its sector, so 0.5 of -90 to 90 is angle zero. Element
    // 3 is the quaternion's scalar part, which is 1 for no rotation.
    EXPECT_NEAR(record.m_State.m_Orientation[3], 1.0, 1e-6);
    EXPECT_NEAR(record.m_State.m_Position[0], 0.0, 1e-9);

    // One degree in one step about the up axis: 50 degrees a second.
    joint.setPosition(0.5 + 1.0 / 180.0);
    t->fillChildRenderState(record);
    const float* w = record.m_State.m_AngularVelocity;
    // 1 / 180 of a 180 degree sector is one degree, and over a 0.02 s step that makes 50 degrees a
    // second. The sign of the turn is left open.
    EXPECT_NEAR(std::fabs(w[1]), 50 * 0.017453292, 1e-3);
    EXPECT_NEAR(w[0], 0.0, 1e-4);
    EXPECT_NEAR(w[2], 0.0, 1e-4);

    // Ninety degrees about the position's point: the point stays put.
    joint.setPosition(1.0);
    t->fillChildRenderState(record);
    const float* q = record.m_State.m_Orientation;
    // A quaternion holds the half angle: for 90 degrees about y, both the y and the scalar part
    // are 0.7071 in size.
    EXPECT_NEAR(std::fabs(q[1]), 0.70710678, 1e-5);
    EXPECT_NEAR(q[3], 0.70710678, 1e-5);
    // Seen from the point (1, 0, 0), the turret's origin lies at (-1, 0, 0). A quarter turn about
    // y carries it to (0, 0, 1) or (0, 0, -1), which puts the origin at x = 1 and z = 1 or -1.
    const double* p = record.m_State.m_Position;
    EXPECT_NEAR(p[0], 1.0, 1e-6);
    EXPECT_NEAR(std::fabs(p[2]), 1.0, 1e-6);

    // Without the flag the turret sits at its site's origin.
    SGunTurret plain("TurretsPos {\n Joint { Axis = 0, 1, 0; SectorAngleMin = -90; SectorAngleMax = 90 }\n"
                     " position = 1, 0, 0\n}\n");
    // Turned to the end of its sector, so any leak of the joint into the body would show clearly
    // in the orientation and position.
    plain->getCurrentPosition()->m_Joints.front().setPosition(1.0);
    plain->fillChildRenderState(record);
    EXPECT_NEAR(record.m_State.m_Orientation[3], 1.0, 1e-6);
    EXPECT_NEAR(record.m_State.m_Position[0], 0.0, 1e-9);
}

TEST(TurretReplication, AParentHandsOnItsPartnerAndALostParentReportsThePlayer)
{
    SGunTurret t("TurretsPos { }\n");
    STestCarrier carrier(&t.host, GOT_PLANE);
    carrier.body.setPartnerId(0x2400);
    CBotBody gunner(0x7ff00, 5u, &t.host, GOT_BOT);
    ASSERT_TRUE(t->attachChild(&gunner, 0));
    // The gunner is already aboard at this point, so the partner id has to pass through the turret
    // to its child.
    t->setParent(&carrier.body);
    EXPECT_EQ(t->getPartnerId(), 0x2400);
    EXPECT_EQ(gunner.getPartnerId(), 0x2400);

    // An AI gunner: the turret just goes.
    const int before = t.host.playerStates;
    t->clearParent();
    EXPECT_EQ(t.host.playerStates, before);
    EXPECT_TRUE(t->isMarkedForRemoval());

    // The player's gunner: his state goes out first.
    SGunTurret manned("TurretsPos { }\n");
    CBotBody player(0x7ff10, 5u, &manned.host, GOT_BOT);
    ASSERT_TRUE(manned->attachChild(&player, 0));
    // This flag is what separates the two halves of the test: with it, losing the parent sends
    // exactly one player state, and without it none.
    player.setPlayerControlled(true);
    manned->setParent(&carrier.body);
    const int states = manned.host.playerStates;
    manned->clearParent();
    EXPECT_EQ(manned.host.playerStates, states + 1);
    manned->detachChild(&gunner);
    manned->detachChild(&player);
    t->detachChild(&gunner);
}

TEST(TurretReplication, ALoadedStateIsReportedToTheMission)
{
    SGunTurret t(kTwoSets);
    ASSERT_TRUE(t->selectAmmunitionSet(0));
    CMemStream stream;
    t->saveState(stream);
    stream.Seek(0);
    t->loadState(stream);
    // The whole list is compared: loading reports the turret once, and the save before it adds no
    // report.
    EXPECT_EQ(t.host.turretReports, (std::vector<int32_t>{t->getGID()}));
}

TEST(TurretReplication, TheSelfPoweredDriveSoundsWhileItRuns)
{
    SGunTurret t("SelfPoweredArg = 75\nTurretsPos { Joint { HaveSelfPowered = 1 } }\n");
    CBotBody bot(0x5000, 5u, &t.host, GOT_BOT);
    ASSERT_TRUE(t->attachChild(&bot, 0));
    t->simulateLocal(0.02f);
    EXPECT_FLOAT_EQ(command(*t.turret, 5331), 0.5f);
    EXPECT_FLOAT_EQ(command(*t.turret, 5332), 0.5f);
    // Having a gunner aboard is not enough, as the quiet commands above show; the drive starts
    // once he aims.
    bot.setAiming(true);
    for (int i = 0; i < 10; ++i)
        t->update(0.02f);
    ASSERT_TRUE(t->isSelfPoweredActive());
    t->simulateLocal(0.02f);
    EXPECT_FLOAT_EQ(command(*t.turret, 5331), 0.75f);
    EXPECT_FLOAT_EQ(command(*t.turret, 5332), 0.75f);
    TAnimationVals list;
    t->collectArgValues(list);
    ASSERT_NE(findArg(list, 75), nullptr);
    // Ten updates of 0.02 s make 0.2.
    EXPECT_NEAR(findArg(list, 75)->m_fValue, 0.2f, 1e-5);
    t->detachChild(&bot);
}

TEST(TurretReplication, ACopySoundsItsWindowAsItMoves)
{
    SGunTurret t("AutoWindow = 0\nTurretsPos { }\n");
    CTurretRiffle riffle(0x4100, 9u, &t.host);
    ASSERT_TRUE(t->attachChild(&riffle, 1));
    t->setNetReplica();
    t->setWindowOpenRequest(true);
    t->updateReplicaImage(0.02f);
    // The window has to be partly open here, otherwise the closing request below would have
    // nothing to move and no sound to make.
    ASSERT_GT(t->getWindow().m_fOpen, 0.0f);
    EXPECT_FLOAT_EQ(command(*t.turret, 5329), 0.75f);
    EXPECT_FLOAT_EQ(command(*t.turret, 5330), 0.5f);
    t->setWindowOpenRequest(false);
    t->updateReplicaImage(0.02f);
    EXPECT_FLOAT_EQ(command(*t.turret, 5329), 0.5f);
    EXPECT_FLOAT_EQ(command(*t.turret, 5330), 0.75f);
    t->detachChild(&riffle);
}
