// The damageable links of the control system: the cables and rods that
// carry the pilot's commands to the surfaces, as the aircraft lists them.
#include "platform/physics/ControlSystem.h"

#include "platform/physics/Damage.h"
#include "platform/physics/DebugInfo.h"
#include "platform/physics/PipelineSystem.h"

#include <algorithm>

#include <cmath>

namespace Kestrin
{
// Indexed by a link's surface kind when a duplicate is reported, so the order must follow
// EControlSurface; a missing name would leave a null pointer for the message's %s.
const char* const CControlSystem::sControlSurfaceNames[CONTROL_SURFACES] = {
    "Aileron", "Elevator", "Rudder", "AileronTrimmer", "ElevatorTrimmer", "RudderTrimmer", "Flaps", "AirBrakes",
    "Stabilizer",
};

namespace
{
constexpr int32_t kBadParameter = 20;
constexpr int32_t kDuplicate = 26;

bool isShare(double value)
{
    return std::isfinite(value) && value >= 0 && value <= 1;
}
} // namespace

// The strength list is left alone here: until a hit makes cutLinks extend it, getLinkStrength
// reports a new link as whole.
int32_t CControlSystem::addDamageableLink(const SControlLinkDescription& link)
{
    const char* const function = "Kestrin::CControlSystem::addDamageableLink";
    // The kind must pass this test before the duplicate message below uses it as an index into the
    // names.
    if (link.m_iSurfaceKind < 0 || link.m_iSurfaceKind >= CONTROL_SURFACES || link.m_iSurfaceId < 0 ||
        link.m_iGroupId < 0 || link.m_iLineId < 0 || !std::isfinite(link.m_dDiameter) || link.m_dDiameter < 0 ||
        !isShare(link.m_dAuthority) || !isShare(link.m_dResidualStrength))
        return CDebugInfo::errorMessage(kBadParameter, true, true, __LINE__, function, "Invalalid parameters");
    // The convex name is not part of a link's identity, so several links may run through one
    // convex, and a hit there cuts them all.
    for (const SControlLinkDescription& other : m_DamageableLinks)
        if (other.m_iSurfaceKind == link.m_iSurfaceKind && other.m_iSurfaceId == link.m_iSurfaceId &&
            other.m_iGroupId == link.m_iGroupId && other.m_iLineId == link.m_iLineId)
            return CDebugInfo::errorMessage(kDuplicate, true, true, __LINE__, function,
                                            "The Link (GroupID = %i, LineID = %i) of %s=%i already exists!",
                                            link.m_iGroupId, link.m_iLineId, sControlSurfaceNames[link.m_iSurfaceKind],
                                            link.m_iSurfaceId);
    m_DamageableLinks.push_back(link);
    // A new link changes its channel's weighted share: beside a link of authority 0.5 and strength
    // 0, a whole one of 0.5 lifts it from 0 to 0.5.
    forgetChannelAuthority();
    return 0;
}

// Matches links by exact convex name; a null name matches nothing and gives 5.
int32_t CControlSystem::cutLinks(const char* convex)
{
    int32_t result = 5;
    forgetChannelAuthority();
    // A re-initialised system keeps its links whole.
    m_LinkStrength.resize(m_DamageableLinks.size(), 1.0);
    // The null test stands in the loop condition because comparing a std::string with a null
    // pointer is undefined.
    for (size_t i = 0; i < m_DamageableLinks.size() && convex; ++i)
        if (m_DamageableLinks[i].m_sConvexName == convex)
        {
            // Taking the minimum makes repeated hits harmless to the result: with a residual of
            // 0.3 a whole link drops to 0.3 and stays there, and one repaired to 0.6 drops back to
            // 0.3.
            m_LinkStrength[i] = std::min(m_LinkStrength[i], m_DamageableLinks[i].m_dResidualStrength);
            result = 0;
        }
    return result;
}

int32_t CControlSystem::directHit(const SUnitPart& part, const SDirectHitToArmored& hit)
{
    (void)hit;
    return cutLinks(part.getName());
}

// An explosion with neither fragments nor blast damage returns 5 without looking at the links, the
// same answer as for a part that carries none.
int32_t CControlSystem::explosionHit(const SUnitPart& part, const SExplosionHitToArmored& hit)
{
    return hit.m_iFragments > 0 || hit.m_fBlastDamage > 0 ? cutLinks(part.getName()) : 5;
}

double CControlSystem::getLinkStrength(int32_t link) const
{
    if (link < 0 || link >= static_cast<int32_t>(m_DamageableLinks.size()))
        return 0.0;
    // The strength list may be shorter than the link list, and a link beyond its end has not been
    // hit. With four links and no hits, 0 to 3 give 1 and index 4 gives 0.
    return static_cast<size_t>(link) < m_LinkStrength.size() ? m_LinkStrength[static_cast<size_t>(link)] : 1.0;
}

bool CControlSystem::getControlLinkageChannelDamageStatus(int32_t channel) const
{
    // Channels 7 and 8 name the surfaces in the other order.
    static constexpr int32_t kChannelSurface[] = {SURFACE_AILERON,          SURFACE_ELEVATOR,       SURFACE_RUDDER,
                                                  SURFACE_AILERON_TRIMMER,  SURFACE_ELEVATOR_TRIMMER,
                                                  SURFACE_RUDDER_TRIMMER,   SURFACE_FLAPS,
                                                  SURFACE_STABILIZER,       SURFACE_AIR_BRAKES};
    if (channel < 0 || channel >= CONTROL_SURFACES)
        return false;
    for (size_t i = 0; i < m_DamageableLinks.size(); ++i)
        if (m_DamageableLinks[i].m_iSurfaceKind == kChannelSurface[channel] && getLinkStrength(static_cast<int32_t>(i)) < 1)
            return true;
    return false;
}

// Works out all the main channels on the first call after a change and then answers from the kept
// values, as simulation asks for each channel on every step. Whatever changes a link or its
// strength must call forgetChannelAuthority.
double CControlSystem::getChannelAuthority(CONTROL_CHANEL channel) const
{
    if (channel < 0 || channel >= CHANNEL_COUNT)
        return linksAuthority(channel);
    if (!m_bChannelAuthorityKnown)
    {
        for (int c = 0; c < CHANNEL_COUNT; ++c)
            m_ChannelAuthority[c] = linksAuthority(static_cast<CONTROL_CHANEL>(c));
        m_bChannelAuthorityKnown = true;
    }
    return m_ChannelAuthority[channel];
}

double CControlSystem::linksAuthority(CONTROL_CHANEL channel) const
{
    // The main channels and their surfaces' kinds share their numbers.
    double carried = 0, whole = 0;
    for (size_t i = 0; i < m_DamageableLinks.size(); ++i)
    {
        if (m_DamageableLinks[i].m_iSurfaceKind != channel)
            continue;
        whole += m_DamageableLinks[i].m_dAuthority;
        carried += m_DamageableLinks[i].m_dAuthority * getLinkStrength(static_cast<int32_t>(i));
    }
    // The total is 0 without links and also when every link of the channel has zero authority;
    // both count as full travel, which avoids dividing by zero.
    return whole > 0 ? carried / whole : 1.0;
}

bool CControlSystem::getControlSurfaceDamageStatus(int32_t kind, int32_t surface) const
{
    for (size_t i = 0; i < m_DamageableLinks.size(); ++i)
        if (m_DamageableLinks[i].m_iSurfaceKind == kind && m_DamageableLinks[i].m_iSurfaceId == surface &&
            getLinkStrength(static_cast<int32_t>(i)) < 1)
            return true;
    return false;
}

bool CControlSystem::isNeedToRepair() const
{
    // Links without an entry are whole, so an empty list means nothing to repair.
    return std::any_of(m_LinkStrength.begin(), m_LinkStrength.end(), [](double strength) { return strength < 1; });
}

void CControlSystem::repair(double value)
{
    // A value that is not finite becomes 0, which raises nothing.
    const double target = std::isfinite(value) ? std::clamp(value, 0.0, 1.0) : 0.0;
    forgetChannelAuthority();
    // Repair never weakens a link: with 0.6, a strength of 0.3 rises to 0.6 and one of 0.8 stays.
    for (double& strength : m_LinkStrength)
        strength = std::max(strength, target);
}

namespace
{
// The stick's force grows with the dynamic pressure to its full strength here (Pa).
constexpr double kFullStickLoad = 6000;
} // namespace

void CControlSystem::getStickPitchFFB(double& force, double& strength, CShake& shake) const
{
    strength = std::clamp(m_dDynamicPressure / kFullStickLoad, 0.0, 1.0);
    // The force follows the surface as it stands, not the stick, so trimmer, travel time and cut
    // links all show in it. At 3000 Pa and a deflection of 0.4 the strength is 0.5 and the force
    // -0.4.
    force = -m_Surface[CHANNEL_PITCH];
    shake = m_StickShake;
}

void CControlSystem::getStickRollFFB(double& force, double& strength, CShake& shake) const
{
    strength = std::clamp(m_dDynamicPressure / kFullStickLoad, 0.0, 1.0);
    force = -m_Surface[CHANNEL_ROLL];
    shake = m_StickShake;
}
} // namespace Kestrin
