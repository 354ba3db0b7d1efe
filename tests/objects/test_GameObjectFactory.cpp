/*
 * Checks how the factory makes, numbers, finds and destroys objects. A GID holds a serial above
 * its low 10 bits and a peer index in them; local objects get the next serial or one whose
 * quarantine has run out, while replicas arrive with a GID and a configuration hash. The fixture
 * swaps in a manual clock and a peer index, both reached through globals, and puts the old ones
 * back afterwards. Results are read from the factory itself, from the global error record and from
 * g_objectLog, which notes what the test objects go through.
 */
#include "objects/GameObjectFactory.h"

#include "TestHost.h"
#include "TestObjects.h"

#include "platform/core/GlobalError.h"
#include "platform/net/NetIndex.h"
#include "platform/win/Time.h"

#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

using namespace SimulationSystem;

namespace
{
// Both paths are relative to the fixture folder that SetUp makes the working folder. The text is
// also what the replica tests hash, so it has to be spelled as the factory knows it.
constexpr const char* kNet = "LuaScripts/WorldObjects/NetThing.txt";
constexpr const char* kSim = "LuaScripts/WorldObjects/SimThing.txt";

// Runs in the factory fixture folder with a manual clock and peer index 0.
class FactoryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Comes before the factory is made, because the factory is given a relative path.
        m_folder.emplace(std::string(GAME_TEST_DATA) + "/factory");
        m_previousClock = win::setClock(&clock);
        m_previousIndex = CGNetIndex::sm_p;
        CGNetIndex::sm_p = &index;
        // The log is global and outlives each test. Objects left over are destroyed in TearDown,
        // after the test body, so their entries have to be cleared here.
        g_objectLog = {};
        CGlobalError::ms_pErr->clear();
        factory = std::make_unique<CGameObjectFactory>(&host, "LuaScripts/WorldObjects/");
    }
    void TearDown() override
    {
        // Goes first: the factory destroys its remaining objects while the test's clock, peer
        // index and folder are still in place.
        factory.reset();
        CGNetIndex::sm_p = m_previousIndex;
        win::setClock(m_previousClock);
        m_folder.reset();
    }
    // Passes no attributes, so objects made this way are created but not initialised.
    CGameObject* make(const char* path = kNet) { return factory->create(path, nullptr, nullptr); }

    win::CManualClock clock{1000000};
    CNetIndex index{0};
    CTestHost host;
    std::unique_ptr<CGameObjectFactory> factory;

private:
    std::optional<CWorkingFolder> m_folder;
    win::IClock* m_previousClock = nullptr;
    CNetIndex* m_previousIndex = nullptr;
};
} // namespace

TEST_F(FactoryTest, FirstObjectOfPeerZeroGetsGid0x1400AndItsName)
{
    CFGREADER* reader = nullptr;
    CGameObject* object = factory->create(kNet, nullptr, &reader);
    ASSERT_NE(object, nullptr);
    // 0x1400 is 5120, or 5 << 10: serial 5 in the upper bits and peer index 0 in the lower 10. The
    // name below is the class name with the same number in decimal.
    EXPECT_EQ(object->getGID(), 0x1400);
    EXPECT_STREQ(object->getName().c_str(), "TestNetObject_5120");
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader, factory->getConfig(kNet));
    auto* net = dynamic_cast<CTestNetObject*>(object);
    ASSERT_NE(net, nullptr);
    EXPECT_EQ(net->getHashCode(), CConfigLookup::getConfigHash(kNet));
    EXPECT_FALSE(net->isNetReplica());
    // No attributes: no init here.
    EXPECT_TRUE(g_objectLog.initialised.empty());
    EXPECT_EQ(factory->getObjects(), std::vector<CGameObject*>{object});

    CGameObject* second = make(kSim);
    ASSERT_NE(second, nullptr);
    // The next serial is 6 and the peer is still 0, so the GID is 6144.
    EXPECT_EQ(second->getGID(), 6 << 10);
    EXPECT_EQ(factory->findObject(6 << 10), second);
}

