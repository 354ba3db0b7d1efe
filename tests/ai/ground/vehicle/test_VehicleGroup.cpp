// The vehicle AI's group operations: leader and group order, formation
// slots of the mission and commander layouts, the capture, the column and
// formation pacing and the group's cruise speed.
#include "VehicleAITestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <utility>

using namespace SimulationSystem;
using namespace AI;

namespace
{
class VehicleGroupTest : public ::testing::Test
{
protected:
    VehicleGroupTest()
    {
        for (int i = 0; i < 4; ++i)
            members[i] = std::make_unique<SDrivenVehicle>(host, 0x100 * (i + 1), GOT_TANK, kWithMonitor);
        joinGroup(group, {members[0].get(), members[1].get(), members[2].get(), members[3].get()});
    }
    CVehicleAI& ai(int i) { return *members[static_cast<size_t>(i)]->ai; }
    CDriveDouble& body(int i) { return members[static_cast<size_t>(i)]->vehicle; }
    // The member i's slot in the map of member from.
    std::pair<float, float> slot(int from, int i)
    {
        const auto& map = ai(from).getFormationOffsets();
        const auto found = map.find(body(i).getGID());
        return found == map.end() ? std::pair<float, float>{-1e9f, -1e9f} : found->second;
    }
    // A column along -x from the origin at these distances.
    void column(std::array<double, 4> xs)
    {
        for (int i = 0; i < 4; ++i)
        {
            body(i).place(xs[static_cast<size_t>(i)], 0, 0);
            body(i).step();
        }
    }

    CDriveHost host;
    CGroupDouble group{host, 0x50};
    std::array<std::unique_ptr<SDrivenVehicle>, 4> members;
};
} // namespace

TEST_F(VehicleGroupTest, TheLeaderOrderAndPredecessorComeFromTheGroup)
{
    EXPECT_EQ(ai(0).getLeader(), nullptr) << "the leader has none but itself";
    EXPECT_EQ(ai(2).getLeader(), &body(0));
    EXPECT_EQ(ai(2).getGroupSize(), 4);
    EXPECT_EQ(ai(2).getIndexInGroup(), 2);
    EXPECT_EQ(ai(2).getPredecessor(), &body(1));
    EXPECT_EQ(ai(0).getPredecessor(), nullptr);
    // The leader's id is remembered by the control step.
    members[2]->tick();
    EXPECT_EQ(ai(2).getLastLeader(), &body(0));
}

TEST_F(VehicleGroupTest, MissionLayoutsFourteenToSeventeenGiveTheirSlots)
{
    const struct
    {
        int32_t kind;
        int32_t density; // the order's code: 0 dense, 1 safe, 2 loose
        std::array<std::pair<float, float>, 3> slots;
    } cases[] = {
        {14, 1, {{{0, -60}, {0, -120}, {0, -180}}}},
        {15, 1, {{{0, 60}, {0, 120}, {0, 180}}}}, // a line to one side, safe: 30 x rank x 2
        {16, 0, {{{0, -30}, {0, 30}, {0, -60}}}},
        {17, 2, {{{-90, 0}, {-180, 0}, {-270, 0}}}},
    };
    for (const auto& c : cases)
    {
        members[2]->command(formationOrder(c.kind, c.density));
        EXPECT_EQ(ai(2).getMovementMode(), MOVEMENT_FORMATION);
        EXPECT_EQ(slot(2, 0), (std::pair<float, float>{0, 0})) << c.kind << ": the leader";
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(slot(2, i + 1), c.slots[static_cast<size_t>(i)]) << c.kind << " member " << i + 1;
        float own[2];
        ai(2).getFormationOffset(own);
        EXPECT_EQ(own[0], c.slots[1].first) << c.kind;
        EXPECT_EQ(own[1], c.slots[1].second) << c.kind;
    }
}

