#pragma once
// The bodies that may be the local player's, in registration order: those
// whose local flags carry either player bit, and every playback body (its
// flags are its tracker's, read anew at each ask, not written through the
// body). The searches for the local player walk these instead of every
// body's flags, with the same tests in the same order, so they give the
// same body. The list is made again after any body's local flags change
// (the bodies' count of such changes) or the registered bodies do (the
// owner's count of its list's changes); made from the flags as they stand
// then, it holds every body a walk over all of them would find.
#include <cstdint>
#include <vector>

#include "objects/Bot.h"
#include "objects/PhysicsBody.h"
#include "objects/QuickVector.h"
#include "objects/TypeCodes.h"

namespace SimulationSystem
{
class CLocalPlayerCandidates
{
public:
    static constexpr uint32_t kPlayerFlags = BOT_LOCAL_PLAYER_INPUT | BOT_LOCAL_PLAYER;

    // The candidates among `bodies`, whose list has changed `bodyChanges`
    // times.
    const std::vector<CPhysicsBody*>& of(const CQuickVector<CPhysicsBody*>& bodies, uint64_t bodyChanges)
    {
        const uint32_t flagChanges = CPhysicsBody::getLocalFlagChanges();
        if (m_bValid && flagChanges == m_uFlagChanges && bodyChanges == m_uBodyChanges)
            return m_Bodies;
        m_Bodies.clear();
        for (CPhysicsBody* body : bodies)
            if ((body->getLocalFlags() & kPlayerFlags) || body->getType() == GOT_TRACK)
                m_Bodies.push_back(body);
        m_uFlagChanges = flagChanges;
        m_uBodyChanges = bodyChanges;
        m_bValid = true;
        return m_Bodies;
    }

private:
    std::vector<CPhysicsBody*> m_Bodies;
    uint32_t m_uFlagChanges = 0;
    uint64_t m_uBodyChanges = 0;
    bool m_bValid = false;
};
} // namespace SimulationSystem
