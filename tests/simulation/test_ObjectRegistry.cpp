// The registry of the simulation thread: filing by type, look-ups from other
// threads, removal in its order, parent changes that wait for their parent.
#include "simulation/SimulationThread.h"

#include "PostedMessages.h"
#include "SimulationNeighbourDoubles.h"

#include "platform/net/NetPacket.h"
#include "platform/win/Time.h"

#include "tests/support/Wait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace SimulationSystem;

namespace
{
// Gives null both when nothing was created and when the object is of another type, so the tests
// check the result where a wrong type would matter.
template <class T> T* create(CSimulationThread& thread, const char* path)
{
    return dynamic_cast<T*>(thread.createObject(path));
}

class ObjectRegistryTest : public SimulationFolderTest
{
protected:
    void SetUp() override
    {
        SimulationFolderTest::SetUp();
        thread.createObjectFactory();
        // Takes the messages posted so far, so that a later look shows what the test itself
        // caused, such as the single 71 after the mission is created.
        takeKinds(thread);
    }
    CRegistryThread thread;
};
} // namespace

TEST_F(ObjectRegistryTest, ObjectsAreFiledByKindAndTheMissionObjectIsInNoList)
{
    CTestBody* body = create<CTestBody>(thread, kBody);
    auto* local = create<CTestLocalObject>(thread, kLocal);
    auto* chat = create<CTestChat>(thread, kChat);
    ASSERT_TRUE(body && local && chat);
    EXPECT_EQ(thread.getObjectList().size(), 1);
    EXPECT_EQ(thread.getRootBodies().size(), 1);
    // The local object and the chat. The body is counted in the object list and the root list
    // instead, so the lists don't overlap here.
    EXPECT_EQ(thread.getSimulatedList().size(), 2);
    EXPECT_EQ(thread.getGameChat(), chat);

    auto* mission = create<CTestMission>(thread, kMission);
    ASSERT_NE(mission, nullptr);
    EXPECT_EQ(thread.getMission(), mission);
    EXPECT_EQ(thread.getMissionObject(), mission);
    EXPECT_EQ(thread.getSimulatedList().size(), 2);
    EXPECT_EQ(takeKinds(thread), std::vector<int32_t>{71});
    EXPECT_EQ(thread.getObjectByGID(mission->getGID()), mission);
    // Body, local object, chat and mission: the mission counts in the map although the simulated
    // list stayed at 2.
    EXPECT_EQ(thread.getObjectCount(), 4u);
    EXPECT_FLOAT_EQ(thread.getDaylightFactor(), 0.25f);

    mission->mapped = body;
    // The thread leaves the mapping to the mission, which answers 77 with the body set above. An
    // id it can't map gives -1.
    EXPECT_EQ(thread.resolveGID(77), body->getGID());
    EXPECT_EQ(thread.resolveGID(78), -1);

    // Off the simulation thread the lists are empty even while they hold.
    int32_t seen = -1;
    // The value is read after the join, so the two threads never touch it at once. Both lists must
    // report 0 for the sum to be 0.
    std::thread other([&] { seen = thread.getObjectList().size() + thread.getStaticArrayList().size(); });
    other.join();
    EXPECT_EQ(seen, 0);

    // Removing the mission object takes everything with it, itself last.
    EXPECT_TRUE(thread.removeObject(mission));
    EXPECT_EQ(thread.getObjectCount(), 0u);
    EXPECT_TRUE(thread.getObjectList().empty());
    EXPECT_TRUE(thread.getSimulatedList().empty());
    EXPECT_EQ(thread.getMission(), nullptr);
    EXPECT_EQ(thread.getGameChat(), nullptr);
    EXPECT_TRUE(thread.getFactory()->getObjects().empty());
    // Fatal, because back() on an empty vector is undefined.
    ASSERT_FALSE(g_events.empty());
    EXPECT_EQ(g_events.back(), "destroy mission");
}

