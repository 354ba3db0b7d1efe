#pragma once
// The simulation thread: owner of every game object of the running mission.
// This is the part that the object core uses: the mission's object factory,
// the object registry (look-up by GID, the list of simulated objects),
// creation of objects and of replicas announced by other peers, removal,
// the fixed 0.02 s step, the outgoing message queue to the game thread and
// the script manager.
//
// Registration and stepping run on the thread that owns the mission;
// getObjectByGID and the outgoing queue may be used from any thread.
#include "objects/GameObjectFactory.h"
#include "objects/SimulationHost.h"

#include "platform/common/AsyncMessageQueue.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

class CNetLoopbackPeer;
class CNetPacket;

namespace SimulationSystem
{
class CExpressionMan;
class CGameObject;
class CSimulated;

class CSimulationThread : public ISimulationHost
{
public:
    static constexpr const char* kConfigFolder = "LuaScripts/WorldObjects/";
    static constexpr float kTimeStep = 0.02f;

    enum ENetworkMode : int32_t
    {
        NET_SINGLE = 0,
        NET_SERVER = 1,
        NET_CLIENT = 2,
    };

    // compileScripts: the script manager may compile and write units (the
    // game never sets it: it only reads cached units).
    explicit CSimulationThread(bool compileScripts = false);
    CSimulationThread(const CSimulationThread&) = delete;
    CSimulationThread& operator=(const CSimulationThread&) = delete;
    ~CSimulationThread() override;

    // Creates the mission's factory over the configuration folder (scanned
    // now) and runs the script manager's precompile pass over every scanned
    // configuration; a failed script build posts message 72 with
    // "Errors during scripts build (exp.log)..\n" and the lines.
    void startMission(const char* configFolder = kConfigFolder);
    // Removes every object, reports the script errors of the mission, then
    // deletes the factory (which destroys whatever it still holds).
    void stopMission();
    CGameObjectFactory* getFactory() const { return m_pFactory.get(); }

    // The factory builds the object (no attributes); it is registered under
    // the objects lock, then its init runs with the reader and attributes
    // (default attributes when null). Null when the factory gives none.
    CGameObject* createObject(const char* path, const SObjectAttr* attributes = nullptr);
    // The creation handler of the network: the replica of the packet's
    // object by configuration hash and GID, registered, attached to this
    // peer, initialised with default attributes and handed the packet.
    bool createReplicaFromPacket(CNetPacket* packet);
    // Unregisters the object, uninitialises it and has the factory erase
    // it; false for null, else the erase result.
    bool removeObject(CGameObject* object);
    bool removeObjectByGID(int32_t gid) { return removeObject(getObjectByGID(gid)), true; }
    // Removes every object whose removal mark is set.
    void removeMarkedObjects();
    void removeAllObjects();

    // One step: the network pass, simulate on every enabled object, the
    // marked objects retired, one factory message posted as message 72.
    void step();
    double getCurrentTime() const { return m_dTime; }

    // Lists of the running mission, for the thread's own passes.
    const std::vector<CSimulated*>& getSimulatedList() const { return m_vSimulated; }
    size_t getObjectCount() const;

    // The in-process network of this peer (null: single player).
    void setNetworkPeer(CNetLoopbackPeer* peer, ENetworkMode mode);
    ENetworkMode getNetworkMode() const { return m_eNetworkMode; }
    void setDedicatedServer(bool dedicated) { m_bDedicated = dedicated; }

    // Messages for the game thread.
    CAsyncMessageQueue& getOutQueue() { return m_OutQueue; }
    bool isScriptBuildFailed() const { return m_bScriptBuildFailed; }

    // ISimulationHost
    CGameObject* getObjectByGID(int32_t gid) override;
    bool postOutMessage(const SStructMessage& message) override;
    void postGuiMessage(int32_t id, float value, float extra) override;
    void holdGuiMessage(int32_t id, float value) override;
    bool isDedicatedServer() const override { return m_bDedicated; }
    // The script text sink: the pieces are not kept.
    void appendText(const char*) override {}
    const char* getSeasonPrefix() const override { return m_sSeasonPrefix.c_str(); }
    bool getMissionClock(SMissionClock&) const override { return false; }
    CExpressionMan* getExpressionMan() override { return m_pExpressionMan.get(); }
    float getTimeStep() const override { return kTimeStep; }

private:
    struct SHeldGui
    {
        float value;
        double stamp;
    };

    void addObject(CGameObject* object);
    void unregisterObject(CGameObject* object);
    void postText(const std::string& text);
    void expireHeldGui();

    const bool m_bCompileScripts;
    std::unique_ptr<CExpressionMan> m_pExpressionMan;
    std::unique_ptr<CGameObjectFactory> m_pFactory;
    mutable std::mutex m_objectsMutex;
    std::unordered_map<int32_t, CGameObject*> m_mObjectsByGid;
    std::vector<CSimulated*> m_vSimulated;
    CAsyncMessageQueue m_OutQueue;
    std::map<int32_t, SHeldGui> m_mHeldGui;
    CNetLoopbackPeer* m_pPeer = nullptr;
    ENetworkMode m_eNetworkMode = NET_SINGLE;
    bool m_bDedicated = false;
    bool m_bScriptBuildFailed = false;
    std::string m_sSeasonPrefix;
    double m_dTime = 0;
    uint32_t m_uTicks = 0;
};
} // namespace SimulationSystem
