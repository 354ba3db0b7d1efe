/*
 * Drives simulation threads by calling simulateStep directly, so what a test sees follows from the
 * order of its calls. Objects can be created only after createObjectFactory, and stopMission takes
 * the factory and the objects away again. Results are read from three places: the objects' own
 * counters, the event list they write to as they are retired, and the thread's outgoing queue,
 * whose messages the reader must free. Because messages pile up between reads, tests drain the
 * queue just before the action whose messages they count.
 */
#include "simulation/SimulationThread.h"

#include "ActingAs.h"
#include "SimulationTestSupport.h"

#include "objects/Simulated.h"

#include "platform/net/NetLoopback.h"
#include "platform/net/NetObject.h"
#include "platform/win/MessageBox.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

using namespace SimulationSystem;

namespace
{
constexpr const char* kPeer = "LuaScripts/WorldObjects/Peer.txt";
constexpr const char* kLocal = "LuaScripts/WorldObjects/Local.txt";

// Empties the queue into owned pairs of kind and bytes, then frees the raw messages, so a second
// call returns just what was posted since. The string is built from pointer and size, not as C
// text, which keeps a terminating zero as part of the content; that is why expected texts have
// '\0' added.
std::vector<std::pair<int32_t, std::string>> takeMessages(CSimulationThread& thread)
{
    std::vector<SStructMessage> raw;
    thread.getOutQueue().PeekOutMessages(raw);
    std::vector<std::pair<int32_t, std::string>> out;
    for (const SStructMessage& m : raw)
        out.emplace_back(m.kind, std::string(static_cast<const char*>(m.data), static_cast<size_t>(m.size)));
    freeMessages(raw);
    return out;
}
} // namespace

TEST_F(SimulationFolderTest, CreatedObjectsAreRegisteredBeforeInitAndSteppedWhileEnabled)
{
    CSimulationThread thread;
    EXPECT_EQ(thread.createObject(kPeer), nullptr); // no mission yet
    thread.createObjectFactory();
    auto* peer = dynamic_cast<CTestPeerObject*>(thread.createObject(kPeer));
    auto* local = dynamic_cast<CTestLocalObject*>(thread.createObject(kLocal));
    ASSERT_TRUE(peer && local);
    EXPECT_TRUE(peer->foundItselfAtInit);
    EXPECT_EQ(peer->getClassName(), "TestPeerObject");
    EXPECT_STREQ(peer->getName().c_str(), "Peer");
    EXPECT_EQ(thread.getObjectByGID(peer->getGID()), peer);
    EXPECT_EQ(thread.getObjectByGID(-1), nullptr);
    EXPECT_EQ(thread.getObjectCount(), 2u);

    // Disabling stops the stepping but not the registration: the object keeps its place and can
    // still be removed further down.
    local->setEnabled(false);
    thread.simulateStep(0.02f);
    thread.simulateStep(0.02f);
    EXPECT_EQ(peer->steps, 2);
    EXPECT_EQ(peer->getTickCount(), 2);
    EXPECT_EQ(local->steps, 0);
    // 0.02f lies about 4.5e-10 below 0.02, so two steps summed as they are fall some 8.9e-10 short
    // of 0.04, just inside the tolerance. A check after more steps would need a wider one.
    EXPECT_NEAR(thread.getCurrentTime(), 0.04, 1e-9);

    // A marked object is retired within the step: uninit, then destruction.
    const int32_t gid = peer->getGID();
    // The id is read beforehand because the step destroys the object: from here on peer dangles,
    // and the checks go by gid.
    peer->markForRemoval(true);
    thread.simulateStep(0.02f);
    EXPECT_EQ(thread.getObjectByGID(gid), nullptr);
    // The whole list is compared, so this also shows that the disabled object has logged nothing
    // up to now.
    EXPECT_EQ(g_events, (std::vector<std::string>{"uninit " + std::to_string(gid), "destroy " + std::to_string(gid)}));
    EXPECT_EQ(thread.getFactory()->getObjects().size(), 1u);

    EXPECT_FALSE(thread.removeObject(nullptr));
    EXPECT_TRUE(thread.removeObject(local));
    EXPECT_EQ(thread.getObjectCount(), 0u);
}

