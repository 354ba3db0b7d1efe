// Block array damage and replication: hits found on the placed geometry,
// deferred falls with their debris, emitters and dependants, bridges, the
// emitter window, and the state a second peer takes to the same debris.
#include "tests/world/BlockTestHost.h"

#include "world/BlocksArray.h"

#include "collision/ConvexInstance.h"
#include "collision/ConvexSet.h"

#include "platform/net/NetPacket.h"
#include "platform/physics/Kestrin.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace SimulationSystem;

namespace
{
constexpr int32_t kAttacker = 9;

// Sheds (parts 1..9 along x, 4 m apart) of one kind at the given places.
std::string shedMission(const char* kind, int count)
{
    std::string text = "Mission { Type = 1 }\n";
    // Indices start at 1 and the sheds stand 100 m apart along z, so shed 2 is at z = 200. Part 5
    // is at x = 100, which puts part 4 at 96.
    for (int i = 1; i <= count; ++i)
        text += std::string(kind) + " { Index = " + std::to_string(i) +
                "; Script = \"@DATA@/shed_block.txt\"; Model = \"@DATA@/shed.mgm\"; Position = 100, 0, " +
                std::to_string(100 * i) + "; Orientation = 0, 0, 0; Durability = 400; Country = 201 }\n";
    return text;
}

// One peer: a host with the mission and its array.
struct SPeer
{
    explicit SPeer(const std::string& mission, bool replica = false, const char* kind = "OT_BLOCK")
    {
        std::string error;
        // The checks here are EXPECT because a gtest ASSERT returns from the function, which a
        // constructor does not allow.
        EXPECT_TRUE(host.openMission(mission, error)) << error;
        // Each debris body made for this peer notes its place in the debris list. The maker
        // captures this, so a peer has to stay at the address where it was built.
        host.makers["shed_debris.txt"] = [this](int32_t gid) {
            return std::make_unique<CPlacedBody>(gid, &host, &debris);
        };
        const std::string text = std::string("object = \"") + kind + "\"\nstaticemitter = 2, \"array_smoke.txt\"\n";
        config.ParseText(text.data(), text.size(), "BlocksArray.txt");
        array = std::make_unique<CBlocksArray>(0x300, 0, &host);
        // The replica role is set before init, so the array knows it from the start.
        if (replica)
            array->setNetReplica();
        EXPECT_TRUE(array->init(&config, SObjectAttr{}));
        array->simulate(0.02f);
    }
    // The array is shut down here while the host, the configuration and the debris list still
    // exist. Members are destroyed only after this body has run.
    ~SPeer() { array->uninit(); }
    void step(int ticks = 1)
    {
        for (int i = 0; i < ticks; ++i)
            array->simulate(0.02f);
    }
    float level(int32_t id, int32_t part) { return host.staticOf(id)->getDamageLevel(part); }
    int created(const std::string& path) const { return host.createdOf(path); }
    // Counts posted messages by reading their raw bytes. The kind is in the first four bytes; the
    // static id is at byte 40 for kind 2 and at 296 for kind 3, with the two-byte part number
    // right after it. Kind 2 reports damage and kind 3 a part brought down. If the message layout
    // changes, these offsets must change with it.
    int messages(int32_t kind, int32_t staticId, int16_t part) const
    {
        const size_t idAt = kind == 2 ? 40 : 296, partAt = kind == 2 ? 44 : 300;
        int n = 0;
        for (const auto& m : host.missionMessages)
        {
            int32_t k = 0, id = 0;
            int16_t p = 0;
            std::memcpy(&k, m.data.data(), 4);
            std::memcpy(&id, m.data.data() + idAt, 4);
            std::memcpy(&p, m.data.data() + partAt, 2);
            n += k == kind && id == staticId && p == part;
        }
        return n;
    }

    CBlockTestHost host;
    CFGREADER config;
    std::unique_ptr<CBlocksArray> array;
    std::vector<std::array<double, 3>> debris;
};

const double kPartFour[3] = {96, 0, 100}; // the centre of part 4 of shed 1
} // namespace

