// The local player's state for the mission's owner: the craft he sits in,
// his person, the craft's ammunition counters and its position.
#include "simulation/GameMission.h"

#include "simulation/SimulationThread.h"

#include "aircraft/Plane.h"

#include "objects/Bot.h"
#include "objects/TypeCodes.h"

#include "platform/common/AsyncMessageQueue.h"
#include "platform/physics/Aeroplane.h"

namespace SimulationSystem
{
// Walks once over this machine's own objects, those whose id has its index in the low ten bits. On
// false the state may still be partly filled, for instance with a craft id, so it may be used only
// on true.
bool CGameMission::collectPlayerState(SPlayerState& state) const
{
    state = SPlayerState{};
    const CSimulationThread* owner = thread();
    if (!owner)
        return false;
    const CBot* crew = nullptr;
    for (CPhysicsBody* body : owner->getObjectList())
    {
        if ((body->getGID() & 0x3FF) != m_iOwnNetIndex)
            continue;
        const uint32_t flags = body->getLocalFlags();
        // Any seated body gives its id, plane or not; with several, the last in the list wins.
        if (flags & kLocalPlayerSeated)
            state.craftId = body->getGID();
        if (auto* aircraft = dynamic_cast<CPlane*>(body); aircraft && body->getType() == GOT_PLANE &&
                                                           (flags & kLocalPlayerSeated))
        {
            // Without an aeroplane the counters and position keep their defaults.
            if (const Kestrin::CAeroplane* aeroplane = aircraft->getAeroplane())
            {
                const Kestrin::SInstruments* counters = aeroplane->getPointerToInstruments();
                state.bullets = counters->totalRounds;
                state.bombs = counters->bombs;
                state.rockets = counters->rockets;
                for (int i = 0; i < 3; ++i)
                    state.position[i] = aircraft->getPosition()[i];
                state.craftId = aircraft->getGID();
            }
            // The rounds of mounted turrets join these with the turrets' class.
            if (!crew)
                crew = aircraft->getCrewMember();
        }
        else if (auto* bot = dynamic_cast<const CBot*>(body); bot && body->getType() == GOT_BOT &&
                                                              (flags & BOT_LOCAL_PLAYER) && !crew)
            crew = bot;
    }
    // The person has to be simulated here and flagged as the local player, so a replica or a crew
    // member without that flag gives no state.
    if (!crew || crew->isNetReplica() || !(crew->getLocalFlags() & BOT_LOCAL_PLAYER))
        return false;
    state.characterId = crew->getGID();
    return true;
}

// The state is a local block, handled or copied into a packet before the call returns. The
// GMM_PLAYER_STATE case receives it, logs it and requests a report.
void CGameMission::sendPlayerState()
{
    SPlayerState state;
    if (!collectPlayerState(state))
        return;
    deliverGameMissionMessage(getOwnerIndex(), missionMessage(GMM_PLAYER_STATE, 0, 0, &state, sizeof(state)));
}
} // namespace SimulationSystem
