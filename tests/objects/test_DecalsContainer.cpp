/*
 * Checks how CDecalsContainer accepts, stores, sends and draws decals. Accepted decals go in turn
 * into the four slots of a batch, and an add or clear publishes a new batch instead of changing
 * the one readers may hold. The tests follow a decal from the config limits and the repeat check
 * through the slots to the packet form and back. The last test adds a decal in world coordinates,
 * which needs a body with a current world transform, and looks at the line that update draws.
 */
#include "BodyTestHost.h"

#include "objects/DecalsContainer.h"

#include "platform/net/NetPacket.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

using namespace SimulationSystem;

namespace
{
const float kNormal[3] = {0, 0, 1};
const float kStretch[3] = {1, 0, 0};

class CDrawingHost : public CBodyTestHost
{
public:
    struct SLine
    {
        double from[3], to[3];
        float colour[4];
    };
    // Copies the arrays, so the recorded lines hold values and don't depend on the caller's
    // pointers after the call.
    void drawOutlineLine(const double from[3], const double to[3], const float colour[4]) override
    {
        SLine line;
        std::memcpy(line.from, from, sizeof(line.from));
        std::memcpy(line.to, to, sizeof(line.to));
        std::memcpy(line.colour, colour, sizeof(line.colour));
        lines.push_back(line);
    }
    std::vector<SLine> lines;
};

// Builds an enabled container without an owner, which is enough for addDecal because it takes
// positions as they are. The reader is declared first and is therefore destroyed after the
// container.
struct SContainer
{
    explicit SContainer(const char* text = "EnabledDecals = true")
    {
        reader.ParseText(text, std::strlen(text), "Decals.txt");
        container.init(&reader, nullptr);
    }
    // A decal with its own id at its own place, so that none is a repeat.
    void add(int n, float size)
    {
        // The id is narrowed to 16 bits, so n has to stay within that range for ids to remain
        // distinct; the largest used here is 1002.
        const float p[3] = {static_cast<float>(n), 0, 0};
        container.addDecal(p, kNormal, kStretch, nullptr, static_cast<int16_t>(n), size, 1);
    }
    CFGREADER reader;
    CDecalsContainer container;
};

// Writes and reads through the same packet. The check that nothing remains catches a reader that
// consumes fewer bytes than the writer produced, which a comparison of values could miss.
CNetPacket roundTrip(const SDecalBatch& batch, SDecalBatch& out)
{
    CNetPacket packet(SNetPacketHeader{});
    packet.open();
    EXPECT_TRUE(CDecalsContainer::writeDecalBatch(batch, packet));
    packet.close();
    EXPECT_TRUE(CDecalsContainer::readDecalBatch(out, packet));
    EXPECT_EQ(packet.remaining(), 0u);
    return packet;
}
} // namespace

TEST(DecalsContainer, initReadsItsKeysWithDefaults)
{
    SContainer defaults("");
    EXPECT_FALSE(defaults.container.areDecalsEnabled());
    EXPECT_EQ(defaults.container.getMaxDecals(), 512);
    defaults.add(1, 1.0f);
    // The batch is created by the first accepted decal, so a null batch means that none has been
    // accepted yet.
    EXPECT_EQ(defaults.container.getBatch(), nullptr); // disabled: nothing is added

    SContainer set("EnabledDecals = true\nMaxDecals = 8\nDecalsSmallSize = 0.1\nDecalsMedSize = 0.2");
    EXPECT_TRUE(set.container.areDecalsEnabled());
    EXPECT_EQ(set.container.getMaxDecals(), 8);
    // The pointer doesn't refer to a real body and may only be compared, so no call that uses the
    // owner may follow.
    CPhysicsBody* owner = reinterpret_cast<CPhysicsBody*>(&set); // only stored
    set.container.init(nullptr, owner);
    EXPECT_EQ(set.container.getDecalOwner(), owner);
    EXPECT_EQ(set.container.getMaxDecals(), 8); // no reader keeps the values
    EXPECT_TRUE(set.container.release());
    EXPECT_EQ(set.container.getDecalOwner(), nullptr);
}

