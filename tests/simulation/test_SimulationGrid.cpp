// The thread's grid at work: upkeep of moving bodies, the cell pass of the
// collision step and the grid's queries.
#include "simulation/SimulationThread.h"

#include "GridDoubles.h"

#include "ballistics/BatchHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

using namespace SimulationSystem;

namespace
{
constexpr double kCell = 500.0;

class SimulationGridTest : public SimulationFolderTest
{
protected:
    // A body that has stepped once, at the world point (x, z).
    CGridBody* make(double x, double z, int32_t type = GOT_TRASH, int32_t owner = 0)
    {
        const int32_t gid = (++m_iSerial << 10) | owner;
        m_Bodies.push_back(std::make_unique<CGridBody>(thread, gid, x, z, type));
        CGridBody* body = m_Bodies.back().get();
        body->simulate(0.02f);
        return body;
    }
    // The centre of cell (ix, iz).
    static double centre(int32_t i) { return (i + 0.5) * kCell; }
    static int count(const std::vector<CPhysicsBody*>& list, const CPhysicsBody* body)
    {
        return static_cast<int>(std::count(list.begin(), list.end(), body));
    }
    // How often the cell pass tested the pair, in either order.
    static int pairTests(CGridBody* a, CGridBody* b) { return count(a->tested, b) + count(b->tested, a); }
    void TearDown() override
    {
        m_Bodies.clear();
        SimulationFolderTest::TearDown();
    }

