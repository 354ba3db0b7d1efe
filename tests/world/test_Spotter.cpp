// Spotters: taking a flight and confirming its arrival, releasing it (too
// far, forced, leaving, another flight), the target phrases, the area task
// with its weighted candidates and the targets handed to the members, the
// warning to bombers, and the state the copies keep.
#include "tests/world/LogicTestHost.h"

#include "world/MissionCommand.h"
#include "world/Spotter.h"

#include "objects/TypeCodes.h"

#include "platform/net/NetPacket.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace SimulationSystem;

namespace
{
// Stands in for the mission around the spotter. It answers questions about groups, classes and
// call signs from data the test sets beforehand, and records what the spotter sends so that the
// test can check it.
class CSpotterHost : public CLogicTestHost
{
public:
    bool routeMissionMessage(int32_t kind, CGameObject* object, int32_t mspmKind, const SScenarioMessage* message) override
    {
        // Noted before the base class handles the message, so the kind is on record whatever the
        // base makes of it.
        reported.push_back(mspmKind);
        return CLogicTestHost::routeMissionMessage(kind, object, mspmKind, message);
    }
    void sendRadioPhraseAt(const char* key, int32_t speakerId, int32_t addresseeId, const double relative[3]) override
    {
        // Positional phrases take the plain route too, so they land in the same phrase list. Entry
        // n of `offsets` matches entry n of `phrases` only while all phrases come this way and
        // neither list is cleared alone.
        sendRadioPhrase(key, speakerId, addresseeId);
        // Only components 0 and 2 are kept, so a height difference can't be checked through this
        // list.
        offsets.emplace_back(relative[0], relative[2]);
    }
    bool getSharedGroupMembers(int32_t groupId, std::vector<int32_t>& members, int32_t& leaderId) const override
    {
        const auto group = groups.find(groupId);
        // An unknown id returns false and leaves both outputs untouched. Tests depend on this when
        // the client is a single plane such as 0x400 rather than a group.
        if (group == groups.end())
            return false;
        members = group->second;
        // The first listed member leads, so the order in a test's list matters: {0x400, 0x401} is
        // led by 0x400. An empty group gives -1.
        leaderId = members.empty() ? -1 : members.front();
        return true;
    }
    int32_t getAircraftClass(const CPhysicsBody* aircraft) const override
    {
        const auto found = classes.find(aircraft->getGID());
        // A body with no entry has class 0, which for a plane leads to the general phrase
        // "ts_ord_pln".
        return found == classes.end() ? 0 : found->second;
    }
    bool getCallSign(const CPhysicsBody*, uint16_t& sign, uint16_t& number) const override
    {
        sign = 7;
        number = 3;
        return true;
    }
    void addSpotterLink(int32_t parentId, int32_t spotterId) override { links.emplace_back(parentId, spotterId); }
    std::vector<std::string> keys() const
    {
        std::vector<std::string> out;
        for (const SPhrase& p : phrases)
            out.push_back(p.key);
        return out;
    }