TEST(DecalsContainer, sizeClassesStopAtHalfThreeQuartersAndTheMaximum)
{
    // With a maximum of 512 the small class stops at 256, the medium one at 384 and the large one
    // at 512. The sizes lie on both sides of the class borders: 0.065 is still small and 0.08
    // medium, 0.105 is still medium and 0.2 large.
    struct SCase
    {
        float size;
        int limit;
    } cases[] = {{0.065f, 256}, {0.01f, 256}, {0.08f, 384}, {0.105f, 384}, {0.2f, 512}};
    for (const SCase& c : cases)
    {
        SContainer s;
        // 600 attempts exceed the highest limit, so the final count is the limit itself and not
        // the number of attempts.
        for (int i = 0; i < 600; ++i)
            s.add(i, c.size);
        EXPECT_EQ(s.container.getDecalCount(), c.limit) << c.size;
    }
    // Past half the maximum small decals are refused while large ones still land.
    SContainer mixed;
    for (int i = 0; i < 256; ++i)
        mixed.add(i, 0.065f);
    // The limits apply to the total count, not to a count for each class: this small decal is
    // refused at 256, while the medium and large ones below bring the total to 258.
    mixed.add(1000, 0.065f);
    EXPECT_EQ(mixed.container.getDecalCount(), 256);
    mixed.add(1001, 0.08f);
    mixed.add(1002, 0.2f);
    EXPECT_EQ(mixed.container.getDecalCount(), 258);

    // A maximum whose three quarters need more than 32 bits in between still
    // takes small decals.
    SContainer huge("EnabledDecals = true\nMaxDecals = 1431655766");
    // Three times 1431655766 is 4294967298, which is 2 more than 32 bits can count. Wrapped, it
    // would leave 2, and a quarter of that is 0 instead of 1073741824.
    huge.add(1, 0.01f);
    EXPECT_EQ(huge.container.getDecalCount(), 1);
    // A negative maximum acts as no room at all, even for a large decal.
    SContainer none("EnabledDecals = true\nMaxDecals = -5");
    none.add(1, 1.0f);
    EXPECT_EQ(none.container.getDecalCount(), 0);
}

TEST(DecalsContainer, aRepeatHitOfOneIdNearAnEarlierDecalIsRefused)
{
    // The rows fit a radius of half the decal's size, but at least 0.05. For size 0.06 half would
    // be 0.03, yet 0.04 and 0.05 are still refused and 0.06 is accepted; for size 0.5 the radius
    // 0.25 lies between 0.2 and 0.26.
    struct SCase
    {
        float distance, size;
        bool added;
    } cases[] = {{0.04f, 0.06f, false}, {0.06f, 0.06f, true}, {0.05f, 0.06f, false},
                 {0.2f, 0.5f, false},   {0.26f, 0.5f, true}};
    for (const SCase& c : cases)
    {
        SContainer s;
        const float p0[3] = {0, 0, 0}, p1[3] = {c.distance, 0, 0};
        s.container.addDecal(p0, kNormal, kStretch, nullptr, 7, c.size, 1);
        s.container.addDecal(p1, kNormal, kStretch, nullptr, 7, c.size, 1);
        EXPECT_EQ(s.container.getDecalCount(), c.added ? 2 : 1) << c.distance << " " << c.size;
        // Another id at the same place always lands.
        s.container.addDecal(p0, kNormal, kStretch, nullptr, 8, c.size, 1);
        EXPECT_EQ(s.container.getDecalCount(), c.added ? 3 : 2);
    }
}