TEST_F(ObjectRegistryTest, ADuplicateGidKeepsTheFirstObjectInTheMapAndBothInTheLists)
{
    // These objects live on the stack, so they are filed with addObject and taken out with
    // unregisterObject, which doesn't destroy them. Both must be out before the test returns, or
    // the thread would keep pointers to dead objects.
    CTestLocalObject first(0x7000 | 5, &thread), second(0x7000 | 5, &thread);
    thread.addObject(&first, true);
    thread.addObject(&second, true);
    EXPECT_EQ(thread.getObjectByGID(first.getGID()), &first);
    EXPECT_EQ(thread.getSimulatedList().size(), 2);
    // Unregistering the second one leaves the first where it was.
    thread.unregisterObject(&second);
    // Unregistering has to compare the object and not just the GID; erasing by GID alone would
    // drop the first object's entry here.
    EXPECT_EQ(thread.getObjectByGID(first.getGID()), &first);
    thread.unregisterObject(&first);
    EXPECT_EQ(thread.getObjectByGID(first.getGID()), nullptr);
    EXPECT_TRUE(thread.getSimulatedList().empty());
}

TEST_F(ObjectRegistryTest, TheBodiesByGidFollowTheMapThroughDuplicatesAndRemovals)
{
    // Two objects of one GID, registered in turn, then taken out in turn:
    // the body is found while the map's entry of the GID is that body.
    struct SCase
    {
        const char* name;
        bool bodyFirst;
        bool removeBodyFirst;
        bool foundWithBoth;
        bool foundAfterFirstRemoval;
    };
    // The first object filed owns the map entry, and the second isn't promoted when the first
    // leaves. In the last row the other object owns the entry: once it is out, the body is still
    // in the list, yet its GID finds nothing.
    const SCase cases[] = {
        {"body, then other; body out", true, true, true, false},
        {"body, then other; other out", true, false, true, true},
        {"other, then body; body out", false, true, false, false},
        {"other, then body; other out", false, false, false, false},
    };
    for (const SCase& test : cases)
    {
        SCOPED_TRACE(test.name);
        const int32_t gid = 0x7000 | 9;
        CTestBody body(gid, 0, &thread);
        CTestLocalObject other(gid, &thread);
        // The cast gives both arms of the conditional a common type; pointers to two unrelated
        // derived classes wouldn't combine.
        CGameObject* const first = test.bodyFirst ? static_cast<CGameObject*>(&body) : &other;
        CGameObject* const second = test.bodyFirst ? static_cast<CGameObject*>(&other) : &body;
        EXPECT_EQ(thread.findBody(gid), nullptr);
        thread.addObject(first, true);
        thread.addObject(second, true);
        EXPECT_EQ(thread.findBody(gid), test.foundWithBoth ? &body : nullptr);
        EXPECT_EQ(thread.getObjectByGID(gid), first);
        thread.unregisterObject(test.removeBodyFirst ? static_cast<CGameObject*>(&body) : &other);
        EXPECT_EQ(thread.findBody(gid), test.foundAfterFirstRemoval ? &body : nullptr);
        thread.unregisterObject(test.removeBodyFirst ? static_cast<CGameObject*>(&other) : &body);
        EXPECT_EQ(thread.findBody(gid), nullptr);
        EXPECT_EQ(thread.getObjectByGID(gid), nullptr);
        EXPECT_TRUE(thread.getObjectList().empty());
    }
    // The GID that stands for none finds none, whatever holds it.
    CTestBody none(-1, 0, &thread);
    thread.addObject(&none, true);
    EXPECT_EQ(thread.findBody(-1), nullptr);
    thread.unregisterObject(&none);
}

