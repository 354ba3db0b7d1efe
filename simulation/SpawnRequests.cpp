// The dogfight's spawn request manager (SpawnRequests.h).
#include "simulation/SpawnRequests.h"

#include "simulation/DFMission.h"
#include "simulation/ServerSettings.h"

#include "world/Airfield.h"

#include <algorithm>
#include <cstring>

namespace SimulationSystem
{
// Raising the serial makes every earlier request stale at once, since onReply compares against it.
// The status stays at -1 until a matching reply arrives.
int32_t CSpawnRequestManager::beginRequest()
{
    ++m_iSerial;
    m_iStatus = -1;
    m_dWait = 0.0;
    return m_iSerial;
}

bool CSpawnRequestManager::onReply(int32_t serial, int32_t code, const uint8_t* data, size_t size)
{
    // A late reply to an earlier request changes nothing.
    if (serial != m_iSerial)
        return false;
    // Only a grant returns true, which tells the caller to build the craft from the same data;
    // nothing of the record is kept here.
    if (code == SPAWN_REPLY_GRANTED)
    {
        m_iStatus = 0;
        m_dWait = 0.0;
        return true;
    }
    // A refusal leaves its code as the status. The wait is copied bytewise because the data may be
    // unaligned; with fewer than 8 bytes the wait held so far stays.
    m_iStatus = code;
    if (data && size >= sizeof(double))
        std::memcpy(&m_dWait, data, sizeof(double));
    return false;
}

void CSpawnRequestManager::dropClient(int32_t clientIndex)
{
    // remove_if keeps the order of the remaining requests, so the other clients are still answered
    // first come, first served.
    m_Queue.erase(std::remove_if(m_Queue.begin(), m_Queue.end(),
                                 [clientIndex](const SSpawnRequest& request) { return request.clientIndex == clientIndex; }),
                  m_Queue.end());
}

int32_t CSpawnRequestManager::pendingWait(const SDFPlayerRecord& record, const SServerSettings& settings, double now,
                                          double& wait)
{
    int32_t code = 0;
    wait = 0.0;
    const auto consider = [&](int32_t kind, double since, int32_t timeout) {
        // A negative time marks an event that has not happened, as in a fresh record. A wait ends
        // exactly at its timeout: with since 100 and timeout 30, now 110 leaves 20 seconds and now
        // 130 leaves none.
        if (since < 0.0 || now - since >= static_cast<double>(timeout))
            return;
        const double left = static_cast<double>(timeout) - (now - since);
        // Equal waits keep the lower kind, which comes first.
        if (code == 0 || left > wait)
        {
            code = kind;
            wait = left;
        }
    };
    consider(SPAWN_REPLY_RESPAWN_WAIT, record.spawnTime, settings.respawnTimeout);
    // The penalty counts from the death and applies only once the allowance is used up.
    if (record.spawnAllowance == 0)
        consider(SPAWN_REPLY_PENALTY_WAIT, record.deathTime, settings.penaltyTimeout);
    consider(SPAWN_REPLY_COALITION_WAIT, record.coalitionChangeTime, settings.coalitionChangeTimeout);
    return code;
}

int32_t CSpawnRequestManager::answer(const SSpawnRequest& request, std::vector<uint8_t>& payload)
{
    // The payload stays empty unless a wait or a craft record is written below, so a plain refusal
    // carries its code alone.
    payload.clear();
    const SPlayerRecord* player = m_owner.findPlayer(request.clientIndex);
    const SDFPlayerRecord* record = m_owner.dfPlayer(request.clientIndex);
    if (!player || !record)
        return SPAWN_REPLY_NOT_FREE;
    double wait = 0.0;
    const int32_t waiting = pendingWait(*record, m_owner.settings(), m_owner.now(), wait);
    const auto waitPayload = [&] {
        payload.resize(sizeof(wait));
        std::memcpy(payload.data(), &wait, sizeof(wait));
    };
    // A wait query ends here, before any airfield is looked up, so it never takes a plane.
    if (request.mode == SPAWN_MODE_WAITS)
    {
        if (waiting)
            waitPayload();
        return waiting;
    }
    if (request.mode != SPAWN_MODE_AIRFIELD)
        return SPAWN_REPLY_NOT_FREE;
    ISimulationHost* host = m_owner.getOwner();
    auto* airfield = host ? dynamic_cast<CAirfield*>(host->getObjectByGID(request.airfieldId)) : nullptr;
    if (!airfield)
        return SPAWN_REPLY_NO_AIRFIELD;
    // The craft index refers to the list the client saw. Once the airfield's counter has moved on,
    // the same index could mean another plane, so the request is refused before it is used.
    if (airfield->getChangeCounter() != request.listStamp)
        return SPAWN_REPLY_LIST_CHANGED;
    SSpawnPlaneRecord craft;
    airfield->describePlane(request.craftIndex, craft);
    // A player of coalition 0 skips this test and may ask for a craft of either side.
    if (player->coalition != 0 && player->coalition != m_owner.coalitionOf(craft.country))
        return SPAWN_REPLY_OTHER_COALITION;
    // The waits were worked out above but are tested late, so a missing airfield, a changed list
    // or a wrong coalition is reported ahead of them.
    if (waiting)
    {
        waitPayload();
        return waiting;
    }
    // Last, because this call takes the plane: no refusal of our own may follow it. The airfield's
    // refusal goes to the client as the reply code.
    const int32_t refusal = airfield->spawnPlane(request.craftIndex, craft);
    if (refusal != SPAWN_OK)
        return refusal;
    payload = writeDFCraftRecord(craft);
    return SPAWN_REPLY_GRANTED;
}

void CSpawnRequestManager::step(float dt)
{
    (void)dt;
    ++m_iSteps;
    while (!m_Queue.empty())
    {
        // Copied before the pop, which destroys the front element. A request queued while this
        // loop runs is still answered in the same step.
        const SSpawnRequest request = m_Queue.front();
        m_Queue.pop_front();
        std::vector<uint8_t> payload;
        const int32_t code = answer(request, payload);
        m_owner.deliverGameMissionMessage(
            request.clientIndex, CGameMission::missionMessage(GMM_DF_SPAWN_REPLY, request.serial, code,
                                                              payload.empty() ? nullptr : payload.data(), payload.size()));
    }
}
} // namespace SimulationSystem
