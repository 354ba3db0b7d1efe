// Static blocks: part numbers and settings, binding to the mission static,
// deferred part damage with its emitter, dependants, crash delay and
// messages, the set-damage command, contacts, health and replicated state.
#include "tests/world/BlockTestHost.h"

#include "world/MissionCommand.h"
#include "world/StaticBlock.h"

#include "collision/Convex.h"
#include "collision/ConvexInstance.h"
#include "collision/bodies/SolidBody.h"

#include "platform/net/NetPacket.h"
#include "platform/physics/Kestrin.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>

using namespace SimulationSystem;

namespace
{
// The record kind is the first integer of a mission message, and it decides where the part index
// is found.
constexpr int32_t kDamageRecord = 2;
constexpr int32_t kKillRecord = 3;
constexpr int32_t kAttacker = 7;

std::string shedConfig(const std::string& extra)
{
    // The newline after the path lets the extra settings start on a line of their own.
    return std::string("collisionbody = ") + GAME_TEST_FILE("/shed.col") + "\n" + extra;
}

class StaticBlockTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string error;
        // Entry 1 is a block and entry 2 a bridge, with equal durability, so the difference
        // between the types shows. The block's position is also where debris is expected.
        ASSERT_TRUE(host.openMission("Mission { Type = 1 }\n"
                                     "Block { Index = 1; Script = \"shed.txt\"; Position = 50, 0, 60; "
                                     "Orientation = 0, 90, 0; Durability = 400; DamageReport = 20 }\n"
                                     "Bridge { Index = 2; Script = \"shed.txt\"; Durability = 400 }\n",
                                     error))
            << error;
    }
    // Replaces the current block. Damage levels are stored in the host's mission static and not in
    // the block, so a new block on the same static finds those that were already applied.
    void make(const std::string& extra, int32_t staticId = 1, bool replica = false)
    {
        block = std::make_unique<STextSolid<CStaticBlock>>(host, shedConfig(extra), 0x1000, replica);
        (*block)->setStaticTarget(staticId);
    }
    CStaticBlock& b() { return *block->body; }
    // Looks a part up by number, not by its place in the list. It returns null for an unknown
    // number, and the pointer is good only until the next make().
    Collision::CConvexInstance* part(int32_t number)
    {
        for (Collision::CConvexInstance* instance : *b().getVisualParts())
            if (CStaticBlock::partOf(*instance) == number)
                return instance;
        return nullptr;
    }
    // Reads the mission static, so damage that is still pending in the block does not show here.
    float level(int32_t number, int32_t id = 1) { return host.staticOf(id)->getDamageLevel(number); }
    // Messages of a record kind for one part (the part index of the record).
    int messages(int32_t kind, int16_t partIndex)
    {
        // Damage records carry the part index at byte 44, kill records at byte 300.
        const size_t at = kind == kDamageRecord ? 44 : 300;
        int n = 0;
        for (const auto& m : host.missionMessages)
        {
            int32_t k = 0;
            int16_t p = 0;
            std::memcpy(&k, m.data.data(), sizeof k);
            std::memcpy(&p, m.data.data() + at, sizeof p);
            n += k == kind && p == partIndex;
        }
        return n;
    }
    // The value and the flag work together: the tests destroy parts with the flag set and repair
    // with it cleared.
    void sendCommand(int32_t value, bool flag)
    {
        SMissionCommand command;
        command.m_iMspmKind = MSPM_CMD_SETDAMAGE;
        command.m_iArgument = value;
        command.m_uFlag = flag ? 1 : 0;
        b().onMissionCommand(0, &command);
    }

    // Declared before the block, so it is destroyed after the block that refers to it.
    CBlockTestHost host;
    std::unique_ptr<STextSolid<CStaticBlock>> block;
    std::vector<std::array<double, 3>> placed; // where created debris was put
};
} // namespace

