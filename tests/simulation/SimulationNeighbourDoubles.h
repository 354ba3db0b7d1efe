/*
 * Stands in for what the simulation thread calls while it steps and removes objects, so a test can
 * steer and watch the thread from outside. Removals and destructions go as text into one shared
 * event list, while most other calls are kept as counters or vectors in the double that received
 * them. Tests set public fields beforehand to choose what a double answers. The object doubles are
 * registered by class name during static initialisation, which must have happened before an object
 * of such a class is created by name; the contact, recorder, camera and log doubles are plain
 * objects with no such registration.
 */
#pragma once
// Test doubles of the simulation thread's neighbours (contact registry,
// recorders, cameras, chat, mission object) and test bodies. Each
// double writes what it is told into g_events, so that tests compare the
// order in which the thread calls them.
#include "simulation/SimulationThread.h"

#include "SimulationTestSupport.h"

#include "objects/BodyContact.h"
#include "objects/PhysicsBody.h"
#include "objects/Simulated.h"
#include "objects/TypeCodes.h"

#include <atomic>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

// The configurations of the fixture data.
constexpr const char* kBody = "LuaScripts/WorldObjects/Body.txt";     // a CTestBody with attach sites 0 to 2
constexpr const char* kBox = "LuaScripts/WorldObjects/Box.txt";     // a CTestBody with a 2 m box as collision shape
constexpr const char* kDebris = "LuaScripts/WorldObjects/Debris.txt"; // a CTestDebris
constexpr const char* kMission = "LuaScripts/WorldObjects/Mission.txt";
constexpr const char* kChat = "LuaScripts/WorldObjects/Chat.txt";
constexpr const char* kLocal = "LuaScripts/WorldObjects/Local.txt";
constexpr const char* kPeer = "LuaScripts/WorldObjects/Peer.txt";

// A physics body that records its steps; its update group and a throw on
// its next step are set by the test.
class CTestBody : public SimulationSystem::CPhysicsBody
{
public:
    CTestBody(int32_t gid, uint32_t hash, SimulationSystem::ISimulationHost* owner, int32_t type = GOT_TRASH)
        : CPhysicsBody(gid, hash, owner, type)
    {
    }
    // The base destructors run after this body, so the id can still be read here.
    ~CTestBody() override { g_events.push_back("destroy " + std::to_string(getGID())); }
    bool uninit() override
    {
        // Recorded before the base cleans up, so entries caused by that cleanup follow this one.
        g_events.push_back("uninit " + std::to_string(getGID()));
        return CPhysicsBody::uninit();
    }
    int32_t getUpdateGroup() const override { return group; }
    void simulate(float timeStep) override
    {
        ranOn = std::this_thread::get_id();
        // With a shared counter at 5 this body takes 5 and leaves 6 for the next. Without a
        // counter the order becomes 0, which still differs from the -1 of a body that was never
        // stepped.
        order = sequence ? sequence->fetch_add(1) : 0;
        ++steps;
        if (onStep)
            (*onStep)();
        CPhysicsBody::simulate(timeStep);
        // Thrown last, so a failing step has already been counted, run its hook and gone through
        // the base step.
        if (throws)
            throw std::runtime_error("body " + std::to_string(getGID()));
    }
    void registerContact(const SimulationSystem::SContactPoint& contact) override
    {
        contacts.push_back(contact.m_pHitBody);
        CPhysicsBody::registerContact(contact);
    }
    uint16_t collideWith(CPhysicsBody* other, SimulationSystem::SContactPoint* out, int32_t max) override
    {
        // Contact is one-sided: with a.touching set to b, a reports one point against b, but b
        // reports none against a unless its own field is set too. A max below 1 means there is no
        // room to write a point.
        if (max < 1 || touching != other)
            return 0;
        // Clears whatever the caller's slot held, so only the upward unit normal and the hit body
        // differ from the defaults.
        out[0] = SimulationSystem::SContactPoint{};
        out[0].m_Normal[1] = 1.0f;
        out[0].m_pHitBody = other;
        return 1;
    }

    int32_t group = 2;
    bool throws = false;
    int steps = 0;
    int order = -1;
    std::thread::id ranOn;
    // Owned by the test and shared between bodies. Being atomic, it gives each step its own number
    // even when bodies are stepped on several threads at once.
    std::atomic<int>* sequence = nullptr;
    CPhysicsBody* touching = nullptr;
    std::vector<CPhysicsBody*> contacts;
    // Points to a function the test owns, which must outlive the steps; null means no hook.
    std::function<void()>* onStep = nullptr;
};