TEST_F(FactoryTest, AttributesMakeCreateCallInit)
{
    SObjectAttr attributes;
    attributes.m_CountryID = 201;
    // Passing attributes is what makes create call init. The object's name is then "Thing" and not
    // the class name with its GID, which an object has before init.
    CGameObject* object = factory->create(kNet, &attributes, nullptr);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(g_objectLog.initialised, std::vector<int32_t>{object->getGID()});
    EXPECT_EQ(object->getAttr().m_CountryID, 201);
    EXPECT_EQ(object->getClassName(), "TestNetObject");
    EXPECT_STREQ(object->getName().c_str(), "Thing");
    EXPECT_EQ(dynamic_cast<CNetObject*>(object)->getObjName(), "TestNetObject");
}

TEST_F(FactoryTest, SerialsWaitOutTheirQuarantineOldestFirst)
{
    CGameObject* a = make();
    CGameObject* b = make();
    // The shift drops the 10 peer bits. These are the first two serials, 5 and 6, so the next
    // fresh one is 7.
    const int32_t serialA = a->getGID() >> 10, serialB = b->getGID() >> 10;
    ASSERT_TRUE(factory->eraseObj(a));
    // Frees the second serial 1000 ms after the first, so that the two waits end at different
    // times.
    clock.advance(1000);
    ASSERT_TRUE(factory->eraseObj(b));
    EXPECT_EQ(factory->getFreedSerialCount(), 2u);

    // Exactly 30000 ms after the first erase: still in quarantine, a fresh serial.
    clock.advance(29000);
    CGameObject* fresh = make();
    EXPECT_EQ(fresh->getGID() >> 10, 7);
    // 30001 ms: the serial freed longest ago comes back first.
    clock.advance(1);
    EXPECT_EQ(make()->getGID() >> 10, serialA);
    // The second was freed 29001 ms ago: fresh again, then after 1000 ms more it is reused.
    EXPECT_EQ(make()->getGID() >> 10, 8);
    // 29001 + 1000 = 30001 ms since the second erase, just past the limit.
    clock.advance(1000);
    EXPECT_EQ(make()->getGID() >> 10, serialB);
    EXPECT_EQ(factory->getFreedSerialCount(), 0u);
}

// Given a clock of its own (the world's time), the quarantine counts that
// clock only: the real one may run far ahead without a serial coming back.
TEST_F(FactoryTest, AGivenQuarantineClockAloneDecidesWhenASerialComesBack)
{
    uint32_t world = 5000;
    // The lambda refers to a local variable, while the factory lives on until TearDown. That is
    // why the clock is set back to null before the test ends.
    factory->setQuarantineClock([&world] { return world; });
    CGameObject* a = make();
    const int32_t serialA = a->getGID() >> 10;
    ASSERT_TRUE(factory->eraseObj(a));
    // An hour on the real clock, far more than the 30 seconds of quarantine, while the world's
    // clock stands still.
    clock.advance(3600000);
    EXPECT_EQ(make()->getGID() >> 10, serialA + 1) << "the real clock brought the serial back";
    // Exactly 30000 ms of world time is still too early, as on the real clock. One more
    // millisecond brings serial 5 back, after the fresh serials 6 and 7.
    world += 30000;
    EXPECT_EQ(make()->getGID() >> 10, serialA + 2);
    world += 1;
    EXPECT_EQ(make()->getGID() >> 10, serialA);
    // Without it, the real clock again.
    factory->setQuarantineClock(nullptr);
    CGameObject* b = make();
    const int32_t serialB = b->getGID() >> 10;
    ASSERT_TRUE(factory->eraseObj(b));
    clock.advance(30001);
    EXPECT_EQ(make()->getGID() >> 10, serialB);
}