    CRegistryThread thread;
    std::vector<std::unique_ptr<CGridBody>> m_Bodies;
    int32_t m_iSerial = 100;
};

TEST_F(SimulationGridTest, UpkeepFilesAMovingBodyAgainOnlyWhenItLeavesItsCell)
{
    CGridBody* body = make(centre(4), centre(7));
    CGridDB& grid = thread.getGridDB();
    const SGridEntry& entry = CGridDB::entryOf(body);
    const int32_t home = grid.getCellIndex(4, 7);
    EXPECT_EQ(entry.count, 0);
    thread.updateGrid();
    ASSERT_EQ(entry.count, 1);
    EXPECT_EQ(entry.cells[0], home);
    EXPECT_EQ(grid.getItemCount(home), 1);

    struct SMove
    {
        double x, z;
        int32_t ix, iz; // the cell it is listed in afterwards
    } moves[] = {
        {5 * kCell, centre(7), 4, 7},          // on the boundary line: it stays
        {5 * kCell + 0.01, centre(7), 5, 7},   // just beyond: filed anew
        {5 * kCell, 7 * kCell, 5, 7},          // on the corner of its new cell
        {5 * kCell - 0.01, 7 * kCell - 0.01, 4, 6}, // diagonally across the corner
        {-20, centre(6), -1, -1},              // beyond the grid: the outside list
        {centre(3), centre(3), 3, 3},          // back inside
    };
    for (const SMove& move : moves)
    {
        body->moveTo(move.x, move.z);
        thread.updateGrid();
        const int32_t cell = move.ix < 0 ? -1 : grid.getCellIndex(move.ix, move.iz);
        EXPECT_EQ(entry.cells[0], cell) << move.x << ", " << move.z;
        EXPECT_EQ(grid.getItemCount(cell), 1) << move.x << ", " << move.z;
    }
    EXPECT_EQ(grid.getItemCount(-1), 0) << "it left the outside list";
    EXPECT_EQ(grid.getItemCount(grid.getCellIndex(4, 7)), 0);
    EXPECT_EQ(grid.getItemCount(grid.getCellIndex(5, 7)), 0);

    // An attached body leaves the grid; one detached again comes back.
    CGridBody* parent = make(centre(3), centre(3));
    body->setParent(parent);
    thread.updateGrid();
    EXPECT_EQ(entry.count, 0);
    EXPECT_EQ(grid.getItemCount(grid.getCellIndex(3, 3)), 1) << "only the parent";
    body->clearParent();
    thread.updateGrid();
    EXPECT_EQ(entry.count, 1);
}

TEST_F(SimulationGridTest, BodiesOfUnfiledKindsOrThatHaveNotSteppedStayOutOfTheGrid)
{
    const int32_t kinds[] = {GOT_AMMO, GOT_EXPLOSION, GOT_ROCKET, GOT_STATICARRAY, GOT_WIRE};
    for (int32_t kind : kinds)
    {
        CGridBody* body = make(centre(2), centre(2), kind);
        thread.updateGrid();
        EXPECT_EQ(CGridDB::entryOf(body).count, 0) << kind;
    }
    const int32_t gid = (++m_iSerial << 10);
    m_Bodies.push_back(std::make_unique<CGridBody>(thread, gid, centre(2), centre(2)));
    CGridBody* fresh = m_Bodies.back().get();
    thread.updateGrid();
    EXPECT_EQ(CGridDB::entryOf(fresh).count, 0) << "not stepped yet";
    fresh->setEnabled(false);
    fresh->simulate(0.02f);
    thread.updateGrid();
    EXPECT_EQ(CGridDB::entryOf(fresh).count, 0) << "disabled";
    fresh->setEnabled(true);
    thread.updateGrid();
    EXPECT_EQ(CGridDB::entryOf(fresh).count, 1);
}

TEST_F(SimulationGridTest, TheUpkeepAnswersEachBodyAsItsFilingPositionAndParentSay)
{
    // Every mix of the three things the upkeep weighs: whether the body is
    // of the grid (a filed kind that stepped, enabled, with a position),
    // whether it hangs on another, and where its entry stands (not filed,
    // filed and still inside its cell, filed and gone out of it). The
    // upkeep may look at them in any order, but its answer is this.
    enum EFiling
    {
        OF_THE_GRID,
        DISABLED,
        NO_POSITION,
        UNFILED_KIND
    };
    enum EEntry
    {
        NOT_FILED,
        INSIDE,
        OUTSIDE,
        NO_NUMBER // filed, at a position of no number
    };
    using Move = CSimulationThread::EGridMove;
    struct SCase
    {
        EFiling filing;
        bool attached;
        EEntry entry;
        Move move;
    } cases[] = {
        {OF_THE_GRID, false, NOT_FILED, Move::GRID_REFILED}, {OF_THE_GRID, false, INSIDE, Move::GRID_STAYS},
        {OF_THE_GRID, false, OUTSIDE, Move::GRID_REFILED},   {OF_THE_GRID, false, NO_NUMBER, Move::GRID_STAYS},
        {OF_THE_GRID, true, NOT_FILED, Move::GRID_STAYS},    {OF_THE_GRID, true, INSIDE, Move::GRID_LEAVES},
        {OF_THE_GRID, true, OUTSIDE, Move::GRID_LEAVES},     {DISABLED, false, NOT_FILED, Move::GRID_STAYS},
        {DISABLED, false, INSIDE, Move::GRID_STAYS},         {DISABLED, false, OUTSIDE, Move::GRID_STAYS},
        {DISABLED, true, NOT_FILED, Move::GRID_STAYS},       {DISABLED, true, INSIDE, Move::GRID_STAYS},
        {NO_POSITION, false, NOT_FILED, Move::GRID_STAYS},   {NO_POSITION, false, OUTSIDE, Move::GRID_STAYS},
        {NO_POSITION, true, INSIDE, Move::GRID_STAYS},       {UNFILED_KIND, false, NOT_FILED, Move::GRID_STAYS},
        {UNFILED_KIND, true, NOT_FILED, Move::GRID_STAYS},
    };
    CGridBody* parent = make(centre(20), centre(20));
    for (const SCase& c : cases)
    {
        CGridBody* body = make(centre(3), centre(3), c.filing == UNFILED_KIND ? GOT_AMMO : GOT_TRASH);
        if (c.entry != NOT_FILED)
        {
            thread.updateGrid();
            ASSERT_EQ(CGridDB::entryOf(body).count, 1);
        }
        if (c.entry == OUTSIDE)
            body->moveTo(centre(5), centre(3));
        if (c.entry == NO_NUMBER)
            body->moveTo(std::nan(""), std::nan(""));
        if (c.attached)
            body->setParent(parent);
        if (c.filing == DISABLED)
            body->setEnabled(false);
        if (c.filing == NO_POSITION)
        {
            body->setNetReplica();
            body->setPositionValid(false);
        }
        EXPECT_EQ(CSimulationThread::gridMoveOf(body), c.move)
            << "filing " << c.filing << ", attached " << c.attached << ", entry " << c.entry;
        // Out again for the next case's filing.
        thread.getGridDB().removeEntry(body->getGID(), CGridDB::entryOf(body));
        body->clearParent();
        body->setEnabled(false);
    }
}

TEST_F(SimulationGridTest, TheCellPassPairsNeighboursInEveryDirectionExactlyOnce)
{
    // The eight neighbours of cell (10, 10), the cell itself, and two cells
    // apart (never paired).
    struct SCase
    {
        int32_t dx, dz;
        int tests;
    } cases[] = {{0, 0, 1}, {1, 0, 1},  {-1, 0, 1}, {0, 1, 1}, {0, -1, 1}, {1, 1, 1},
                 {-1, -1, 1}, {1, -1, 1}, {-1, 1, 1}, {2, 0, 0}, {0, -2, 0}, {2, 2, 0}};
    for (const SCase& c : cases)
    {
        CGridBody* a = make(centre(10) + 30, centre(10) + 40);
        CGridBody* b = make(centre(10 + c.dx) - 20, centre(10 + c.dz) + 10);
        thread.collideAll(0.02f);
        EXPECT_EQ(pairTests(a, b), c.tests) << c.dx << ", " << c.dz;
        m_Bodies.clear();
    }
}

TEST_F(SimulationGridTest, TheCellPassTestsItsPairsInOneOrderWhateverTheWorkers)
{
    // Bodies crowded over a block of cells and a few outside the grid;
    // every seventh is disabled once filed (it stays in its cell, not live).
    std::vector<std::pair<const CPhysicsBody*, const CPhysicsBody*>> order;
    for (int i = 0; i < 240; ++i)
    {
        const double x = i % 31 == 0 ? -50.0 - i : centre(3 + i % 5) + (i * 37 % 200) - 100;
        const double z = centre(3 + i / 5 % 6) + (i * 53 % 200) - 100;
        make(x, z)->pairLog = &order;
    }
    thread.collideAll(0.02f);
    for (size_t i = 0; i < m_Bodies.size(); i += 7)
        m_Bodies[i]->setEnabled(false);
    std::vector<std::vector<std::pair<const CPhysicsBody*, const CPhysicsBody*>>> runs;
    for (const int32_t workers : {0, 2, 4})
    {
        if (workers > 0)
            thread.startWorkers(workers);
        order.clear();
        thread.collideAll(0.02f);
        thread.stopWorkers();
        runs.push_back(order);
    }
    ASSERT_GT(runs[0].size(), 240u);
    EXPECT_EQ(runs[1], runs[0]) << "2 workers";
    EXPECT_EQ(runs[2], runs[0]) << "4 workers";
    for (size_t i = 0; i < m_Bodies.size(); i += 7)
        for (const auto& [a, b] : runs[0])
            ASSERT_TRUE(a != m_Bodies[i].get() && b != m_Bodies[i].get()) << "a disabled body was tested";
}

TEST_F(SimulationGridTest, BodiesInsideTheGridMeetTheStaticArraysAndBodiesOutsideMeetEachOther)
{
    CGridBody* array = make(0, 0, GOT_STATICARRAY);
    CGridBody* inside = make(centre(20), centre(20));
    CGridBody* outsideA = make(-100, centre(20));
    CGridBody* outsideB = make(centre(20), 1201 * kCell + 10);
    CGridBody* far = make(centre(40), centre(40));
    ASSERT_EQ(thread.getStaticArrayList().size(), 1);
    thread.collideAll(0.02f);
    EXPECT_EQ(count(array->tested, inside), 1) << "a static array is always first";
    EXPECT_EQ(count(array->tested, outsideA) + count(array->tested, outsideB), 0);
    EXPECT_EQ(pairTests(outsideA, outsideB), 1) << "the outside list is one cell";
    EXPECT_EQ(pairTests(inside, far) + pairTests(inside, outsideA), 0);
}

TEST_F(SimulationGridTest, ACollisionStepAppliesTheContactsOfTouchingBoxesToBoth)
{
    CFakeContacts contacts;
    thread.setContactRegistry(&contacts);
    CGridBody* a = make(centre(5), centre(5));
    CGridBody* b = make(centre(5) + 1, centre(5));
    CGridBody* resting = make(centre(5) + 2, centre(5));
    a->touching = b;
    b->touching = a;
    thread.collideAll(0.02f);
    EXPECT_EQ(contacts.passes, 1);
    EXPECT_EQ(contacts.ended, 1);
    EXPECT_EQ(contacts.filtered, 1);
    ASSERT_EQ(a->contacts.size(), 1u);
    ASSERT_EQ(b->contacts.size(), 1u);
    EXPECT_EQ(a->contacts[0], b);
    EXPECT_EQ(b->contacts[0], a);
    EXPECT_TRUE(resting->contacts.empty());

    // A body never touches what launched it; groups that do not meet and
    // two idle bodies give no contacts either.
    a->contacts.clear();
    b->contacts.clear();
    b->setIgnoreCollisionId(a->getGID());
    EXPECT_FALSE(thread.testBodyPair(a, b, nullptr));
    b->setIgnoreCollisionId(b->getGID());
    a->setCollisionMask(0);
    b->setCollisionMask(0);
    EXPECT_FALSE(thread.testBodyPair(a, b, nullptr));
    a->setCollisionMask(16);
    a->setStatic(true);
    b->setStatic(true);
    EXPECT_FALSE(thread.testBodyPair(a, b, nullptr));
    b->setStatic(false);
    EXPECT_TRUE(thread.testBodyPair(a, b, nullptr));
    ASSERT_EQ(b->contacts.size(), 1u);
    EXPECT_EQ(b->contacts[0], a);
    // The static body comes first whichever order the pair is given in.
    b->tested.clear();
    a->tested.clear();
    EXPECT_TRUE(thread.testBodyPair(b, a, nullptr));
    EXPECT_EQ(count(a->tested, b), 1);
    EXPECT_TRUE(b->tested.empty());
    thread.setContactRegistry(nullptr);
}

TEST_F(SimulationGridTest, AroundACornerCellTheQuerySeesItsNeighboursAndTheOutsideListOnce)
{
    CGridBody* corner = make(centre(0), centre(0));
    CGridBody* diagonal = make(centre(1), centre(1));
    CGridBody* twoAway = make(centre(2), centre(0));
    CGridBody* westOf = make(-5, centre(0));
    CGridBody* southOf = make(centre(0), -5);
    CGridBody* staticBody = make(centre(0) + 1, centre(0));
    staticBody->setSearchClass(8);
    thread.updateGrid();

    CQuickVector<CPhysicsBody*> found;
    thread.collectObjectsAroundCell(0, 0, found, 0xFFFFFFFFu);
    std::vector<CPhysicsBody*> list(found.begin(), found.end());
    EXPECT_EQ(count(list, corner), 1);
    EXPECT_EQ(count(list, diagonal), 1);
    EXPECT_EQ(count(list, westOf), 1) << "the outside list once";
    EXPECT_EQ(count(list, southOf), 1);
    EXPECT_EQ(count(list, twoAway), 0);
    EXPECT_EQ(count(list, staticBody), 1);
    EXPECT_EQ(list.size(), 5u);

    // The mask of the physics bodies leaves the static body out; the point
    // form asks the same of the point's cell.
    thread.queryGridCellAt(centre(0) + 100, centre(0) - 100, found, 16);
    list.assign(found.begin(), found.end());
    EXPECT_EQ(list.size(), 4u);
    EXPECT_EQ(count(list, staticBody), 0);
    // Far from the grid only the outside list answers.
    thread.queryGridCellAt(-5000, -5000, found, 16);
    EXPECT_EQ(found.size(), 2);
}

TEST_F(SimulationGridTest, AnAreaIsReadRowByRowWithTheOutsideListOnce)
{
    CQuickVector<CPhysicsBody*> found;
    found.pushBack(nullptr);
    CGridBody* rowTwoWest = make(centre(0), centre(2));
    CGridBody* rowOneEast = make(centre(2), centre(1));
    CGridBody* rowOneWest = make(centre(1), centre(1));
    CGridBody* beyondRows = make(centre(1), centre(4));
    CGridBody* westOf = make(-5, centre(1));
    CGridBody* southOf = make(centre(1), -5);
    thread.updateGrid();

    // x from cell 0 to 2 and z from 1 to 2, reaching past the west edge.
    ASSERT_TRUE(thread.collectBodiesInArea(-600, centre(1), centre(2), centre(2), found));
    const std::vector<CPhysicsBody*> list(found.begin(), found.end());
    EXPECT_EQ(list, (std::vector<CPhysicsBody*>{westOf, southOf, rowOneWest, rowOneEast, rowTwoWest}))
        << "the outside list (for the first cell beyond the grid), then row 1 west to east, then row 2";
    EXPECT_EQ(count(list, beyondRows), 0);

    // An area far beyond the grid reads only the outside list, once.
    ASSERT_TRUE(thread.collectBodiesInArea(-1e9, -1e9, 1e9, -1e8, found));
    EXPECT_EQ(found.size(), 2);
}

TEST_F(SimulationGridTest, ASegmentHitsTheNearestBodyWithinItsSearchedSpan)
{
    CGridBody* first = make(centre(2), centre(3));
    CGridBody* second = make(centre(4), centre(3));
    CGridBody* beyond = make(centre(14), centre(3)); // 12 cells from the lower end
    const double from[3] = {centre(0), 0, centre(3)};
    const double to[3] = {centre(20), 0, centre(3)};
    thread.updateGrid();

    double point[3] = {0, 0, 0};
    float normal[3] = {0, 0, 0};
    EXPECT_EQ(thread.findObjectOnSegment(from, to, point, normal, 28, -1), first);
    EXPECT_NEAR(point[0], centre(2), 1e-9);
    EXPECT_EQ(normal[1], 1.0f);
    EXPECT_EQ(thread.findObjectOnSegment(from, to, nullptr, nullptr, 28, first->getGID()), second);
    // Past the eleven cells of the span nothing more is searched.
    first->setEnabled(false);
    second->setEnabled(false);
    EXPECT_EQ(thread.findObjectOnSegment(from, to, point, nullptr, 28, -1), nullptr);
    EXPECT_NEAR(point[0], centre(2), 1e-9) << "no hit leaves the outputs alone";
    const double near[3] = {centre(10), 0, centre(3)};
    EXPECT_EQ(thread.findObjectOnSegment(near, to, nullptr, nullptr, 28, -1), beyond);

    // A static array is tested whatever the mask's grid bits and the id.
    CGridBody* array = make(centre(16), centre(3), GOT_STATICARRAY);
    array->setSearchClass(4);
    EXPECT_EQ(thread.findObjectOnSegment(near, to, nullptr, nullptr, 12, -1), array) << "mask 12: arrays only";
    EXPECT_EQ(thread.findObjectOnSegment(near, to, nullptr, nullptr, 12, array->getGID()), array);
    EXPECT_EQ(thread.findObjectOnSegment(near, to, nullptr, nullptr, 16, -1), beyond) << "no array bit";
    // The objects' form of the same test.
    ISimulationHost& host = thread;
    EXPECT_EQ(host.findBodyOnSegment(near, to, point, 16, -1), beyond);
    EXPECT_NEAR(point[0], centre(14), kCell / 2);

    // The first body of a type, one marked for removal aside.
    EXPECT_EQ(host.findFirstObjectOfType(GOT_STATICARRAY), array);
    EXPECT_EQ(host.findFirstObjectOfType(GOT_PLANE), nullptr);
    array->markForRemoval(true);
    EXPECT_EQ(host.findFirstObjectOfType(GOT_STATICARRAY), nullptr);
}
} // namespace