TEST(BlocksArrayDamageTest, AHitOnThePlacedGeometryDamagesThatStaticsPart)
{
    SPeer peer(shedMission("Block", 2));
    const char* ammo = "ArmorSpeed = 100, 800\nArmorPenetration = 5, 40\nArmorDamage = 20, 200\n";
    auto reader = std::make_unique<CFGREADER>();
    reader->ParseText(ammo, std::strlen(ammo), "ammo.txt");
    // The plain pointer stays valid after the move below, because only ownership passes to the
    // host and the reader itself stays where it is.
    CFGREADER* config = reader.get();
    peer.host.fileConfigs["ammo.txt"] = std::move(reader);
    SShot shot{"ammo.txt"};
    const double top[3] = {96, 1, 100};
    const float velocity[3] = {0, -300, 0};
    const float normal[3] = {0, 1, 0};
    SHitResult result;
    peer.array->onHit(&result, kAttacker, &shot, nullptr, top, normal, velocity, 1);
    Kestrin::ArmorParameters curve[Kestrin::CBullet::kSpeedPoints];
    Kestrin::CBullet::readArmorParameters(config, true, 0, curve, true);
    // The expected level comes from the same armour curve, read at the shot's speed of 300 and
    // divided by the shed's durability of 400. The test thus checks the lookup of static and part,
    // not the curve.
    const float expected = Kestrin::CBullet::getDamageBySpeed(curve, 300, 10) / 400;
    // A hit is first gathered under its static and part. The level itself changes, and the message
    // goes out, in the next simulated tick.
    ASSERT_EQ(peer.array->getPendingDamage().count(1), 1u);
    EXPECT_FLOAT_EQ(peer.array->getPendingDamage().at(1).at(4).accumulated, expected);
    EXPECT_EQ(peer.array->getAttr().m_CountryID, 201);
    peer.step();
    EXPECT_FLOAT_EQ(peer.level(1, 4), expected);
    EXPECT_EQ(peer.messages(2, 1, 4), 1);
    EXPECT_TRUE(peer.array->getPendingDamage().empty());
    // A hit on nothing does nothing.
    const double air[3] = {96, 50, 100};
    // The point is 50 m up, far from any shed, so no static is found and nothing may be queued.
    peer.array->onHit(&result, kAttacker, &shot, nullptr, air, normal, velocity, 1);
    EXPECT_TRUE(peer.array->getPendingDamage().empty());
}

TEST(BlocksArrayDamageTest, AFallingPartThrowsDebrisStartsItsEmitterAndBringsDownItsDependants)
{
    SPeer peer(shedMission("Block", 1));
    peer.array->damagePart(1, 4, 0.6f, true, kAttacker, kPartFour, 1.73f);
    ASSERT_EQ(peer.debris.size(), 2u) << "part 4 and its dependant 5";
    // The debris starts at the shed's own position, x = 100, and not at the centre of part 4,
    // which is at 96.
    EXPECT_DOUBLE_EQ(peer.debris[0][0], 100);
    EXPECT_DOUBLE_EQ(peer.debris[0][2], 100);
    // The static's configuration has debris: a delay of 2 and its own emitter.
    EXPECT_EQ(peer.array->getCrashDelay(1), 2);
    EXPECT_EQ(peer.created("shed_smoke.txt"), 2) << "part 4 and its dependant 5";
    EXPECT_EQ(peer.created("shed_debris.txt"), 2);
    // The dependant falls completely, with 1.0, whatever amount brought down the part it rests on.
    EXPECT_FLOAT_EQ(peer.array->getPendingDamage().at(1).at(5).accumulated, 1.0f);
    // Debris and emitters appeared in the call itself, but the level waits for the crash delay of
    // 2: it is still 0 after two ticks and changes in the third.
    peer.step(2);
    EXPECT_FLOAT_EQ(peer.level(1, 4), 0.0f);
    peer.step();
    EXPECT_FLOAT_EQ(peer.level(1, 4), 0.6f);
    EXPECT_FLOAT_EQ(peer.level(1, 5), 1.0f);
    for (int16_t part : {4, 5})
    {
        EXPECT_EQ(peer.messages(2, 1, part), 1) << part;
        EXPECT_EQ(peer.messages(3, 1, part), 1) << part;
    }
    // The replicated state keeps a level as one byte: 0.6 * 255 gives 153.
    EXPECT_EQ(peer.array->getPartDamage().at(1).at(4), static_cast<uint8_t>(0.6f * 255));
    EXPECT_TRUE(peer.array->isStateChanged());
    // The fallen part no longer collides: its slot was placed anew, hidden.
    SContactPoint hits[4];
    const double from[3] = {96, 5, 100}, to[3] = {96, -5, 100};
    EXPECT_EQ(peer.array->intersectSegment(from, to, hits, 4, 0, 1), 0);
    // Damage to a part at level 1 changes nothing and posts nothing.
    const size_t posted = peer.host.missionMessages.size();
    peer.array->damagePart(1, 5, 0.5f, true, kAttacker, kPartFour, 1.73f);
    peer.step(3);
    EXPECT_EQ(peer.host.missionMessages.size(), posted);
}