TEST_F(FactoryTest, ReplicasAreBuiltByHashAndNeverRecycled)
{
    const uint32_t hash = CConfigLookup::getConfigHash(kNet);
    const int32_t gid = (40 << 10) | 2; // peer 2's object
    CFGREADER* reader = nullptr;
    CGameObject* replica = factory->create(hash, gid, &reader);
    ASSERT_NE(replica, nullptr);
    EXPECT_EQ(replica->getGID(), gid);
    EXPECT_NE(reader, nullptr);
    auto* net = dynamic_cast<CTestNetObject*>(replica);
    EXPECT_TRUE(net->isNetReplica());
    EXPECT_EQ(net->getHashCode(), hash);
    EXPECT_EQ(net->getMyIndex(), 2);
    EXPECT_TRUE(g_objectLog.initialised.empty());
    // The replica brought serial 40 with it, so the local counter has not moved and does not jump
    // past 40.
    EXPECT_EQ(factory->getNextSerial(), CGameObjectFactory::kFirstSerial);

    // An unknown hash creates nothing. The GID is that of serial 41 of the same peer, so the
    // refusal cannot come from a duplicate.
    EXPECT_EQ(factory->create(0x12345678u, gid + 1024, nullptr), nullptr);
    EXPECT_TRUE(factory->eraseObj(replica));
    // The serial of an erased replica does not join the local ones waiting for reuse.
    EXPECT_EQ(factory->getFreedSerialCount(), 0u);
}

TEST_F(FactoryTest, PeerIndexMinusOneStores0x3FFAndRecycles)
{
    index.set(-1);
    CGameObject* object = make();
    // -1 cut to 10 bits is 0x3FF, so the GID is 5120 + 1023 = 6143.
    EXPECT_EQ(object->getGID(), (5 << 10) | 0x3FF);
    EXPECT_TRUE(factory->eraseObj(object));
    // The object counts as a local one although its GID holds 1023 and the index is -1, so its
    // serial goes into quarantine.
    EXPECT_EQ(factory->getFreedSerialCount(), 1u);
}

TEST_F(FactoryTest, ConfigurationsThatCannotBeCreated)
{
    // A configuration without a class is passed over quietly: no error is reported and no serial
    // is used.
    EXPECT_EQ(make("LuaScripts/WorldObjects/Sub/NoClass.txt"), nullptr);
    EXPECT_EQ(CGlobalError::ms_pErr->count(), 0u);
    // Exact class names only: the serial is consumed, the failure reported.
    EXPECT_EQ(make("LuaScripts/WorldObjects/Sub/CaseThing.txt"), nullptr);
    EXPECT_EQ(CGlobalError::ms_pErr->lastFunction(), "SimulationSystem::CGameObjectFactory::create");
    EXPECT_EQ(CGlobalError::ms_pErr->lastMessage(), "Can`t create undefined object! [class name - \"testnetobject\"]");
    EXPECT_EQ(make("LuaScripts/WorldObjects/Sub/Unknown.txt"), nullptr);
    EXPECT_EQ(CGlobalError::ms_pErr->lastMessage(), "Can`t create undefined object! [class name - \"CNoSuchClass\"]");
    // Two serials, 5 and 6, went to the two unknown class names, so 7 is next.
    EXPECT_EQ(factory->getNextSerial(), 7);
    // A path the scan did not list.
    EXPECT_EQ(make("../objects/tank.txt"), nullptr);
    EXPECT_TRUE(factory->getObjects().empty());
}

TEST_F(FactoryTest, DuplicateGidIsReportedOnceDestroyedAndNotReturned)
{
    const uint32_t hash = CConfigLookup::getConfigHash(kNet);
    // 9216 + 1 = 9217, which is 0x2401, the number the message below shows in hexadecimal.
    const int32_t gid = (9 << 10) | 1;
    CGameObject* first = factory->create(hash, gid, nullptr);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(factory->create(hash, gid, nullptr), nullptr);
    EXPECT_EQ(factory->getObjects(), std::vector<CGameObject*>{first});
    EXPECT_EQ(factory->findObject(gid), first);
    // One entry: the second object was built and then destroyed, while the first, with the same
    // GID, stays in the table.
    EXPECT_EQ(g_objectLog.destroyed, std::vector<int32_t>{gid});
    ASSERT_EQ(factory->getMessageCount(), 1u);
    std::string text;
    ASSERT_TRUE(factory->popMessage(text));
    // The held replica is not initialised yet: it has no configuration file name.
    EXPECT_EQ(text, "Duplicate GID #2401: '' (1, 0, -1) <= 'LuaScripts/WorldObjects/NetThing.txt' (1)");
}