    std::map<int32_t, std::vector<int32_t>> groups;
    std::map<int32_t, int32_t> classes;
    std::vector<int32_t> reported;
    std::vector<std::pair<double, double>> offsets;
    std::vector<std::pair<int32_t, int32_t>> links;
};

// A body that keeps the object messages it gets.
class CListener : public CPhysicsBody
{
public:
    using CPhysicsBody::CPhysicsBody;
    void receiveCustomMessage(int32_t senderId, const SObjectMessage* message) override
    {
        // The body first reacts as a normal one, then the message is recorded in order of arrival,
        // so `got.back()` is the latest.
        CPhysicsBody::receiveCustomMessage(senderId, message);
        got.push_back({senderId, message->m_uKind, message->m_iParam1, message->m_iParam2});
    }
    struct SGot
    {
        int32_t sender;
        uint32_t kind;
        int32_t a, b;
    };
    int count(uint32_t kind) const
    {
        int n = 0;
        for (const SGot& g : got)
            n += g.kind == kind;
        return n;
    }
    std::vector<SGot> got;
};

using TBody = CProbe<CListener>;

// Builds a scenario message byte by byte, so a test can place a field at its exact offset. Bytes
// that are not set stay zero, and the kind sits at byte 4.
struct SRecord
{
    alignas(8) uint8_t bytes[152] = {};
    explicit SRecord(int32_t kind) { std::memcpy(bytes + 4, &kind, sizeof kind); }
    // The type of the value decides how many bytes are written: 0.0 writes eight, 1200.0f four. A
    // flag therefore needs an explicit uint8_t, since a plain 1 at offset 51 would cover bytes 51
    // to 54 and run into the float at 53. memcpy allows such unaligned offsets. The offset plus
    // the size must stay within the 152 bytes.
    template <class T> SRecord& at(size_t offset, T value)
    {
        std::memcpy(bytes + offset, &value, sizeof value);
        return *this;
    }
    // The pointer looks into this record's own buffer. A temporary record lives until the end of
    // the full expression, which covers a command call but not a stored pointer.
    const SScenarioMessage* get() const { return reinterpret_cast<const SScenarioMessage*>(bytes); }
};

class SpotterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string error;
        // The spotter's parent and its clients belong to country 101, the targets to 201.
        ASSERT_TRUE(host.openMission("Mission { Type = 0; Country = 101, 1; Country = 201, 2 }\n", error)) << error;
        parent = body(0x300, GOT_TANK, 0, 0, 0, 101);
        // Set before any step, because the spotter stays inactive until a tick has read its
        // parent.
        parent->setCommand(SPOTTER_CMD_RANGE, 1.0f, CMD_STATE);
        static const char kText[] = "object_name = \"spotter\"\nRange = 3000\nUpdatePeriod = 1\n";
        // The size is reduced by one to leave out the terminating zero.
        config.ParseText(kText, sizeof kText - 1, "Spotter.txt");
        spotter = std::make_unique<CSpotter>(0x301, 77, &host);
        ASSERT_TRUE(spotter->init(&config, SObjectAttr{}));
        host.add(spotter.get());
        spotter->setParent(parent.get());
    }
    void TearDown() override
    {
        // The link to the parent is cut first, while both objects still exist; the fixture's
        // members are destroyed only after this.
        spotter->clearParent();
        spotter->uninit();
    }
    // The caller owns the body, so a test must hold the pointer for as long as the spotter should
    // find it. Without a detail the config text has just the name line.
    std::unique_ptr<TBody> body(int32_t gid, int32_t type, double x, double y, double z, int16_t country,
                                const char* detail = nullptr)
    {
        const double at[3] = {x, y, z};
        const std::string text = std::string("object_name = \"probe\"\n") +
                                 (detail ? "detail_type = \"" + std::string(detail) + "\"\n" : "");
        auto made = std::make_unique<TBody>(host, gid, type, at, country, text.c_str());
        made->setSpeed(50, 0, 0);
        return made;
    }
    std::unique_ptr<TBody> plane(int32_t gid, double x, double y, int32_t kind, int16_t country = 101)
    {
        // The class is entered before the body exists, so a lookup by its id can't fall back to
        // class 0.
        host.classes[gid] = kind;
        return body(gid, GOT_PLANE, x, y, 0, country);
    }
    void message(uint32_t kind, int32_t client)
    {
        SObjectMessage m;
        m.m_uKind = kind;
        // The asking unit is both sender and first parameter. For a flight this is the group id,
        // not the leader's id.
        m.m_iParam1 = client;
        spotter->receiveCustomMessage(client, &m);
    }
    // One periodic step (the update period is one second).
    void step()
    {
        // 50 ticks of 0.02 s make the one second of UpdatePeriod.
        for (int i = 0; i < 50; ++i)
            spotter->simulate(0.02f);
    }
    // A step for the spotter to see the bodies, the client's take, and the
    // step that answers it.
    void takenBy(int32_t client)
    {
        // Without this first step the spotter would still be inactive and would refuse the take.
        step();
        message(SPOTTER_MSG_TAKE, client);
        step();
    }

    // Members are destroyed in reverse order, so the host and the config outlast the parent and
    // the spotter that were given pointers to them.
    CSpotterHost host;
    CFGREADER config;
    std::unique_ptr<TBody> parent;
    std::unique_ptr<CSpotter> spotter;
};
} // namespace

