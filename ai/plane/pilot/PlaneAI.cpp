// The AI pilot: its making, its controls, its activation and its profile.
#include "ai/plane/pilot/PlaneAI.h"

#include "ai/plane/pilot/FlightPicture.h"
#include "ai/plane/pilot/PlaneAIVision.h"

#include "ai/plane/controller/FlightMessages.h"
#include "ai/plane/controller/PlaneInputController.h"

#include "aircraft/Plane.h"

#include "objects/Bot.h"
#include "objects/CommandMonitor.h"
#include "objects/SimulationHost.h"
#include "objects/TypeCodes.h"

#include "platform/input/InputBuffer.h"

#include <algorithm>

namespace AI
{
using namespace SimulationSystem;

namespace
{
// The gains the regulators start with (Kp, Ki, Kd), until a profile is read.
constexpr float kInitialGains[CPlaneAI::REGULATORS][3] = {
    {10, 12.5f, 5}, // yaw
    {7.5f, 15, 5},  // pitch
    {20, 25, 5},    // roll
    {2, 4, 1},      // speed
    {1, 0, 0},      // wheel brakes
    {1, 0, 0},      // left wheel brake
    {1, 0, 0},      // right wheel brake
};
// The head-view controls a human riding in the aircraft keeps.
constexpr int32_t kHeadControls[] = {276, 277, 278, 279, 280, 281, 282};
// How long the cease fire of an activation holds the guns released.
constexpr float kActivationCeaseFire = 0.1f;
constexpr float kGunReloadPress = 0.1f;
} // namespace

CPlaneAI::CPlaneAI(int32_t gid, ISimulationHost* owner)
    : CPlaneController(gid, owner), m_Settings(SPlaneAISettings::load()),
      m_pMainSchedule(std::make_unique<CPlaneSchedule>(this))
{
    setArtificial(true);
    // Only a player's pilot's first request does more than the table's answer.
    setAnswersFromTable(true);
    for (int32_t i = 0; i < REGULATORS; ++i)
        m_aRegulators[i].setGains(kInitialGains[i][0], kInitialGains[i][1], kInitialGains[i][2]);
}

CPlaneAI::~CPlaneAI()
{
    // The maneuvers may still ask their pilot while they go.
    m_pEmergency.reset();
    m_pTaskSchedule.reset();
    m_pMainSchedule.reset();
    m_pOrders.reset();
    unregisterHeadControls();
}

bool CPlaneAI::uninit()
{
    unregisterHeadControls();
    return CPlaneController::uninit();
}

void CPlaneAI::createInputs()
{
    std::vector<inputinterface::IControlValue*>& table = inputItems();
    m_Controls.bind(table);
    // The kept bits stand for the table's buttons when every driven number
    // has its place in it.
    if (table.size() > static_cast<size_t>(CPlaneAIControls::drivenControls().back()))
        keepHeldButtons(m_Controls.heldButtons().data(), CPlaneAIControls::kHeldWords);
}

namespace
{
PlaneAIOrdersMaker g_OrdersMaker = nullptr;
} // namespace

void setPlaneAIOrdersMaker(PlaneAIOrdersMaker maker) { g_OrdersMaker = maker; }
PlaneAIOrdersMaker getPlaneAIOrdersMaker() { return g_OrdersMaker; }

IPlaneAIOrders* CPlaneAI::getOrders()
{
    if (!m_bOrdersMade && g_OrdersMaker)
    {
        m_bOrdersMade = true;
        noteCrewLoadHearing();
        m_pOrders = g_OrdersMaker(*this);
    }
    return m_pOrders.get();
}

CPlaneSchedule& CPlaneAI::createTaskSchedule()
{
    m_pTaskSchedule = std::make_unique<CPlaneSchedule>(this);
    return *m_pTaskSchedule;
}

void CPlaneAI::setLastCommand(int32_t type, const uint8_t* payload, size_t length)
{
    m_iLastCommand = type;
    m_CommandPayload.assign(payload, payload + (payload ? length : 0));
}

bool CPlaneAI::isStoreReleaseAllowed() const
{
    // The formation command, the area attack that bombs its area (the kept
    // payload's area-bombing byte) and the follow-me task let stores go.
    constexpr int32_t kSetFormation = 13, kAttackArea = 15;
    constexpr size_t kAreaBombing = 29;
    if (m_iLastCommand == kSetFormation)
        return true;
    if (m_iLastCommand == kAttackArea && m_CommandPayload.size() > kAreaBombing && m_CommandPayload[kAreaBombing] != 0)
        return true;
    return m_uFlightTask == SimulationSystem::FLIGHT_TASK_FOLLOW_ME;
}

void CPlaneAI::handleCommand(const SScenarioMessage* command)
{
    CPlaneController::handleCommand(command);
    if (command)
        if (IPlaneAIOrders* orders = getOrders())
            orders->onMissionCommand(*command);
}

void CPlaneAI::reloadProfile()
{
    m_pProfile.reset();
    noteCrewLoadHearing();
    getProfile();
}

CPlane* CPlaneAI::getAircraft() const
{
    // Asked some thirty times a tick: the seat tells its kind without a cast.
    const CBot* pilot = getControlledBody();
    CControlled* seat = pilot ? pilot->getSeat() : nullptr;
    return seat ? seat->asPlane() : nullptr;
}

const SPlaneAIProfile* CPlaneAI::getProfile()
{
    if (m_pProfile)
        return m_pProfile.get();
    const CPlane* aircraft = getAircraft();
    if (!aircraft)
        return nullptr;
    setProfile(std::make_unique<SPlaneAIProfile>(
        SPlaneAIProfile::load(aircraft->getPlaneConfig().planeClass, getSkillLevel())));
    return m_pProfile.get();
}

void CPlaneAI::setProfile(std::unique_ptr<SPlaneAIProfile> profile)
{
    m_pProfile = std::move(profile);
    noteCrewLoadHearing();
    if (!m_pProfile)
        return;
    applyGainRecords(m_bGroundGains ? m_pProfile->taxiingGains : m_pProfile->flightGains);
    const float* g = m_pProfile->wheelBrakeGains;
    for (int32_t i = 0; i < 3; ++i)
        m_aRegulators[REG_WHEEL_BRAKES + i].setGains(g[0], g[1], g[2]);
}

void CPlaneAI::setActive(bool active)
{
    CPlaneController::setActive(active);
    CPlane* aircraft = getAircraft();
    if (active)
    {
        // Every gun control released first; an interrupted request starts afresh.
        addFireRequest(FIRE_CEASE, kActivationCeaseFire);
        m_Controls.setButton(AIControl::kTrimsReset, AIButton::kPressed);
        m_bRecapture = true;
        if (aircraft)
        {
            SObjectMessage message;
            message.m_uKind = FLIGHT_EVENT_AI_TAKES_CONTROL;
            sendMessage(aircraft, message);
            capturePilotSettings(*aircraft);
            aircraft->setDesiredPoint(false, nullptr);
        }
        return;
    }
    if (!aircraft)
        return;
    // Only what was captured goes back: an AI that never held the aircraft
    // would otherwise hand it back with zeros (and no damageability).
    if (!m_bRecapture)
    {
        restorePilotSettings(*aircraft);
        aircraft->setOptionsDamageable(m_dSavedDamageable);
        m_bRecapture = true;
    }
    aircraft->setBombTargetingEnabled(true);
    m_Controls.setButton(AIControl::kTrimsReset, AIButton::kIdle);
    aircraft->setDesiredPoint(false, nullptr);
}

inputinterface::IControlValue* CPlaneAI::getInputItem(int32_t typeCode, int32_t controlId)
{
    // The person's flag first: it lies with what the person's read has
    // touched already, the own flag does not.
    const CBot* pilot = getControlledBody();
    if (pilot && pilot->isPlayerControlled() && !m_bHeadControls)
        registerHeadControls();
    return inputItem(typeCode, controlId);
}

void CPlaneAI::registerHeadControls()
{
    inputinterface::InputBuffer* buffer = getInputBuffer();
    if (!buffer)
        return;
    std::vector<inputinterface::IControlValue*>& table = inputItems();
    for (int32_t control : kHeadControls)
        for (const CPlaneInputController::SControlEntry& entry : CPlaneInputController::getControlTable())
        {
            if (entry.number != control)
                continue;
            inputinterface::IControlValue* value =
                buffer->regControl(inputinterface::CONTROL_STICK_AXIS, entry.name, entry.curve);
            m_HeadControlNames.emplace_back(entry.name);
            if (static_cast<size_t>(control) < table.size())
                table[static_cast<size_t>(control)] = value;
        }
    m_bHeadControls = true;
}

void CPlaneAI::unregisterHeadControls()
{
    inputinterface::InputBuffer* buffer = getInputBuffer();
    for (const std::string& name : m_HeadControlNames)
        if (buffer)
            buffer->unRegControl(name);
    m_HeadControlNames.clear();
    std::vector<inputinterface::IControlValue*>& table = inputItems();
    for (int32_t control : kHeadControls)
        if (static_cast<size_t>(control) < table.size())
            table[static_cast<size_t>(control)] = nullptr;
    m_bHeadControls = false;
}

bool CPlaneAI::isLanding() const
{
    const CManeuver* current = getCurrentManeuver();
    return current && current->getKind() == EManeuverKind::LANDING;
}

void CPlaneAI::addFireRequest(uint32_t kind, float seconds)
{
    SFireRequest request;
    request.kind = kind;
    request.timeLeft = seconds;
    if (kind != FIRE_CEASE)
    {
        m_FireRequests.push_back(request);
        return;
    }
    if (!m_FireRequests.empty())
        m_FireRequests.front().started = 0;
    m_FireRequests.push_front(request);
}

void CPlaneAI::cancelGunBurst()
{
    if (!m_FireRequests.empty() && m_FireRequests.front().timeLeft > 0)
        m_FireRequests.front().timeLeft = 0;
}

void CPlaneAI::requestGunReload()
{
    const ISimulationHost* host = getOwner();
    const double now = host ? host->getCurrentTime() : 0.0;
    if (!(now > m_dNextGunReload))
        return;
    addFireRequest(FIRE_GUN_RELOAD, kGunReloadPress);
    m_dNextGunReload = now + kGunReloadPeriod;
}

void CPlaneAI::fireRequestStep(float dt)
{
    if (m_FireRequests.empty())
        return;
    SFireRequest& first = m_FireRequests.front();
    first.step(dt, m_Controls);
    if (first.isDone())
        m_FireRequests.pop_front();
}

IFlightTacticalPicture* CPlaneAI::getFlightTacticalPicture(bool build) const
{
    CPlane* aircraft = getAircraft();
    CCommandMonitor* monitor = aircraft ? aircraft->getCommandMonitor() : nullptr;
    if (!monitor)
        return nullptr;
    SPictureSourceSeen& seen = m_PictureSourceSeen;
    if (seen.monitor != monitor || *seen.type != typeid(*monitor))
        seen = SPictureSourceSeen{monitor, &typeid(*monitor), dynamic_cast<IFlightPictureSource*>(monitor)};
    return seen.source ? seen.source->getFlightTacticalPicture(build) : nullptr;
}

CPlaneAI* findPlaneAI(const CPlane* aircraft)
{
    const CBot* pilot = aircraft ? aircraft->getCrewMember() : nullptr;
    if (!pilot)
        return nullptr;
    // Asked several times a tick of every aircraft.
    for (CController* controller : pilot->getControllers())
        if (CPlaneAI* ai = controller->asPlaneAI())
            return ai;
    return nullptr;
}
} // namespace AI