TEST_F(ObjectRegistryTest, RemovalTellsTheNeighboursInOrderBeforeUninitAndErase)
{
    // The fakes write to the shared g_events list, which turns the order of the calls into
    // something that can be compared.
    CFakeContacts contacts;
    CFakeRecorder track("track"), cameraRecord("record"), cameraPlayback("playback");
    CFakeCameras cameras;
    CFakeMissionLog log;
    thread.setMissionLogManager(&log);
    EXPECT_EQ(thread.getMissionLogName(3), "Ace");
    EXPECT_EQ(thread.getMissionLogName(4), "");
    thread.setContactRegistry(&contacts);
    thread.setRecorderFactory(CSimulationThread::REC_SIMULATION, &track);
    thread.setRecorderFactory(CSimulationThread::REC_CAMERA_RECORD, &cameraRecord);
    thread.setRecorderFactory(CSimulationThread::REC_CAMERA_PLAYBACK, &cameraPlayback);
    thread.setCameraManager(&cameras);
    create<CTestMission>(thread, kMission);
    CTestBody* body = create<CTestBody>(thread, kBody);
    ASSERT_NE(body, nullptr);
    // Filed in the grid's cell of its position (the origin's cell 0).
    CGridDB& grid = thread.getGridDB();
    grid.insertEntry(body, CGridDB::entryOf(body));
    ASSERT_EQ(grid.getItemCount(0), 1);
    // Kept as text now, because the step below destroys the body and its GID can't be read
    // afterwards.
    const std::string gid = std::to_string(body->getGID());
    // No object has this parent GID, so the request is still pending when the body goes. The count
    // of 0 after the step shows that removal drops it.
    thread.requestAttach(body, 12345 << 10, 3);
    EXPECT_EQ(thread.getAttachRequestCount(), 1u);

    // Creation has left events of its own; the list must start empty for the exact comparison.
    g_events.clear();
    body->markForRemoval(true);
    thread.simulateStep(0.02f);
    // The neighbours hear of the removal while the body is still initialised, and the mission is
    // the last of them. Uninit and destruction follow, so a neighbour can still use the body when
    // it is told.
    const std::vector<std::string> expected = {"contacts " + gid, "track " + gid, "record " + gid, "playback " + gid,
                                               "cameras " + gid,  "log " + gid,     "mission " + gid, "uninit " + gid,
                                               "destroy " + gid};
    EXPECT_EQ(g_events, expected);
    EXPECT_EQ(grid.getItemCount(0), 0) << "the body left the grid";
    EXPECT_EQ(thread.getAttachRequestCount(), 0u);
    ASSERT_EQ(thread.getRemovedBodies().size(), 1);
    EXPECT_EQ(thread.getRemovedBodies()[0], std::stoi(gid));
    // The fakes are locals while the thread belongs to the fixture and outlives them, so the
    // mission is stopped while they still exist.
    thread.stopMission();
}

TEST_F(ObjectRegistryTest, MarkedObjectsLaterInTheListGoInTheSamePass)
{
    std::vector<CTestBody*> bodies;
    for (int i = 0; i < 5; ++i)
        bodies.push_back(create<CTestBody>(thread, kBody));
    auto* local = create<CTestLocalObject>(thread, kLocal);
    // Taking out index 1 moves the body at index 3 down to 2, so a sweep that relied on the old
    // positions would miss it or remove its neighbour.
    bodies[1]->markForRemoval(true);
    bodies[3]->markForRemoval(true);
    local->markForRemoval(true);
    const int32_t kept[] = {bodies[0]->getGID(), bodies[2]->getGID(), bodies[4]->getGID()};
    thread.removeMarkedObjects();
    ASSERT_EQ(thread.getObjectList().size(), 3);
    // The survivors keep their order: 0, 2 and 4 become 0, 1 and 2. Filling a gap with the last
    // element would give 0, 4, 2.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(thread.getObjectList()[i]->getGID(), kept[i]);
    EXPECT_TRUE(thread.getSimulatedList().empty());
}

