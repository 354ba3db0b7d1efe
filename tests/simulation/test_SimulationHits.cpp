// Hits on bodies: sent to each body's owner with the exact record layout,
// applied to the body's damage component there, explosion hits and the
// damage event.
#include "simulation/SimulationThread.h"

#include "GridDoubles.h"

#include "platform/common/AsyncMessageQueue.h"
#include "platform/common/MemStream.h"
#include "platform/common/VarValues.h"

#include "ballistics/BatchBallistics.h"
#include "ballistics/BatchExplosion.h"
#include "ballistics/BatchFactory.h"
#include "world/StaticBody.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace SimulationSystem;

namespace
{
// Each test gets its own thread with a recording mission registered in it, so that whatever the
// thread sends can be read back through sentOfKind. Tests work with plain pointers to bodies;
// m_Bodies keeps those bodies alive until TearDown.
class SimulationHitsTest : public SimulationFolderTest
{
protected:
    void SetUp() override
    {
        SimulationFolderTest::SetUp();
        mission = std::make_unique<CRecordingMission>(&thread);
        // The thread is given a plain pointer while the unique_ptr goes on owning the mission.
        // That is why TearDown has to unregister it before it is freed.
        thread.addObject(mission.get(), false);
        ASSERT_EQ(thread.getMission(), mission.get());
    }
    void TearDown() override
    {
        // The order matters: the bodies were built with a reference to the thread and go first,
        // then the mission is taken out of the thread, and only then is it freed. Resetting it
        // earlier would leave the thread with a dangling pointer.
        m_Bodies.clear();
        thread.unregisterObject(mission.get());
        mission.reset();
        SimulationFolderTest::TearDown();
    }
    // The id is packed as serial << 10 | owner, the shift binding tighter than the or: make(20, 1,
    // ...) gives 20480 + 1 = 20481. The owner must stay within 0 to 1023, or it would spill into
    // the serial. The returned pointer is borrowed from m_Bodies.
    CGridBody* make(int32_t serial, int32_t owner, double x, double z)
    {
        m_Bodies.push_back(std::make_unique<CGridBody>(thread, serial << 10 | owner, x, z));
        return m_Bodies.back().get();
    }
    // Builds a contact whose surface faces -x, as met by something flying along +x at vx metres a
    // second. The fields not set here stay zero, and body may be null for a hit on no body.
    static SContactPoint hitOn(CPhysicsBody* body, double x, double y, double z, float vx)
    {
        SContactPoint hit{};
        hit.m_Point[0] = x;
        hit.m_Point[1] = y;
        hit.m_Point[2] = z;
        hit.m_Normal[0] = -1;
        hit.m_OwnVelocity[0] = vx;
        hit.m_pHitBody = body;
        return hit;
    }
    std::vector<const CRecordingMission::SSent*> sentOfKind(int32_t kind) const { return mission->sentOfKind(kind); }

    // Declared before the mission and the bodies, so it is destroyed after them even if TearDown
    // did not get to release them.
    CRegistryThread thread;
    std::unique_ptr<CRecordingMission> mission;
    std::vector<std::unique_ptr<CGridBody>> m_Bodies;
};

TEST_F(SimulationHitsTest, HitsOnThreeBodiesOfTwoPeersLeaveAsOneMessagePerBodyToItsOwner)
{
    CGridBody* a = make(20, 1, 100, 100);
    CGridBody* b = make(21, 2, 200, 100);
    CGridBody* c = make(22, 1, 300, 100);
    // The two hits on a are deliberately not neighbours and one hit has no body. Five contacts
    // must therefore become four records in three messages: grouping goes by body, not by runs of
    // equal bodies, and the null one is skipped.
    const SContactPoint hits[] = {hitOn(a, 100, 1, 100, 400), hitOn(b, 200, 2, 100, 300), hitOn(a, 101, 1, 100, 0),
                                  hitOn(nullptr, 0, 0, 0, 10), hitOn(c, 300, 3, 100, 0.01f)};
    const int32_t attacker = 9 << 10 | 3;
    thread.transferBulletHits(0xCAFE, 0x1234, hits, 5, attacker, false);

    const auto sent = sentOfKind(GMM_BULLET_HITS);
    // An ASSERT rather than an EXPECT, because the loop and the record checks below index into
    // sent.
    ASSERT_EQ(sent.size(), 3u);
    struct SExpect
    {
        CGridBody* body;
        int32_t owner;
        size_t records;
    } expected[] = {{a, 1, 2}, {b, 2, 1}, {c, 1, 1}};
    // Messages are matched by position, so this also fixes their order: bodies in the order of
    // their first hit, a, b, c, and not sorted by owner.
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(sent[i]->client, expected[i].owner) << i;
        EXPECT_EQ(sent[i]->param1, expected[i].body->getGID()) << i;
        // On the receiving side param2 is the arrival tick that a group's age is measured from,
        // and -1 switches that check off, as the first case of the late-group test shows.
        EXPECT_EQ(sent[i]->param2, -1) << "a local body lags nobody";
        EXPECT_EQ(sent[i]->data.size(), expected[i].records * sizeof(SHitTransferRecord)) << i;
    }
    // The first record of a, byte for byte: 400 m/s along x is 8000 units,
    // the direction -x, no flags, serial, no part, hash, body, attacker,
    // the world point.
    SHitTransferRecord record{};
    // Copied out rather than cast, since the payload is a plain byte vector with no promise of
    // alignment for the record.
    std::memcpy(&record, sent[0]->data.data(), sizeof record);
    EXPECT_EQ(record.impact[0], 8000);
    EXPECT_EQ(record.impact[1], 0);
    // The hit moves along +x, so the minus sign comes from the surface normal: -1 scaled to a
    // signed byte is -127.
    EXPECT_EQ(record.direction[0], -127);
    EXPECT_EQ(record.flags, 0);
    EXPECT_EQ(record.serial, 0x1234);
    EXPECT_EQ(record.part, -1);
    EXPECT_EQ(record.configHash, 0xCAFE);
    EXPECT_EQ(record.bodyId, a->getGID());
    EXPECT_EQ(record.attackerId, attacker);
    EXPECT_EQ(record.point[0], 100.0f);
    EXPECT_EQ(record.point[1], 1.0f);
    // The second hit on a has no impact: it travels as zero.
    std::memcpy(&record, sent[0]->data.data() + sizeof record, sizeof record);
    // Zero has to stay exactly zero, because the owner takes a zero impact to mean that there is
    // no hit to apply.
    EXPECT_EQ(record.impact[0], 0);
    EXPECT_EQ(record.point[0], 101.0f);
    // 0.01 m/s is sent as one unit.
    std::memcpy(&record, sent[2]->data.data(), sizeof record);
    // At 20 units per metre a second, 0.01 is 0.2 of a unit and would round to nothing. Raising it
    // to one unit keeps a weak hit distinct from one without impact.
    EXPECT_EQ(record.impact[0], 1);
}