TEST_F(SimulationFolderTest, FactoryMessagesAndNetworkErrorsLeaveAsText72OnePerStep)
{
    CSimulationThread thread;
    thread.createObjectFactory();
    // Drops anything that creating the factory may have posted, so that the counts below start
    // from zero.
    takeMessages(thread);
    thread.getFactory()->postMessage("first");
    thread.getFactory()->postMessage("second");
    thread.simulateStep(0.02f);
    auto messages = takeMessages(thread);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].first, 72);
    // The newest factory message leaves first, and "first" stays pending in the factory for a
    // later step.
    EXPECT_EQ(messages[0].second, std::string("second") + '\0');

    // The error is static state, not the thread's own. It takes the one text this step may send,
    // ahead of the waiting "first"; clearing it right after the step lets the next one get to that
    // message.
    CNetObjectController::setError("lost the server");
    thread.simulateStep(0.02f);
    CNetObjectController::setError("");
    messages = takeMessages(thread);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].second, std::string("lost the server") + '\0');
    thread.simulateStep(0.02f);
    messages = takeMessages(thread);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].second, std::string("first") + '\0');
}

TEST_F(SimulationFolderTest, GuiMessagesAndHeldValues)
{
    CSimulationThread thread;
    thread.postGuiMessage(5, 0.5f, 0);
    thread.postGuiMessage(6, 1.0f, 2.0f);
    thread.holdGuiMessage(7, 3.0f);
    thread.holdGuiMessage(7, 3.0f); // unchanged: not posted again
    thread.holdGuiMessage(7, 0.0f);
    std::vector<SStructMessage> raw;
    thread.getOutQueue().PeekOutMessages(raw);
    // Two posts and two changes of the held value make four: the repeated 3.0 adds nothing, while
    // the drop to 0.0 counts as a change.
    ASSERT_EQ(raw.size(), 4u);
    EXPECT_EQ(raw[0].kind, 59);
    EXPECT_EQ(raw[0].size, 8);
    // A nonzero third value makes the message four bytes longer, 12 instead of 8, and sits at
    // offset 8 behind the id and the first value. A zero one is left out.
    EXPECT_EQ(raw[1].size, 12);
    float extra = 0;
    std::memcpy(&extra, static_cast<const char*>(raw[1].data) + 8, 4);
    EXPECT_EQ(extra, 2.0f);
    int32_t id = 0;
    std::memcpy(&id, raw[3].data, 4);
    EXPECT_EQ(id, 7);
    freeMessages(raw);
}

TEST_F(SimulationFolderTest, TwoPeersShareAnObjectAndItsReplicaExchangesAPacketSlot)
{
    CNetLoopback medium;
    CNetLoopbackPeer& serverPeer = *medium.addPeer(0);
    CNetLoopbackPeer& clientPeer = *medium.addPeer(1);
    CSimulationThread server, client;
    server.setNetworkPeer(&serverPeer, CSimulationThread::NET_SERVER);
    client.setNetworkPeer(&clientPeer, CSimulationThread::NET_CLIENT);
    server.createObjectFactory();
    client.createObjectFactory();

    CTestPeerObject* own = nullptr;
    {
        CActingAs acting(serverPeer);
        own = dynamic_cast<CTestPeerObject*>(server.createObject(kPeer));
    }
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->getGID(), 0x1400);
    EXPECT_NE(own->getPacketSlot(3)->packet, nullptr);

    {
        CActingAs acting(clientPeer);
        // The client never calls createObject: its step builds the replica from what the server's
        // creation sent, under the owner's id.
        client.simulateStep(0.02f);
    }
    auto* replica = dynamic_cast<CTestPeerObject*>(client.getObjectByGID(0x1400));
    ASSERT_NE(replica, nullptr);
    EXPECT_TRUE(replica->isNetReplica());
    EXPECT_EQ(replica->getHashCode(), own->getHashCode());
    EXPECT_EQ(replica->getConfigHash(), own->getConfigHash());
    EXPECT_EQ(replica->getClassName(), "TestPeerObject");
    EXPECT_EQ(replica->getObjName(), "TestPeerObject");
    EXPECT_EQ(replica->getMyIndex(), 0);
    // The client's own serials are untouched by the replica.
    EXPECT_EQ(client.getFactory()->getNextSerial(), CGameObjectFactory::kFirstSerial);

    // Sending does not deliver. The value reaches the other side in the receiver's next step,
    // hence the client step before the checks.
    ASSERT_TRUE(own->sendValue(-4242));
    {
        CActingAs acting(clientPeer);
        client.simulateStep(0.02f);
    }
    EXPECT_EQ(replica->received, 1);
    EXPECT_EQ(replica->value, -4242);

    // And back from the replica to the owner's object.
    ASSERT_TRUE(replica->sendValue(77));
    {
        CActingAs acting(serverPeer);
        server.simulateStep(0.02f);
    }
    EXPECT_EQ(own->received, 1);
    EXPECT_EQ(own->value, 77);

    // Erasing the replica recycles no serial of the client.
    {
        CActingAs acting(clientPeer);
        // The replica's id was given out by the server, so it must not enter the client's list of
        // serials to reuse.
        EXPECT_TRUE(client.removeObject(replica));
        EXPECT_EQ(client.getFactory()->getFreedSerialCount(), 0u);
    }
    EXPECT_EQ(clientPeer.findObject(0x1400), nullptr);
}