TEST_F(ObjectRegistryTest, EachSweepFindsWhatWasMarkedSinceTheLastWhereverItWasMarked)
{
    std::vector<CTestBody*> bodies;
    for (int i = 0; i < 3; ++i)
        bodies.push_back(create<CTestBody>(thread, kBody));
    auto* local = create<CTestLocalObject>(thread, kLocal);
    bodies[0]->markForRemoval(true);
    thread.removeMarkedObjects();
    ASSERT_EQ(thread.getObjectList().size(), 2);
    // Nothing marked since: the next sweep keeps them all.
    thread.removeMarkedObjects();
    EXPECT_EQ(thread.getObjectList().size(), 2);
    EXPECT_EQ(thread.getSimulatedList().size(), 1);
    // A mark made on another thread, as a body stepping on a worker makes
    // it, and one taken back before the sweep.
    std::thread([&] { local->markForRemoval(true); }).join();
    bodies[1]->markForRemoval(true);
    // The mark's state at the time of the sweep decides, so having been marked once doesn't remove
    // the body.
    bodies[1]->markForRemoval(false);
    thread.removeMarkedObjects();
    ASSERT_EQ(thread.getObjectList().size(), 2);
    EXPECT_EQ(thread.getObjectList()[0]->getGID(), bodies[1]->getGID());
    EXPECT_TRUE(thread.getSimulatedList().empty());
}

TEST_F(ObjectRegistryTest, AnAttachRequestWaitsForAParentCreatedLater)
{
    CTestBody* child = create<CTestBody>(thread, kBody);
    ASSERT_NE(child, nullptr);
    // The factory hands out serials in turn: the next body gets this GID.
    const int32_t parentGid = child->getGID() + (1 << 10);
    thread.requestAttach(child, parentGid, 2);
    // A request whose parent is missing is neither dropped nor applied: it survives each step, and
    // the child stays a root meanwhile.
    for (int i = 0; i < 3; ++i)
        thread.simulateStep(0.02f);
    EXPECT_EQ(child->getParent(), nullptr);
    EXPECT_EQ(thread.getAttachRequestCount(), 1u);
    EXPECT_EQ(thread.getRootBodies().size(), 1);

    CTestBody* parent = create<CTestBody>(thread, kBody);
    ASSERT_EQ(parent->getGID(), parentGid);
    thread.simulateStep(0.02f);
    EXPECT_EQ(child->getParent(), parent);
    EXPECT_EQ(thread.getAttachRequestCount(), 0u);
    // Attaching takes the child out of the root list, leaving the parent as the single root.
    ASSERT_EQ(thread.getRootBodies().size(), 1);
    EXPECT_EQ(thread.getRootBodies()[0], parent);

    // A replica's request through the host; -1 detaches.
    thread.requestReattachment(child, -1, 0);
    thread.simulateStep(0.02f);
    EXPECT_EQ(child->getParent(), nullptr);
    EXPECT_EQ(thread.getRootBodies().size(), 2);
    // Attached directly (as attach blocks do at init): refiled next step.
    ASSERT_TRUE(parent->attachChild(child, 1));
    // The root list is brought up to date by the step and not by attachChild, so both bodies are
    // still roots at this point. Detaching below lags by a step in the same way.
    EXPECT_EQ(thread.getRootBodies().size(), 2);
    thread.simulateStep(0.02f);
    EXPECT_EQ(thread.getRootBodies().size(), 1);
    parent->detachChild(child);
    thread.simulateStep(0.02f);
    EXPECT_EQ(thread.getRootBodies().size(), 2);
    // A later request replaces an earlier one.
    thread.requestAttach(child, parentGid, 1);
    // No object has serial 999. Had the earlier request survived, the child would now hang on the
    // existing parent; instead it has none and one request is waiting.
    thread.requestAttach(child, 999 << 10, 1);
    thread.simulateStep(0.02f);
    EXPECT_EQ(child->getParent(), nullptr);
    EXPECT_EQ(thread.getAttachRequestCount(), 1u);
}

TEST_F(ObjectRegistryTest, RebuildingFilesBodiesAsRootsOnlyThroughTheRootList)
{
    CTestBody* a = create<CTestBody>(thread, kBody);
    CTestBody* b = create<CTestBody>(thread, kBody);
    create<CTestMission>(thread, kMission);
    thread.requestAttach(b, a->getGID(), 0);
    // Applies the pending requests directly, without a step, so the rebuild starts with b already
    // a child of a.
    thread.applyAttachRequests();
    thread.rebuildRegistry();
    EXPECT_EQ(thread.getObjectList().size(), 2);
    ASSERT_EQ(thread.getRootBodies().size(), 1);
    EXPECT_EQ(thread.getRootBodies()[0], a);
    EXPECT_NE(thread.getMission(), nullptr);
    // Two bodies and the mission. The rebuild must neither lose the attached body nor file
    // anything twice.
    EXPECT_EQ(thread.getObjectCount(), 3u);
}