TEST_F(SimulationHitsTest, TheOwnerAppliesAHitAndTheStopOfAStoppedBullet)
{
    // Owner 0 is this peer, so the body's damage component is the one that must receive the calls.
    CGridBody* body = make(30, 0, 50, 60);
    SHitTransferRecord record{};
    const float impact[3] = {0, -250, 0};
    // Packed with the same helper the sender uses: -250 m/s becomes -5000 whole units, so
    // unpacking gives the value back without rounding loss.
    packHitImpact(impact, record.impact);
    const float direction[3] = {0, -1, 0};
    packHitDirection(direction, record.direction);
    record.flags = HIT_FLAG_STOPPED;
    record.serial = 77;
    record.part = -1;
    record.bodyId = body->getGID();
    record.attackerId = 5 << 10 | 3;
    record.point[0] = 50;
    record.point[1] = 2;
    record.point[2] = 60;
    thread.applyBulletHit(record);
    // One record leads to two calls here, in this order: the hit for its impact, then the stop for
    // HIT_FLAG_STOPPED.
    ASSERT_EQ(body->damage.calls.size(), 2u);
    const CRecordingDamage::SCall& hit = body->damage.calls[0];
    EXPECT_EQ(hit.kind, "hit");
    EXPECT_EQ(hit.attacker, record.attackerId);
    // The low ten bits of the attacker, 5 << 10 | 3, give peer 3; with the record's serial that
    // makes 77 * 1024 + 3 = 78851. The attacker's own serial 5 plays no part.
    EXPECT_EQ(hit.carrier, 77 << 10 | 3) << "the carrier's id from the serial and the attacker's peer";
    EXPECT_EQ(hit.point[1], 2.0);
    EXPECT_EQ(hit.direction[1], -1.0f);
    EXPECT_FLOAT_EQ(hit.impact[1], -250.0f);
    EXPECT_EQ(body->damage.calls[1].kind, "stop");

    // No impact: only the stop; a copy or a body without damage: nothing.
    body->damage.calls.clear();
    // The y component was the only one set, so this makes the whole impact zero while the stop
    // flag stays on.
    record.impact[1] = 0;
    thread.applyBulletHit(record);
    ASSERT_EQ(body->damage.calls.size(), 1u);
    EXPECT_EQ(body->damage.calls[0].kind, "stop");
    body->damage.calls.clear();
    body->withDamage = false;
    thread.applyBulletHit(record);
    // No body with this id was made, so the lookup finds nothing and the record has to be dropped
    // quietly.
    record.bodyId = 12345 << 10;
    thread.applyBulletHit(record);
    EXPECT_TRUE(body->damage.calls.empty());
}