TEST_F(SimulationFolderTest, StoppingTheMissionRemovesEveryObject)
{
    CSimulationThread thread;
    thread.createObjectFactory();
    // Just the ids are kept, since the objects are gone once the mission stops.
    const int32_t a = thread.createObject(kPeer)->getGID();
    const int32_t b = thread.createObject(kPeer)->getGID();
    thread.stopMission();
    EXPECT_EQ(thread.getFactory(), nullptr);
    // Objects go in order of creation, and each is uninitialised and destroyed before the next one
    // is touched.
    const std::vector<std::string> expected = {"uninit " + std::to_string(a), "destroy " + std::to_string(a),
                                               "uninit " + std::to_string(b), "destroy " + std::to_string(b)};
    EXPECT_EQ(g_events, expected);
}

namespace
{
std::vector<std::string> g_boxes;
// Takes the place of the real message box and returns at once, so a test cannot hang on a dialog.
// The list outlives a test, so its user clears it first.
void recordBox(const char* text, const char*, uint32_t)
{
    g_boxes.emplace_back(text);
}
} // namespace

TEST_F(SimulationFolderTest, CompileFlagBuildsScriptsThatRunEveryStep)
{
    CSimulationThread thread(true);
    thread.createObjectFactory();
    EXPECT_FALSE(thread.isScriptBuildFailed());
    EXPECT_TRUE(std::filesystem::exists("LuaScripts/scb/counter.scb"));
    CGameObject* counter = thread.createObject("LuaScripts/WorldObjects/Counter.txt");
    ASSERT_NE(counter, nullptr);
    EXPECT_STREQ(counter->getName().c_str(), "Counter");
    takeMessages(thread);
    thread.simulateStep(0.02f);
    thread.simulateStep(0.02f);
    std::vector<SStructMessage> raw;
    thread.getOutQueue().PeekOutMessages(raw);
    ASSERT_EQ(raw.size(), 2u);
    float value = 0;
    // The value follows the four-byte id. The second step's message carries 2.0, so the script
    // keeps its count from one step to the next.
    std::memcpy(&value, static_cast<const char*>(raw[1].data) + 4, 4);
    EXPECT_EQ(raw[1].kind, 59);
    EXPECT_EQ(value, 2.0f);
    freeMessages(raw);

    // A thread without the flag reads the units only, and finds them.
    CSimulationThread reading;
    // Relies on the unit the first thread has just built; this thread compiles nothing itself.
    reading.createObjectFactory();
    CGameObject* again = reading.createObject("LuaScripts/WorldObjects/Counter.txt");
    ASSERT_NE(again, nullptr);
    reading.simulateStep(0.02f);
    reading.getOutQueue().PeekOutMessages(raw);
    EXPECT_EQ(raw.size(), 1u);
    freeMessages(raw);
}

