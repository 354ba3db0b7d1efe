// A player leader's flight orders from the signal controls, the AI leader's
// one order (back to the mission task), the wingman's order states and
// their upkeep.
#include "ai/plane/monitor/FokkerDr1Monitor.h"

#include "ai/plane/controller/AirfieldDialogue.h"
#include "ai/plane/controller/FlightMessages.h"
#include "ai/plane/controller/PlaneController.h"
#include "ai/plane/controller/PlaneInputController.h"
#include "ai/plane/pilot/PlaneAI.h"

#include "aircraft/Plane.h"

#include "characters/BotCharacter.h"

#include "world/WorldHost.h"

#include "objects/Bot.h"
#include "objects/ObjectGroup.h"
#include "objects/SimulationHost.h"

#include "platform/math/Transform.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

namespace SimulationSystem
{
namespace
{
// A wingman holding or hunting this far from its leader turns to cover it.
constexpr double kDriftLimit = 6000;
// The hunt order's area around the leader.
constexpr float kPatrolRadius = 2500;
constexpr float kOrderFlareDelay = 1.5f;
constexpr double kFireLineLength = 1000;
// A canopy opened less than this counts as closed to a hand gun.
constexpr float kOpenCanopy = 0.95f;

using Math::distance3;

// A formation order: its control, the formation code and the phrase.
struct SFormationOrder
{
    int32_t control;
    int32_t formation;
    const char* phrase;
};
constexpr SFormationOrder kFormations[] = {
    {CONTROL_SIGNAL_FORMATION_V, 1, "tp_ord_fvee"},
    {CONTROL_SIGNAL_FORMATION_COLUMN, 0, "tp_ord_fcol"},
    {CONTROL_SIGNAL_FORMATION_LEFT_ARROW, 2, "tp_ord_fleft"},
    {CONTROL_SIGNAL_FORMATION_RIGHT_ARROW, 3, "tp_ord_fright"},
};

// A mission command of the kind about one object.
MissionManagerSpace::SWorldMessage objectCommand(int32_t kind, int32_t objectId)
{
    MissionManagerSpace::SWorldMessage command;
    command.setKind(kind);
    command.setI32(FlightCommand::kObjectId, objectId);
    return command;
}
} // namespace

std::vector<int32_t>& CFokkerDr1Monitor::collectMembers()
{
    m_Members.clear();
    if (const IObjectGroup* group = findObjectGroup(getOwnerBody()))
        for (int32_t i = 0; i < group->getGroupSize(); ++i)
            if (group->getGroupMember(i) != getOwnerBody()->getGID())
                m_Members.push_back(group->getGroupMember(i));
    return m_Members;
}

void CFokkerDr1Monitor::sayOrder(const char* phrase)
{
    if (IWorldHost* world = worldHostOf(getOwner()))
        world->sendRadioPhrase(phrase, getOwnerBody()->getGID(), -1);
}

void CFokkerDr1Monitor::fireOrderFlare(int32_t index, float delay)
{
    m_iPendingFlare = index;
    m_fFlareDelay = delay;
}

bool CFokkerDr1Monitor::isPilotPlayerDriven() const
{
    const CBot* pilot = getOwnerPilot();
    const CController* controller = pilot ? pilot->getActiveController() : nullptr;
    // Asked every tick: an AI pilot is told by his exact class, without the cast.
    if (!controller || typeid(*controller) == typeid(AI::CPlaneAI))
        return false;
    return dynamic_cast<const CPlaneInputController*>(controller) != nullptr;
}

bool CFokkerDr1Monitor::isFlownByPerson() const
{
    const CBot* pilot = getOwnerPilot();
    return getOwnerBody() && (getOwnerBody()->getLocalFlags() & 0x10) != 0 && pilot &&
           !pilot->isActiveControllerArtificial();
}

void CFokkerDr1Monitor::processLeaderOrders()
{
    CPlane* owner = getOwnerPlane();
    if (!owner || !getOwnerPilot() || !leadsFlight())
        return;
    if (!isPilotPlayerDriven())
    {
        if (m_iOrderState != 0 && m_iOrderState != static_cast<int32_t>(FLIGHT_ORDER_RETURN_TO_BASE))
        {
            m_iOrderState = 0;
            sendToBody(owner, FLIGHT_ORDER_BACK_TO_MISSION, 0, 0);
            for (int32_t member : collectMembers())
                sendToPlaneId(member, FLIGHT_ORDER_BACK_TO_MISSION, 0, 0);
        }
        return;
    }
    // A control counts when it was pressed since the previous step.
    auto pressed = [owner](int32_t control) { return owner->ctrlDown(control); };
    // An order for every member: its state, its code to each, its phrase once.
    auto order = [this](int32_t state, uint32_t code, int32_t a, int32_t b, const char* phrase) {
        m_iOrderState = state;
        std::vector<int32_t>& members = collectMembers();
        for (int32_t member : members)
            sendToPlaneId(member, code, a, b);
        if (!members.empty() && phrase)
            sayOrder(phrase);
    };
    if (pressed(CONTROL_SIGNAL_BACK_TO_MISSION))
        order(0, FLIGHT_ORDER_BACK_TO_MISSION, 0, 0, "tp_ord_rejoin");
    if (pressed(CONTROL_SIGNAL_DO_LIKE_ME))
        order(FLIGHT_ORDER_FOLLOW_ME, FLIGHT_ORDER_FOLLOW_ME, 0, 0, "tp_ord_followme");
    if (pressed(CONTROL_SIGNAL_HOLD_FORMATION) && owner->getSignalFlaresCount(1) > 0)
    {
        fireOrderFlare(1, kOrderFlareDelay);
        order(FLIGHT_ORDER_COVER_LEADER, FLIGHT_ORDER_COVER_LEADER, 0, 0, "tp_ord_coverme");
    }
    if (pressed(CONTROL_SIGNAL_STAY_HERE))
        order(FLIGHT_ORDER_HOLD_POSITION, FLIGHT_ORDER_HOLD_POSITION, 0, 0, "tp_ord_holdpos");
    if (pressed(CONTROL_SIGNAL_PATROL))
        order(FLIGHT_ORDER_PATROL, FLIGHT_ORDER_PATROL, 2, 0, "tp_ord_patrolairgnd");
    if (pressed(CONTROL_SIGNAL_PATROL_AIR) && owner->getSignalFlaresCount(0) > 0)
    {
        fireOrderFlare(0, kOrderFlareDelay);
        order(FLIGHT_ORDER_PATROL, FLIGHT_ORDER_PATROL, 1, 1, "tp_ord_patrolair");
    }
    if (pressed(CONTROL_SIGNAL_PATROL_GROUND) && owner->getSignalFlaresCount(0) > 0)
    {
        fireOrderFlare(0, kOrderFlareDelay);
        order(FLIGHT_ORDER_PATROL, FLIGHT_ORDER_PATROL, 0, 1, "tp_ord_patrolgnd");
    }
    // Attack the nearest enemy in the air or on the ground: every member
    // follows and attacks it.
    auto attackNearest = [this](bool air, const char* phrase) {
        m_iOrderState = static_cast<int32_t>(FLIGHT_ORDER_COVER_LEADER);
        if (m_Members.empty())
            collectMembers();
        if (!m_pPicture)
            rebuildTacticalPicture();
        if (!m_pPicture)
            return;
        const AI::STargetEntry nearest = m_pPicture->findNearestEnemy(air, !air);
        if (nearest.target.getId() == AI::kNoObject || m_Members.empty())
            return;
        sayOrder(phrase);
        const int32_t target = static_cast<int32_t>(nearest.target.getId());
        for (int32_t member : m_Members)
        {
            sendToPlaneId(member, FLIGHT_ORDER_FOLLOW_ME, 0, 0);
            sendToPlaneId(member, FLIGHT_ORDER_ATTACK, target, 1);
        }
        m_Members.clear();
    };
    if (pressed(CONTROL_SIGNAL_ATTACK_AIR))
        attackNearest(true, "tp_ord_atkair");
    if (pressed(CONTROL_SIGNAL_ATTACK_GROUND))
        attackNearest(false, "tp_ord_atkgnd");
    if (pressed(CONTROL_SIGNAL_LEAVE_GROUP))
    {
        const IObjectGroup* group = findObjectGroup(owner);
        if (group && group->getGroupSize() > 0 && group->getGroupSlot(owner->getGID()) >= 0)
        {
            const std::vector<int32_t> members = collectMembers();
            leaveGroup();
            for (int32_t member : members)
                sendToPlaneId(member, FLIGHT_EVENT_LEADER_GOES_HOME, 0, 0);
            if (!members.empty())
                sayOrder("tp_ord_exitflight");
        }
    }
    if (pressed(CONTROL_SIGNAL_RETURN_TO_BASE) && owner->getSignalFlaresCount(3) > 0)
    {
        fireOrderFlare(2, kOrderFlareDelay);
        for (int32_t member : collectMembers())
            sendToPlaneId(member, FLIGHT_ORDER_RETURN_TO_BASE, 0, 0);
    }
    for (const SFormationOrder& formation : kFormations)
        if (pressed(formation.control))
        {
            sendToPilot(owner, FLIGHT_TASK_FORMATION, formation.formation, 0);
            std::vector<int32_t>& members = collectMembers();
            for (int32_t member : members)
                sendToPilotOfPlaneId(member, FLIGHT_TASK_FORMATION, formation.formation, 0);
            if (!members.empty())
                sayOrder(formation.phrase);
        }
    if (pressed(CONTROL_BOMB_DOORS_TOGGLE) || pressed(CONTROL_BOMB_DOORS_OPEN))
    {
        // The state the doors are switching to.
        const int32_t open = owner->isAnyBombBayOpen() ? 0 : 1;
        for (int32_t member : collectMembers())
            sendToPilotOfPlaneId(member, FLIGHT_TASK_BOMB_DOORS, open, 0);
    }
    if (pressed(CONTROL_THROW_BOMBS))
        for (int32_t member : collectMembers())
            sendToPilotOfPlaneId(member, FLIGHT_TASK_RELEASE_BOMBS, 0, 0);
    if (pressed(CONTROL_THROW_BOMBS_COMMAND))
        for (int32_t member : collectMembers())
            sendToPilotOfPlaneId(member, FLIGHT_TASK_RELEASE_ALL_STORES, 0, 0);
    if (m_iOrderState == static_cast<int32_t>(FLIGHT_ORDER_FOLLOW_ME))
    {
        bool firing = false;
        for (int32_t control = CONTROL_ALL_GUNS_FIRE; control <= CONTROL_LAST_GUN_FIRE && !firing; ++control)
            firing = pressed(control);
        if (firing)
        {
            if (m_Members.empty())
                collectMembers();
            if (!m_pPicture)
                rebuildTacticalPicture();
            float heading[3];
            owner->getHeadingVectorHorizontal(heading);
            const float line[3] = {heading[0] * static_cast<float>(kFireLineLength), 0,
                                   heading[2] * static_cast<float>(kFireLineLength)};
            const AI::STargetEntry enemy = m_pPicture ? m_pPicture->findEnemyAlongDirection(line) : AI::STargetEntry{};
            if (enemy.target.getId() != AI::kNoObject)
                for (int n = 0; n < 2 && !m_Members.empty(); ++n)
                {
                    sendToPlaneId(m_Members.front(), FLIGHT_ORDER_ATTACK, static_cast<int32_t>(enemy.target.getId()), 1);
                    m_Members.erase(m_Members.begin());
                }
        }
    }
}

void CFokkerDr1Monitor::handleWingmanOrder(const SObjectMessage& message)
{
    CPlane* owner = getOwnerPlane();
    AI::CPlaneAI* ai = AI::findPlaneAI(owner);
    if (!owner || !ai)
        return;
    CPlane* leader = nullptr;
    if (const IObjectGroup* group = findObjectGroup(owner))
        leader = AI::CObjectRef(getOwner(), static_cast<uint32_t>(group->getGroupLeader())).getPlane();
    const bool isLeader = leader == owner;
    const AI::SPlaneAIProfile* profile = ai->getProfile();
    const float limit = profile ? profile->wingmanCoordinationDistance : 0;
    double formation[3];
    ai->getFormationPoint(formation);
    const bool inPlace = leader && distance3(owner->getPosition(), formation) < limit && !AI::isObjectDisabled(leader);
    const uint32_t kind = message.m_uKind;
    const int32_t a = message.m_iParam1;
    if (inPlace || isLeader)
        switch (kind)
        {
        case FLIGHT_ORDER_ATTACK:
        {
            bool closeIn = message.m_iParam2 != 0;
            const AI::CObjectRef target(getOwner(), static_cast<uint32_t>(a));
            if (CPhysicsBody* body = (target.getPlane() || target.getAerostat()) ? target.getPhysicsBody() : nullptr)
            {
                const double* from = owner->getPosition();
                const double* to = body->getPosition();
                const double d = distance3(from, to);
                if (d > 500 && std::fabs(std::asin(std::clamp((to[1] - from[1]) / d, -1.0, 1.0))) <
                                   7.5 * 3.14159265358979 / 180)
                    closeIn = true;
            }
            assignTarget(owner, leader, a, closeIn, true);
            break;
        }
        case FLIGHT_ORDER_COVER:
            if (a != -1)
            {
                m_CurrentTarget = AI::CObjectRef(getOwner(), static_cast<uint32_t>(a));
                m_fEngagementTime = 0;
                sendToPilot(owner, FLIGHT_TASK_COVER_TARGET, a, 0);
            }
            m_bDistributed = 0;
            break;
        case FLIGHT_ORDER_FOLLOW_SPOTTER:
            if (m_iSpotter > 0)
            {
                cancelAttack();
                setNavigationTarget(objectCommand(MSPM_CMD_COVER, m_iSpotter));
            }
            break;
        case FLIGHT_ORDER_SPOTTER_TARGET:
        {
            assignTarget(owner, leader, a, false, isLeader);
            setNavigationTarget(objectCommand(MSPM_CMD_ATTACK, a));
            break;
        }
        case FLIGHT_ORDER_JOIN_FORMATION:
            sendToPilot(owner, FLIGHT_TASK_CHECK_FORMATION, a, 1);
            break;
        default:
            break;
        }
    switch (kind)
    {
    case FLIGHT_ORDER_BACK_TO_MISSION:
        m_iOrderState = 0;
        cancelAttack();
        sendToPilot(owner, FLIGHT_TASK_DROP_ORDERS, 0, 0);
        break;
    case FLIGHT_ORDER_FOLLOW_ME:
    case FLIGHT_ORDER_COVER_LEADER:
    case FLIGHT_ORDER_HOLD_POSITION:
    {
        m_iOrderState = static_cast<int32_t>(kind);
        cancelAttack();
        const uint32_t task = kind == FLIGHT_ORDER_FOLLOW_ME     ? FLIGHT_TASK_FOLLOW_ME
                              : kind == FLIGHT_ORDER_COVER_LEADER ? FLIGHT_TASK_COVER_LEADER
                                                                  : FLIGHT_TASK_HOLD_POSITION;
        sendToPilot(owner, task, 0, 0);
        break;
    }
    case FLIGHT_ORDER_PATROL:
    {
        if (!m_pPicture)
            rebuildTacticalPicture();
        const CPlane* around = leader ? leader : owner;
        const double* at = around->getPosition();
        const float centre[3] = {static_cast<float>(at[0]), static_cast<float>(at[1]), static_cast<float>(at[2])};
        if (m_pPicture)
            m_pPicture->setAreaTask(centre, kPatrolRadius, a != 0 ? 1 : 0, a != 1 ? 1 : 0);
        m_iOrderState = static_cast<int32_t>(kind);
        m_iOrderPriority = message.m_iParam2;
        cancelAttack();
        sendToPilot(owner, FLIGHT_TASK_PATROL, 0, 0);
        break;
    }
    case FLIGHT_ORDER_RETURN_TO_BASE:
        if (!isFlownByPerson())
        {
            const IObjectGroup* group = findObjectGroup(owner);
            if (group && group->getGroupSlot(owner->getGID()) >= 0)
                leaveGroup();
            m_iOrderState = static_cast<int32_t>(kind);
            cancelAttack();
            sendToPilot(owner, FLIGHT_TASK_RETURN_TO_BASE, 0, message.m_iParam2);
        }
        m_iSpotter = -1;
        break;
    case FLIGHT_ORDER_ATTACK_POI:
        cancelAttack();
        sendToPilot(owner, FLIGHT_TASK_ATTACK_POI, a, message.m_iParam2);
        break;
    default:
        break;
    }
}

void CFokkerDr1Monitor::keepOrderState(float dt)
{
    CPlane* owner = getOwnerPlane();
    if (!owner)
        return;
    if (m_iOrderState == static_cast<int32_t>(FLIGHT_ORDER_HOLD_POSITION) ||
        m_iOrderState == static_cast<int32_t>(FLIGHT_ORDER_PATROL))
    {
        CPlane* leader = getFlightLeader(owner);
        if (leader != owner && distance3(owner->getPosition(), leader->getPosition()) > kDriftLimit)
        {
            m_iOrderState = static_cast<int32_t>(FLIGHT_ORDER_COVER_LEADER);
            cancelAttack();
            sendToPilot(owner, FLIGHT_TASK_COVER_LEADER, 0, 0);
        }
    }
    else if (m_iOrderState == static_cast<int32_t>(FLIGHT_ORDER_RETURN_TO_BASE))
    {
        CBot* pilot = getOwnerPilot();
        auto* controller = pilot ? dynamic_cast<CPlaneController*>(pilot->getActiveController()) : nullptr;
        CAirfieldDialogue* dialogue = controller ? controller->getAirfieldDialogue() : nullptr;
        if (dialogue && (dialogue->m_uFlags & DIALOGUE_LANDING_ORDERED) == 0)
            owner->sendMessage(pilot, makeFlightMessage(FLIGHT_EVENT_START_LANDING, 0, 0));
        // Going home, the aircraft drops a target that no longer threatens it.
        const AI::SPlaneAIProfile* profile = ownProfile();
        if (m_CurrentTarget.getId() != AI::kNoObject && profile)
        {
            const AI::SThreatChain* threats = queryThreats(profile, -1);
            if (!threats || threats->strongest.target.getId() == AI::kNoObject ||
                threats->strongest.score <= profile->threatTreshold)
                cancelAttack();
        }
        watchThreats(getChannel(0), dt);
    }
}

int32_t CFokkerDr1Monitor::findFiredHandGun(std::vector<int32_t>& stored, const std::vector<int32_t>& current)
{
    if (current.size() < stored.size())
        stored.clear();
    for (size_t i = stored.size(); i < current.size(); ++i)
        stored.push_back(current[i]);
    // A reloaded gun (re-armed on the field) is counted from its new rounds,
    // so its next shot is seen at once.
    for (size_t i = 0; i < current.size(); ++i)
        stored[i] = std::max(stored[i], current[i]);
    for (size_t i = 0; i < current.size(); ++i)
        if (current[i] < stored[i])
        {
            --stored[i];
            return static_cast<int32_t>(i);
        }
    return -1;
}

bool CFokkerDr1Monitor::isHandGunFlareDelegated(bool gunInClosedCockpit, float canopyOpen, bool alwaysDelegated)
{
    return gunInClosedCockpit && (canopyOpen < kOpenCanopy || alwaysDelegated);
}

void CFokkerDr1Monitor::watchPilotHandGuns()
{
    CPlane* owner = getOwnerPlane();
    // Every tick: the pilot tells his figure without a cast.
    const CBot* crew = getOwnerPilot();
    const CBotCharacter* pilot = crew ? crew->getCharacter() : nullptr;
    if (!owner || !pilot || m_iPendingFlare != -1 || (owner->isFlareDisabled() && !pilot->isPlayerControlled()))
        return;
    std::vector<int32_t> rounds(static_cast<size_t>(std::max(pilot->getHandGunCount(), 0)));
    for (size_t i = 0; i < rounds.size(); ++i)
        rounds[i] = pilot->getHandGunRounds(static_cast<int16_t>(i));
    // A round gone from a gun the crew fires from inside a closed cockpit
    // (or always through the aircraft) leaves as the aircraft's flare.
    const int32_t fired = findFiredHandGun(m_HandGunRounds, rounds);
    if (fired != -1 &&
        isHandGunFlareDelegated(pilot->isGunInClosedCockpit(), owner->getCanopyOpen(), pilot->isGunAlwaysDelegated()))
        fireOrderFlare(fired, 0);
}
} // namespace SimulationSystem