TEST_F(SimulationHitsTest, AGroupArrivingMoreThan199TicksLateIsDroppedWithAChatNotice)
{
    CGridBody* body = make(31, 0, 10, 10);
    CGridBody* known = make(32, 5, 20, 10);   // its owner, client 5, has a player record
    CGridBody* stranger = make(33, 6, 30, 10); // client 6 has none
    // Brings the body's own tick count to 250. The lateness of a group is measured against this
    // count, so all the arrival values in the cases below are relative to it.
    for (int i = 0; i < 250; ++i)
        body->simulate(0.02f);
    ASSERT_EQ(body->getBodyTicks(), 250);
    SPlayerRecord pilot{};
    pilot.clientIndex = 5;
    std::snprintf(pilot.name, sizeof pilot.name, "%s", "Ace");
    mission->players.push_back(pilot);
    const std::string local = "Local";
    // This nick is what appears after the arrow in the notice; the attacker's name before the
    // arrow comes from the player record.
    thread.requestSetPersonageNick(local.c_str(), local.size());
    SHitTransferRecord record{};
    const float impact[3] = {10, 0, 0};
    packHitImpact(impact, record.impact);
    record.part = -1;
    record.bodyId = body->getGID();
    SStructMessage message;
    message.kind = GMM_BULLET_HITS;
    message.param1 = body->getGID();
    message.size = sizeof record;
    // The message points at the local record instead of holding a copy, so a new attackerId set in
    // the loop is seen by the next receive without building the message again.
    message.data = &record;

    struct SCase
    {
        // Age is 250 minus the arrival tick. Arrival 51 gives 199 and is applied; 50 gives 200 and
        // is dropped, reported as 200 * 0.02 = 4.0 sec; 40 gives 210, or 4.2 sec. Arrival 300 lies
        // ahead of the body and counts as not late.
        int32_t arrival;
        int32_t attacker;
        size_t applied;
        const char* notice; // nullptr: none
    } cases[] = {
        {-1, known->getGID(), 1, nullptr},
        {51, known->getGID(), 1, nullptr},
        {50, known->getGID(), 0, "Outdated data hit recieved: Ace -> Local,4.0 sec"},
        {40, stranger->getGID(), 0, "Outdated data hit recieved: ??? -> Local,4.2 sec"},
        {40, 12345 << 10, 0, "Outdated data hit recieved: ??? -> Local,4.2 sec"},
        {300, known->getGID(), 1, nullptr},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.arrival);
        body->damage.calls.clear();
        record.attackerId = c.attacker;
        message.param2 = c.arrival;
        thread.receiveHitMessage(message);
        EXPECT_EQ(body->damage.calls.size(), c.applied);
        std::vector<SStructMessage> out;
        // The call must also empty the queue, whatever its name suggests: otherwise the notice of
        // one case would turn up again in the next, and the last case expects none.
        thread.getOutQueue().PeekOutMessages(out);
        std::vector<std::string> notices;
        for (const SStructMessage& posted : out)
            if (posted.kind == 34 && posted.data)
            {
                // Built from pointer and size, so the payload need not end in a zero byte.
                const SUVarValues line(std::string(static_cast<const char*>(posted.data), posted.size));
                EXPECT_EQ(line.find("type")->getString(), "chat");
                notices.push_back(line.find("chatString")->getString());
            }
        // Freed only after the loop, which reads the payloads; notices holds copies of the strings
        // and stays valid.
        freeMessages(out);
        EXPECT_EQ(notices, c.notice ? std::vector<std::string>{c.notice} : std::vector<std::string>{});
    }
}

TEST_F(SimulationHitsTest, ExplosionHitsWarnTheAttackersPeerAndReachEveryHitBody)
{
    CGridBody* a = make(40, 0, 10, 10);
    CGridBody* b = make(41, 0, 12, 10);
    const int32_t attacker = 50 << 10 | 2;
    // All three contacts have zero velocity. Unlike a bullet's record, an explosion hit is applied
    // even without an impact.
    const SContactPoint hits[] = {hitOn(a, 10, 1, 10, 0), hitOn(a, 10, 2, 10, 0), hitOn(b, 12, 1, 10, 0)};
    const double centre[3] = {11, 0, 10};
    thread.applyExplosionHits(nullptr, centre, hits, 3, attacker);
    const auto warned = sentOfKind(GMM_FRIENDLY_FIRE);
    // Body a is hit twice but warned about once: notices go by body, damage calls by hit.
    ASSERT_EQ(warned.size(), 2u) << "one notice per body";
    // Client 2 is the low ten bits of the attacker's id, 50 << 10 | 2. The notice goes to whoever
    // caused the explosion, not to the owner of the victims.
    EXPECT_EQ(warned[0]->client, 2);
    EXPECT_EQ(warned[0]->param1, a->getGID());
    EXPECT_EQ(warned[0]->param2, attacker);
    EXPECT_EQ(warned[1]->param1, b->getGID());
    EXPECT_EQ(a->damage.calls.size(), 2u);
    EXPECT_EQ(b->damage.calls.size(), 1u);
    EXPECT_EQ(a->damage.calls[1].kind, "explosion");
    // The second contact on a was at height 2, so the hits reach the component in the order they
    // were given.
    EXPECT_EQ(a->damage.calls[1].point[1], 2.0);

    // The blocks for another peer leave as one message 51 with their count.
    std::vector<SExplosionHits> blocks(1);
    blocks[0].configHash = 7;
    blocks[0].attackerId = attacker;
    blocks[0].victims.resize(1);
    blocks[0].victims[0].victimId = 60 << 10 | 4;
    thread.transferExplosionHits(4, blocks);
    const auto sent = sentOfKind(GMM_EXPLOSION_HITS);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]->client, 4);
    // The number of blocks travels in param1 beside the payload; readExplosionHits takes it as an
    // argument when such a message is read back.
    EXPECT_EQ(sent[0]->param1, 1);
    CMemStream stream;
    writeExplosionHits(blocks, stream);
    // The expected bytes come from writeExplosionHits itself, so this checks that the payload is
    // passed on whole, not what its layout is.
    EXPECT_EQ(sent[0]->data, std::vector<uint8_t>(stream.GetDataPointer(), stream.GetDataPointer() + stream.GetSize()));
}

