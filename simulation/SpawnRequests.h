#pragma once
// CSpawnRequestManager: the dogfight's spawn requests. On a client it keeps
// the state of the local player's last request (serial, status, wait); on
// the server it queues the requests of the players and answers every one
// of them at the next step with a grant (the craft record) or a refusal
// code with the seconds still to wait.
#include "simulation/SpawnWire.h"

#include <cstdint>
#include <deque>
#include <vector>

namespace SimulationSystem
{
class CDFMission;
struct SDFPlayerRecord;
struct SServerSettings;

class CSpawnRequestManager
{
public:
    explicit CSpawnRequestManager(CDFMission& owner) : m_owner(owner) {}

    // Client: a new request begins (pending, no wait); its serial.
    int32_t beginRequest();
    // Client: the reply to a request (kind 36); true for a grant of the
    // current request, whose record the caller then creates.
    bool onReply(int32_t serial, int32_t code, const uint8_t* data, size_t size);
    int32_t getSerial() const { return m_iSerial; }
    int32_t getStatus() const { return m_iStatus; }
    double getWait() const { return m_dWait; }

    // Server: a request of a player free to spawn waits for the next step.
    void enqueue(const SSpawnRequest& request) { m_Queue.push_back(request); }
    // Server: every queued request of the client goes.
    void dropClient(int32_t clientIndex);
    void clear() { m_Queue.clear(); }
    const std::deque<SSpawnRequest>& getQueue() const { return m_Queue; }
    // Server: every queued request is answered (message 36).
    void step(float dt);
    int32_t getStepCount() const { return m_iSteps; }

    // The longest of the waits pending for the record at now (seconds), as
    // a reply code (4, 5 or 6; the lower one on equal waits) and its wait;
    // 0 when none is pending.
    static int32_t pendingWait(const SDFPlayerRecord& record, const SServerSettings& settings, double now,
                               double& wait);

private:
    // The reply code of one request and its payload.
    int32_t answer(const SSpawnRequest& request, std::vector<uint8_t>& payload);

    CDFMission& m_owner;
    int32_t m_iSerial = 0;
    int32_t m_iStatus = -1;
    double m_dWait = 0.0;
    std::deque<SSpawnRequest> m_Queue;
    int32_t m_iSteps = 0;
};
} // namespace SimulationSystem
