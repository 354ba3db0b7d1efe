/*
 * Keeps the published manager pointers and logs the player's updates and draws.
 */
#include "platform/graphics/Effects.h"

#include "platform/render/CallLog.h"

namespace effect
{
CFileResourceManager* pResourceManager = nullptr;
EPlayerMan* pPlayerMan = nullptr;

void EPlayerMan::collectLights(const double[3], std::vector<effector::LIGHTDESC>& out) const
{
    // Appends, so lights already in out stay; the position does not filter them.
    out.insert(out.end(), m_RunningLights.begin(), m_RunningLights.end());
}

void EPlayerMan::update(double dt)
{
    RendAPI::callLog().add("effects update " + RendAPI::logNumber(dt));
}

void EPlayerMan::drawEffects(const double[3]) { RendAPI::callLog().add("effects draw"); }
} // namespace effect