TEST(DecalsContainer, decalsGoRoundRobinIntoANewBatchEachTime)
{
    SContainer s;
    // Holding a reference to the batch after each add keeps the old ones alive, so the test can
    // tell a new batch from one changed in place.
    std::vector<TDecalBatchRef> kept;
    for (int i = 0; i < 5; ++i)
    {
        s.add(i + 1, 0.2f);
        kept.push_back(s.container.getBatch());
    }
    const SDecalBatch& batch = *s.container.getBatch();
    EXPECT_EQ(batch.addCounter, 5);
    EXPECT_EQ(batch.slots[0].id, 5); // the fifth overwrote slot 0
    EXPECT_EQ(batch.slots[1].id, 2);
    EXPECT_EQ(batch.slots[3].id, 4);
    // Five adds over four slots leave the next one at 5 modulo 4 = 1.
    EXPECT_EQ(s.container.getNextDecalSlot(), 1);
    // Readers of an earlier batch keep what they took.
    EXPECT_EQ(kept[0]->addCounter, 1);
    EXPECT_EQ(kept[0]->slots[0].id, 1);
    // An id of -1 marks a free slot.
    EXPECT_EQ(kept[0]->slots[1].id, -1);
    // The stored normal points inward.
    EXPECT_EQ(batch.slots[0].inwardNormal[2], -1.0f);
    // The null passed to addDecal for the optional direction is stored as zeros.
    EXPECT_EQ(batch.slots[0].secondDirection[0], 0.0f);
}

TEST(DecalsContainer, clearDecalsAndChangeTracking)
{
    SContainer s;
    s.container.clearDecals(); // no batch: nothing happens
    EXPECT_EQ(s.container.getBatch(), nullptr);
    EXPECT_FALSE(s.container.takeChanged(true));

    s.add(1, 0.2f);
    s.add(2, 0.2f);
    // With false the call only looks at the change mark; with true it also resets it, so the third
    // call finds nothing new.
    EXPECT_TRUE(s.container.takeChanged(false));
    EXPECT_TRUE(s.container.takeChanged(true));
    EXPECT_FALSE(s.container.takeChanged(true));

    s.container.clearDecals();
    const SDecalBatch& cleared = *s.container.getBatch();
    // A clear keeps the add counter and raises its own counter, so readers can tell a clear from
    // further adds.
    EXPECT_EQ(cleared.addCounter, 2);
    EXPECT_EQ(cleared.clearCounter, 1);
    for (const SDecalSlot& slot : cleared.slots)
        EXPECT_EQ(slot.id, -1);
    EXPECT_EQ(s.container.getDecalCount(), 0);
    EXPECT_EQ(s.container.getNextDecalSlot(), 2); // not reset by a clear
    EXPECT_TRUE(s.container.takeChanged(true));
    EXPECT_FALSE(s.container.takeChanged(true));
}

