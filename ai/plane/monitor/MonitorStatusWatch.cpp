// The aircraft's status as its flight command monitor watches it: mission
// events, the decision to return to base, the removal of parked AI
// aircraft, a new leader when the leader is lost, the cruise back into the
// map, and the player's navigation data.
#include "ai/plane/monitor/FokkerDr1Monitor.h"

#include "ai/plane/controller/AirfieldDialogue.h"
#include "ai/plane/controller/FlightMessages.h"
#include "ai/plane/controller/PlaneController.h"
#include "ai/plane/controller/PlaneInputController.h"
#include "ai/plane/pilot/PlaneReadings.h"

#include "aircraft/Plane.h"
#include "aircraft/SpeedUnits.h"

#include "turrets/Turret.h"
#include "turrets/TurretIds.h"

#include "characters/BotBody.h"
#include "characters/BotPhysiology.h"

#include "world/AIPoi.h"
#include "world/WorldHost.h"

#include "objects/Bot.h"
#include "objects/BodyReplication.h"
#include "objects/MissionLookup.h"
#include "objects/ObjectGroup.h"
#include "objects/SimulationHost.h"

#include "platform/common/AsyncMessageQueue.h"
#include "platform/core/Print.h"
#include "platform/mission/Mission.h"
#include "platform/physics/Aeroplane.h"
#include "platform/physics/Engine.h"
#include "platform/physics/Instruments.h"
#include "platform/physics/Kestrin.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