// Follows one flight through its whole stay: refused while the spotter is inactive, taken, pending
// while far away, confirmed on arrival, and released once it is beyond the range plus a margin.
TEST_F(SpotterTest, AFlightIsTakenConfirmedOnArrivalAndReleasedWhenItFliesOff)
{
    auto lead = plane(0x400, 10000, 1000, 3);
    auto wing = plane(0x401, 10050, 1000, 3);
    host.groups[0x500] = {0x400, 0x401};

    // A null command must be accepted without effect.
    spotter->propagateCommand(nullptr);
    message(SPOTTER_MSG_TAKE, 0x500);
    EXPECT_FALSE(spotter->hasClient()) << "inactive before its first tick reads the parent";
    step();
    EXPECT_TRUE(spotter->isActive());
    EXPECT_EQ(spotter->getCallSign(), 7);
    EXPECT_EQ(spotter->getCallNumber(), 3);

    message(SPOTTER_MSG_TAKE, 0x500);
    ASSERT_EQ(spotter->getClient(), 0x500);
    EXPECT_TRUE(spotter->isArrivalPending());
    // Exactly one entry shows that the refused take above reported nothing.
    EXPECT_EQ(host.reported, std::vector<int32_t>{MSPM_EVENT_SPOTTING_STARTED});
    step();
    EXPECT_TRUE(spotter->isArrivalPending()) << "10 km out, the range is 3 km";
    EXPECT_TRUE(host.phrases.empty());

    // The distance is 2000 m on the ground and about 2236 m with the height, so it is inside 3000
    // m either way.
    const double near[3] = {2000, 1000, 0};
    lead->moveTo(near);
    step();
    EXPECT_FALSE(spotter->isArrivalPending());
    ASSERT_EQ(host.keys(), std::vector<std::string>{"ts_arrive_confirm"});
    EXPECT_EQ(host.phrases[0].speaker, 0x301);
    EXPECT_EQ(host.phrases[0].addressee, 0x400);
    // The offset runs from the leader to the parent: 0 - 2000 = -2000.
    EXPECT_DOUBLE_EQ(host.offsets[0].first, -2000) << "the parent's position from the leader";
    // The wingman is still 10050 m out but gets the message as well: the leader alone decides the
    // arrival, and the whole group hears of it.
    for (TBody* member : {lead.get(), wing.get()})
    {
        ASSERT_EQ(member->count(SPOTTER_MSG_ARRIVED), 1);
        EXPECT_EQ(member->got.back().a, 0x301);
    }

    // The limit for leaving is 3000 + 500 = 3500 m, so 3300 keeps the client and 3600 loses it.
    // The margin stops a flight at the edge from being taken and released in turn.
    const double edge[3] = {3300, 1000, 0}; // within range + 500
    lead->moveTo(edge);
    step();
    EXPECT_TRUE(spotter->hasClient());
    const double gone[3] = {3600, 1000, 0};
    lead->moveTo(gone);
    step();
    EXPECT_FALSE(spotter->hasClient());
    EXPECT_EQ(host.keys().back(), "ts_ord_rtb");
    EXPECT_EQ(wing->got.back().kind, SPOTTER_MSG_RELEASED);
    // The second parameter is 1 here, where the spotter sends the flight home itself. It is 0 when
    // the flight asked to leave.
    EXPECT_EQ(wing->got.back().b, 1);
}

