// The bail-out order of a vehicle's crew places.
#include "objects/EjectOrder.h"

#include "objects/Bot.h"
#include "objects/Controlled.h"

#include <limits>

namespace SimulationSystem
{
namespace
{
bool hasLivingCrew(const CControlled& place)
{
    const CBot* crew = place.getCrewMember();
    return crew && (crew->getInfoFlags() & BOT_INFO_ALIVE) != 0;
}

// The attach site, on root, of the branch that carries body; the lowest
// possible site when body is the root itself or hangs on none of its sites.
int32_t siteOnRoot(const CPhysicsBody* body, const CPhysicsBody* root)
{
    for (const CPhysicsBody* at = body; at && at != root; at = at->getParent())
        if (at->getParent() == root)
            if (const SAttachInfo* info = root->getAttachInfo(at))
                return info->m_iAttachSiteID;
    return std::numeric_limits<int32_t>::min();
}
} // namespace

int32_t getEjectOrder(CPhysicsBody* body, bool all)
{
    if (!body)
        return -1;
    auto* root = dynamic_cast<CControlled*>(body->getRootBody());
    if (!root || hasLivingCrew(*root) || root->getCommandOrDefault(CMD_EJECTION_BLOCK, 0) != 0)
        return -1;
    if (const auto* own = dynamic_cast<const CControlled*>(body); own && !own->getEjectInOrder())
        return 0;
    const int32_t ownSite = siteOnRoot(body, root);
    int32_t ahead = 0;
    for (const CControlled* place : root->getControlledChildren())
    {
        if (!place->isEnabled() || !hasLivingCrew(*place))
            continue;
        const SAttachInfo* info = root->getAttachInfo(place);
        if (all || (info && info->m_iAttachSiteID < ownSite))
            ++ahead;
    }
    return ahead;
}
} // namespace SimulationSystem