TEST_F(VehicleGroupTest, CommanderLayoutsTwoToFiveAndTheCapture)
{
    const struct
    {
        int32_t kind;
        std::array<std::pair<float, float>, 3> slots;
    } cases[] = {
        {2, {{{0, -60}, {0, 60}, {0, -120}}}}, // line abreast, safe (2): alternating sides
        {3, {{{-40, -40}, {-80, -80}, {-120, -120}}}},
        {4, {{{-40, 40}, {-80, 80}, {-120, 120}}}},
        {5, {{{0, 0}, {0, 0}, {0, 0}}}},
    };
    for (const auto& c : cases)
    {
        ASSERT_TRUE(ai(1).computeFormationOffsets(c.kind, 2, false, true));
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(slot(1, i + 1), c.slots[static_cast<size_t>(i)]) << c.kind << " member " << i + 1;
    }
    // The capture: the members' places in the leader's frame (the leader
    // heads +z, so ahead is +z and the across axis -x).
    body(0).place(100, 50, 1.5707963267948966);
    body(1).place(100, 20, 0);
    body(2).place(130, 50, 0);
    body(3).place(70, 30, 0);
    for (int i = 0; i < 4; ++i)
        body(i).step();
    ASSERT_TRUE(ai(1).captureFormation());
    EXPECT_NEAR(slot(1, 1).first, -30, 1e-4);
    EXPECT_NEAR(slot(1, 1).second, 0, 1e-4);
    EXPECT_NEAR(slot(1, 2).first, 0, 1e-4);
    EXPECT_NEAR(slot(1, 2).second, -30, 1e-4);
    // Commander kind 5 in commander mode brings the captured slots back.
    ai(1).computeFormationOffsets(3, 1, false, true);
    EXPECT_EQ(slot(1, 2), (std::pair<float, float>{-40, -40}));
    ai(1).setCommanderMode(true);
    ai(1).computeFormationOffsets(5, 1, true, false);
    EXPECT_NEAR(slot(1, 2).second, -30, 1e-4);
    // Without a group the own offset is 0 and nothing is computed.
    SDrivenVehicle alone(host, 0x900, GOT_TANK, kWithMonitor);
    EXPECT_FALSE(alone.ai->computeFormationOffsets(15, 1, false, false));
    EXPECT_FALSE(alone.ai->captureFormation());
}

TEST_F(VehicleGroupTest, TheColumnPacingFactorOfTheDenseColumnIs048)
{
    // Dense (order 5 with density code 0): 30 m per place, 90 m allowed
    // between neighbours; a 240 m gap between the second and the third.
    for (int i = 0; i < 4; ++i)
        members[static_cast<size_t>(i)]->command(formationOrder(FormationOrder::kColumnCrossCountry, 0));
    column({0, -80, -320, -400});
    EXPECT_TRUE(ai(0).updateDriveSpeed()) << "the first waits";
    EXPECT_NEAR(ai(0).getDriveSpeedFactor(), 0.48f, 1e-6);
    EXPECT_FALSE(ai(3).updateDriveSpeed()) << "its own gap is within its allowance";
    EXPECT_NEAR(ai(3).getDriveSpeedFactor(), 0.48f, 1e-6) << "the gap lies ahead of it";
    EXPECT_FALSE(ai(2).updateDriveSpeed()) << "the lagging vehicle never waits";

    // Closed up: no wait, factor 1 (the next query after 0.5 s).
    column({0, -80, -160, -240});
    EXPECT_TRUE(ai(0).updateDriveSpeed()) << "within 0.5 s the last answer";
    members[0]->tick(26);
    EXPECT_FALSE(ai(0).updateDriveSpeed());
    EXPECT_FLOAT_EQ(ai(0).getDriveSpeedFactor(), 1);
}

TEST_F(VehicleGroupTest, AFormationWaitsOnlyWhileItsLeaderMoves)
{
    members[1]->command(formationOrder(15, 1));
    // The second is far from its slot (60 m to the side of the leader).
    column({0, -200, -400, -600});
    EXPECT_FALSE(ai(0).updateDriveSpeed()) << "the leader stands";
    EXPECT_FLOAT_EQ(ai(0).getDriveSpeedFactor(), 1);
}

TEST_F(VehicleGroupTest, TheCruiseSpeedIsTheGroupsSlowestCappedByTheOrder)
{
    EXPECT_FLOAT_EQ(ai(1).getCruiseSpeed(), 0) << "no waypoint order: 0";
    members[1]->command(waypointOrder(100, 0, 10, 36));
    body(3).setPriority(6);
    members[1]->tick(30);
    EXPECT_FLOAT_EQ(ai(1).getCruiseSpeed(), 6);
    body(3).setPriority(20);
    members[1]->tick(30);
    EXPECT_FLOAT_EQ(ai(1).getCruiseSpeed(), 10) << "the order's 36 km/h";
}