TEST_F(SpotterTest, AnotherFlightTakesOverOnlyWhenItInsistsAndALeavingFlightIsReleasedQuietly)
{
    // No groups are registered in this test, so each plane is a client under its own id.
    auto first = plane(0x400, 1000, 1000, 3);
    auto second = plane(0x410, 1000, 1000, 3);
    step();
    message(SPOTTER_MSG_TAKE, 0x400);
    message(SPOTTER_MSG_TAKE_IF_FREE, 0x410);
    EXPECT_EQ(spotter->getClient(), 0x400) << "refused while taken";
    // A flight that is already inside the range has nothing to wait for.
    EXPECT_FALSE(spotter->isArrivalPending());
    message(SPOTTER_MSG_TAKE, 0x410);
    EXPECT_EQ(spotter->getClient(), 0x410);
    // The full list is compared: neither flight gets an arrival phrase, because both were in range
    // when they were taken. The one phrase is the first flight's dismissal.
    EXPECT_EQ(host.keys(), std::vector<std::string>{"ts_ord_rtb"});
    EXPECT_EQ(first->count(SPOTTER_MSG_RELEASED), 1);

    message(SPOTTER_MSG_LEAVE, 0x410);
    EXPECT_FALSE(spotter->hasClient());
    EXPECT_EQ(host.keys().back(), "ts_exit_confirm");
    EXPECT_EQ(second->got.back().kind, SPOTTER_MSG_RELEASED);
    EXPECT_EQ(second->got.back().b, 0) << "no phrase of its own";

    message(SPOTTER_MSG_TAKE, 0x410);
    // A health of 0.05 is above zero but already counts as shot down.
    second->setHealth(0.05f);
    step();
    EXPECT_FALSE(spotter->hasClient()) << "a shot-down client is dropped";
    EXPECT_NE(host.keys().back(), "ts_ord_rtb") << "without a word";
    // The one message is from the leave above; the drop adds none.
    EXPECT_EQ(second->count(SPOTTER_MSG_RELEASED), 1) << "and without a message";
}

TEST_F(SpotterTest, TargetsAreNamedByKindClassAndDetail)
{
    struct SCase
    {
        int32_t type, kind;
        const char* detail;
        const char* single;
        const char* plural;
    };
    // Planes are told apart by class, ground objects by their detail. The rows with a null detail
    // check the fallback of each type, and some phrases have the same form for one and for many.
    const SCase cases[] = {
        {GOT_PLANE, 2, nullptr, "ts_ord_fighter", "ts_ord_fighters"},
        {GOT_PLANE, 4, nullptr, "ts_ord_bomb", "ts_ord_bombs"},
        {GOT_PLANE, 6, nullptr, "ts_ord_recon", "ts_ord_recons"},
        {GOT_PLANE, 7, nullptr, "ts_ord_atkpl", "ts_ord_atkpls"},
        {GOT_PLANE, 8, nullptr, "ts_ord_trpln", "ts_ord_trplns"},
        {GOT_PLANE, 0, nullptr, "ts_ord_pln", "ts_ord_plns"},
        {GOT_SHIP, 0, nullptr, "ts_ord_ship", "ts_ord_ships"},
        {GOT_TANK, 0, "DET_AAA", "ts_ord_triplea", "ts_ord_tripleas"},
        {GOT_TANK, 0, nullptr, "ts_ord_tank", "ts_ord_tanks"},
        {GOT_TRACK, 0, "DET_ARTILLERY", "ts_ord_artillery", "ts_ord_artillery"},
        {GOT_TRACK, 0, "DET_FIRINGPOINT", "ts_ord_firingpnt", "ts_ord_firingpnts"},
        {GOT_TRACK, 0, nullptr, "ts_ord_transport", "ts_ord_transport"},
        {GOT_STATIC_VEHICLE, 0, "DET_TRANSPORT", "ts_ord_transport", "ts_ord_transport"},
        {GOT_STATIC_VEHICLE, 0, nullptr, "ts_ord_vehicles", "ts_ord_vehicles"},
    };
    // A new id for each row keeps the class entry of one case from reaching the next.
    int32_t gid = 0x700;
    for (const SCase& c : cases)
    {
        host.classes[gid] = c.kind;
        auto target = body(gid, c.type, 0, 0, 0, 201, c.detail);
        const std::string label = std::to_string(c.type) + "/" + std::to_string(c.kind) + "/" + (c.detail ? c.detail : "-");
        EXPECT_EQ(spotter->getTargetPhrase(gid, false), c.single) << label;
        EXPECT_EQ(spotter->getTargetPhrase(gid, true), c.plural) << label;
        ++gid;
    }
    EXPECT_EQ(spotter->getTargetPhrase(0x7FFF, true), "") << "no such object";
}