// A static whose hits belong to mission static 77, part 3.
class CTargetStatic : public CStaticBody
{
public:
    // Registers itself only after its config has been parsed, so the thread does not meet it half
    // built. The thread passed in must really be a CRegistryThread, as the cast is not checked.
    CTargetStatic(CSimulationThread& thread, int32_t gid) : CStaticBody(gid, 0, &thread, GOT_STATIC)
    {
        static const char* kConfig = "object_name = Depot\n";
        m_Reader.ParseText(kConfig, std::strlen(kConfig), "Depot.txt");
        static_cast<CRegistryThread&>(thread).addObject(this, false);
        m_pThread = &thread;
    }
    // Takes the object out of the thread before its memory goes, so an instance has to be
    // destroyed while the thread still lives.
    ~CTargetStatic() override { static_cast<CRegistryThread*>(m_pThread)->unregisterObject(this); }
    CFGREADER* getConfig() const override { return const_cast<CFGREADER*>(&m_Reader); }
    // Answers 77 and part 3 for whatever hit it is asked about, and keeps the direction of the
    // latest question for the test to read.
    int32_t getHitTarget(const SHitRecord&, const float* direction, int32_t& part) override
    {
        std::copy(direction, direction + 3, seenDirection);
        part = 3;
        return 77;
    }
    float seenDirection[3] = {0, 0, 0};

private:
    CSimulationThread* m_pThread = nullptr;
    CFGREADER m_Reader;
};

TEST_F(SimulationHitsTest, AHitOnAStaticNamesTheMissionStaticAndItsPart)
{
    CTargetStatic depot(thread, 40 << 10 | 2);
    CGridBody* attacker = make(71, 2, 10, 10);
    // Byte offsets in the event payload: a four-byte id of the mission static, followed by one
    // byte for its part. The damage event test reads the same two fields.
    const int32_t kBlock = 424, kSubIndex = 428;
    struct SCase
    {
        // The static names its mission static with and without an impact. An ordinary body has
        // none to name, so both fields must read -1.
        CPhysicsBody* victim;
        float impact;
        int32_t block;
        int8_t sub;
        float direction;
    } cases[] = {{&depot, 300, 77, 3, 300}, {&depot, 0, 77, 3, 1}, {make(70, 1, 10, 10), 300, -1, -1, 0}};
    for (const SCase& c : cases)
    {
        // Clears the recording so that each case finds just its own event and the count of one
        // holds.
        mission->messages.clear();
        const SContactPoint hit = hitOn(c.victim, 10, 0, 10, c.impact);
        thread.transferBulletHits(0, 1, &hit, 1, attacker->getGID(), true);
        const auto sent = sentOfKind(15);
        ASSERT_EQ(sent.size(), 1u);
        int32_t block = 0;
        std::memcpy(&block, sent[0]->data.data() + kBlock, 4);
        EXPECT_EQ(block, c.block);
        // The payload holds unsigned bytes, so without the cast a stored -1 would read as 255.
        EXPECT_EQ(static_cast<int8_t>(sent[0]->data[kSubIndex]), c.sub);
    }
    // The static is asked along the impact, else into the surface.
    EXPECT_EQ(depot.seenDirection[0], 1.0f) << "against the normal -x";
}

TEST_F(SimulationHitsTest, TheDamageEventOfAHitGoesToTheServersLog)
{
    CGridBody* victim = make(70, 1, 10, 10);
    CGridBody* attacker = make(71, 2, 10, 10);
    // The countries are numbers here but are expected as text in the event, "201" and "101".
    victim->getAttr().m_CountryID = 201;
    attacker->getAttr().m_CountryID = 101;
    SHitTransferRecord record{};
    thread.reportDamageEvent(victim->getGID(), attacker->getGID(), record, 33, 4);
    const auto sent = sentOfKind(15);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]->client, 0) << "the server owns the mission";
    const std::vector<uint8_t>& event = sent[0]->data;
    ASSERT_EQ(event.size(), 2080u);
    // Copies four bytes out, since an offset into a byte vector cannot simply be read as an
    // int32_t.
    auto word = [&event](size_t offset) {
        int32_t v;
        std::memcpy(&v, event.data() + offset, 4);
        return v;
    };
    // Reads up to the first zero byte, so it relies on each text being terminated within its
    // field. The text fields take 128 bytes each: 32 to 160, 164 to 292, 292 to 420, and 430
    // onwards to 558.
    auto text = [&event](size_t offset) { return std::string(reinterpret_cast<const char*>(event.data() + offset)); };
    EXPECT_EQ(word(0), 1);
    // The record was left all zero, so its configHash is 0 and the word explosion stands in for
    // the name of a round.
    EXPECT_EQ(text(32), "explosion") << "no ammunition hash";
    EXPECT_EQ(word(160), attacker->getGID());
    EXPECT_EQ(text(164), "GridBox");
    EXPECT_EQ(text(292), "101");
    EXPECT_EQ(word(420), victim->getGID());
    EXPECT_EQ(word(424), 33);
    EXPECT_EQ(event[428], 4);
    EXPECT_EQ(text(430), "GridBox");
    EXPECT_EQ(text(558), "201");
    // A victim without damage is not reported.
    victim->withDamage = false;
    thread.reportDamageEvent(victim->getGID(), attacker->getGID(), record, -1, -1);
    // The recording was not cleared, so a count still at one means the second report sent nothing.
    EXPECT_EQ(sentOfKind(15).size(), 1u);
}
} // namespace