TEST_F(StaticBlockTest, ItNumbersItsPartsReadsItsSettingsAndBindsToItsStatic)
{
    make("crashdelay = 1.5\nshield = 4\nBallisticsDurabilityK = -2\nobject_name = \"Shed\"\n");
    for (int32_t n = 1; n <= 9; ++n)
        EXPECT_NE(part(n), nullptr) << n;
    // The delay is kept in ticks: 1.5 s at 50 ticks a second is 75.
    EXPECT_EQ(b().getCrashDelay(), 75);
    EXPECT_EQ(b().getSearchClass(), 4u) << "searched as a block";
    EXPECT_FLOAT_EQ(b().getShield(), 4);
    // The configured -2 is raised to 0.
    EXPECT_FLOAT_EQ(b().getBallisticsDurabilityK(), 0);
    // This value and the next are not in the config, so these are the defaults.
    EXPECT_FLOAT_EQ(b().getBallisticsMaxDurability(), 1000);
    EXPECT_FLOAT_EQ(b().getDebrisSpawnDamage(), 0.5f);
    EXPECT_EQ(b().getType(), GOT_STATIC);
    EXPECT_EQ(b().getCollisionMask(), STATIC_COLLISION_MASK);
    EXPECT_EQ(b().getMaterialType(nullptr, nullptr), BUILDING_MATERIAL);
    EXPECT_EQ(b().getKnownParts().size(), 9u);
    EXPECT_FLOAT_EQ(b().getTotalDurability(), 9 * 400.0f);
    EXPECT_EQ(b().getStaticType(), STATIC_TYPE_BLOCK);
    EXPECT_EQ(b().getPartName(1, 3), "Shed[1,3]");
    // The hit target is the static and the part at the hit's part position.
    SHitRecord hit;
    hit.m_Part.m_iIndex = 2;
    // A number no part has, so a result that was never written would stand out.
    int32_t number = -5;
    EXPECT_EQ(b().getHitTarget(hit, nullptr, number), 1);
    EXPECT_EQ(number, 3);
    // The nine parts have positions 0 to 8, so 9 is just past the end. The static is still
    // reported, while the part number stays at 3 from the call before.
    hit.m_Part.m_iIndex = 9;
    EXPECT_EQ(b().getHitTarget(hit, nullptr, number), 1);
    EXPECT_EQ(number, 3) << "left as it was";
    // An airfield-like block with its own type has collision mask 4.
    CStaticBlock typed(0x1001, 0, &host, GOT_AIRFIELD);
    EXPECT_EQ(typed.getCollisionMask(), TYPED_BLOCK_COLLISION_MASK);
    EXPECT_EQ(typed.getType(), GOT_AIRFIELD);
}

// Part names: the block's own "object_name", else that of the mission
// static the part belongs to, else the block's name; "[id,index]" once.
TEST_F(StaticBlockTest, ItsPartsAreNamedByItsOwnNameOrByTheirMissionStatics)
{
    const char* hangar = "object_name = \"Hangar\"\n";
    auto reader = std::make_unique<CFGREADER>();
    reader->ParseText(hangar, std::strlen(hangar), "shed.txt");
    // The mission static names "shed.txt" as its script, so its name is found through this entry.
    // The host takes over the reader.
    host.fileConfigs["shed.txt"] = std::move(reader);
    make("");
    // 4096 is 0x1000, the id that make() gives the block.
    b().setName("StaticBlock_4096");
    EXPECT_EQ(b().getPartName(1, 3), "Hangar[1,3]") << "the mission static's name";
    EXPECT_EQ(b().getPartName(9, 3), "StaticBlock_4096[9,3]") << "no mission static of that id";
    // As a plain static body the block names only a mission static's parts.
    EXPECT_EQ(b().CStaticBody::getPartName(1, 3), "Hangar[1,3]");
    // The qualified call skips the block's own override; with no static to name, the plain body
    // adds no suffix.
    EXPECT_EQ(b().CStaticBody::getPartName(9, 3), "StaticBlock_4096");
    make("object_name = \"Shed\"\n");
    EXPECT_EQ(b().getPartName(1, 3), "Shed[1,3]") << "its own name first";
}