namespace
{
// A group member of another class than the test's vehicles: with the moving
// properties first among its bases (so they lie elsewhere in it), or with
// none at all.
template <class... TBases>
class CMemberDouble : public TBases..., public CControlled
{
public:
    CMemberDouble(CGroundTestHost& host, int32_t gid) : CControlled(gid, 77, &host, GOT_VEHICLE), m_Host(host)
    {
        CControlled::init(&m_Reader, SObjectAttr{});
        host.add(this);
    }
    ~CMemberDouble() override
    {
        m_Host.objects.erase(getGID());
        uninit();
    }
    void setPriority(float speed) { this->m_fPrioritySpeed = speed; }

private:
    CGroundTestHost& m_Host;
    CFGREADER m_Reader;
};
} // namespace

TEST_F(VehicleGroupTest, TheCruiseSpeedReadsEachMemberAsItsOwnClass)
{
    // The group's classes in turn: each member's speed is read where its
    // class holds it, and one without moving properties counts for nothing.
    CMemberDouble<> standing(host, 0x700);
    CMemberDouble<CMovingObjProperties> other(host, 0x800);
    group.members = {body(0).getGID(), standing.getGID(), other.getGID(), body(1).getGID(), standing.getGID(),
                     body(2).getGID(), other.getGID(),    body(3).getGID()};
    members[1]->command(waypointOrder(100, 0, 10, 36));
    const struct
    {
        float other, third;
        float cruise;
    } cases[] = {{4, 10, 4}, {20, 7, 7}, {20, 12, 10}, {3, 12, 3}, {9, 6, 6}};
    for (const auto& c : cases)
    {
        other.setPriority(c.other);
        body(2).setPriority(c.third);
        members[1]->tick(30);
        EXPECT_FLOAT_EQ(ai(1).getCruiseSpeed(), c.cruise) << "the other class " << c.other << ", the third " << c.third;
    }
}

namespace
{
// A follow state standing in for the column and formation followers: it
// keeps itself and counts its entries.
class CFollowerDouble : public CVehicleState
{
public:
    CFollowerDouble(int32_t id, CVehicleAI* owner) : CVehicleState(id, owner) {}
    void enter(int32_t) override { ++entries; }
    void requestNextState(int32_t code) override { requested = code; }
    int32_t getNextStateId() override
    {
        // The codes of the follow states lead to their ids, as Idle's do.
        return requested >= DriveRequest::kFollow && requested <= DriveRequest::kFollowFormation ? requested - 1
                                                                                                 : getId();
    }
    int entries = 0;
    int32_t requested = -1;
};
} // namespace

TEST_F(VehicleGroupTest, MoveToFollowsTheLeaderByModeAndAColumnIgnoresAStopAtOnce)
{
    SDrivenVehicle& second = *members[1];
    auto* moveTo = dynamic_cast<CVehicleStateMoveTo*>(ai(1).getDriveMachine()->findState(VEHICLE_STATE_MOVETO));
    ASSERT_NE(moveTo, nullptr);
    auto column = std::make_unique<CFollowerDouble>(VEHICLE_STATE_FOLLOW_COLUMN, &ai(1));
    auto formation = std::make_unique<CFollowerDouble>(VEHICLE_STATE_FOLLOW_FORMATION, &ai(1));
    CFollowerDouble* columnState = column.get();
    CFollowerDouble* formationState = formation.get();
    ASSERT_EQ(moveTo->addState(std::move(column)), nullptr);
    ASSERT_EQ(moveTo->addState(std::move(formation)), nullptr);

    // With a leader, the column modes follow the column, mode 3 the formation.
    second.command(formationOrder(FormationOrder::kColumnCrossCountry));
    second.command(waypointOrder(300, 0, 20, 36));
    second.tick(2);
    ASSERT_EQ(second.driveState(), VEHICLE_STATE_MOVETO);
    EXPECT_EQ(moveTo->getCurrentState(), columnState);
    second.command(formationOrder(FormationOrder::kFormation));
    second.tick(2);
    EXPECT_EQ(moveTo->getCurrentState(), formationState) << "the mode's change switches on the next steps";
    second.command(formationOrder(FormationOrder::kColumnRoad));
    second.tick(2);
    EXPECT_EQ(moveTo->getCurrentState(), columnState);

    // A stop at once is ignored while following; a stop near the heading is not.
    second.command(formationOrder(FormationOrder::kStopAtOnce));
    second.tick(2);
    EXPECT_EQ(second.driveState(), VEHICLE_STATE_MOVETO);
    second.command(formationOrder(FormationOrder::kStopNearHeading));
    second.tick();
    EXPECT_EQ(second.driveState(), VEHICLE_STATE_STOP);
    EXPECT_GE(columnState->entries, 2);
}