TEST_F(SpotterTest, AnAreaTaskPicksByWeightedDistanceAndSharesTheTargetGroupAmongTheMembers)
{
    auto lead = plane(0x400, 0, 500, 3);
    auto second = plane(0x401, 0, 500, 3);
    auto third = plane(0x402, 0, 500, 3);
    host.groups[0x500] = {0x400, 0x401, 0x402};
    // An anti-aircraft gun (weight 1.0) at 1000 m beats a tank (1.2) at
    // 900 m; a truck (0.5) lies just beyond the radius, friends are ignored.
    auto gun = body(0x600, GOT_TANK, 1000, 500, 0, 201, "DET_AAA");
    auto tank = body(0x601, GOT_TANK, 0, 500, 900, 201);
    // Its score would be 0.5 x 1200.5 = 600.25, lower than the gun's 1000 and the tank's 1080. It
    // would win if the radius did not shut it out.
    auto truck = body(0x602, GOT_TANK, 1200.5, 500, 0, 201, "DET_TRANSPORT");
    // At 10 m it would have by far the lowest score, so any mistake about sides would show at
    // once.
    auto friendly = body(0x603, GOT_TANK, 10, 500, 0, 101);
    host.groups[0x510] = {0x600, 0x601};
    // The group id travels as a float; 0x510 is 1296, which a float holds exactly.
    gun->setCommand(CMD_SHARED_GROUP, static_cast<float>(0x510), CMD_STATE);
    tank->setCommand(CMD_SHARED_GROUP, static_cast<float>(0x510), CMD_STATE);

    step();
    message(SPOTTER_MSG_TAKE, 0x500);
    step(); // arrived
    // Drops what was said on arrival, so the lists checked below hold the phrases of the task
    // alone.
    host.phrases.clear();
    // Three doubles from byte 21 give the centre, the float at 53 the radius of 1200 m, and the
    // float at 57 the time, where -10 means no end.
    spotter->propagateCommand(
        SRecord(MSPM_CMD_ATTACK_AREA).at(21, 0.0).at(29, 0.0).at(37, 0.0).at<uint8_t>(51, 1).at(53, 1200.0f).at(57, -10.0f).get());
    ASSERT_TRUE(spotter->hasAreaTask());

    CSpotter::TScores scores;
    CSpotter::TScoreOf scoreOf;
    const double centre[3] = {0, 0, 0};
    // Called directly with a slightly wider radius than the task has, which puts the truck exactly
    // on the edge. The three candidates are gun, tank and truck.
    spotter->collectCandidates(scores, scoreOf, centre, 1200.5f);
    EXPECT_EQ(scoreOf.size(), 3u) << "a candidate exactly at the radius is admitted";
    // Distance is measured on the ground. The tank is 500 m above the centre, and with the height
    // included it would be about 1030 m away, not 900.
    EXPECT_FLOAT_EQ(scoreOf[0x601], 1.2f * 900);

    step();
    EXPECT_EQ(spotter->getTargetId(), 0x600);
    EXPECT_EQ(host.keys(), std::vector<std::string>{"ts_ord_tripleas"});
    EXPECT_EQ(lead->got.back().kind, SPOTTER_MSG_ATTACK);
    EXPECT_EQ(lead->got.back().a, 0x600);
    EXPECT_EQ(lead->got.back().sender, 0x300) << "the parent hands out the targets";
    // The targets are dealt out in turn: with two candidates and three members the third starts
    // again at the gun.
    const std::map<int32_t, int32_t> expected{{0x400, 0x600}, {0x401, 0x601}, {0x402, 0x600}};
    EXPECT_EQ(spotter->getMemberTargets(), expected) << "the second and the first candidate";

    step();
    EXPECT_EQ(host.phrases.size(), 1u) << "a kept target is not named again";
    // Both must be lost to reach the hold, as the tank alone would still be a target.
    gun->setHealth(0);
    tank->setHealth(0);
    step();
    EXPECT_EQ(host.keys().back(), "ts_ord_hold") << "the truck lies beyond the area";
    EXPECT_EQ(third->count(SPOTTER_MSG_HOLD), 1);
}

