// The platform vehicle's crew step: the radio channel, the wiring and radio
// bits, the head light and the electric lights, the radioman and the
// radio-loss message; the radio mode the chat follows.
#include "vehicles/platform/PlatformVehicle.h"

#include "turrets/Turret.h"

#include "objects/Bot.h"
#include "objects/BodyReplication.h"
#include "objects/CommandMonitor.h"
#include "objects/ObjectGroup.h"
#include "objects/SimulationHost.h"
#include "objects/TypeCodes.h"

#include "platform/common/CfgReader.h"
#include "platform/input/ControlIds.h"
#include "platform/mission/Mission.h"

#include <algorithm>

namespace SimulationSystem
{
namespace
{
namespace ids = inputinterface::controls;

constexpr float kLightRate = 2.0f; // of the full level per second
constexpr float kWiringSmoothing = 0.05f;
constexpr float kRadiomanCheck = 1.0f; // seconds between checks
constexpr float kRadiomanAlive = 0.001f;

// A vehicle without the group counts as undamaged, so a missing wiring or radio group never
// switches anything off.
bool groupStands(const SDamageGroup* group) { return !group || group->getStrength() > 0.0f; }

// The partner of a coalition: 1 with 2, 3 with 4, 5 with 6; 0 stays 0.
int32_t partnerCoalition(int32_t coalition)
{
    if (coalition == 0)
        return 0;
    // Works on pairs counted from zero: coalition 3 gives c = 2 and 2 - 0 + 2 = 4, and coalition 4
    // gives c = 3 and 2 - 1 + 2 = 3.
    const int32_t c = coalition - 1;
    return (c & ~1) - (c & 1) + 2;
}

// The crew member of a radioman's place, when the place is one and its
// crew member lives.
CBot* radiomanOf(CPhysicsBody* child)
{
    auto* controlled = dynamic_cast<CControlled*>(child);
    if (!controlled)
        return nullptr;
    // A turret is recognised by its class or by its type code, an ejection place by its type code
    // alone.
    const bool place = dynamic_cast<CTurret*>(child) || child->getType() == GOT_VEHICLE_TURRET ||
                       child->getType() == GOT_EJECTION_PLACE;
    const CFGREADER* config = child->getConfig();
    if (!place || !config || !config->GetVarBoolean("IsRadioman", false))
        return nullptr;
    CBot* crew = controlled->getCrewMember();
    return crew && crew->getHealth() > kRadiomanAlive ? crew : nullptr;
}
} // namespace

bool CPlatformVehicle::isWiringIntact() const { return groupStands(m_pWiringGroup); }

// Unlike the wiring, a radio must be fitted: without one the result is false even when no radio
// group exists.
bool CPlatformVehicle::isRadioIntact() const { return m_bHaveRadio && groupStands(m_pRadioGroup); }

void CPlatformVehicle::updateEngineRunningFlag(float dt)
{
    CPhysPlatform::updateEngineRunningFlag(dt);
    const bool human = isPlayerDriven();
    if (ctrlDown(ids::Switch_Radio_Channel))
    {
        // Cycles 0, 1, 2 and back to 0. setRadioMode may refuse the change, so the message below
        // sends the stored mode and not the requested one.
        setRadioMode((m_iRadioMode + 1) % 3);
        if (human && getOwner())
            getOwner()->postGuiMessage(GUI_RADIO_MODE, static_cast<float>(m_iRadioMode), 0.0f);
    }

    // Read before the bits are rewritten below; the loss checks further down compare this old
    // state with the new one.
    int32_t before = 0;
    getCommand(CMD_PLATFORM_STATE, &before);
    const bool wiring = isWiringIntact();
    const bool radio = isRadioIntact();
    setCommandBits(CMD_PLATFORM_STATE, (wiring ? PLATFORM_WIRING_INTACT : 0u) | (radio ? PLATFORM_RADIO_USABLE : 0u),
                   PLATFORM_WIRING_INTACT | PLATFORM_RADIO_USABLE, 2);

    if (ctrlDown(ids::Landing_Lights))
        m_fHeadLightTarget = 1.0f - m_fHeadLightTarget;
    // Comes after the switch so that a press cannot light the lamp without wiring. When the wiring
    // is restored the lamp stays off until the switch is pressed again.
    if (!wiring)
        m_fHeadLightTarget = 0.0f;
    // At 2 per second a lamp needs half a second from dark to full; the min and max below stop it
    // exactly at the target.
    const float reach = kLightRate * dt;
    if (m_fHeadLightLevel < m_fHeadLightTarget)
        m_fHeadLightLevel = std::min(m_fHeadLightLevel + reach, m_fHeadLightTarget);
    else
        m_fHeadLightLevel = std::max(m_fHeadLightLevel - reach, m_fHeadLightTarget);
    // Closes 5 percent of the gap per step whatever dt is: after a failure 1 becomes 0.95, then
    // 0.9025.
    m_fWiringLevel += ((wiring ? 1.0f : 0.0f) - m_fWiringLevel) * kWiringSmoothing;

    if (ctrlDown(ids::Cockpit_Lights))
    {
        // Mode 0 is dark, 1 the point light, 2 both lights. Modes whose light is missing are
        // skipped: with only a flood light the switch goes 0, 2, 0. With neither light the mode
        // returns to 0 and no click is played.
        int32_t mode = m_iLightMode + 1;
        if (mode == 1 && !m_iPointLightArg)
            mode = 2;
        if (mode == 2 && !m_iFloodLightArg)
            mode = 3;
        if (mode > 2)
            mode = 0;
        if (mode != m_iLightMode)
            playSoundEvent(SOUND_EVENT_SWITCH);
        m_iLightMode = mode;
    }
    if (m_iFloodLightArg || m_iPointLightArg)
    {
        m_fPointLevel = std::clamp(m_fPointLevel + (m_iLightMode >= 1 ? reach : -reach), 0.0f, 1.0f);
        m_fFloodLevel = std::clamp(m_fFloodLevel + (m_iLightMode >= 2 ? reach : -reach), 0.0f, 1.0f);
    }

    // The bits as this step leaves them against the previous step's.
    const uint32_t was = static_cast<uint32_t>(before);
    if (human)
    {
        // Acts only on the step in which the wiring fails, so the message is posted once per loss.
        if ((was & PLATFORM_WIRING_INTACT) && !wiring)
        {
            if (getOwner())
                getOwner()->postGuiMessage(GUI_WIRING_LOST, 1.0f, 0.0f);
            setRadioMode(0);
        }
        if ((was & PLATFORM_RADIO_USABLE) && !radio)
            setRadioMode(0);
        // The search runs only under a player. Without one the id keeps its value, and at 0 just
        // the wiring and the radio decide below.
        updateRadioman(dt);
        if (m_iRadiomanId < 0)
            setRadioMode(0);
        int32_t fire = 0;
        getCommand(CMD_FIRE_FLAG, &fire);
        if (fire && getOwner())
            getOwner()->holdGuiMessage(GUI_ON_FIRE, 1.0f);
        // Holds the mode at 0 for as long as either part is out, not just on the step of the loss.
        if (m_iRadiomanId >= 0 && !(wiring && radio))
            setRadioMode(0);
    }

    // A radioman not yet looked for (0) counts as there.
    if (m_iRadiomanId >= 0 && wiring && radio)
    {
        setCommandBits(CMD_PLATFORM_STATE, 0, PLATFORM_RADIO_LOST, 2);
        m_bRadioWasUp = 1;
        return;
    }
    setCommandBits(CMD_PLATFORM_STATE, PLATFORM_RADIO_LOST, PLATFORM_RADIO_LOST, 2);
    SObjectMessage lost;
    lost.m_uKind = MSG_RADIO_LOST;
    // The vehicle itself is told once, on the change from working to lost; m_bRadioWasUp is set
    // again only by a step with everything working.
    if (m_bRadioWasUp)
        sendMessage(this, lost);
    // Kept as it is: the leader of a group tells its members on every step
    // its radio stays out, not once.
    if (const IObjectGroup* group = ledGroup())
        for (int32_t i = 0; i < group->getGroupSize(); ++i)
        {
            const int32_t id = group->getGroupMember(i);
            if (id == getGID() || !getOwner())
                continue;
            auto* member = dynamic_cast<CControlled*>(getOwner()->getObjectByGID(id));
            if (member)
                sendMessage(member, lost);
        }
    m_bRadioWasUp = 0;
}

const IObjectGroup* CPlatformVehicle::ledGroup() const
{
    const CCommandMonitor* monitor = getCommandMonitor();
    const IObjectGroup* group = monitor ? monitor->getSharedGroup() : nullptr;
    if (!group)
        return nullptr;
    // A group without a leader has a negative id here and is led by nobody.
    const int32_t leader = group->getGroupLeader();
    return leader >= 0 && leader == getGID() ? group : nullptr;
}

void CPlatformVehicle::setRadioMode(int32_t mode)
{
    ISimulationHost* host = getOwner();
    if (!host || !isPlayerDriven())
        return;
    // Tests the groups directly, so the result does not depend on the published state bits.
    const bool lost = (m_pWiringGroup && m_pWiringGroup->getStrength() <= 0.0f) ||
                      (m_pRadioGroup && m_pRadioGroup->getStrength() <= 0.0f) || !m_bHaveRadio;
    int32_t coalition = 0;
    MissionManagerSpace::MissionManager* manager = host->getMissionManager();
    if (const MissionManagerSpace::Mission* mission = manager ? manager->getMission() : nullptr)
        coalition = mission->getMissionCountryCoalition(getAttr().m_CountryID);
    // Mode 1 listens to the own coalition, the other modes to its partner. Without a mission the
    // coalition stays 0, and so does the partner.
    const int32_t heard = lost ? -1 : mode == 1 ? coalition : partnerCoalition(coalition);
    // The mode is stored only when the host accepts it, so m_iRadioMode always matches a setting
    // the chat has taken.
    if (!host->setChatRadio(!lost && mode != 0, heard))
        return; // no game chat
    m_iRadioMode = mode;
}

void CPlatformVehicle::updateRadioman(float dt)
{
    m_fRadiomanTimer -= dt;
    // A negative id is final: once a search finds no radioman, later calls return here and no new
    // search is made.
    if (m_fRadiomanTimer > 0 || m_iRadiomanId < 0)
        return;
    m_fRadiomanTimer = kRadiomanCheck;
    CPhysicsBody* root = getRootBody();
    if (m_iRadiomanId > 0 && getOwner())
    {
        auto* crew = dynamic_cast<CBot*>(getOwner()->getObjectByGID(m_iRadiomanId));
        // The known radioman still counts only if he is alive, sits somewhere and shares this
        // vehicle's root body; one who has changed to another vehicle fails the last test.
        if (crew && crew->getParent() && crew->getRootBody() == root && crew->getHealth() >= kRadiomanAlive)
            return;
    }
    // Set before the search so that finding nobody leaves -1. When a radioman is lost, another
    // living one aboard takes over in the same call.
    m_iRadiomanId = -1;
    if (!root)
        return;
    // A root that is not controlled yields an empty list. The loop does not stop at a match, so
    // the last radioman found is kept.
    for (CControlled* child : root->asControlled() ? root->asControlled()->getControlledChildren()
                                                  : std::vector<CControlled*>{})
        if (const CBot* crew = radiomanOf(child))
            m_iRadiomanId = crew->getGID();
}
} // namespace SimulationSystem