TEST(BlocksArrayDamageTest, AKillMessageNamesTheStaticAndItsPartNotTheArray)
{
    SPeer peer(shedMission("Block", 2));
    // The host gets a plain pointer while the peer keeps ownership. The entry is taken out again
    // at the end of the test, before the array is destroyed.
    peer.host.add(peer.array.get());
    peer.array->setName("BlocksArray_768");
    // With false as the fourth argument the damage is applied within the call, so the message is
    // there without a simulated tick.
    peer.array->damagePart(2, 4, 0.6f, false, kAttacker, kPartFour, 1.73f);
    int kills = 0;
    for (const auto& m : peer.host.missionMessages)
    {
        int32_t kind = 0;
        std::memcpy(&kind, m.data.data(), 4);
        if (kind != 3)
            continue;
        ++kills;
        // In a message of kind 3 the victim's name is a zero-terminated string that starts at byte
        // 168.
        EXPECT_STREQ(m.data.data() + 168, "Shed[2,4]") << "the static's object_name with its id and part";
    }
    EXPECT_EQ(kills, 1);
    EXPECT_EQ(peer.array->getPartName(2, 4), "Shed[2,4]");
    EXPECT_EQ(peer.array->getPartName(77, 4), "BlocksArray_768") << "no mission static: the array's own name alone";
    peer.host.objects.erase(peer.array->getGID());
}

TEST(BlocksArrayDamageTest, ABridgeArrayStopsPostingOnceAPartIsDown)
{
    SPeer peer(shedMission("Bridge", 1), false, "OT_BRIDGE");
    peer.array->damagePart(1, 2, 0.7f, false, kAttacker, nullptr, 10);
    EXPECT_EQ(peer.messages(3, 1, 2), 1);
    peer.array->damagePart(1, 3, 0.2f, false, kAttacker, nullptr, 10);
    // The damage still takes effect on the second part. Just the message is held back once another
    // part of the bridge is down.
    EXPECT_FLOAT_EQ(peer.level(1, 3), 0.2f);
    EXPECT_EQ(peer.messages(2, 1, 3), 0);
}

// Three sheds with six falling parts each ask for 18 emitters, two more than the limit. Part 9 is
// kept back for use after the window.
TEST(BlocksArrayDamageTest, AtMostSixteenEmittersStartWithinTheirWindow)
{
    SPeer peer(shedMission("Block", 3));
    for (int32_t id = 1; id <= 3; ++id)
        for (int32_t part : {1, 2, 3, 6, 7, 8})
            peer.array->damagePart(id, part, 0.6f, true, kAttacker, kPartFour, 1.73f);
    EXPECT_EQ(peer.created("shed_smoke.txt"), 16);
    // 500 ticks of 0.02 s are 10 s. After that one more emitter may start, but the next one in the
    // same tick is refused, so the end of the window does not free all sixteen places at once.
    peer.step(500);
    peer.array->damagePart(1, 9, 0.6f, true, kAttacker, kPartFour, 1.73f);
    EXPECT_EQ(peer.created("shed_smoke.txt"), 17);
    peer.array->damagePart(2, 9, 0.6f, true, kAttacker, kPartFour, 1.73f);
    EXPECT_EQ(peer.created("shed_smoke.txt"), 17);
}

TEST(BlocksArrayDamageTest, ASecondPeerTakesTheExclusionsAndPartBytesToTheSameDebris)
{
    SPeer owner(shedMission("Block", 3));
    owner.array->excludeStatic(3);
    owner.array->damagePart(1, 4, 0.6f, true, kAttacker, kPartFour, 1.73f);
    owner.array->damagePart(2, 7, 0.3f, true, kAttacker, nullptr, 10);
    // Three ticks let the deferred fall of parts 4 and 5 take effect, so that their levels are
    // part of the state when it is written.
    owner.step(3);
    CNetPacket packet{SNetPacketHeader{}};
    packet.open();
    owner.array->writeStaticState(&packet);
    packet.close();

    SPeer second(shedMission("Block", 3), true);
    second.array->readStaticState(&packet);
    EXPECT_EQ(second.array->getExcludedStatics(), owner.array->getExcludedStatics());
    EXPECT_EQ(second.array->getPartDamage(), owner.array->getPartDamage());
    for (int32_t part : {4, 5})
        EXPECT_NEAR(second.level(1, part), owner.level(1, part), 1.0f / 255) << part;
    // The byte rounds down, so a level can lose up to 1/255: 0.3 * 255 = 76.5 is stored as 76 and
    // comes back as about 0.298.
    EXPECT_NEAR(second.level(2, 7), 0.3f, 1.0f / 255);
    // The places must match exactly and in order, because both peers derive them from the same
    // mission. Part 7, at 0.3, has not fallen and adds no debris on either side.
    EXPECT_EQ(second.debris, owner.debris);
    EXPECT_EQ(second.debris.size(), 2u);
    // The same state again makes no more debris; the excluded static never collides.
    packet.close();
    second.array->readStaticState(&packet);
    EXPECT_EQ(second.debris.size(), 2u);
    SContactPoint hits[4];
    const double from[3] = {100, 5, 300}, to[3] = {100, -5, 300};
    EXPECT_EQ(second.array->intersectSegment(from, to, hits, 4, 0, 1), 0);
    // The same vertical segment through shed 2 still hits, which shows that the miss at shed 3
    // comes from its exclusion.
    const double other[3] = {100, 5, 200}, below[3] = {100, -5, 200};
    EXPECT_GT(second.array->intersectSegment(other, below, hits, 4, 0, 1), 0);
}