namespace
{
constexpr const char* kFactoryConfig = "LuaScripts/WorldObjects/BatchFactory.txt";
constexpr const char* kRound = "LuaScripts/WorldObjects/Round.txt";

TEST_F(SimulationHitsTest, ABulletStopsInTheNearestBodyOnItsPathAndItsHitGoesToTheOwner)
{
    // The object factory must exist before the thread can create the batch factory from its
    // config, and the batch factory before a round can be made.
    thread.createObjectFactory();
    auto* factory = dynamic_cast<CBatchFactory*>(thread.createObject(kFactoryConfig));
    ASSERT_NE(factory, nullptr);
    auto* bullet = static_cast<SBatchBullet*>(thread.createBatchItem(kRound, 288));
    ASSERT_NE(bullet, nullptr);
    // Fired along +x from (1000, 10, 1000) at 800 m/s: 16 m in the step.
    const double start[3] = {1000, 10, 1000};
    const float velocity[3] = {800, 0, 0};
    SBatchBullet::setMotion(bullet, start, velocity, nullptr);
    // Equal to the id of the shooter body made below with make(3, 5, ...), which is how the pass
    // can tell whose bullet it is.
    bullet->m_iShooterId = 3 << 10 | 5;
    // The step covers x from 1000 to 1016, so both near at 1008 and far at 1012 lie on the path;
    // the shooter at 1004 is closer still but must be passed over. The last body is 30 m off to
    // the side.
    CGridBody* near = make(80, 1, 1008, 1000);
    CGridBody* far = make(81, 2, 1012, 1000);
    CGridBody* shooter = make(3, 5, 1004, 1000); // never hit by its own bullet
    CGridBody* aside = make(82, 1, 1008, 1030);
    for (CGridBody* body : {near, far, shooter, aside})
    {
        // Lifts the body to the bullet's height before it steps. The step has to come before
        // updateGrid, and that before the pass, or the bullet would find nothing in the grid.
        body->position[1] = 10;
        body->simulate(0.02f); // filed once it has stepped
    }
    thread.updateGrid();
    thread.collideBullets(0.02f);

    EXPECT_TRUE(bullet->m_uBulletFlags & BULLET_STOPPED);
    EXPECT_NEAR(bullet->m_Header.m_Position[0], 1008, 1e-6) << "stopped where it met the near body";
    const auto sent = sentOfKind(GMM_BULLET_HITS);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]->client, 1);
    EXPECT_EQ(sent[0]->param1, near->getGID());
    ASSERT_EQ(sent[0]->data.size(), sizeof(SHitTransferRecord));
    SHitTransferRecord record{};
    std::memcpy(&record, sent[0]->data.data(), sizeof record);
    EXPECT_EQ(record.flags, HIT_FLAG_STOPPED);
    // 800 m/s at 20 units per metre a second.
    EXPECT_EQ(record.impact[0], 16000);
    EXPECT_EQ(record.attackerId, bullet->m_iShooterId);
    EXPECT_EQ(record.configHash, static_cast<int32_t>(factory->getHandlerByName(kRound)->getConfigId()));
    EXPECT_EQ(bullet->m_iObjectsHit, 1);

    // A stopped bullet is done with.
    thread.collideBullets(0.02f);
    // The recording still holds the first message, so an unchanged count shows that the second
    // pass skipped the bullet.
    EXPECT_EQ(sentOfKind(GMM_BULLET_HITS).size(), 1u);
    thread.stopMission();
}

// A round at 800 m/s along +x through one thin surface 8 m ahead.
class BulletEnergyTest : public SimulationHitsTest
{
protected:
    void SetUp() override
    {
        SimulationHitsTest::SetUp();
        thread.createObjectFactory();
        factory = dynamic_cast<CBatchFactory*>(thread.createObject(kFactoryConfig));
        ASSERT_NE(factory, nullptr);
        handler = dynamic_cast<CBatchBallistics*>(factory->getHandlerByName(kRound));
        bullet = static_cast<SBatchBullet*>(thread.createBatchItem(kRound, 288));
        ASSERT_NE(bullet, nullptr);
        ASSERT_NE(handler, nullptr);
        const double start[3] = {1000, 10, 1000};
        const float velocity[3] = {800, 0, 0};
        SBatchBullet::setMotion(bullet, start, velocity, nullptr);
        bullet->m_iShooterId = 3 << 10 | 5;
        // With no resistance in the medium the 8 m of flight on either side cost nothing, and any
        // loss of speed comes from the surface alone.
        bullet->m_fMediumResistance = 0;
        mass = bullet->m_fMass;
        ASSERT_GT(mass, 0);
        // Kinetic energy, half the mass times the speed squared. The tests subtract losses from it
        // and turn the rest back into a speed with sqrt(2 * E / mass).
        energy = 0.5f * mass * 800 * 800;
        // A thickness that costs part of the energy, not all of it.
        while (handler->getEnergyLoss(thin, 800) > 0.5f * energy)
            thin *= 0.5f;
        surface = make(80, 1, 1008, 1000);
        surface->position[1] = 10;
        surface->simulate(0.02f);
        thread.updateGrid();
    }
    void TearDown() override
    {
        // Runs before the base TearDown, while the bodies and the mission are still there for the
        // thread to use.
        thread.stopMission();
        SimulationHitsTest::TearDown();
    }
    // The sign of nx decides the case for a round flying along +x: -1 is an entry into material,
    // +1 an exit from it. It does not move the body, so the grid need not be updated afterwards.
    void setSurface(float nx, float thickness, float armour, uint32_t costsOnExit)
    {
        surface->hitNormal[0] = nx;
        surface->hitNormal[1] = 0;
        surface->damage.armour = SEnergyLoss{thickness, armour, 1, costsOnExit};
    }

    CBatchFactory* factory = nullptr;
    CBatchBallistics* handler = nullptr;
    SBatchBullet* bullet = nullptr;
    CGridBody* surface = nullptr;
    float mass = 0;
    float energy = 0;
    // SetUp halves this until it costs at most half the round's energy at 800 m/s, so a round that
    // crosses it keeps at least 800 * sqrt(0.5), about 566 m/s.
    float thin = 1; // mm
};