TEST(DecalsContainer, wireFormIsByteExactAndComesBackPacked)
{
    // Slots 1 and 3 are filled and 0 and 2 left free, to show that free slots aren't sent. The
    // values are picked to reach the rounding and clamping limits.
    SDecalBatch batch;
    batch.addCounter = 9;
    batch.clearCounter = 2;
    SDecalSlot& a = batch.slots[1];
    a = SDecalSlot{300, 4, 0.004f, {0.5f, -0.0625f, 200.0f}, {0, 0, -1}, {0, 0, 0}, {2.0f, 0, 0}};
    SDecalSlot& b = batch.slots[3];
    b = SDecalSlot{-2, 255, 2.0f, {-0.5f, 0, 0}, {0.6f, 0.8f, 0}, {0, 1, 0}, {0, 0.5f, 0.5f}};

    CNetPacket packet(SNetPacketHeader{});
    packet.open();
    ASSERT_TRUE(CDecalsContainer::writeDecalBatch(batch, packet));
    // The first three bytes are the add counter, the clear counter and the number of slots sent. A
    // slot then has its id, low byte first, its size in hundredths and its kind, followed by the
    // values axis by axis: position in steps of 0.005, normal in 1/127 and stretch in 1/32. The
    // top bit of the size byte announces a second direction, which makes the slot 19 bytes long
    // instead of 16.
    const std::vector<uint8_t> expected = {
        9, 2, 2,
        // slot a: id 300, size 1 (0.004 rounds to 0 but is above 0), kind 4
        0x2C, 0x01, 0x01, 0x04,
        0x64, 0x00, 0x00, 0x40,       // x: 100 (0.5 m), normal 0, stretch 64
        0xF4, 0xFF, 0x00, 0x00,       // y: -12.5 rounds up to -12
        0xFF, 0x7F, 0x81, 0x00,       // z: clamped to 32767, normal -127
        // slot b: id -2, size 127 | second direction, kind 255
        0xFE, 0xFF, 0xFF, 0xFF,
        0x9C, 0xFF, 0x4C, 0x00, 0x00, // x: -100, normal 76, second 0, stretch 0
        0x00, 0x00, 0x66, 0x7F, 0x10, // y: normal 102, second 127, stretch 16
        0x00, 0x00, 0x00, 0x00, 0x10, // z
    };
    EXPECT_EQ(std::vector<uint8_t>(packet.data(), packet.data() + packet.size()), expected);

    SDecalBatch back;
    roundTrip(batch, back);
    EXPECT_EQ(back.addCounter, 9);
    EXPECT_EQ(back.clearCounter, 2);
    // The filled slots move to the front, so a slot's index isn't preserved by sending. The id -2
    // survives, since only -1 stands for free.
    EXPECT_EQ(back.slots[0].id, 300);
    EXPECT_EQ(back.slots[1].id, -2);
    EXPECT_EQ(back.slots[2].id, -1);
    EXPECT_EQ(back.slots[3].id, -1);
    // Sending loses precision: 0.004 comes back as one step of 0.01, and 2.0 as the largest size,
    // 127 steps. The position 200 likewise comes back as 32767 x 0.005 = 163.835.
    EXPECT_FLOAT_EQ(back.slots[0].size, 0.01f);
    EXPECT_FLOAT_EQ(back.slots[1].size, 1.27f);
    EXPECT_FLOAT_EQ(back.slots[0].position[0], 0.5f);
    EXPECT_FLOAT_EQ(back.slots[0].position[1], -0.06f);
    EXPECT_FLOAT_EQ(back.slots[0].position[2], 163.835f);
    EXPECT_FLOAT_EQ(back.slots[0].inwardNormal[2], -1.0f);
    // A stretch of length 2 stays as sent; one near 1 is renormalised.
    EXPECT_FLOAT_EQ(back.slots[0].stretch[0], 2.0f);
    EXPECT_FLOAT_EQ(back.slots[1].stretch[1], 0.5f);
    EXPECT_FLOAT_EQ(back.slots[1].stretch[2], 0.5f);
    // The steps 76 and 102 alone would give a length of about 127.2 / 127, too far from 1 for this
    // tolerance, so the reader has to normalise again.
    const float* n = back.slots[1].inwardNormal;
    EXPECT_NEAR(n[0] * n[0] + n[1] * n[1] + n[2] * n[2], 1.0f, 1e-6f);
    EXPECT_FLOAT_EQ(back.slots[1].secondDirection[1], 1.0f);
    EXPECT_EQ(back.slots[0].secondDirection[1], 0.0f);
}