TEST_F(StaticBlockTest, AFallingHitDefersSpawnsItsEmitterDestroysDependantsAndAppliesAfterTheCrashDelay)
{
    // The number before each emitter is a radius. The part's 1.73 is 0.27 away from 2 but 0.73
    // from 1, so the smoke is chosen.
    make("staticemitter = 1, \"dust.txt\"\nstaticemitter = 2, \"smoke.txt\"\n"
         "DestroyDependance 5 { DependOn = 1 }\n");
    // Starting at 0.4, the next hit of 0.2 gives 0.6 and passes the 0.5 at which a part falls.
    host.staticOf(1)->setDamageLevel(1, 0.4f);
    block->step();
    const int32_t ticks = b().getBodyTicks();
    b().damagePart(1, 0.2f, kAttacker, true, part(1));
    // The emitter nearest the part's radius (1.73) is "smoke.txt"; the
    // dependant starts its own at the same part.
    ASSERT_EQ(host.created, (std::vector<std::string>{"smoke.txt", "smoke.txt"}));
    ASSERT_EQ(b().getPendingDamage().size(), 2u);
    // No crash delay is configured, so the default of 50 ticks, one second, applies.
    EXPECT_EQ(b().getPendingDamage().at(1).due, ticks + 50);
    EXPECT_FLOAT_EQ(b().getPendingDamage().at(5).accumulated, 1.0f) << "the dependant falls with it";
    // A later hit during the delay only adds to the damage.
    b().damagePart(1, 0.05f, kAttacker, true, part(1));
    // The due tick was fixed by the hit that made the part fall, so more hits can't put the fall
    // off.
    EXPECT_EQ(b().getPendingDamage().at(1).due, ticks + 50);
    EXPECT_FLOAT_EQ(level(1), 0.4f);

    // Damage is applied on the step after the due tick: 50 steps change nothing, the 51st brings
    // it down.
    block->step(50);
    EXPECT_FLOAT_EQ(level(1), 0.4f);
    EXPECT_TRUE(host.missionMessages.empty());
    block->step();
    // Everything gathered during the delay arrives together: 0.4 + 0.2 + 0.05.
    EXPECT_FLOAT_EQ(level(1), 0.65f);
    EXPECT_FLOAT_EQ(level(5), 1.0f);
    EXPECT_TRUE(b().getPendingDamage().empty());
    // The dependant was never hit itself, yet it gets one damage and one kill message like the
    // part it depends on.
    for (int16_t p : {1, 5})
    {
        EXPECT_EQ(messages(kDamageRecord, p), 1) << p;
        EXPECT_EQ(messages(kKillRecord, p), 1) << p;
    }
    // The level is cut to a whole byte, not rounded: 0.65 x 255 = 165.75 gives 165.
    EXPECT_EQ(b().getPartDamage().at(1), static_cast<uint8_t>(0.65f * 255));
    EXPECT_FALSE(part(1)->partState().isActive()) << "shown destroyed";
    EXPECT_TRUE(part(2)->partState().isActive());
    ASSERT_EQ(host.levels.size(), 2u);
    EXPECT_EQ(host.levels[0].staticId, 1);
    // The attacker is named in the messages.
    int32_t attacker = 0;
    // The attacker's id is at byte 32 of the damage record.
    std::memcpy(&attacker, host.missionMessages[0].data.data() + 32, sizeof attacker);
    EXPECT_EQ(attacker, kAttacker);
}

TEST_F(StaticBlockTest, HitsInOneTickAreAppliedTogetherAndDebrisShortensTheDelay)
{
    // Registered before the block is made, so the debris file creates a body that notes where it
    // was placed.
    host.makers["debris.txt"] = [this](int32_t gid) { return std::make_unique<CPlacedBody>(gid, &host, &placed); };
    make("soliddebris = \"debris.txt\"\n");
    block->step();
    b().damagePart(2, 0.1f, kAttacker, true, part(2));
    b().damagePart(2, 0.1f, kAttacker, true, part(2));
    // The sum of 0.2 stays below 0.5, so nothing falls and a single step applies it without a
    // crash delay.
    block->step();
    EXPECT_FLOAT_EQ(level(2), 0.2f);
    // Two hits but one message: the damage is reported when it is applied, not per hit.
    EXPECT_EQ(messages(kDamageRecord, 2), 1);
    EXPECT_EQ(messages(kKillRecord, 2), 0);

    const int32_t ticks = b().getBodyTicks();
    b().damagePart(3, 0.3f, kAttacker, true, part(3));
    EXPECT_TRUE(placed.empty());
    // Pending damage counts towards the fall: 0.3 alone is not enough, 0.3 + 0.3 is.
    b().damagePart(3, 0.3f, kAttacker, true, part(3));
    ASSERT_EQ(placed.size(), 1u) << "the second hit makes it fall";
    // The debris stands at the static with the part's height.
    EXPECT_DOUBLE_EQ(placed[0][0], 50);
    EXPECT_DOUBLE_EQ(placed[0][2], 60);
    // With debris to show the fall, the delay is 2 ticks instead of 50.
    EXPECT_EQ(b().getPendingDamage().at(3).due, ticks + 2);
    // As with the long delay, the step that reaches the due tick changes nothing and the one after
    // it applies the damage.
    block->step(2);
    EXPECT_FLOAT_EQ(level(3), 0.0f);
    block->step();
    EXPECT_FLOAT_EQ(level(3), 0.6f);
}