#include "collision/bodies/PhysicsLink.h"

namespace
{
TEST_F(SimulationGridTest, TwoLinkedBodiesFarApartArePairTestedOnceWithTheirLink)
{
    CGridBody* a = make(centre(10), centre(10));
    CGridBody* b = make(centre(30), centre(10));
    CGridBody* c = make(centre(10) + 5, centre(10)); // in a's cell
    CGridBody* d = make(centre(50), centre(10));
    CPhysicsLink link(77 << 10, 1, &thread, GOT_WIRE);
    link.setEnds(static_cast<uint32_t>(a->getGID()), static_cast<uint32_t>(b->getGID()));
    ASSERT_EQ(a->getLinks().size(), 1);
    // A link between two bodies of one cell is met by the cell pass only.
    CPhysicsLink near(78 << 10, 1, &thread, GOT_WIRE);
    near.setEnds(static_cast<uint32_t>(a->getGID()), static_cast<uint32_t>(c->getGID()));
    thread.collideAll(0.02f);
    EXPECT_EQ(pairTests(a, b), 1);
    EXPECT_EQ(pairTests(a, c), 1);
    EXPECT_EQ(pairTests(a, d) + pairTests(b, d), 0) << "no link, no pair";

    // Two copies joined by a link are left to their owners.
    a->tested.clear();
    b->tested.clear();
    a->setNetReplica();
    b->setNetReplica();
    a->setPositionValid(true);
    b->setPositionValid(true);
    thread.collideAll(0.02f);
    EXPECT_EQ(pairTests(a, b), 0);
    link.releaseEnds();
    near.releaseEnds();
}
} // namespace