namespace SimulationSystem
{
namespace
{
constexpr float kEventCheckPeriod = 0.1f;
constexpr float kBingoHold = 2;
constexpr float kParkTime = 30;
constexpr double kParkedDistance = 5;
// The map's edge is crossed back only this far inside.
constexpr double kMapMargin = 500;
// Bingo fuel: the fuel's reach against the way home with its reserve.
constexpr double kBingoReachFactor = 2000;
constexpr double kBingoDistanceFactor = 1.1;
constexpr double kBingoReserve = 4208.6;
// Return to base: the way home with its reserve, and the range unit
// (km/h over the endurance in minutes, in metres).
constexpr double kReturnDistanceFactor = 1.07;
constexpr double kReturnReserve = 32100.002;
constexpr double kRangeUnit = 16.666666;
constexpr double kLeakLimit = 1800;
// The return cruise: at least this high and this fast (km/h), mode 2.
constexpr double kCruiseMinHeight = 500;
constexpr float kCruiseMinSpeed = 350;
constexpr float kCruiseRadius = 200;
constexpr int32_t kCruiseMode = 2;

enum EBingo
{
    BINGO_GUNS = 0,
    BINGO_STORES = 1,
    BINGO_CARGO = 2,
};

float speedOf(const CPlane* plane)
{
    float v[3];
    plane->getVelocity_wcs(v);
    return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
}
// The aircraft is wrecked: out of action or its health gone.
bool isWrecked(CPlane* plane)
{
    return plane->isOutOfAction() || AI::healthOf(*plane) <= 0;
}
// The turrets the aircraft carries (attached bodies of type code 8).
std::vector<CTurret*> turretsOf(CPlane* plane)
{
    std::vector<CTurret*> turrets;
    for (const auto& [child, info] : plane->getChildren())
        if (child && child->getType() == GOT_VEHICLE_TURRET)
            if (auto* turret = dynamic_cast<CTurret*>(child))
                turrets.push_back(turret);
    return turrets;
}
// Rounds left in the current gun groups of all turrets.
int32_t turretRounds(const std::vector<CTurret*>& turrets)
{
    int32_t rounds = 0;
    for (CTurret* turret : turrets)
        for (int32_t i = 0; i < turret->getGroupGunCount(); ++i)
            rounds += turret->getGunRounds(i, -1);
    return rounds;
}
bool anyGunnerAlive(const std::vector<CTurret*>& turrets)
{
    for (CTurret* turret : turrets)
        if (const CBot* gunner = turret->getCrewMember(); gunner && gunner->getHealth() > 0)
            return true;
    return false;
}
const Kestrin::SInstruments* instrumentsOf(const CPlane* plane)
{
    return plane->getInstruments();
}
template <typename T> void put(std::array<uint8_t, NavigationBlock::kSize>& block, size_t offset, T value)
{
    std::memcpy(block.data() + offset, &value, sizeof value);
}
template <typename T> void put(std::vector<uint8_t>& bytes, size_t offset, T value)
{
    std::memcpy(bytes.data() + offset, &value, sizeof value);
}
} // namespace

double CFokkerDr1Monitor::meanEngineEfficiency(const CPlane* plane)
{
    Kestrin::CAeroplane* aeroplane = plane ? plane->getAeroplane() : nullptr;
    double sum = 0;
    int32_t count = 0;
    if (aeroplane)
        for (int32_t i = 0; Kestrin::CEngine* engine = aeroplane->getPointerToEngine(i); ++i, ++count)
            sum += engine->getEfficiency();
    return count > 0 ? sum / count : 1.0;
}

bool CFokkerDr1Monitor::isBingoFuel(double fuel, double cruiseFuelRate, double distance)
{
    return cruiseFuelRate > 0 && fuel / cruiseFuelRate * kBingoReachFactor < distance * kBingoDistanceFactor + kBingoReserve;
}

double CFokkerDr1Monitor::returnRange(double minCruiseCAS, const float wind[3], double ux, double uz, double fuel,
                                      double cruiseFuelRate)
{
    if (cruiseFuelRate <= 0)
        return 0;
    return (minCruiseCAS - (wind[0] * ux + wind[2] * uz) * -kMsToKmh) * (fuel / cruiseFuelRate) * kRangeUnit;
}

double CFokkerDr1Monitor::returnNeed(double distance)
{
    return distance * kReturnDistanceFactor + kReturnReserve;
}

// ---- mission events --------------------------------------------------------

void CFokkerDr1Monitor::reportMissionEvents(float dt, double altitude)
{
    if (!m_pPicture)
        rebuildTacticalPicture();
    CPlane* owner = getOwnerPlane();
    if (!m_pPicture || !owner || m_MissionEvents.none())
        return;
    // The height first: in flight neither the events' set nor the damage is read.
    if (altitude < 20 && isEventPending(MSPM_EVENT_PLANE_CRASHED) && isWrecked(owner) && speedOf(owner) < 10)
        reportEventOnce(MSPM_EVENT_PLANE_CRASHED);

    m_fEventCheckPeriod -= dt;
    for (float& timer : m_afBingoTimers)
        if (timer != FLT_MAX)
            timer -= dt;
    if (m_fEventCheckPeriod > 0)
        return;
    m_fEventCheckPeriod = kEventCheckPeriod;
    CBot* pilot = getOwnerPilot();
    if (!pilot)
        return;
    const float pilotHealth = pilot->getHealth();
    if (isEventPending(MSPM_EVENT_PILOT_KILLED) && pilotHealth < 0.01f)
        reportEventOnce(MSPM_EVENT_PILOT_KILLED);
    if (isEventPending(MSPM_EVENT_PILOT_WOUNDED) && pilotHealth < m_fWoundedThreshold)
        reportEventOnce(MSPM_EVENT_PILOT_WOUNDED);
    if (isEventPending(MSPM_EVENT_PLANE_CRITICAL_DAMAGE) &&
        (AI::healthOf(*owner) < m_fMinStructureHealth || meanEngineEfficiency(owner) < m_fMinEngineHealth))
        reportEventOnce(MSPM_EVENT_PLANE_CRITICAL_DAMAGE);

    const Kestrin::SInstruments* instruments = instrumentsOf(owner);
    CGameObject* home = getOwner()->getObjectByGID(m_pPicture->getNearestFriendlyAirfield());
    auto* base = dynamic_cast<CPhysicsBody*>(home);
    const float rate = owner->getPerformance().cruiseFuelRate;
    if (isEventPending(MSPM_EVENT_PLANE_BINGO_FUEL) && instruments && base)
    {
        const double* at = owner->getPosition();
        const double* to = base->getPosition();
        if (isBingoFuel(instruments->fuel, rate, std::hypot(at[0] - to[0], at[2] - to[2])))
            reportEventOnce(MSPM_EVENT_PLANE_BINGO_FUEL);
    }
    // The out-of-stores watch: the condition must hold 2 s without a break.
    auto watch = [this](int32_t kind, float& timer, bool holds) {
        if (!isEventPending(kind))
            return;
        if (!holds)
            timer = FLT_MAX;
        else if (timer == FLT_MAX)
            timer = kBingoHold;
        else if (timer <= 0)
            reportEventOnce(kind);
    };
    watch(MSPM_EVENT_PLANE_BINGO_MAINMG, m_afBingoTimers[BINGO_GUNS], owner->getAmmoCount() == 0);
    watch(MSPM_EVENT_PLANE_BINGO_BOMBS, m_afBingoTimers[BINGO_STORES], getStoresCount() == 0);
    watch(MSPM_EVENT_PLANE_BINGO_CARGO, m_afBingoTimers[BINGO_CARGO], !owner->hasCargo());
    if (isEventPending(MSPM_EVENT_PLANE_BINGO_TURRETS) || isEventPending(MSPM_EVENT_PLANE_GUNNERS_KILLED))
    {
        const std::vector<CTurret*> turrets = turretsOf(owner);
        if (!turrets.empty() && isEventPending(MSPM_EVENT_PLANE_BINGO_TURRETS) && turretRounds(turrets) == 0)
            reportEventOnce(MSPM_EVENT_PLANE_BINGO_TURRETS);
        if (!turrets.empty() && isEventPending(MSPM_EVENT_PLANE_GUNNERS_KILLED) && !anyGunnerAlive(turrets))
            reportEventOnce(MSPM_EVENT_PLANE_GUNNERS_KILLED);
    }

    if (m_bAirborneSeen && m_bGroundSeen)
    {
        if (altitude > 20)
        {
            m_bGroundSeen = 0;
            reportMissionEvent(MSPM_EVENT_TAKEOF);
        }
        else if (isOnGroundAndSlow(owner) && AI::healthOf(*owner) > 0.7f)
        {
            m_bAirborneSeen = 0;
            reportMissionEvent(MSPM_EVENT_LAND);
        }
    }
}

// ---- return to base --------------------------------------------------------

void CFokkerDr1Monitor::checkReturnToBase(STaskChannel& task)
{
    using namespace FlightCommand;
    if (!m_pPicture)
        rebuildTacticalPicture();
    CPlane* owner = getOwnerPlane();
    CBot* pilot = getOwnerPilot();
    if (!m_pPicture || !owner || !pilot || !owner->getAiRTBDecision() || (owner->getInfoFlags() & 1) != 0 ||
        (pilot->isPlayerControlled() && !pilot->isActiveControllerArtificial()))
        return;
    if (m_bAmmoCheckPending)
    {
        m_bAmmoCheckPending = 0;
        m_bHadGunAmmo = owner->getAmmoCount() > 0 ? 1 : 0;
    }
    const float pilotHealth = pilot->getHealth();
    const Kestrin::SInstruments* instruments = instrumentsOf(owner);
    const int32_t homeId = m_pPicture->getNearestFriendlyAirfield();
    auto* home = homeId == -1 ? nullptr : dynamic_cast<CPhysicsBody*>(getOwner()->getObjectByGID(homeId));
    if (!instruments || !home)
        return;
    const double* at = owner->getPosition();
    const double* to = home->getPosition();
    const double dx = to[0] - at[0], dz = to[2] - at[2];
    const double d = std::hypot(dx, dz);
    const double need = returnNeed(d);
    float wind[3] = {0, 0, 0};
    if (const Kestrin::CAtmosphere* atmosphere = Kestrin::CAtmosphere::instance())
    {
        const double point[3] = {at[0], 1000, at[2]};
        atmosphere->getWind(point, 0, wind);
    }
    const double ux = d > 0 ? dx / d : dx, uz = d > 0 ? dz / d : dz;
    const SPlanePerformance& performance = owner->getPerformance();
    const double fuel = instruments->fuel;
    const double rate = performance.cruiseFuelRate;
    const double range = returnRange(performance.minCruiseCAS, wind, ux, uz, fuel, rate);

    if (m_iOrderState == 0 && isChannelBusy(0) &&
        (task.task.getKind() == MSPM_CMD_MOVETO || task.task.getKind() == MSPM_CMD_WAYTO) &&
        readPriority(task.task, kRoutePriority) < 2 && owner->getRouteTime() > 0 &&
        (owner->getRouteTime() * 60.0 - m_fFlightTime) * rate <= 1.2 * fuel)
    {
        task.task.set<uint32_t>(kRoutePriority, 2);
        cancelAttack();
    }
    const double engines = meanEngineEfficiency(owner);
    const double life = owner->getStructureLife();
    const double leak = owner->getFuelLeakRemainingTime();
    const bool bingoFuel = range < need;
    const bool outOfAmmo = m_bHadGunAmmo && owner->getAmmoCount() == 0;
    const bool due = ((owner->getLocalFlags() & 0x10) == 0 || pilot->isActiveControllerArtificial()) &&
                     m_bReturnCheckArmed &&
                     (bingoFuel || outOfAmmo || engines < m_fMinEngineHealth || life < m_fMinStructureHealth ||
                      pilotHealth < m_fWoundedThreshold || (leak > 0 && leak < kLeakLimit));
    if (!due)
        return;
    auto* controller = dynamic_cast<CPlaneController*>(pilot->getActiveController());
    const CAirfieldDialogue* dialogue = controller ? controller->getAirfieldDialogue() : nullptr;
    const uint32_t landing =
        DIALOGUE_LANDING_REQUESTED | DIALOGUE_LANDING_CLEARED | DIALOGUE_APPROACH_REQUESTED | DIALOGUE_LANDING_ORDERED;
    if (!dialogue || ((dialogue->m_uFlags & landing) == 0 && !dialogue->m_bPatternReady))
    {
        m_bReturnCheckArmed = 0;
        const IObjectGroup* group = findObjectGroup(owner);
        if (group && group->getGroupSize() > 0 && group->getGroupSlot(owner->getGID()) >= 0)
        {
            const bool leads = getFlightLeader(owner) == owner;
            std::vector<uint32_t> mates;
            if (leads)
                CAirfieldDialogue::collectFlightMates(owner, mates);
            leaveGroup();
            if (leads)
                for (uint32_t mate : mates)
                    sendToPlaneId(static_cast<int32_t>(mate), FLIGHT_EVENT_LEADER_GOES_HOME, 0, 0);
            else
            {
                // The wingman tells the flight why it goes: out of
                // ammunition (0), bingo fuel (1), either, both or neither.
                if (outOfAmmo)
                    sendToBody(owner, FLIGHT_EVENT_WINGMAN_GOES_HOME, 0, 0);
                if (bingoFuel)
                    sendToBody(owner, FLIGHT_EVENT_WINGMAN_GOES_HOME, 0, 1);
            }
        }
        if (owner->getEAS() > 10)
            sendToBody(owner, FLIGHT_ORDER_RETURN_TO_BASE, 0, bingoFuel ? 1 : 0);
    }
    sendToPilot(owner, FLIGHT_TASK_BOMB_DOORS, 1, 0);
    sendToPilot(owner, FLIGHT_TASK_RELEASE_ALL_STORES, 0, 0);
}

// ---- health, parking and the lost leader -----------------------------------

void CFokkerDr1Monitor::watchHealthAndParking(float dt)
{
    CPlane* owner = getOwnerPlane();
    if (!owner)
        return;
    const float health = AI::healthOf(*owner);
    if (m_fLastHealth != -1)
        m_fHealthChange = health - m_fLastHealth;
    m_fLastHealth = health;
    if (!m_bMoved)
    {
        float velocity[3];
        owner->getVelocity_ocs(velocity);
        if (velocity[0] > 10 || isWrecked(owner))
            m_bMoved = 1;
    }
    const double* at = owner->getPosition();
    if (m_bMoved)
    {
        m_fParkTimer -= dt;
        auto runs = [owner](int32_t engine) { return engine <= owner->getNumEngines() && owner->getEngineState(engine) >= 1; };
        auto park = [this, at]() {
            for (int k = 0; k < 3; ++k)
                m_LastParked[k] = static_cast<float>(at[k]);
            m_fParkTimer = kParkTime;
        };
        if (runs(1) || runs(2))
            park();
        else if (m_fParkTimer < 0)
        {
            const double moved = std::sqrt((at[0] - m_LastParked[0]) * (at[0] - m_LastParked[0]) +
                                           (at[1] - m_LastParked[1]) * (at[1] - m_LastParked[1]) +
                                           (at[2] - m_LastParked[2]) * (at[2] - m_LastParked[2]));
            CBot* pilot = getOwnerPilot();
            const int32_t first = owner->getNumEngines() >= 1 ? owner->getEngineState(1) : 0;
            const int32_t second = owner->getNumEngines() >= 2 ? owner->getEngineState(2) : 0;
            if (moved < kParkedDistance)
            {
                if ((owner->getLocalFlags() & 0x10) == 0 && pilot && !pilot->isPlayerControlled() && first == 0 &&
                    second < 1)
                {
                    if (findObjectGroup(owner))
                        leaveGroup();
                    pilot->markForRemoval(true);
                    if (isWrecked(owner))
                        static_cast<CDamage*>(owner)->kill();
                }
            }
            else
                park();
        }
    }
    if (!m_bFirstStepDone)
    {
        m_bFirstStepDone = 1;
        return;
    }
    CBot* pilot = getOwnerPilot();
    if (pilot && (owner->getLocalFlags() & 0x10) != 0 && owner->getEAS() > 10 && owner->getTrueAltitude() > 50)
        return;
    if (!isWrecked(owner) && (!pilot || pilot->getHealth() > 0))
        return;
    const IObjectGroup* group = findObjectGroup(owner);
    if (!group || group->getGroupSize() <= 0 || group->getGroupSlot(owner->getGID()) < 0)
        return;
    const int32_t leaderId = group->getGroupLeader();
    leaveGroup();
    if (leaderId == owner->getGID() && group->getGroupSize() > 0)
        sendToPlaneId(group->getGroupLeader(), FLIGHT_EVENT_NEW_LEADER, 0, 0);
}

// ---- map limits ------------------------------------------------------------

std::vector<uint8_t> CFokkerDr1Monitor::buildReturnCruise() const
{
    std::vector<uint8_t> record(kReturnCruiseRecordSize, 0);
    const CPlane* owner = getOwnerPlane();
    const double* at = owner->getPosition();
    put(record, 0, (m_MapLimits[0] + m_MapLimits[2]) / 2);
    put(record, 8, std::max(at[1], kCruiseMinHeight));
    put(record, 16, (m_MapLimits[1] + m_MapLimits[3]) / 2);
    float heading[3];
    owner->getHeadingVectorHorizontal(heading);
    for (int k = 0; k < 3; ++k)
        put(record, 24 + 4 * static_cast<size_t>(k), heading[k]);
    put(record, 68, kCruiseRadius);
    put(record, 72, std::max(static_cast<float>(owner->getEAS() * kMsToKmh), kCruiseMinSpeed));
    put(record, 76, kCruiseMode);
    return record;
}

void CFokkerDr1Monitor::checkMapLimits()
{
    CPlane* owner = getOwnerPlane();
    CBot* pilot = getOwnerPilot();
    if (!owner || !pilot)
        return;
    const double x = owner->getPosition()[0], z = owner->getPosition()[2];
    const double* limits = m_MapLimits;
    if ((x < limits[0] || z < limits[1] || x > limits[2] || z > limits[3]) && !m_bOutsideMap)
    {
        m_bInputHandedOver = isPilotPlayerDriven() ? 1 : 0;
        if (m_bInputHandedOver)
            pilot->selectController(true);
        const std::vector<uint8_t> cruise = buildReturnCruise();
        sendToPilot(owner, FLIGHT_ORDER_RETURN_CRUISE, 1, kReturnCruiseRecordSize, cruise.data(),
                    static_cast<uint32_t>(cruise.size()));
        m_bOutsideMap = 1;
        CGPrintf("AI %d: off the map at %.0f, %.0f, cruising back to its middle\n", owner->getGID(), x, z);
    }
    if (x > limits[0] + kMapMargin && z > limits[1] + kMapMargin && x < limits[2] - kMapMargin &&
        z < limits[3] - kMapMargin && m_bOutsideMap)
    {
        sendToPilot(owner, FLIGHT_ORDER_END_RETURN_CRUISE, 0, 0);
        if (m_bInputHandedOver)
            pilot->selectController(false);
        m_bOutsideMap = 0;
        CGPrintf("AI %d: back on the map at %.0f, %.0f\n", owner->getGID(), x, z);
    }
}

// ---- the player's navigation data ------------------------------------------

void CFokkerDr1Monitor::setPlayerControlled(bool controlled)
{
    CCommandMonitor::setPlayerControlled(controlled);
    if (!getOwner())
        return;
    SStructMessage message;
    message.kind = controlled ? kOutNavigationShow : kOutNavigationHide;
    getOwner()->postOutMessage(message);
}

uint32_t& CFokkerDr1Monitor::navigationCallCounter()
{
    static uint32_t counter = 0;
    return counter;
}

void CFokkerDr1Monitor::findNearestFriendlyPoi(CPlane* plane)
{
    put(m_NavigationBlock, NavigationBlock::kPoiType, int32_t{-1});
    std::memset(m_NavigationBlock.data() + NavigationBlock::kPoiPosition, 0, 24);
    std::memset(m_NavigationBlock.data() + NavigationBlock::kPoiTitle, 0, 32);
    const CQuickVector<CPhysicsBody*>* bodies = getOwner()->getBodyList();
    MissionManagerSpace::Mission* mission = runningMissionOf(getOwner());
    if (!bodies || !mission)
        return;
    const int16_t coalition = mission->getMissionCountryCoalition(plane->getAttr().m_CountryID);
    const double* at = plane->getPosition();
    const CAIPoi* nearest = nullptr;
    double best = 0;
    for (int32_t i = 0; i < bodies->size(); ++i)
    {
        CPhysicsBody* body = (*bodies)[i];
        auto* poi = body && body->getType() == GOT_STATIC ? dynamic_cast<const CAIPoi*>(body) : nullptr;
        if (!poi || !poi->isEnabled() || mission->getMissionCountryCoalition(poi->getAttr().m_CountryID) != coalition)
            continue;
        const double* p = poi->getPosition();
        const double d = std::sqrt((p[0] - at[0]) * (p[0] - at[0]) + (p[1] - at[1]) * (p[1] - at[1]) +
                                   (p[2] - at[2]) * (p[2] - at[2]));
        if (!nearest || d < best)
            nearest = poi, best = d;
    }
    if (!nearest)
        return;
    put(m_NavigationBlock, NavigationBlock::kPoiType, nearest->getPoiType());
    std::memcpy(m_NavigationBlock.data() + NavigationBlock::kPoiPosition, nearest->getPosition(), 24);
    const std::string title = nearest->getTitle().c_str();
    std::memcpy(m_NavigationBlock.data() + NavigationBlock::kPoiTitle, title.data(), std::min<size_t>(title.size(), 31));
}

uint32_t serviceStatusFlags(uint8_t refuel, uint8_t rearm, uint8_t repair)
{
    uint32_t flags = 0;
    if (repair != 0)
        flags |= NAV_REPAIR_SERVICE;
    if (refuel != 0)
        flags |= NAV_REFUEL_SERVICE;
    if (rearm != 0)
        flags |= NAV_REARM_SERVICE;
    if (repair == 3)
        flags |= NAV_REPAIR_RUNNING;
    else if (repair == 4)
        flags |= NAV_REPAIR_NOT_NEEDED;
    if (rearm == 3)
        flags |= NAV_REARM_RUNNING;
    else if (rearm == 4)
        flags |= NAV_REARM_NOT_NEEDED;
    if (refuel == 3)
        flags |= NAV_REFUEL_RUNNING;
    else if (refuel == 4)
        flags |= NAV_REFUEL_NOT_NEEDED;
    return flags;
}

uint32_t CFokkerDr1Monitor::collectStatusFlags(CPlane* plane) const
{
    uint32_t flags = serviceStatusFlags(plane->getRefuelState(), plane->getRearmState(), plane->getRepairState());
    if ((static_cast<CDamage*>(plane)->getMaintenanceStateExt() & 0xF0) != 0)
        flags |= NAV_MAINTENANCE;
    flags |= NAV_CREW_UNHURT;
    // A crew member hit within its body's last 10 ticks; a network copy
    // does not learn of its owner's hits (the status byte of command 15000
    // carries the repair state only).
    auto hitRecently = [](const CBot* bot)
    {
        const CDamage* damage = getDamagePart(static_cast<const CPhysicsBody*>(bot));
        const CPhysicsBody* body = damage ? damage->getBody() : nullptr;
        const int32_t last = damage ? damage->getLastHitTick() : -1;
        return body && !body->isNetReplica() && last >= 0 && body->getBodyTicks() - last < kRecentHitTicks;
    };
    if (const CBot* pilot = getOwnerPilot())
    {
        if (pilot->getHealth() < 1)
            flags &= ~NAV_CREW_UNHURT;
        if (hitRecently(pilot))
            flags |= NAV_CREW_HIT;
    }
    // The first crew member of an attached body just hit ends the search.
    for (const auto& [child, info] : plane->getChildren())
    {
        const auto* controlled = dynamic_cast<const CControlled*>(child);
        const CBot* bot = controlled ? controlled->getCrewMember() : nullptr;
        if (!bot)
            continue;
        if (bot->getHealth() < 1)
            flags &= ~NAV_CREW_UNHURT;
        if (hitRecently(bot))
        {
            flags &= ~NAV_CREW_UNHURT;
            flags |= NAV_CREW_HIT;
            break;
        }
    }
    return flags;
}

void CFokkerDr1Monitor::refreshNavigationBlock(CPlane* plane)
{
    using namespace NavigationBlock;
    Kestrin::CAeroplane* aeroplane = plane->getAeroplane();
    put(m_NavigationBlock, kThrottle, aeroplane ? aeroplane->getEngineThrottle(1) : 0.0);
    std::memcpy(m_NavigationBlock.data() + kPosition, plane->getPosition(), 24);
    IWorldHost* world = worldHostOf(getOwner());
    put(m_NavigationBlock, kPlayerCountry,
        world ? world->getLocalPlayerCountry() : static_cast<int32_t>(plane->getAttr().m_CountryID));
    put(m_NavigationBlock, kAltMessages, plane->getAltMessagesFlag());

    if ((m_NavigationTarget.kind == NAV_TARGET_ATTACK || m_NavigationTarget.kind == NAV_TARGET_COVER) &&
        m_NavigationTarget.groupId != -1)
    {
        auto* target = dynamic_cast<CPhysicsBody*>(getOwner()->getObjectByGID(m_NavigationTarget.objectId));
        auto* groupObject = getOwner()->getObjectByGID(m_NavigationTarget.groupId);
        const auto* group = groupObject && groupObject->getType() == GOT_GROUP ? dynamic_cast<IObjectGroup*>(groupObject)
                                                                               : nullptr;
        if (target && (target->getInfoFlags() & 8) == 0 && group && group->getGroupLeader() != -1)
            m_NavigationTarget.objectId = group->getGroupLeader();
    }
    findNearestFriendlyPoi(plane);
    put(m_NavigationBlock, kStatus, collectStatusFlags(plane));

    const CBot* pilot = getOwnerPilot();
    const bool autopilot = pilot && pilot->isPlayerControlled() && (pilot->getLocalFlags() & 4) != 0 &&
                           pilot->isActiveControllerArtificial();
    put(m_NavigationBlock, kAutopilot, uint8_t{autopilot ? uint8_t{1} : uint8_t{0}});
    const bool automation = (plane->getLocalFlags() & 2) != 0 && plane->getPilotAutomationFlag17() != 0;
    put(m_NavigationBlock, kAutomation, uint8_t{automation ? uint8_t{1} : uint8_t{0}});
    // The load in g along the person's own up axis; a pilot without a body
    // (and no pilot) shows 1.
    const auto* person = dynamic_cast<const CBotBody*>(pilot);
    put(m_NavigationBlock, kPilotLoad, person ? static_cast<float>(person->getLoad().getLoadVector()[1]) : 1.0f);
    const auto* physiology = dynamic_cast<const CBotPhysiology*>(pilot);
    put(m_NavigationBlock, kPhysiology, physiology ? static_cast<float>(physiology->getFilterOutput()) : 1.0f);
    std::memcpy(m_NavigationBlock.data() + kInstruments, instrumentsOf(plane), sizeof(Kestrin::SInstruments));
}

bool CFokkerDr1Monitor::buildPlayerReport(STaskChannel* channels, int32_t count, SPlayerReport& report)
{
    (void)channels;
    (void)count;
    report.kind = kOutNavigationData;
    report.data.clear();
    CPlane* plane = dynamic_cast<CPlane*>(getOwnerBody());
    if (!plane)
        return false;
    uint8_t flags = kNavAiming;
    const uint32_t call = navigationCallCounter()++;
    const CBot* pilot = getOwnerPilot();
    if (call % 5 == 0 && pilot && pilot->isPlayerControlled() && instrumentsOf(plane))
    {
        refreshNavigationBlock(plane);
        flags |= kNavTarget | kNavBlock;
    }
    report.data.push_back(flags);
    std::vector<uint8_t> aiming(kAimingRecordSize, 0);
    std::memcpy(aiming.data(), &plane->getAimingRecord(), std::min(sizeof(SAimingRecord), kAimingRecordSize));
    report.data.insert(report.data.end(), aiming.begin(), aiming.end());
    if (flags & kNavTarget)
    {
        const auto* bytes = reinterpret_cast<const uint8_t*>(&m_NavigationTarget);
        report.data.insert(report.data.end(), bytes, bytes + sizeof m_NavigationTarget);
        report.data.insert(report.data.end(), m_NavigationBlock.begin(), m_NavigationBlock.end());
    }
    return true;
}
} // namespace SimulationSystem