TEST(DecalsContainer, readingRefusesShortPacketsAndLimitsTheSlotCount)
{
    SDecalBatch batch;
    batch.slots[0] = SDecalSlot{1, 0, 0.1f, {1, 2, 3}, {0, 1, 0}, {}, {1, 0, 0}};
    CNetPacket full(SNetPacketHeader{});
    full.open();
    CDecalsContainer::writeDecalBatch(batch, full);
    // The full packet is 3 + 16 = 19 bytes, so the cuts 0 to 18 end inside the header, right after
    // it and at each place within the slot.
    for (size_t cut = 0; cut < full.size(); ++cut)
    {
        CNetPacket shorter(SNetPacketHeader{});
        shorter.assignBody(full.data(), cut);
        SDecalBatch out;
        // The marker 77 would be lost if the reader wrote into its output before knowing that the
        // whole packet can be read.
        out.addCounter = 77;
        EXPECT_FALSE(CDecalsContainer::readDecalBatch(out, shorter)) << cut;
        EXPECT_EQ(out.addCounter, 77) << cut; // untouched
    }

    // A count above four reads only four slots.
    std::vector<uint8_t> bytes = {1, 0, 9};
    for (int i = 0; i < 4; ++i)
    {
        const uint8_t slot[] = {static_cast<uint8_t>(i), 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
        bytes.insert(bytes.end(), slot, slot + sizeof(slot));
    }
    CNetPacket many(SNetPacketHeader{});
    many.assignBody(bytes.data(), bytes.size());
    SDecalBatch out;
    ASSERT_TRUE(CDecalsContainer::readDecalBatch(out, many));
    EXPECT_EQ(out.slots[3].id, 3);
    EXPECT_FLOAT_EQ(out.slots[3].size, 0.1f);
    // A zero normal stays zero rather than dividing by nothing.
    EXPECT_EQ(out.slots[3].inwardNormal[1], 0.0f);
}

TEST(DecalsContainer, worldDecalsAreTakenIntoTheBodyFrameAndUpdateDrawsNormals)
{
    CDrawingHost host;
    // The decals' body sits turned and moved on its carrier's site.
    STextBody carrier(host, "attach 1 { rotation = 0, 90, 0\n position = 10, 0, 0 }", 0x1001);
    STextBody body(host, "EnabledDecals = true", 0x1002);
    ASSERT_TRUE(carrier.body.attachChild(&body.body, 1));
    // The carrier is simulated before the attached body, and its updateWorldTransforms then brings
    // the child's world transform up to date; the matrix read below depends on it.
    carrier.body.simulate(0.02f);
    body.body.simulate(0.02f);
    carrier.body.updateWorldTransforms();
    const double* world = body.body.getWorldTransform();
    ASSERT_NEAR(world[12], 10.0, 1e-9);
    // If the site didn't turn the body, a container that skipped the rotation would pass the
    // checks below.
    ASSERT_GT(std::fabs(world[2]) + std::fabs(world[8]), 0.5) << "the site must turn the body";

    CDecalsContainer decals;
    decals.init(&body.reader, &body.body);
    const double hit[3] = {10.5, 1.0, -2.0};
    const float outward[3] = {0, 0, -1};
    const float stretch[3] = {0, 1, 0};
    decals.addWorldDecal(hit, outward, stretch, nullptr, 1, 0.5f, 0);
    ASSERT_NE(decals.getBatch(), nullptr);
    const SDecalSlot& slot = decals.getBatch()->slots[0];
    // Back into the world, the stored values give the hit and its normal.
    for (int c = 0; c < 3; ++c)
    {
        // The matrix holds the body's axes in rows starting at 0, 4 and 8 and the translation at
        // 12. Only the position takes the translation; normal and stretch are directions and are
        // just turned.
        const double p = slot.position[0] * world[c] + slot.position[1] * world[4 + c] +
                         slot.position[2] * world[8 + c] + world[12 + c];
        const double n = slot.inwardNormal[0] * world[c] + slot.inwardNormal[1] * world[4 + c] +
                         slot.inwardNormal[2] * world[8 + c];
        const double v = slot.stretch[0] * world[c] + slot.stretch[1] * world[4 + c] + slot.stretch[2] * world[8 + c];
        EXPECT_NEAR(p, hit[c], 1e-5) << c;
        EXPECT_NEAR(n, -outward[c], 1e-6) << c;
        EXPECT_NEAR(v, stretch[c], 1e-6) << c;
    }
    // The stored position must differ from the world hit, which proves that a conversion took
    // place.
    EXPECT_GT(std::fabs(slot.position[2] - hit[2]) + std::fabs(slot.position[0] - hit[0]), 0.1);

    decals.update();
    // One stored decal draws one line; the free slots draw none.
    ASSERT_EQ(host.lines.size(), 1u);
    const CDrawingHost::SLine& line = host.lines[0];
    for (int c = 0; c < 3; ++c)
    {
        EXPECT_NEAR(line.from[c], hit[c], 1e-5) << c;
        // Along the outward normal, twice the decal's size long.
        EXPECT_NEAR(line.to[c], hit[c] + outward[c] * 1.0, 1e-5) << c;
    }
    // The line is drawn in opaque green.
    const float green[4] = {0, 1, 0, 1};
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(line.colour[c], green[c]);

    CDecalsContainer unbound;
    // Without init the container has no body to convert with, so the call must leave it empty.
    unbound.addWorldDecal(hit, outward, stretch, nullptr, 1, 0.5f, 0);
    EXPECT_EQ(unbound.getBatch(), nullptr);
    decals.release();
}