TEST_F(SimulationFolderTest, FailedBuildPostsMessage72AndMissionEndReportsRuntimeErrors)
{
    g_boxes.clear();
    // The inner block ends the thread's life before the old hook comes back, so a box raised
    // during its destruction would still be recorded.
    win::MessageBoxHook previous = win::setMessageBoxHook(recordBox);
    {
        CSimulationThread thread(true);
        thread.createObjectFactory("broken/LuaScripts/WorldObjects/");
        EXPECT_TRUE(thread.isScriptBuildFailed());
        auto messages = takeMessages(thread);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].first, 72);
        // Searching backwards from position 0 can match only at the very start, which makes this a
        // test for a prefix.
        EXPECT_EQ(messages[0].second.rfind("Errors during scripts build (exp.log)..\n", 0), 0u) << messages[0].second;
        EXPECT_NE(messages[0].second.find("broken.txt"), std::string::npos) << messages[0].second;
        EXPECT_EQ(messages[0].second.back(), '\0');
        const std::string log = [] {
            std::ifstream in("exp.log");
            return std::string(std::istreambuf_iterator<char>(in), {});
        }();
        EXPECT_NE(log.find("broken.txt"), std::string::npos);
        thread.stopMission();
        // The failed build's log is kept; nothing new is pending, so no box.
        std::ifstream in("exp.log");
        EXPECT_NE(std::string(std::istreambuf_iterator<char>(in), {}).find("broken.txt"), std::string::npos);
        EXPECT_TRUE(g_boxes.empty());

        // A run-time error of the mission is reported at its end.
        thread.createObjectFactory();
        // The failure belongs to one build: a new factory on the default folder clears it.
        EXPECT_FALSE(thread.isScriptBuildFailed());
        // The faulty script does not keep its object from being created. Its error is held until
        // stopMission, and draining the queue in between leaves the report as the one message.
        ASSERT_NE(thread.createObject("LuaScripts/WorldObjects/Faulty.txt"), nullptr);
        takeMessages(thread);
        thread.stopMission();
        // Reported as a line of the game's log, never in a box that would
        // stop the simulation thread.
        EXPECT_TRUE(g_boxes.empty());
        auto reports = takeMessages(thread);
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_EQ(reports[0].first, 72);
        // The length 41 is the 40 characters of text plus the literal's terminating zero, which a
        // plain string constructor would drop.
        EXPECT_EQ(reports[0].second, std::string("Errors found in expressions\nSee exp.log\n", 41));
        std::ifstream reported("exp.log");
        const std::string text(std::istreambuf_iterator<char>(reported), {});
        // Found at position 0, the report starts the log instead of following the earlier build's
        // text.
        EXPECT_EQ(text.rfind("Runtime errors...\n", 0), 0u) << text;
        EXPECT_NE(text.find("does not define 'FireRockets'"), std::string::npos) << text;

        // A dedicated server shows no box.
        g_boxes.clear();
        // Set before the mission is created, and the same faulty script now ends without a queue
        // message as well.
        thread.setDedicatedServer(true);
        thread.createObjectFactory();
        thread.createObject("LuaScripts/WorldObjects/Faulty.txt");
        takeMessages(thread);
        thread.stopMission();
        EXPECT_TRUE(g_boxes.empty());
        EXPECT_TRUE(takeMessages(thread).empty());
    }
    win::setMessageBoxHook(previous);
}

TEST_F(SimulationFolderTest, ObjectsReachTheThreadThroughTheHostInterface)
{
    CSimulationThread thread;
    // The same thread seen through its interface, so objects made by one are found and counted by
    // the other.
    ISimulationHost& host = thread;
    EXPECT_EQ(host.createObject(kPeer, 0, SObjectAttr{}), nullptr); // no mission yet
    thread.createObjectFactory();
    CGameObject* object = host.createObject(kPeer, 0, SObjectAttr{});
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(host.getObjectByGID(object->getGID()), object);
    EXPECT_EQ(host.getNetworkMode(), CSimulationThread::NET_SINGLE);
    EXPECT_EQ(host.getSoundManager(), nullptr);
    thread.simulateStep(0.02f);
    EXPECT_NEAR(host.getCurrentTime(), 0.02, 1e-9);
    EXPECT_TRUE(host.removeObject(object));
    EXPECT_EQ(thread.getObjectCount(), 0u);
}