TEST_F(StaticBlockTest, ADependantWaitsForAsManyFallenPartsAsItsBlockAsks)
{
    // DestroyedBuildings = 2 asks for both parts; the block of the earlier test names no number
    // and falls with its single one.
    make("DestroyDependance 5 { DependOn = 3\nDependOn = 4\nDestroyedBuildings = 2 }\n");
    block->step();
    b().damagePart(3, 1.0f, kAttacker, true, part(3));
    // Holds both when part 5 has no entry and when it has one without damage.
    EXPECT_EQ(b().getPendingDamage().count(5) ? b().getPendingDamage().at(5).accumulated : 0.0f, 0.0f);
    // No step has run since part 3 was hit, so its level in the static is still 0 at this point.
    b().damagePart(4, 1.0f, kAttacker, true, part(4));
    ASSERT_TRUE(b().getPendingDamage().count(5)) << "pending damage of part 3 counts";
    EXPECT_FLOAT_EQ(b().getPendingDamage().at(5).accumulated, 1.0f);
}

TEST_F(StaticBlockTest, TheSetDamageCommandDestroysAThirdAndRepairsEverything)
{
    make("");
    block->step();
    sendCommand(1, true);
    block->step(51); // fallen parts wait for the crash delay
    int destroyed = 0;
    for (int32_t n = 1; n <= 9; ++n)
        destroyed += level(n) >= 0.5f;
    // A third of nine parts is three.
    EXPECT_EQ(destroyed, 3);
    sendCommand(0, true);
    // Again one step more than the 50 ticks of delay.
    block->step(51);
    destroyed = 0;
    for (int32_t n = 1; n <= 9; ++n)
        destroyed += level(n) >= 0.5f;
    // The earlier three stay down, so the command has to pick a part that is still standing: 3 + 1
    // = 4.
    EXPECT_EQ(destroyed, 4) << "value 0: one part";
    // With the flag cleared all parts are repaired, and without the wait that destruction has.
    sendCommand(2, false);
    for (int32_t n = 1; n <= 9; ++n)
        EXPECT_FLOAT_EQ(level(n), 0.0f) << "repaired at once: " << n;
}