TEST_F(SpotterTest, TheAreaTaskEndsOnItsTimeAndEveryTargetGoneCallsAHold)
{
    auto lead = plane(0x400, 0, 500, 3);
    auto gun = body(0x600, GOT_TANK, 500, 0, 0, 201);
    takenBy(0x400);
    // The centre is not set, so the zeroed bytes of the record place it at the origin, 500 m from
    // the gun.
    spotter->propagateCommand(SRecord(MSPM_CMD_ATTACK_AREA).at<uint8_t>(51, 1).at(53, 2000.0f).at(57, -10.0f).get());
    step();
    EXPECT_EQ(spotter->getTargetId(), 0x600);
    EXPECT_EQ(lead->count(SPOTTER_MSG_ATTACK), 1);
    // This time the target leaves the world instead of losing its health, and the result must be
    // the same hold.
    gun->leave();
    step();
    EXPECT_EQ(host.keys().back(), "ts_ord_hold");
    EXPECT_EQ(lead->count(SPOTTER_MSG_HOLD), 1);
    step();
    EXPECT_EQ(lead->count(SPOTTER_MSG_HOLD), 1) << "said once";
    EXPECT_TRUE(spotter->hasClient()) << "a timer of -10 never ends the task";

    // A second command replaces the running task together with its endless time.
    spotter->propagateCommand(SRecord(MSPM_CMD_ATTACK_AREA).at<uint8_t>(51, 1).at(53, 2000.0f).at(57, 0.0f).get());
    step();
    EXPECT_FALSE(spotter->hasClient()) << "a time of 0 ends at the first step";
    EXPECT_EQ(host.keys().back(), "ts_ord_rtb");
    EXPECT_FALSE(spotter->hasAreaTask());
}

TEST_F(SpotterTest, AnAttackCommandNamesTheTargetAndForceCompleteReleases)
{
    auto lead = plane(0x400, 0, 500, 3);
    auto ship = body(0x600, GOT_SHIP, 800, 0, 0, 201);
    takenBy(0x400);
    spotter->propagateCommand(SRecord(MSPM_CMD_ATTACK).at(16, int32_t{-1}).get());
    EXPECT_EQ(spotter->getTargetId(), -1) << "no target: nothing";
    spotter->propagateCommand(SRecord(MSPM_CMD_ATTACK).at(16, int32_t{0x600}).get());
    EXPECT_EQ(host.keys().back(), "ts_ord_ships");
    EXPECT_DOUBLE_EQ(host.offsets.back().first, 800) << "the target's position from the leader";
    // No step has run since the command, so the order goes out at once. The count of one also
    // shows that the command with target -1 sent none.
    ASSERT_EQ(lead->count(SPOTTER_MSG_ATTACK), 1);
    EXPECT_EQ(lead->got.back().a, 0x600);
    EXPECT_EQ(lead->got.back().b, 0x301);
    // The byte at 25 turns on designating, which the next step uses to fill the members' targets.
    spotter->propagateCommand(SRecord(MSPM_CMD_ATTACK).at(16, int32_t{0x600}).at<uint8_t>(25, 1).get());
    EXPECT_TRUE(spotter->isDesignating());
    step();
    // With no group registered, the plane is the only member and is listed under its own id.
    EXPECT_EQ(spotter->getMemberTargets().at(0x400), 0x600);
    spotter->propagateCommand(SRecord(MSPM_CMD_FORCECOMPLETE).get());
    EXPECT_FALSE(spotter->hasClient());
    EXPECT_FALSE(spotter->isDesignating());
    EXPECT_EQ(host.keys().back(), "ts_ord_rtb");
}

