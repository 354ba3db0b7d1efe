// The airfield object: configuration, binding to its mission airfield,
// the update step, mission commands, the balance lock, land-command
// targets, the replicated state and the description.
#include "world/Airfield.h"
#include "world/MissionCommand.h"
#include "world/WorldHost.h"

#include "objects/BodyReplication.h"
#include "objects/MissionLookup.h"
#include "objects/SimulationHost.h"
#include "objects/TypeCodes.h"

#include "platform/common/CfgReader.h"
#include "platform/core/LimitedInt.h"
#include "platform/mission/Mission.h"
#include "platform/net/NetPacket.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

namespace SimulationSystem
{
namespace
{
constexpr uint8_t kMessagePacketType = 4;
} // namespace

CAirfield::CAirfield(int32_t gid, uint32_t networkType, ISimulationHost* owner)
    : CStaticBlock(gid, networkType, owner, GOT_AIRFIELD)
{
}

CAirfield::~CAirfield() = default;

// Variables that are absent keep the defaults of the member declarations, and unknown names are
// ignored. A null config skips the loop and still succeeds once the base class has.
bool CAirfield::init(CFGREADER* config, const SObjectAttr& attributes)
{
    if (!CStaticBlock::init(config, attributes))
        return false;
    m_fLandRadius = 1000;
    for (int i = 0; config && i < config->GetAllVars(); ++i)
    {
        const CFGVARIABLE* var = config->GetVar(i);
        // The code below reads apVal[0] without asking, so a variable with no values must be
        // skipped here.
        if (!var || var->AllVals < 1)
            continue;
        const char* name = var->Name;
        const float f = var->apVal[0]->F;
        if (strcasecmp(name, "debug") == 0)
            m_bDebug = var->apVal[0]->I != 0;
        else if (strcasecmp(name, "SpawnObjectsType") == 0)
            m_iSpawnKind = var->apVal[0]->I;
        else if (strcasecmp(name, "SpawnObjectsRadius") == 0)
            m_fDefaultObjectRadius = f;
        else if (strcasecmp(name, "radius") == 0)
            m_fLandRadius = f;
        else if (strcasecmp(name, "takeoffdx") == 0)
            m_fTakeoffDx = f;
        else if (strcasecmp(name, "takeoffdz") == 0)
            m_fTakeoffDz = f;
        else if (strcasecmp(name, "takeoffdoy") == 0)
            m_fTakeoffDoy = f;
        else if (strcasecmp(name, "vppL1") == 0)
            m_fL1 = f;
        else if (strcasecmp(name, "vppL2") == 0)
            m_fL2 = f;
        else if (strcasecmp(name, "vppW1") == 0)
            m_fW1 = f;
        else if (strcasecmp(name, "vppW2") == 0)
            m_fW2 = f;
        else if (strcasecmp(name, "vppH1") == 0)
            m_fH1 = f;
        else if (strcasecmp(name, "vppH2") == 0)
            m_fH2 = f;
        else if (strcasecmp(name, "AcceptingObjectTypes") == 0)
            for (int k = 0; k < var->AllVals; ++k)
            {
                const int32_t code = getGameObjectTypeByName(var->apVal[k]->Text);
                // Inserting at the lower bound keeps the list sorted and free of duplicates, which
                // the binary search in acceptsObjectType depends on. Codes 7, 3, 7 end up as 3, 7.
                auto at = std::lower_bound(m_vAccepted.begin(), m_vAccepted.end(), code);
                if (at == m_vAccepted.end() || *at != code)
                    m_vAccepted.insert(at, code);
            }
    }
    // Counts as a change of the description but, unlike changed(), does not mark the state as
    // changed.
    ++m_iChangeCounter;
    return true;
}

bool CAirfield::uninit()
{
    m_vSpawnPoints.clear();
    return CStaticBlock::uninit();
}

void CAirfield::registerPackets()
{
    CStaticBlock::registerPackets();
    registerPacketSlot(BODY_SLOT_MESSAGE, static_cast<CPhysicsBody*>(this), &CPhysicsBody::receiveMessagePacket,
                       kMessagePacketType, false);
}

MissionManagerSpace::MAirfield* CAirfield::missionAirfield() const
{
    // Looked up on each call rather than kept, so it follows m_iMissionId. The result can be null,
    // and callers must check it.
    return missionObjectOf<MissionManagerSpace::MAirfield>(getOwner(), m_iMissionId);
}

int32_t CAirfield::coalition() const
{
    // Derived from the current country each time, so a country command needs no second field to be
    // kept in step.
    return missionCoalitionOf(getOwner(), getAttr().m_CountryID);
}

// For changes that show in the airfield's description: the counter goes out both in the static
// state and as info.state. Changes of the services alone call markStateChanged directly and leave
// the counter as it is.
void CAirfield::changed()
{
    ++m_iChangeCounter;
    markStateChanged();
}

void CAirfield::loadFromMission(int32_t missionId)
{
    setStaticTarget(missionId);
    // Must be set before the lookup, since missionAirfield() searches by this id. If nothing is
    // found the id stays set, while the runway and services keep their earlier values.
    m_iMissionId = missionId;
    MissionManagerSpace::MAirfield* airfield = missionAirfield();
    if (!airfield)
        return;
    if (airfield->checkVPP())
    {
        m_vRunway = airfield->getVPP();
        // The chart holds its second ground coordinate in y, while y is height in the world. Copy
        // y to z before clearing it, or the coordinate is lost: x 120, y 40 becomes x 120, y 0, z
        // 40.
        for (MissionManagerSpace::MAirfield::VPPPoint& point : m_vRunway)
        {
            point.z = point.y;
            point.y = 0;
        }
    }
    m_bReturnPlanes = airfield->getReturnPlanes();
    m_bHydrodrome = airfield->getHydrodrome();
    m_bRepair = airfield->getRepairFriendlies();
    m_bHeal = airfield->getRehealFriendlies();
    m_bRearm = airfield->getRearmFriendlies();
    m_bRefuel = airfield->getRefuelFriendlies();
    m_fRepairTime = airfield->getRepairTime();
    m_fHealTime = airfield->getRehealTime();
    m_fRearmTime = airfield->getRearmTime();
    m_fRefuelTime = airfield->getRefuelTime();
    m_iMaintenanceRadius = airfield->getMaintenanceRadius();
    markStateChanged();
}

// Keeps the low byte of each number, the width the spawn record has for them; 300 would be stored
// as 44.
void CAirfield::setCallSign(uint16_t sign, uint16_t number)
{
    m_uCallSign = sign & 0xFF;
    m_uCallNum = number & 0xFF;
}

void CAirfield::setBalanceLock(bool locked)
{
    // Setting the same value again must not move the change counter.
    if (locked == m_bBalanceLock)
        return;
    m_bBalanceLock = locked;
    changed();
}

bool CAirfield::acceptsObjectType(int32_t type) const
{
    // The empty test has to stand first, because front() and back() are undefined on an empty
    // vector. A field with no accepted types therefore refuses everything. With 3 and 7 accepted,
    // 9 fails this range test and 5 fails the search below.
    if (m_vAccepted.empty() || type < m_vAccepted.front() || type > m_vAccepted.back())
        return false;
    return std::binary_search(m_vAccepted.begin(), m_vAccepted.end(), type);
}

int32_t CAirfield::collectLandingIds(int32_t*, int32_t) const
{
    // The scenario processor keeps no land commands yet: nothing is collected.
    return 0;
}

void CAirfield::update(float dt)
{
    CStaticBlock::update(dt);
    // Advanced before the renewal and release steps, so they run at this step's time. The
    // reservedUntil of a spawn point is measured on this same clock.
    m_dClock += dt;
    planeRenewal();
    releaseSpawnPoints();
    drawDebug();
}

void CAirfield::onMissionCommand(int32_t sourceKey, const SScenarioMessage* message)
{
    if (!message)
        return;
    const int32_t kind = message->m_iMspmKind;
    // A disabled airfield drops every command except the one that enables it; a dropped command
    // reaches neither the base class nor propagateCommand.
    if (!isEnabled() && kind != MSPM_CMD_ENABLE)
        return;
    const auto* command = static_cast<const SMissionCommand*>(message);
    switch (kind)
    {
    case MSPM_CMD_ENABLE:
        setEnabled(true);
        changed();
        break;
    case MSPM_CMD_DISABLE:
        setEnabled(false);
        changed();
        break;
    case MSPM_CMD_BEHAVIOUR_COUNTRY:
        getAttr().m_CountryID = static_cast<int16_t>(command->m_iArgument);
        changed();
        break;
    case MSPM_CMD_BEHAVIOUR_PARAMETER:
        m_iActiveSet = core::limitedInt<int32_t>(command->m_fParameter);
        // Planes and their states are matched by index, and both sizes are checked because
        // readStaticState takes the number of states from the packet. Entries of the newly active
        // set get their full number back and a cleared renewal start, but keep their next call
        // number. An entry of 4 planes with 1 left returns to 4; other sets are not touched.
        for (size_t i = 0; i < m_vPlanes.size() && i < m_vPlaneStates.size(); ++i)
            if (m_vPlanes[i].SetIndex == m_iActiveSet)
                m_vPlaneStates[i] = {m_vPlanes[i].Number, 0.0, m_vPlaneStates[i].nextCallNum};
        changed();
        break;
    // The four service switches are part of the replicated state but not of SAirfieldInfo, so they
    // mark the state without moving the counter.
    case MSPM_CMD_BEHAVIOUR_REPAIR_FRIENDLIES:
        m_bRepair = command->m_iArgument != 0;
        markStateChanged();
        break;
    case MSPM_CMD_BEHAVIOUR_REHEAL_FRIENDLIES:
        m_bHeal = command->m_iArgument != 0;
        markStateChanged();
        break;
    case MSPM_CMD_BEHAVIOUR_REARM_FRIENDLIES:
        m_bRearm = command->m_iArgument != 0;
        markStateChanged();
        break;
    case MSPM_CMD_BEHAVIOUR_REFUEL_FRIENDLIES:
        m_bRefuel = command->m_iArgument != 0;
        markStateChanged();
        break;
    default:
        break;
    }
    // Runs after the switch for all accepted commands, also those with no case above. A disable
    // command still gets here, as the enabled test was made before the switch.
    CStaticBlock::onMissionCommand(sourceKey, message);
    propagateCommand(message);
}

// The order and width of these fields are the packet's format, and readStaticState must take them
// in exactly the same way. Call sign and number are held in 16 bits but sent in 32, and the
// hydrodrome flag also takes 32 while the other flags take one byte.
void CAirfield::writeStaticState(CNetPacket* packet)
{
    CStaticBlock::writeStaticState(packet);
    packet->add(static_cast<uint16_t>(getAttr().m_CountryID));
    packet->add(m_iActiveSet);
    packet->add(m_iChangeCounter);
    packet->add(static_cast<uint32_t>(m_uCallSign));
    packet->add(static_cast<uint32_t>(m_uCallNum));
    for (bool on : {m_bReturnPlanes, m_bRepair, m_bHeal, m_bRearm, m_bRefuel})
        packet->add(static_cast<uint8_t>(on ? 1 : 0));
    for (float t : {m_fRepairTime, m_fHealTime, m_fRearmTime, m_fRefuelTime})
        packet->add(t);
    packet->add(m_iMaintenanceRadius);
    packet->add(static_cast<uint32_t>(m_bHydrodrome ? 1 : 0));
    packet->add(static_cast<uint8_t>(m_bBalanceLock ? 1 : 0));
    packet->add(m_iMissionId);
    // The count goes ahead of the list so the reader can check it against the bytes left. Of each
    // plane state just the available number is sent; renewal start and call number stay local.
    packet->add(static_cast<int32_t>(m_vPlaneStates.size()));
    for (const SPlaneState& state : m_vPlaneStates)
        packet->add(state.available);
}

void CAirfield::readStaticState(CNetPacket* packet)
{
    if (!holdsStaticState(packet))
        return;
    CStaticBlock::readStaticState(packet);
    // Everything is read into locals first, so a packet that ends early changes none of the fields
    // below. The base class has already read its own part by then.
    uint16_t country = 0;
    int32_t activeSet = 0, counter = 0, radius = 0, missionId = 0, count = 0;
    uint32_t sign = 0, number = 0, hydrodrome = 0;
    uint8_t switches[5] = {};
    float times[4] = {};
    uint8_t lock = 0;
    bool ok = packet->take(country) && packet->take(activeSet) && packet->take(counter) && packet->take(sign) &&
              packet->take(number);
    // Once a take fails, ok stays false and the short circuit stops further reads.
    for (uint8_t& s : switches)
        ok = ok && packet->take(s);
    for (float& t : times)
        ok = ok && packet->take(t);
    ok = ok && packet->take(radius) && packet->take(hydrodrome) && packet->take(lock) && packet->take(missionId) &&
         packet->take(count);
    // Bounds the count before it sizes a vector: with 20 bytes left, at most 5 entries of 4 bytes
    // are possible. This also means that the final loop has enough bytes for each entry.
    if (!ok || count < 0 || static_cast<size_t>(count) > packet->remaining() / sizeof(int32_t))
        return;
    getAttr().m_CountryID = static_cast<int16_t>(country);
    m_iActiveSet = activeSet;
    m_iChangeCounter = counter;
    m_uCallSign = static_cast<uint16_t>(sign);
    m_uCallNum = static_cast<uint16_t>(number);
    m_bReturnPlanes = switches[0] != 0;
    m_bRepair = switches[1] != 0;
    m_bHeal = switches[2] != 0;
    m_bRearm = switches[3] != 0;
    m_bRefuel = switches[4] != 0;
    m_fRepairTime = times[0];
    m_fHealTime = times[1];
    m_fRearmTime = times[2];
    m_fRefuelTime = times[3];
    m_iMaintenanceRadius = radius;
    m_bHydrodrome = hydrodrome != 0;
    m_bBalanceLock = lock != 0;
    m_iMissionId = missionId;
    loadPlanes(missionId);
    // Assigned after loadPlanes, so the packet's numbers are the ones that remain. Renewal start
    // and next call number begin again at zero.
    m_vPlaneStates.assign(static_cast<size_t>(count), SPlaneState{});
    for (SPlaneState& state : m_vPlaneStates)
        packet->take(state.available);
}

SAirfieldInfo& CAirfield::fillAirfieldInfo(SAirfieldInfo& info) const
{
    // Clears a reused record first, otherwise planes from an earlier call would stay in the list.
    // Without a mission airfield the name remains empty.
    info = SAirfieldInfo{};
    info.id = getGID();
    info.coalition = coalition();
    info.country = getAttr().m_CountryID;
    info.activeSet = m_iActiveSet;
    info.state = m_iChangeCounter;
    info.hydrodrome = m_bHydrodrome ? 1 : 0;
    info.balanceLock = m_bBalanceLock ? 1 : 0;
    info.spawnKind = m_iSpawnKind;
    if (const MissionManagerSpace::MAirfield* airfield = missionAirfield())
        copyField(info.name, sizeof info.name, airfield->getName().c_str());
    // Elements 12 to 14 of the matrix hold the translation, which is the airfield's position.
    const double* p = getStaticTransform().matrix + 12;
    info.x = p[0];
    info.y = p[1];
    info.z = p[2];
    for (size_t i = 0; i < m_vPlanes.size(); ++i)
    {
        const MissionManagerSpace::PlaneDesc& plane = m_vPlanes[i];
        // Entries of other sets are left out, so an index into info.planes counts within the
        // active set and is not an index into m_vPlanes.
        if (plane.SetIndex != m_iActiveSet)
            continue;
        SAirfieldPlaneInfo entry;
        copyField(entry.cfg, sizeof entry.cfg, plane.Script.c_str());
        copyField(entry.skin, sizeof entry.skin, plane.Skin.c_str());
        copyField(entry.missionName, sizeof entry.missionName, plane.Name.c_str());
        entry.WMMask = plane.WMMask;
        entry.fuel = plane.Fuel;
        // Reports the current stock where a state exists and the configured number otherwise: 8
        // planes with 3 left give 3. A negative value passes through and means unlimited.
        entry.number = i < m_vPlaneStates.size() ? m_vPlaneStates[i].available : plane.Number;
        entry.payloadId = static_cast<int16_t>(plane.PayloadId);
        copyField(entry.AvM, sizeof entry.AvM, plane.AvMods.c_str());
        copyField(entry.AvP, sizeof entry.AvP, plane.AvPayloads.c_str());
        copyField(entry.AvS, sizeof entry.AvS, plane.AvSkins.c_str());
        copyField(entry.tcode, sizeof entry.tcode, plane.TCode.c_str());
        copyField(entry.tcodecolors, sizeof entry.tcodecolors, plane.TCodeColor.c_str());
        info.planes.push_back(entry);
    }
    return info;
}
} // namespace SimulationSystem