TEST_F(BulletEnergyTest, ABulletCrossingASurfaceLosesTheEnergyOfItsArmourAndFliesOnSlower)
{
    // Entering (normal against the flight), 1 mm square on: the round's
    // energy loss for 5 mm at 800 m/s.
    setSurface(-1, 1, 0, 0);
    const float loss = handler->getEnergyLoss(1, 800);
    ASSERT_GT(loss, 0);
    // The loss must lie strictly between nothing and everything: at zero the slowdown could not be
    // seen, and above the energy the square root below would have no real value.
    ASSERT_LT(loss, energy);
    thread.collideBullets(0.02f);

    EXPECT_FALSE(bullet->m_uBulletFlags & BULLET_STOPPED);
    EXPECT_TRUE(bullet->m_uBulletFlags & BULLET_RELAUNCH) << "flies on at its exit speed";
    EXPECT_NEAR(bullet->m_fRelaunchSpeed, std::sqrt(2 * (energy - loss) / mass), 0.05);
    // Entering adds one to the count of surfaces the round is inside; an exit takes one off again.
    EXPECT_EQ(bullet->m_iSurfacesInside, 1) << "inside the material at the end of the tick";
    EXPECT_EQ(bullet->m_fInjectionLeft, SBatchBullet::kNoInjection);
    ASSERT_EQ(sentOfKind(GMM_BULLET_HITS).size(), 1u) << "the hit still goes to the owner";
}

TEST_F(BulletEnergyTest, LeavingMaterialCostsEnergyOnlyWhereThePartSaysSo)
{
    struct SCase
    {
        uint32_t costsOnExit;
        bool slower;
    } cases[] = {{0, false}, {1, true}};
    for (const SCase& c : cases)
    {
        const double start[3] = {1000, 10, 1000};
        const float velocity[3] = {800, 0, 0};
        // The same bullet serves both cases, so its place, speed and flags are put back first; a
        // flag left from the previous pass would carry over into this one.
        SBatchBullet::setMotion(bullet, start, velocity, nullptr);
        bullet->m_uBulletFlags = 0;
        // Starts the round inside one piece of material, so that the exit brings the count to 0.
        bullet->m_iSurfacesInside = 1;
        setSurface(+1, thin, 0, c.costsOnExit); // the normal points along the flight: an exit
        thread.collideBullets(0.02f);
        EXPECT_FALSE(bullet->m_uBulletFlags & BULLET_STOPPED) << c.costsOnExit;
        EXPECT_EQ(bullet->m_iSurfacesInside, 0);
        if (c.slower)
            EXPECT_NEAR(bullet->m_fRelaunchSpeed, std::sqrt(2 * (energy - handler->getEnergyLoss(thin, 800)) / mass), 0.05);
        else
            EXPECT_NEAR(bullet->m_fRelaunchSpeed, 800, 0.01);
    }
}

TEST_F(BulletEnergyTest, ABulletEndingTheTickInsideArmourLosesPowerTimesPathAndMayStop)
{
    // No armour loss; power p J/m: 8 m before the surface, then 8 m inside
    // it at p + p/2 J/m, a quarter of the energy in all.
    const float p = energy / 80;
    setSurface(-1, 0, p / 2, 0);
    bullet->m_fMediumResistance = p;
    thread.collideBullets(0.02f);
    const float left = energy - 8 * p - 8 * 1.5f * p;
    EXPECT_NEAR(bullet->m_fRelaunchSpeed, std::sqrt(2 * left / mass), 0.05);
    EXPECT_FLOAT_EQ(bullet->m_fMediumResistance, 1.5f * p) << "power with the armour it is in";

    // With more power and armour the energy runs out inside: stopped at the
    // hit.
    const double start[3] = {1000, 10, 1000};
    const float velocity[3] = {800, 0, 0};
    SBatchBullet::setMotion(bullet, start, velocity, nullptr);
    bullet->m_uBulletFlags = 0;
    bullet->m_iSurfacesInside = 0;
    // Set again because the first pass left it at 1.5 p. Now 16 p go before the surface and 64 p
    // remain, while 8 m inside at 22 p would need 176 p.
    bullet->m_fMediumResistance = 2 * p;
    setSurface(-1, 0, 20 * p, 0);
    thread.collideBullets(0.02f);
    EXPECT_TRUE(bullet->m_uBulletFlags & BULLET_STOPPED);
    // The energy would last about 2.9 m into the material, to roughly 1010.9, yet the round is put
    // at the point of the hit.
    EXPECT_NEAR(bullet->m_Header.m_Position[0], 1008, 1e-6);
    EXPECT_EQ(bullet->m_fInjectionLeft, SBatchBullet::kNoInjection);
}
} // namespace