TEST_F(ObjectRegistryTest, ObjectsAreFoundFromOtherThreadsWhileStepsCreateAndRemove)
{
    CTestBody* stable = create<CTestBody>(thread, kBody);
    const int32_t gid = stable->getGID();
    std::atomic<bool> done{false};
    std::atomic<int> misses{0};
    std::atomic<int> lookups{0};
    std::thread reader([&] {
        while (!done.load())
        {
            // The reader counts into atomics and leaves the judging to the main thread after the
            // join.
            if (thread.getObjectByGID(gid) != stable)
                ++misses;
            // The next serial belongs to an object that may be coming or going right now, so
            // either answer is right and the result is ignored. The point is to look it up during
            // the changes.
            thread.getObjectByGID(gid + (1 << 10));
            ++lookups;
        }
    });
    for (int i = 0; i < 300; ++i)
    {
        CTestBody* passing = create<CTestBody>(thread, kBody);
        passing->markForRemoval(true);
        thread.simulateStep(0.02f);
    }
    // The steps may finish before the reader has run much, so this waits for at least 100
    // look-ups; zero misses would otherwise prove little. It is an EXPECT because returning early
    // would destroy a thread that is still joinable, which ends the program.
    EXPECT_TRUE(test_support::eventually([&] { return lookups.load() >= 100; },
                                         [&] { return std::to_string(lookups.load()) + " lookups"; }));
    // Must come before the join, since the reader loops until it sees the flag.
    done = true;
    reader.join();
    EXPECT_EQ(misses.load(), 0);
    EXPECT_EQ(thread.getObjectCount(), 1u);
}

TEST_F(ObjectRegistryTest, TheDebrisCapRemovesTheOldestOfMoreThanSixty)
{
    struct SCase
    {
        int count;
        // The cap allows 60: with 60 pieces nothing goes, with 61 the oldest goes and 60 remain.
        bool removed;
    } cases[] = {{60, false}, {61, true}};
    for (const SCase& test : cases)
    {
        SCOPED_TRACE(test.count);
        CTestBody* oldest = create<CTestBody>(thread, kDebris);
        ASSERT_NE(oldest, nullptr);
        ASSERT_EQ(oldest->getType(), GOT_DEBRIS);
        oldest->setEnabled(true);
        // Age has to differ for one piece to be the oldest, and this extra step gives the first
        // piece its lead.
        thread.simulateStep(0.02f); // one step more than the others
        for (int i = 1; i < test.count; ++i)
            create<CTestBody>(thread, kDebris);
        // Read before the step, which may destroy the piece.
        const int32_t gid = oldest->getGID();
        thread.simulateStep(0.02f);
        EXPECT_EQ(thread.getObjectByGID(gid) == nullptr, test.removed);
        EXPECT_EQ(thread.getObjectList().size(), test.removed ? test.count - 1 : test.count);
        // Empties the thread so that the second case counts its own pieces alone.
        thread.removeAllObjects();
    }
}

TEST_F(ObjectRegistryTest, AReplicaTakesItsGidFromThePacketHeader)
{
    SNetPacketHeader header{};
    const uint32_t hash = thread.getFactory()->getConfigHash(kPeer);
    header.m_bytes = {0x05, 0x04, 7, 0, 0, 0,
                      static_cast<uint8_t>(hash), static_cast<uint8_t>(hash >> 8), static_cast<uint8_t>(hash >> 16),
                      static_cast<uint8_t>(hash >> 24), SNetPacketHeader::kCreationSlot, 0, 0};
    CNetPacket packet(header);
    thread.createReplicaFromPacket(&packet);
    // 7173 is 7 * 1024 + 5: the replica carries the id given by the header and not the next serial
    // of the factory.
    CGameObject* replica = thread.getObjectByGID(7173);
    ASSERT_NE(replica, nullptr);
    EXPECT_TRUE(dynamic_cast<CSimulated*>(replica)->isNetReplica());
    EXPECT_EQ(thread.getSimulatedList().size(), 1);
}