TEST_F(StaticBlockTest, HealthFollowsThePartsAndABridgeFallsWithItsFirstPart)
{
    make("");
    EXPECT_FLOAT_EQ(b().getLocalHealth(), 1.0f);
    EXPECT_TRUE(b().getInfoFlags() & BLOCK_INFO_ALIVE);
    // With false as the fourth argument the damage is applied directly, so this test needs no step
    // for it.
    b().damagePart(1, 0.3f, kAttacker, false, nullptr);
    // The stored health stands for 50 queries.
    for (int i = 0; i < 50; ++i)
        EXPECT_FLOAT_EQ(b().getLocalHealth(), 1.0f);
    // The sum uses the stored byte: 0.3 x 255 is cut to 76, which stands for about 0.298. Times
    // 400 this is about 119 of 3600, so the health is close to 0.967. Using 0.3 itself would miss
    // the tolerance.
    const float sum = 400 * static_cast<float>(static_cast<uint8_t>(0.3f * 255)) * 0.003921569f;
    EXPECT_NEAR(b().getLocalHealth(), 1 - sum / 3600, 1e-5);
    for (int32_t n = 1; n <= 4; ++n)
        b().damagePart(n, 1.0f, kAttacker, false, nullptr);
    // 51 queries use up the stored health, so the next one is computed from the new damage.
    for (int i = 0; i < 51; ++i)
        b().getLocalHealth();
    // The half is a whole-number division, 9 / 2 = 4, so four fallen parts are already enough.
    EXPECT_FLOAT_EQ(b().getLocalHealth(), 0.0f) << "4 of 9 parts down: 4 >= 9 / 2";
    EXPECT_FALSE(b().getInfoFlags() & BLOCK_INFO_ALIVE);

    make("", 2);
    EXPECT_EQ(b().getStaticType(), STATIC_TYPE_BRIDGE);
    b().damagePart(7, 0.6f, kAttacker, false, nullptr);
    // One part at 0.6 is enough for a bridge, where a block needs half of its parts. The new block
    // has no stored health yet, so the first query shows it.
    EXPECT_FLOAT_EQ(b().getLocalHealth(), 0.0f);
    // Once a part is down the bridge posts no more part messages.
    host.missionMessages.clear();
    // The damage itself is still applied to the part; just the messages stop.
    b().damagePart(8, 0.2f, kAttacker, true, part(8));
    block->step(2);
    EXPECT_FLOAT_EQ(level(8, 2), 0.2f);
    EXPECT_TRUE(host.missionMessages.empty());
}

TEST_F(StaticBlockTest, ContactsBreakOnlySoftPartsHitHardEnough)
{
    struct SCase
    {
        const char* config;
        uint32_t mask;
        float depth, approach;
        bool breaks;
    };
    // With a strength of 0.5 a contact breaks the part by depth alone or by force. Of the two
    // forces, 50000 N is above the configured 2000 and 500 N below it.
    const SCase cases[] = {
        {"", 1, 0.9f, -100, false},                                 // default strength 1.0: never
        {"CollisionStrength = 0.5, 2000\n", 32, 0.9f, -100, false}, // debris never breaks a part
        {"CollisionStrength = 0.5, 2000\n", 1, 0.9f, 0, true},      // deeper than 0.5: always
        {"CollisionStrength = 0.5, 2000\n", 1, 0.1f, -1, true},     // 1000 kg x 1 m/s / 0.02 s = 50000 N
        {"CollisionStrength = 0.5, 2000\n", 1, 0.1f, -0.01f, false}, // 500 N
    };
    // Gravity is off so that the cube gains no speed of its own, which would add to the approach
    // speed given in each case.
    STextSolid<CSolidBody> cube(host, cubeConfig("GravityK = 0\nmass = 1000\n"));
    cube.step();
    // The forces in the table are worked out for 1000 kg, so nothing below would hold with another
    // mass.
    ASSERT_FLOAT_EQ(cube->getMass(), 1000);
    for (const SCase& c : cases)
    {
        // A new block for each case, so pending damage from the last one is not counted. No step
        // follows the contact, so the static's levels stay as they were.
        make(c.config);
        block->step();
        cube->setCollisionMask(c.mask);
        SContactPoint contact{};
        contact.m_pHitBody = cube.body.get();
        contact.m_pOwnPart = part(6);
        contact.m_fDepth = c.depth;
        // Normal and velocity share one axis, so the whole speed counts as approach; a negative
        // value means the bodies are closing.
        contact.m_Normal[1] = 1;
        contact.m_OtherVelocity[1] = c.approach;
        // The return value is false in every case, whether or not the part breaks.
        EXPECT_FALSE(b().onContact(contact));
        EXPECT_EQ(b().getPendingDamage().count(6) == 1, c.breaks) << c.config << c.mask << " " << c.depth;
        float coefficients[2];
        b().getContactCoefficients(part(6), nullptr, coefficients);
        EXPECT_FLOAT_EQ(coefficients[1], 0.9f);
        // The first coefficient depends on whether CollisionStrength is configured, while the
        // second is 0.9 in both cases.
        EXPECT_FLOAT_EQ(coefficients[0], std::strlen(c.config) ? -0.5f : 0.1f);
    }
}