namespace
{
constexpr const char* kBlast = "LuaScripts/WorldObjects/Blast.txt";

class CShakingCameras : public CFakeCameras
{
public:
    void shakeByExplosion(const double position[3], float power, float radius) override
    {
        // Keeps only x of the position; the explosions in these tests differ in nothing else.
        shakes.push_back({position[0], power, radius});
    }
    struct SShake
    {
        double x;
        float power, radius;
    };
    std::vector<SShake> shakes;
};

TEST_F(SimulationHitsTest, AnExplosionShakesTheViewOnceAndOnlyALocalOneFindsItsVictims)
{
    CShakingCameras cameras;
    thread.setCameraManager(&cameras);
    thread.createObjectFactory();
    auto* factory = dynamic_cast<CBatchFactory*>(thread.createObject(kFactoryConfig));
    ASSERT_NE(factory, nullptr);
    auto place = [&](double x, bool remote) {
        auto* item = static_cast<SBatchExplosionItem*>(thread.createBatchItem(kBlast, 208));
        item->m_Header.m_Position[0] = x;
        item->m_Header.m_Position[1] = 0;
        item->m_Header.m_Position[2] = 500;
        item->m_fElapsed = 0; // started
        item->m_fDelay = 0;
        item->m_iShooterId = 9 << 10 | 3;
        if (remote)
            item->m_Header.m_uFlags |= BATCH_NETWORK_COPY;
        return item;
    };
    // The explosion at x = 500 has a radius of 5, so the bodies at 502 and 498 are both in reach.
    // The third stands right at the centre of the remote explosion, so only the network copy flag
    // can explain it getting no block.
    CGridBody* local = make(90, 0, 502, 500);
    CGridBody* foreign = make(91, 2, 498, 500);
    CGridBody* remoteVictim = make(92, 0, 2000, 500);
    for (CGridBody* body : {local, foreign, remoteVictim})
        body->simulate(0.02f);
    // Done after the body has stepped, so it is filed in the grid like the others before it
    // becomes a copy.
    foreign->setNetReplica(); // another peer's body, as its copy here
    foreign->setPositionValid(true);
    thread.updateGrid();
    place(500, false);
    place(2000, true);
    thread.collideExplosions(0.02f);

    // Both explosions shake the view, the remote one included. Finding victims is what is left to
    // the peer that owns the explosion.
    ASSERT_EQ(cameras.shakes.size(), 2u);
    EXPECT_EQ(cameras.shakes[0].x, 500);
    EXPECT_EQ(cameras.shakes[0].power, 2.0f);
    EXPECT_EQ(cameras.shakes[0].radius, 5.0f);
    // One block for each owner of a victim; only the own victim's carries hits.
    const auto sent = sentOfKind(GMM_EXPLOSION_HITS);
    // The victim owned here also gets its block by message, to client 0, instead of being dealt
    // with on the spot.
    ASSERT_EQ(sent.size(), 2u);
    std::vector<SExplosionHits> blocks;
    for (const auto* message : sent)
    {
        ASSERT_TRUE(readExplosionHits(message->data.data(), message->data.size(), message->param1, blocks));
        ASSERT_EQ(blocks.size(), 1u);
        ASSERT_EQ(blocks[0].victims.size(), 1u);
        EXPECT_EQ(blocks[0].attackerId, 9 << 10 | 3);
        const SExplosionVictim& victim = blocks[0].victims[0];
        if (message->client == 0)
        {
            EXPECT_EQ(victim.victimId, local->getGID());
            // The centre is given relative to the victim: 500 - 502 = -2.
            EXPECT_EQ(victim.centre[0], -2.0f);
            EXPECT_EQ(victim.hits.size(), 1u);
        }
        else
        {
            EXPECT_EQ(message->client, 2);
            EXPECT_EQ(victim.victimId, foreign->getGID());
            EXPECT_TRUE(victim.hits.empty()) << "its owner finds the hits";
        }
    }
    // Each explosion reacts once.
    thread.collideExplosions(0.02f);
    EXPECT_EQ(cameras.shakes.size(), 2u);
    EXPECT_EQ(sentOfKind(GMM_EXPLOSION_HITS).size(), 2u);
    // The cameras are a local of this test while the thread belongs to the fixture and outlives
    // them, so the pointer must be taken back.
    thread.setCameraManager(nullptr);
    thread.stopMission();
}

// The passes keep the factory's bullet and explosion handlers from tick to
// tick: a handler made after a pass, and the handlers of a factory made
// anew, are met by the next pass all the same.
TEST_F(SimulationHitsTest, TheCollisionPassesMeetHandlersMadeSinceTheLastPassAndThoseOfANewFactory)
{
    CShakingCameras cameras;
    thread.setCameraManager(&cameras);
    thread.createObjectFactory();
    // Kept as the general object type because removeObject is given this pointer later; the cast
    // below only checks what it is.
    CGameObject* factory = thread.createObject(kFactoryConfig);
    ASSERT_NE(dynamic_cast<CBatchFactory*>(factory), nullptr);
    // The lambda returns nothing, which ASSERT_NE needs. A failure leaves only the lambda, not the
    // test.
    auto blast = [&](double x) {
        auto* item = static_cast<SBatchExplosionItem*>(thread.createBatchItem(kBlast, 208));
        ASSERT_NE(item, nullptr);
        item->m_Header.m_Position[0] = x;
        item->m_Header.m_Position[1] = 0;
        item->m_Header.m_Position[2] = 500;
        item->m_fElapsed = 0;
        item->m_fDelay = 0;
    };
    CGridBody* target = make(80, 1, 1008, 1000);
    target->position[1] = 10;
    target->simulate(0.02f);
    thread.updateGrid();
    // Passes over a table without handlers first.
    thread.collideBullets(0.02f);
    thread.collideExplosions(0.02f);
    blast(500);
    // The handler for this explosion was made after the passes above had already run on an empty
    // table, so a list kept from then would miss it.
    thread.collideExplosions(0.02f);
    ASSERT_EQ(cameras.shakes.size(), 1u);
    EXPECT_EQ(cameras.shakes[0].x, 500);
    // The explosion handler is in the table now; the round's joins it.
    thread.collideBullets(0.02f);
    auto* bullet = static_cast<SBatchBullet*>(thread.createBatchItem(kRound, 288));
    ASSERT_NE(bullet, nullptr);
    const double start[3] = {1000, 10, 1000};
    const float velocity[3] = {800, 0, 0};
    SBatchBullet::setMotion(bullet, start, velocity, nullptr);
    thread.collideBullets(0.02f);
    ASSERT_EQ(sentOfKind(GMM_BULLET_HITS).size(), 1u);
    EXPECT_EQ(sentOfKind(GMM_BULLET_HITS)[0]->param1, target->getGID());

    // Another factory in the place of the first (perhaps at its address):
    // its own handlers only.
    thread.removeObject(factory);
    // The thread must have let go of the old factory before another takes its place; a kept
    // pointer would lead the next pass to freed handlers.
    ASSERT_EQ(thread.getBatchFactory(), nullptr);
    ASSERT_NE(dynamic_cast<CBatchFactory*>(thread.createObject(kFactoryConfig)), nullptr);
    thread.collideExplosions(0.02f);
    thread.collideBullets(0.02f);
    // A count still at one shows that nothing of the first factory's explosion is met again
    // through the new one.
    EXPECT_EQ(cameras.shakes.size(), 1u);
    blast(700);
    thread.collideExplosions(0.02f);
    ASSERT_EQ(cameras.shakes.size(), 2u);
    EXPECT_EQ(cameras.shakes[1].x, 700);
    thread.setCameraManager(nullptr);
    thread.stopMission();
}
} // namespace