class CTestDebris : public CTestBody
{
public:
    CTestDebris(int32_t gid, uint32_t hash, SimulationSystem::ISimulationHost* owner)
        : CTestBody(gid, hash, owner, GOT_DEBRIS)
    {
    }
};

// The chat object: the system texts it is asked to send.
class CTestChat : public SimulationSystem::CSimulated, public SimulationSystem::IGameChat
{
public:
    CTestChat(int32_t gid, SimulationSystem::ISimulationHost* owner) : CSimulated(gid, owner, GOT_GAMECHAT) {}
    // Kept as one string: sender "Server" with text "Hi" gives "Server: Hi". The sender must not
    // be null, as a std::string is built from it.
    void sendSystemText(const char* text, const char* sender) override { texts.push_back(std::string(sender) + ": " + text); }
    bool openChatLog(const std::string& path) override
    {
        // Only the path is kept; no file is opened and the call succeeds for any path.
        logs.push_back(path);
        return true;
    }
    std::vector<std::string> texts;
    std::vector<std::string> logs;
};

// A mission object: a game object of type 23 that the thread drives.
class CTestMission : public SimulationSystem::CSimulated, public SimulationSystem::IGameMission
{
public:
    CTestMission(int32_t gid, SimulationSystem::ISimulationHost* owner) : CSimulated(gid, owner, GOT_MISSION) {}
    ~CTestMission() override { g_events.push_back("destroy mission"); }
    void startSinglePlayerCraft() override {}
    void sendMediaFinished(int32_t) override {}
    void onPlayerQuit(int16_t) override {}
    int32_t getServerState() const override { return 0; }
    const SimulationSystem::CCraftSlot* getCraftSlots() const override { return nullptr; }
    int16_t getCraftSlotCount() const override { return 0; }
    const std::vector<SimulationSystem::SPlayerRecord>& getPlayers() const override { return players; }
    // Counts calls with a null manager as well, so a detach raises the number like an attach.
    void attachMissionManager(MissionManagerSpace::MissionManager*) override { ++attaches; }
    void simulateMission(float) override { ++steps; }
    void onObjectRemoved(SimulationSystem::CGameObject* object) override
    {
        g_events.push_back("mission " + std::to_string(object->getGID()));
    }
    // Id 77 is the one id that resolves, to whatever the test put in mapped (null until then); 78
    // gives null.
    SimulationSystem::CGameObject* getObjectForMissionId(int32_t id) const override { return id == 77 ? mapped : nullptr; }
    void sendObjectNotice(const char* text, SimulationSystem::CGameObject* object) override
    {
        // A notice "hit" about object 12 is kept as "hit 12", and one without an object as "hit
        // -1".
        notices.push_back(std::string(text) + " " + std::to_string(object ? object->getGID() : -1));
    }
    float getDaylightFactor() const override { return 0.25f; }

    std::vector<SimulationSystem::SPlayerRecord> players;
    int attaches = 0;
    int steps = 0;
    SimulationSystem::CGameObject* mapped = nullptr;
    std::vector<std::string> notices;
};

// Lets contacts through unchanged while counting. A pass that was begun but not ended shows as
// passes being greater than ended.
class CFakeContacts : public SimulationSystem::IContactRegistry
{
public:
    void beginPass() override { ++passes; }
    void endPass() override { ++ended; }
    int32_t filterContacts(SimulationSystem::CPhysicsBody*, SimulationSystem::CPhysicsBody*, SimulationSystem::SContactPoint*,
                           int32_t count, int32_t) override
    {
        // Sums over calls: batches of 2 and 3 points leave 5. Returning the count unchanged means
        // no point is rejected.
        filtered += count;
        return count;
    }
    void onBodyRemoved(SimulationSystem::CGameObject* object) override
    {
        g_events.push_back("contacts " + std::to_string(object->getGID()));
    }
    int passes = 0;
    int ended = 0;
    int filtered = 0;
};