TEST_F(ObjectRegistryTest, WarningsOfObjectsGoToTheMissionAndTheFieldsAreReadWithinTheirSize)
{
    CGameObject* body = thread.createObject(kBody);
    thread.postObjectWarning("lost", body); // no mission: nothing
    auto* mission = create<CTestMission>(thread, kMission);
    thread.postObjectWarning("lost", body);
    // Exactly one notice, although the warning was posted twice: the one sent before the mission
    // existed was dropped and not kept for later.
    EXPECT_EQ(mission->notices, std::vector<std::string>{"lost " + std::to_string(body->getGID())});
    thread.removeAllObjects();

    thread.setObjectsDistance(1.0f);
    EXPECT_FLOAT_EQ(thread.getViewRangeDivisor(), 0.0005f);
    thread.setObjectsDistance(0.5f);
    // The divisor moves against the distance: half the setting doubles it from 0.0005 to 0.001.
    EXPECT_FLOAT_EQ(thread.getViewRangeDivisor(), 0.001f);
    EXPECT_EQ(thread.getAiDebugFlag(), 0);

    // The longest texts come back whole: the user id keeps its terminator,
    // the nick name fills its whole field and ends there.
    const std::string account(36, 'a');
    const std::string name(128, 'n');
    thread.requestSetAccountId(account.c_str(), account.size());
    thread.requestSetPersonageNick(name.c_str(), name.size());
    EXPECT_EQ(thread.getUserId(), account);
    EXPECT_EQ(thread.getPlayerNameText(), name);
    EXPECT_EQ(std::string(thread.getPlayerName()), name);
    const std::string shorter = "Ace";
    // Three characters over a field that held 128: the new text must end after them, or the rest
    // of the old name would show through.
    thread.requestSetPersonageNick(shorter.c_str(), shorter.size());
    EXPECT_EQ(std::string(thread.getPlayerName()), shorter);
}

// The id of a removed object comes back after 30 s of the world the thread
// has stepped, whatever the machine's clock did meanwhile: a mission hands
// out the same ids however fast or slowly it runs.
TEST_F(ObjectRegistryTest, AFreedIdComesBackAfterThirtySecondsOfTheWorldNotOfTheMachine)
{
    // A clock moved by hand keeps the machine's time apart from the world's time, which advances
    // through the steps alone.
    win::CManualClock clock{1000000};
    win::IClock* const previous = win::setClock(&clock);
    auto* first = create<CTestLocalObject>(thread, kLocal);
    ASSERT_NE(first, nullptr);
    // Serials are compared and not whole GIDs, because the serial is the part handed out anew; the
    // shift drops the low ten bits.
    const int32_t serial = first->getGID() >> 10;
    ASSERT_TRUE(thread.removeObject(first));
    clock.advance(3600000);
    auto* fresh = create<CTestLocalObject>(thread, kLocal);
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh->getGID() >> 10, serial) << "an hour of the machine's clock brought the id back";
    // 1500 steps are exactly 30 s: not yet.
    for (int i = 0; i < 1500; ++i)
        thread.simulateStep(CSimulationThread::kTimeStep);
    // A freed serial stays blocked for the full 30 s including the limit itself, so this object
    // still gets another one.
    auto* still = create<CTestLocalObject>(thread, kLocal);
    ASSERT_NE(still, nullptr);
    EXPECT_NE(still->getGID() >> 10, serial);
    // Step 1501 takes the world past 30 s, and the next object created receives the freed serial.
    thread.simulateStep(CSimulationThread::kTimeStep);
    auto* back = create<CTestLocalObject>(thread, kLocal);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->getGID() >> 10, serial);
    // The manual clock ends with this test, so the previous one takes over again for whatever runs
    // next.
    win::setClock(previous);
}