TEST_F(StaticBlockTest, AProjectileDamagesByItsArmourCurveOverTheDurability)
{
    const char* ammo = "ArmorSpeed = 100, 800\nArmorPenetration = 5, 40\nArmorDamage = 20, 200\n";
    auto reader = std::make_unique<CFGREADER>();
    reader->ParseText(ammo, std::strlen(ammo), "ammo.txt");
    // Kept because the host owns the reader from the next line on, and the curve is read from it
    // again below.
    CFGREADER* config = reader.get();
    host.fileConfigs["ammo.txt"] = std::move(reader);
    make("BallisticsDurabilityK = 0.5\n");
    block->step();
    SShot shot{"ammo.txt"};
    SHitRecord hit;
    hit.m_Part.m_iIndex = 3; // part 4
    const float velocity[3] = {0, 0, -600};
    const double at[3] = {0, 0, 0};
    const float normal[3] = {0, 0, 1};
    SHitResult result;
    b().onHit(&result, kAttacker, &shot, &hit, at, normal, velocity, 1);
    // The expected damage comes from the same curve functions the game code has available, so the
    // test checks how the block applies it and not the curve itself.
    Kestrin::ArmorParameters curve[Kestrin::CBullet::kSpeedPoints];
    Kestrin::CBullet::readArmorParameters(config, true, 0, curve, true);
    // The durability factor scales the divisor: 400 x 0.5 = 200, so a lower factor makes the same
    // shot do more harm.
    const float expected = Kestrin::CBullet::getDamageBySpeed(curve, 600, 10) / (400 * 0.5f);
    ASSERT_TRUE(b().getPendingDamage().count(4));
    EXPECT_FLOAT_EQ(b().getPendingDamage().at(4).accumulated, std::min(expected, 1.0f));
    // Above BallisticsMaxDurability projectiles do nothing.
    make("BallisticsMaxDurability = 100\n");
    // The same shot again, but the durability of 400 is now above the limit of 100. Under the
    // default limit of 1000 it counted.
    b().onHit(&result, kAttacker, &shot, &hit, at, normal, velocity, 1);
    EXPECT_TRUE(b().getPendingDamage().empty());
}

TEST_F(StaticBlockTest, AReplicaTakesThePartBytesAndShowsDestroyedParts)
{
    make("");
    // One part goes past 0.5 and one stays below, so the replica must hide the first and still
    // show the second.
    b().damagePart(4, 0.8f, kAttacker, false, nullptr);
    b().damagePart(2, 0.2f, kAttacker, false, nullptr);
    CNetPacket packet{SNetPacketHeader{}};
    packet.open();
    b().writeStaticState(&packet);
    packet.close();

    // A second host with an undamaged static of its own, so the levels found there can only come
    // from the packet.
    CBlockTestHost peer;
    std::string error;
    ASSERT_TRUE(peer.openMission("Mission { Type = 1 }\nBlock { Index = 1; Script = \"shed.txt\"; Durability = 400 }\n",
                                 error));
    STextSolid<CStaticBlock> replica(peer, shedConfig(""), 0x1000, true);
    replica->readStaticState(&packet);
    // The replica was never bound by hand; it learns its static from the packet.
    EXPECT_EQ(replica->getStaticId(), 1);
    EXPECT_EQ(replica->getPartDamage(), b().getPartDamage());
    // Levels travel as bytes, so they may differ by up to one step of 1/255.
    EXPECT_NEAR(peer.staticOf(1)->getDamageLevel(4), 0.8f, 1.0f / 255);
    for (Collision::CConvexInstance* instance : *replica->getVisualParts())
        EXPECT_EQ(instance->partState().isActive(), CStaticBlock::partOf(*instance) != 4);
    EXPECT_FLOAT_EQ(replica->getLocalHealth(), 1.0f) << "a replica keeps no durability";
    // A cut packet changes nothing further.
    CNetPacket cut{SNetPacketHeader{}};
    cut.open();
    // One byte is too short for the state, and the static id that was read before must survive it.
    cut.add(static_cast<uint8_t>(1));
    cut.close();
    replica->readStaticState(&cut);
    EXPECT_EQ(replica->getStaticId(), 1);
}