TEST_F(SpotterTest, ABomberFlightIsWarnedOffByTwoFightersAndAFighterFlightNever)
{
    for (const int32_t clientClass : {3, 1})
    {
        SCOPED_TRACE(clientClass);
        // The host is shared by both passes, so the bomber's phrases must not carry over to the
        // fighter.
        host.phrases.clear();
        auto lead = plane(0x400, 0, 500, clientClass);
        takenBy(0x400);
        auto one = plane(0x610, 1000, 800, 2, 201);
        step();
        EXPECT_TRUE(spotter->hasClient()) << "one fighter is not enough";
        // The first enemy has class 2 and this one class 1; both count as fighters for the
        // warning.
        auto two = plane(0x611, 1500, 800, 1, 201);
        step();
        if (clientClass == 3)
        {
            EXPECT_FALSE(spotter->hasClient());
            EXPECT_EQ(host.keys().back(), "ts_ord_runaway");
            EXPECT_EQ(lead->got.back().kind, SPOTTER_MSG_RELEASED);
            EXPECT_EQ(lead->got.back().b, 0);
        }
        else
        {
            EXPECT_TRUE(spotter->hasClient());
            // The bomber pass ended without a client. This pass frees the spotter by hand before
            // the lead goes out of scope.
            spotter->release(false);
        }
    }
}

TEST_F(SpotterTest, TheCopyKeepsClientAndActivityAndEntersTheMissionsList)
{
    step();
    // No body with this id is created: the state to be copied holds just the number.
    message(SPOTTER_MSG_TAKE, 0x400);
    CNetPacket packet{SNetPacketHeader{}};
    packet.open();
    spotter->writeNetState(&packet);
    const std::vector<uint8_t> bytes(packet.data(), packet.data() + packet.size());
    // Client and activity fit into five bytes, so the four-byte body below is cut by exactly one.
    ASSERT_EQ(bytes.size(), 5u);

    CSpotter copy(0x301, 77, &host);
    ASSERT_TRUE(copy.init(&config, SObjectAttr{}));
    copy.setParent(parent.get());
    // Clears what setup may have entered, so the single link expected below comes from reading the
    // state.
    host.links.clear();
    CNetPacket shortPacket{SNetPacketHeader{}};
    shortPacket.assignBody(bytes.data(), 4);
    copy.readNetState(&shortPacket);
    EXPECT_FALSE(copy.hasClient()) << "a cut record changes nothing";
    CNetPacket whole{SNetPacketHeader{}};
    whole.assignBody(bytes.data(), bytes.size());
    copy.readNetState(&whole);
    EXPECT_EQ(copy.getClient(), 0x400);
    // The copy has never been stepped, so its activity can only come from the packet.
    EXPECT_TRUE(copy.isActive());
    EXPECT_EQ(host.links, (std::vector<std::pair<int32_t, int32_t>>{{0x300, 0x301}}));
    // The fixture tears down only its own spotter, so the copy is detached here, in the same
    // order.
    copy.clearParent();
    copy.uninit();
}