// A recorder factory over a track of trackLength frames: playing reads
// frames, recording writes them (each 100000 bytes).
class CFakeRecorder : public SimulationSystem::IRecorderFactory
{
public:
    explicit CFakeRecorder(std::string name) : m_sName(std::move(name)) {}
    bool openTrack(const std::string& path, bool write) override
    {
        // Noted before the outcome is decided, so refused attempts are listed too. A refusal
        // leaves the open flag, mode and tick count as they were.
        opened.push_back((write ? "write " : "read ") + path);
        if (write ? !writable : !readable)
            return false;
        open = true;
        recording = write;
        ticks = 0;
        return true;
    }
    std::string getTrackMissionName() const override { return missionName; }
    bool isOpen() const override { return open; }
    // Closing leaves the recording flag set, so the open flag has to be tested as well.
    bool isRecording() const override { return open && recording; }
    int32_t getTickCount() const override { return ticks; }
    int32_t getTrackLength() const override { return trackLength; }
    // Widened before multiplying: 30000 ticks make 3000000000 bytes, more than 32 bits signed can
    // hold.
    int64_t getFileLength() const override { return static_cast<int64_t>(ticks) * 100000; }
    bool tick() override
    {
        if (!open)
            return false;
        // With a track length of 3, three playback ticks succeed and the fourth fails with the
        // count still at 3. Recording has no such limit.
        if (!recording && ticks >= trackLength)
            return false;
        ++ticks;
        return true;
    }
    void closeTrack() override { open = false; }
    // The name given at construction tells several recorders apart in the shared event list.
    void onObjectRemoved(int32_t gid) override { g_events.push_back(m_sName + " " + std::to_string(gid)); }
    void rewindPlayback() override
    {
        ++rewinds;
        // Only the position goes back; a closed track stays closed.
        ticks = 0;
    }

    bool open = false;
    bool recording = false;
    int32_t ticks = 0;
    int32_t trackLength = 0;
    bool readable = true;
    bool writable = true;
    int rewinds = 0;
    std::string missionName;
    std::vector<std::string> opened;

private:
    std::string m_sName;
};

class CFakeCameras : public SimulationSystem::ICameraManager
{
public:
    void init(int32_t flags, bool playback, float aspectRatio) override
    {
        // Flags 2 in a playback are stored as 12, which reads unambiguously only while flags stay
        // below 10.
        inits.push_back(flags + (playback ? 10 : 0));
        aspect = aspectRatio;
    }
    void shutdown() override { ++shutdowns; }
    void update(float, SimulationSystem::SViewState& view) override
    {
        ++updates;
        // A fixed mark by which a test can tell that the view it reads went through this update.
        view.position[0] = 12.5;
    }
    void refreshAfterSeek() override { ++refreshes; }
    void onObjectRemoved(SimulationSystem::CGameObject* object) override
    {
        g_events.push_back("cameras " + std::to_string(object->getGID()));
    }
    bool isFirstPersonView() const override { return firstPerson; }
    const void* getCurrentCamera() const override { return nullptr; }
    SimulationSystem::CGameObject* getCurrentTarget() const override { return nullptr; }
    int32_t getMainCameraKind() const override { return -1; }
    bool mainCameraHasTarget() const override { return false; }
    int updates = 0;
    int refreshes = 0;
    bool firstPerson = false;
    std::vector<int32_t> inits; // flags, + 10 for a playback
    float aspect = 0;
    int shutdowns = 0;
};

class CFakeMissionLog : public SimulationSystem::IMissionLogManager
{
public:
    void removeEntry(int32_t gid) override { g_events.push_back("log " + std::to_string(gid)); }
    // Id 3 alone has a text; other ids give an empty string.
    std::string getEntryText(int32_t id) const override { return id == 3 ? "Ace" : ""; }
};

// An inline variable has one instance across all the sources that include this header, so the
// registrations run once per program.
inline const bool g_simulationNeighbourClasses = [] {
    using namespace SimulationSystem;
    registerCreator("TestBody", &makeSimulationTestCreator<CNetCreator<CTestBody>>);
    registerCreator("TestDebris", &makeSimulationTestCreator<CNetCreator<CTestDebris>>);
    // The chat and mission constructors take no hash, unlike the two bodies above, hence the
    // different creator template.
    registerCreator("TestChat", &makeSimulationTestCreator<CSimCreator<CTestChat>>);
    registerCreator("TestMission", &makeSimulationTestCreator<CSimCreator<CTestMission>>);
    return true;
}();

// A thread whose lists belong to the test's own thread, with the hooks the
// tests reach into.
class CRegistryThread : public SimulationSystem::CSimulationThread
{
public:
    // Binding at construction lets a test add objects straight away, as the radio phrase bodies
    // do, without starting the thread.
    CRegistryThread() { bindToCurrentThread(); }
    using CSimulationThread::addObject;
    using CSimulationThread::bindToCurrentThread;
    using CSimulationThread::findBody;
    using CSimulationThread::setSoundManager;
    using CSimulationThread::storeCommand;
    using CSimulationThread::writeArgument;
    using CSimulationThread::unregisterObject;
};