namespace
{
TEST_F(SimulationHitsTest, OnlyABulletFasterThan150MetresASecondWhizzesThroughTheViewersCell)
{
    CFakeCameras cameras; // puts the viewer at x = 12.5
    thread.setCameraManager(&cameras);
    // Lets the thread take in the viewer's position first; the bullet pass needs it to know which
    // cell is the viewer's.
    thread.updateSoundAndView(0.02f);
    thread.createObjectFactory();
    ASSERT_NE(thread.createObject(kFactoryConfig), nullptr);
    struct SCase
    {
        // The limit itself does not count: 150.0 stays silent and 150.5 is heard. The third is
        // fast enough but too far away, so speed alone is not enough.
        double x;
        float speed;
    } cases[] = {{100, 150.0f}, {100, 150.5f}, {900, 400.0f}}; // the last one in the next cell
    for (const SCase& c : cases)
    {
        auto* bullet = static_cast<SBatchBullet*>(thread.createBatchItem(kRound, 288));
        ASSERT_NE(bullet, nullptr);
        const double at[3] = {c.x, 100, 100};
        const float velocity[3] = {c.speed, 0, 0};
        SBatchBullet::setMotion(bullet, at, velocity, nullptr);
    }
    thread.collideBullets(0.02f);
    ASSERT_EQ(mission->whizzes.size(), 1u);
    // The value passed on is the path flown in this step, 150.5 * 0.02 = 3.01 m, which also tells
    // which of the three bullets it was.
    EXPECT_FLOAT_EQ(mission->whizzes[0], 150.5f * 0.02f);
    thread.setCameraManager(nullptr);
    thread.stopMission();
}
} // namespace

namespace
{
// Through the surface 8 m ahead to a second one 12 m ahead: each hit strikes
// with the speed the round has on reaching it, and both carry the round's
// own serial, not its shooter's.
TEST_F(BulletEnergyTest, EachHitStrikesWithTheSpeedTheRoundHasOnReachingItAndCarriesTheRoundsSerial)
{
    setSurface(-1, thin, 0, 0);
    // The step reaches x = 1016, so the surface at 1008 and this one at 1012 are both met in a
    // single pass. Its other owner gives it a message of its own.
    CGridBody* behind = make(81, 2, 1012, 1000);
    behind->position[1] = 10;
    behind->hitNormal[0] = -1;
    behind->simulate(0.02f);
    // The fixture's grid was built before this body existed, so it has to be updated again.
    thread.updateGrid();
    const uint16_t serial = bullet->m_uSerial;
    // The shooter's id is 3 << 10 | 5, so its serial is 3. Were the round's serial 3 as well, a
    // mix-up of the two would go unnoticed.
    ASSERT_NE(serial, static_cast<uint16_t>(bullet->m_iShooterId >> 10)) << "the test cannot tell them apart";
    thread.collideBullets(0.02f);

    const auto sent = sentOfKind(GMM_BULLET_HITS);
    ASSERT_EQ(sent.size(), 2u);
    float speeds[2] = {0, 0};
    for (const auto* message : sent)
    {
        ASSERT_EQ(message->data.size(), sizeof(SHitTransferRecord));
        SHitTransferRecord record{};
        std::memcpy(&record, message->data.data(), sizeof record);
        EXPECT_EQ(record.serial, serial);
        float impact[3];
        unpackHitImpact(record.impact, impact);
        // Sorted by the body named in param1 rather than by arrival, so the check does not depend
        // on the order in which the two messages leave.
        speeds[message->param1 == behind->getGID() ? 1 : 0] = impact[0];
    }
    EXPECT_NEAR(speeds[0], 800, 0.05) << "the first surface is met at full speed";
    EXPECT_NEAR(speeds[1], std::sqrt(2 * (energy - handler->getEnergyLoss(thin, 800)) / mass), 0.1)
        << "the second with what the first left";
    // A clear gap of more than 1 m/s, well above the tolerances, so one speed used for both hits
    // could not pass.
    EXPECT_LT(speeds[1], speeds[0] - 1);
}
} // namespace