namespace
{
// A static array that keeps ground images, as the terrain array does.
class CGroundImagesBody : public CGridBody, public IGroundImages
{
public:
    using CGridBody::CGridBody;
    void addGroundImage(const char*, const double*) override {}
};
} // namespace

TEST_F(SimulationGridTest, OnlyTheStaticArrayWithGroundImagesIsTheTerrainArray)
{
    // A forest or a block array filed first is a static array, not the terrain.
    CGridBody* forest = make(centre(1), centre(1), GOT_STATICARRAY);
    const auto& arrays = thread.getStaticArrayList();
    ASSERT_EQ(arrays.size(), 1);
    EXPECT_EQ(arrays[0], forest);
    EXPECT_EQ(thread.getTerrainArray(), nullptr);
    const int32_t gid = (++m_iSerial << 10);
    auto terrain = std::make_unique<CGroundImagesBody>(thread, gid, centre(2), centre(2), GOT_STATICARRAY);
    // The double's base files it while it is still being built: file the
    // whole object again, as the factory files what it has made.
    thread.unregisterObject(terrain.get());
    EXPECT_EQ(thread.getTerrainArray(), nullptr);
    thread.addObject(terrain.get(), true);
    EXPECT_EQ(thread.getTerrainArray(), terrain.get());
    terrain.reset();
    EXPECT_EQ(thread.getTerrainArray(), nullptr);
}