TEST_F(FactoryTest, EraseErrors)
{
    EXPECT_FALSE(factory->eraseObj(nullptr));
    EXPECT_EQ(CGlobalError::ms_pErr->lastFunction(), "SimulationSystem::CGameObjectFactory::eraseObj");
    EXPECT_EQ(CGlobalError::ms_pErr->lastMessage(), "Attemtioon deleting for NULL pointer!");
    CGlobalError::ms_pErr->clear();

    // Lives on the stack and was never given to the factory, so the factory must refuse it and
    // leave it alone.
    CTestSimObject stranger(77, &host);
    EXPECT_FALSE(factory->eraseObj(&stranger)); // empty table: no report
    EXPECT_EQ(CGlobalError::ms_pErr->count(), 0u);
    make();
    EXPECT_FALSE(factory->eraseObj(&stranger));
    // The text of %p differs between C libraries, so the expected message is formatted here and
    // not written out.
    char expected[64];
    std::snprintf(expected, sizeof expected, "Cannot find object pointer %p!", static_cast<void*>(&stranger));
    EXPECT_EQ(CGlobalError::ms_pErr->lastMessage(), expected);
}

TEST_F(FactoryTest, MessageListKeepsEightAndGivesNewestFirst)
{
    // Null and empty texts are not stored. Of the nine that follow, the ninth finds the list full
    // and is dropped, so the pops give 8 down to 1.
    factory->postMessage(nullptr);
    factory->postMessage("");
    for (int i = 1; i <= 9; ++i)
        factory->postMessage(std::to_string(i).c_str());
    EXPECT_EQ(factory->getMessageCount(), 8u);
    std::string text;
    for (int i = 8; i >= 1; --i)
    {
        ASSERT_TRUE(factory->popMessage(text));
        EXPECT_EQ(text, std::to_string(i));
    }
    EXPECT_FALSE(factory->popMessage(text));
}

TEST_F(FactoryTest, DestructorDestroysWhatIsLeftInGidOrderWithoutUninit)
{
    const uint32_t hash = CConfigLookup::getConfigHash(kNet);
    // Made first but destroyed last: its GID is 51203, against 5120 and 6144 for the two local
    // objects.
    factory->create(hash, (50 << 10) | 3, nullptr);
    CGameObject* a = make();
    CGameObject* b = make(kSim);
    // The GIDs are read before the reset, since a and b point to destroyed objects after it. The
    // later reset in TearDown finds the pointer empty and does nothing.
    const std::vector<int32_t> expected = {a->getGID(), b->getGID(), (50 << 10) | 3};
    factory.reset();
    EXPECT_EQ(g_objectLog.destroyed, expected);
    EXPECT_TRUE(g_objectLog.uninitialised.empty());
}

TEST_F(FactoryTest, NoFreeSerialRefusesCreation)
{
    factory->setNextSerial(CGameObjectFactory::kLastSerial);
    CGameObject* last = make();
    ASSERT_NE(last, nullptr);
    // Shifted as unsigned, so that a serial reaching the sign bit of the GID does not come out
    // negative.
    EXPECT_EQ(static_cast<uint32_t>(last->getGID()) >> 10, static_cast<uint32_t>(CGameObjectFactory::kLastSerial));
    // The last serial is taken and none has been freed, so creation is refused with an error.
    EXPECT_EQ(make(), nullptr);
    EXPECT_EQ(CGlobalError::ms_pErr->lastMessage(), "Can`t create object: no free object id! [class name - \"TestNetObject\"]");
    // A serial out of quarantine can still be had.
    factory->eraseObj(last);
    clock.advance(30001);
    CGameObject* again = make();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(static_cast<uint32_t>(again->getGID()) >> 10, static_cast<uint32_t>(CGameObjectFactory::kLastSerial));
}
