// The controlled body: construction, configuration, the per-tick update,
// canopy and window, command bytes, entrances, protection, the borrowed
// position, crew member and crew sites, controls and telemetry, and the
// script functions.
#include "objects/Controlled.h"

#include "objects/ArmorBox.h"
#include "objects/Bot.h"
#include "objects/BodyScript.h"
#include "objects/ExpDataContext.h"
#include "objects/MathHelpers.h"
#include "objects/SimulationHost.h"

#include "platform/common/CfgParse.h"
#include "platform/common/CfgReader.h"
#include "platform/core/LimitedInt.h"
#include "platform/input/Telemetry.h"
#include "platform/net/NetPacket.h"

#include "script/Value.h"
#include "platform/math/Transform.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace SimulationSystem
{
namespace
{
// The cockpit focus angle is converted with 3.14 / 180: configurations were
// tuned against it.
constexpr float kFocusDegToRad = 0.017444445f;
// Packet slot that registerPackets binds to receiveSavedState.
constexpr int32_t kSavedStateSlot = 7;

// Pairs a control's configuration name with the id that getControlValue is asked for.
struct SControlName
{
    const char* name;
    int32_t id;
};
// Controls a configuration may block while the crew member is outside.
constexpr SControlName kControlNames[] = {
    {"VC_GAS", 331},
    {"VC_TURN", 332},
};

using Math::length3;

// 0..1; NaN gives 0.
float clampUnit(float x)
{
    // The test is written as x >= 0 because a comparison with NaN is false, which sends NaN to the
    // 0 branch.
    return x >= 0.0f ? std::min(x, 1.0f) : 0.0f;
}

// A world direction rotated into the body's frame. The world transform is
// rigid: its rotation's transpose takes world directions into the body.
void toBodyFrame(const CPhysicsBody& body, const float* direction, float out[3])
{
    float world[16], inverse[16];
    toMatrix4f(world, body.getWorldTransform());
    invertRigidTransform4f(inverse, world);
    // Only the three rotation rows of the inverse are used. Its translation in elements 12 to 14
    // is left out, because a direction has no position.
    for (int c = 0; c < 3; ++c)
        out[c] = direction[0] * inverse[c] + direction[1] * inverse[4 + c] + direction[2] * inverse[8 + c];
}

const CControlled::SEntrance& defaultEntrance()
{
    // Built once and shared. The zeroed selector direction makes chooseEntrance treat it as a
    // fallback, and the identity transform puts it at the body's origin.
    static const CControlled::SEntrance entrance = [] {
        CControlled::SEntrance e{};
        Math::setIdentity4(e.m_Transform);
        return e;
    }();
    return entrance;
}

// ---- script functions --------------------------------------------------

bool fHasObserver(CControlled* c, ScriptValue* a, int32_t n, ScriptValue* r, CExpVMContext*)
{
    CPhysicsBody* body = nullptr;
    if (n != 1 || !a || !bodyPointerArg(a[0], body))
        return false;
    // A null body is accepted by hasHumanCrew and means the search starts at the root body.
    context_result::fromBool(c->hasHumanCrew(body), *r);
    return true;
}
bool fGetBot(CControlled* c, ScriptValue*, int32_t n, ScriptValue* r, CExpVMContext*)
{
    if (n != 0)
        return false;
    context_result::fromObject(c->getCrewMember(), *r);
    return true;
}
bool fCtrlAxis(CControlled* c, ScriptValue* a, int32_t n, ScriptValue* r, CExpVMContext*)
{
    if (n != 1 || !a)
        return false;
    *r = floatValue(c->ctrlAxis(scriptValueToInt(a[0])));
    return true;
}
} // namespace

CControlled::CControlled(int32_t gid, uint32_t networkType, ISimulationHost* owner, int32_t typeCode)
    : CPhysicsBody(gid, networkType, owner, typeCode)
{
    registerScriptFunctions();
}

CControlled::~CControlled()
{
    // Deleted without uninit: no controlled body keeps a pointer to this one.
    if (m_pControlledParent)
    {
        // Takes this body out of its parent's list, so that the parent's own destructor does not
        // later follow a dangling pointer.
        auto& siblings = m_pControlledParent->m_ControlledChildren;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    // A child that has since moved to another parent keeps its new link.
    for (CControlled* child : m_ControlledChildren)
        if (child->m_pControlledParent == this)
            child->m_pControlledParent = nullptr;
}

void CControlled::registerScriptFunctions()
{
    // Functions that work on raw script values go through a delegate to a free function; those
    // with plain typed arguments are bound directly to the member.
    registerFunction("HasObserver", new CFuncCallDelegate<CControlled>(this, &fHasObserver));
    registerFunction("GetBot", new CFuncCallDelegate<CControlled>(this, &fGetBot));
    registerFunction("ctrlDown", new CDirectFunc<CControlled, bool, int32_t>(this, &CControlled::ctrlDown));
    registerFunction("ctrlPressed", new CDirectFunc<CControlled, bool, int32_t>(this, &CControlled::ctrlPressed));
    registerFunction("ctrlAxis", new CFuncCallDelegate<CControlled>(this, &fCtrlAxis));
}

bool CControlled::init(CFGREADER* reader, const SObjectAttr& attributes)
{
    addImageAttributes(IA_CONTROLLED);
    if (reader)
    {
        // Canopy and window get their starting positions before the base class's init runs, and
        // keep them even if that init fails.
        m_fCanopy = reader->GetVarBoolean("CanopyOpenByDefault", true) ? 1.0f : 0.0f;
        m_bWindowOpenByDefault = reader->GetVarBoolean("WindowOpenByDefault", false) ? 1 : 0;
        m_fWindow = m_bWindowOpenByDefault ? 1.0f : 0.0f;
    }
    if (!CPhysicsBody::init(reader, attributes))
        return false;
    if (reader)
        readConfig(reader);
    // A replica does not build the crew site table from its own children here.
    if (!isNetReplica())
        resetCrewSites();
    CDecalsContainer::init(reader, this);
    return true;
}

// Runs from init once the base class has succeeded. Missing variables take the defaults given
// here, while missing blocks leave their members as they were.
void CControlled::readConfig(CFGREADER* reader)
{
    m_fCockpitSafetyRate = reader->GetVarFloat("CockpitSafetyRate", 1.0f);
    m_iCopyPosSite = reader->GetVarInt("CopyPosAttachID", -1);
    m_iDropsArg = reader->GetVarInt("DropsArg", 0);
    m_bRiverDrops = reader->GetVarBoolean("RiverDrops", true) ? 1 : 0;
    m_iHumidityArg = reader->GetVarInt("HumidityArg", 0);
    m_bTransparentCockpit = reader->GetVarBoolean("TransparentCockpit", true) ? 1 : 0;
    if (m_bTransparentCockpit)
        addImageAttributes(IA_COCKPITREFLECTIONS);
    // A missing block leaves the pointer as it is. When it is null, getProtection uses 0 for the
    // open canopy, and SphereHitProtection for the closed one.
    if (const CFGREADER* block = reader->GetBlock("SphereProtectionBoxOpen"))
        m_pOpenProtection = std::make_unique<CArmorBox>(block);
    if (const CFGREADER* block = reader->GetBlock("SphereProtectionBoxClose"))
        m_pClosedProtection = std::make_unique<CArmorBox>(block);
    m_fHitProtection = reader->GetVarFloat("SphereHitProtection", 0.0f);
    bool ejectInOrder = true;
    // The member is written only when the read reports success; otherwise it keeps its earlier
    // value.
    if (reader->GetVarBoolean(ejectInOrder, "EjectOnlyAfterPreviousGunner", true))
        m_bEjectInOrder = ejectInOrder ? 1 : 0;

    readEntrances(reader);

    if (const CFGVARIABLE* focus = reader->GetVar("CockpitFocus", 4))
    {
        for (int i = 0; i < 3; ++i)
            m_CockpitFocus[i] = focus->apVal[i]->F;
        normalize3f(m_CockpitFocus);
        // The first three values become a unit vector, the fourth an angle in radians: 90 is
        // stored as 1.57. A fifth value is optional.
        m_CockpitFocus[3] = focus->apVal[3]->F * kFocusDegToRad;
        if (focus->AllVals >= 5)
            m_fCockpitFocusExtra = focus->apVal[4]->F;
    }

    const struct
    {
        // Each box holds its three minima in elements 0 to 2 and its maxima in 3 to 5. A "y" range
        // of -0.2 and 0.3 goes to elements 1 and 4. An axis that is not given keeps its current
        // limits.
        const char* name;
        float* box;
    } limits[] = {{"cockpit_limits", m_HeadBoxClosed}, {"open_cockpit_limits", m_HeadBoxOpen}};
    for (const auto& limit : limits)
    {
        const CFGREADER* block = reader->GetBlock(limit.name);
        if (!block)
            continue;
        const char* axes[3] = {"x", "y", "z"};
        for (int axis = 0; axis < 3; ++axis)
            if (const CFGVARIABLE* range = block->GetVar(axes[axis], 2))
            {
                limit.box[axis] = range->apVal[0]->F;
                limit.box[axis + 3] = range->apVal[1]->F;
            }
    }

    m_bCrewSite = reader->GetVarBoolean("mp_site", false) ? 1 : 0;
    m_fCameraRestrict = reader->GetVarFloat("CameraRestrict", 1.0f);
    m_bToggleUserAI = reader->GetVarBoolean("ToggleUserAI", false) ? 1 : 0;
    m_bSetCockpitArgs = reader->GetVarBoolean("SetCockpitArgs", false) ? 1 : 0;

    readCockpitArgs(reader);
    // Worked out after readCockpitArgs has filled the list: one argument with a source of 0 or
    // more is enough to set the flag.
    m_bHasSiteArgs = 0;
    for (const TCockpitArg& arg : m_CockpitArgs.values())
        if (arg.m_iSource >= 0)
            m_bHasSiteArgs = 1;

    readLightArg(reader, "CockpitLightArg", m_iCockpitLightArg, m_fCockpitLightClosed, m_fCockpitLightHalf,
                 m_fCockpitLightOpen);
    readLightArg(reader, "WindowLightArg", m_iWindowLightArg, m_fWindowLightClosed, m_fWindowLightHalf, m_fWindowLightOpen);
    m_iOpenCockpitArg = reader->GetVarInt("OpenCockpitArg", 0);
    m_iOpenWindowArg = reader->GetVarInt("OpenWindowArg", 0);
    m_iFireArg = reader->GetVarInt("FireArg", 0);

    COxygenProvider::init(this, reader);

    // Both entries are cleared first because 0 means "no argument" to getDetailArgs; values after
    // the second are ignored.
    m_DetailArgs[0] = m_DetailArgs[1] = 0;
    if (const CFGVARIABLE* detail = reader->GetVar("DLODArgs"))
        for (int i = 0; i < 2 && i < detail->AllVals; ++i)
            m_DetailArgs[i] = detail->apVal[i]->I;

    if (const CFGVARIABLE* blocked = reader->GetVar("BlockControlsBotOutside"))
        for (int i = 0; i < blocked->AllVals; ++i)
        {
            const char* name = blocked->apVal[i]->Text;
            if (!name || !*name)
                continue;
            for (const SControlName& control : kControlNames)
            {
                if (!cfg::equalsNoCase(name, control.name))
                    continue;
                // The list is kept sorted and free of duplicates, because getControlValue searches
                // it with a binary search. If VC_TURN comes first and VC_GAS second, 331 is
                // inserted before 332.
                int32_t* end = m_BlockedControls.end();
                int32_t* at = std::lower_bound(m_BlockedControls.begin(), end, control.id);
                if (at == end || *at != control.id)
                    m_BlockedControls.insert(static_cast<int>(at - m_BlockedControls.begin()), control.id);
            }
        }
}

// Reads an argument id followed by its closed, half and open values. With three values in all,
// half takes the closed value: 7, 0.1, 0.9 gives id 7, closed 0.1, half 0.1 and open 0.9. With
// four, each has its own. Without the variable the outputs stay unchanged.
void CControlled::readLightArg(CFGREADER* reader, const char* key, int32_t& id, float& closed, float& half, float& open)
{
    const CFGVARIABLE* var = reader->GetVar(key, 3);
    if (!var)
        return;
    id = var->apVal[0]->I;
    closed = var->apVal[1]->F;
    if (var->AllVals == 3)
    {
        half = var->apVal[1]->F;
        open = var->apVal[2]->F;
    }
    else
    {
        half = var->apVal[2]->F;
        open = var->apVal[3]->F;
    }
}

// Rebuilds the entrance list from the "entrance" blocks in file order. That order matters:
// getEntrance takes an index into it, and chooseEntrance prefers the earlier entry on a tie.
void CControlled::readEntrances(CFGREADER* reader)
{
    m_Entrances.clear();
    for (int b = 0; b < reader->GetAllBlocks(); ++b)
    {
        const CFGREADER* block = reader->GetBlock(b);
        if (!block || !cfg::equalsNoCase(block->GetName(), "entrance"))
            continue;
        SEntrance entrance{};
        entrance.m_bGroundAligned = block->GetVarBoolean("GroundAligned", false) ? 1 : 0;
        entrance.m_bFallOutPlace = block->GetVarBoolean("FallOutPlace", false) ? 1 : 0;
        float position[3] = {0, 0, 0};
        block->GetVarFloatVector(position, 3, "EntrancePos");
        // Rotation from "EntranceRot" (when present), translation the position.
        Math::setIdentity4(entrance.m_Transform);
        float angles[3] = {0, 0, 0};
        if (block->GetVarFloatVector(angles, 3, "EntranceRot"))
        {
            float rotation[9];
            rotationFromDegrees3f(rotation, angles[0], angles[1], angles[2]);
            // The 3x3 rotation goes into the upper left of the 4x4 matrix, row by row. The
            // translation is stored in elements 12 to 14, the last row.
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 3; ++c)
                    entrance.m_Transform[r * 4 + c] = rotation[r * 3 + c];
        }
        for (int i = 0; i < 3; ++i)
            entrance.m_Transform[12 + i] = position[i];
        block->GetVarFloatVector(entrance.m_JumpDir, 3, "JumpDir");
        block->GetVarFloatVector(entrance.m_SelectorDir, 3, "SelectorDir");
        m_Entrances.pushBack(entrance);
    }
    // After a read the list holds at least one entrance, so a body without such blocks can still
    // be entered at its origin.
    if (m_Entrances.empty())
        m_Entrances.pushBack(defaultEntrance());
}

bool CControlled::uninit()
{
    // The armour boxes and decals are given up before the base class is shut down.
    m_pOpenProtection.reset();
    m_pClosedProtection.reset();
    CDecalsContainer::release();
    return CPhysicsBody::uninit();
}

void CControlled::registerPackets()
{
    CPhysicsBody::registerPackets();
    registerPacketSlot(kSavedStateSlot, this, &CControlled::receiveSavedState, 3, false);
}

bool CControlled::receiveSavedState(CNetPacket* packet)
{
    uint8_t received = 0;
    uint16_t length = 0;
    // The header and the announced length are checked before anything is stored. A packet that
    // announces 10 bytes but carries 9 is dropped, and the earlier saved state stays. The result
    // is true either way.
    if (!packet || !packet->take(received) || !packet->take(length) || packet->remaining() < length)
        return true;
    m_bStateReceived = received;
    // The old content is closed before the new bytes are written, so two states never end up one
    // after the other in the stream.
    m_SavedState.Close(true);
    if (length)
    {
        std::vector<uint8_t> bytes(length);
        packet->take(length, bytes.data());
        m_SavedState.Write(bytes.data(), 1, length);
    }
    return true;
}

void CControlled::setParent(CPhysicsBody* parent)
{
    CPhysicsBody::setParent(parent);
    // Null when the parent is another kind of body, even though getParent() is then set. Code that
    // needs the parent's crew functions must use this pointer.
    m_pControlledParent = dynamic_cast<CControlled*>(parent);
    // Tells the device about the new carrier at once. sendTelemetryCarrier itself drops the call
    // unless the player controls this body.
    if (inputinterface::ITelemetryDevice* device = telemetryDevice())
        sendTelemetryCarrier(device);
    // Only a root body feels the loads of its crew.
    m_CrewLoads.clear();
}

void CControlled::clearParent()
{
    CPhysicsBody::clearParent();
    m_pControlledParent = nullptr;
}

// Runs the base step first, since the work below uses its tick count. Rarer work is spread over
// the ticks by the remainder of the counter, so that the site work and the sending of canopy
// changes never share a tick.
void CControlled::update(float timeStep)
{
    CPhysicsBody::update(timeStep);
    updateGlass();
    CDecalsContainer::update();

    if (!getParent())
        crewLoadStep(timeStep);
    const int32_t tick = getBodyTicks() - 1;
    if (m_bCrewSite && tick % 100 == 0)
        refreshSavedState();
    if (tick % 10 == 0)
    {
        collectSiteStates();
        expireCrewSiteReservations();
    }
    else if (tick % 5 == 0)
    {
        // Changes are gathered in the flags and passed on at ticks 5, 15, 25 and so on. A canopy
        // that crosses several thresholds in between causes one markChanged.
        if (m_bCanopyChanged)
        {
            m_bCanopyChanged = 0;
            markChanged();
        }
        if (m_bWindowChanged)
        {
            m_bWindowChanged = 0;
            markChanged();
        }
    }

    const CBot* crew = getCrewMember();
    const bool localPlayerSeat = crew && (crew->getLocalFlags() & BOT_LOCAL_PLAYER_INPUT);
    // The flag is set on the first update with a local player in the seat and a device present,
    // which sends the name and carrier once. Leaving the seat clears it, so the next entry sends
    // them again.
    if (!localPlayerSeat)
        m_bPlayerControlled = 0;
    else if (inputinterface::ITelemetryDevice* device = telemetryDevice())
    {
        if (!m_bPlayerControlled)
        {
            m_bPlayerControlled = 1;
            setupTelemetry(device);
        }
        outputTelemetry(device);
    }

    copyCarrierRate();

    // Delays the announcement of new decals so that a burst of hits is sent together. The
    // countdown starts at 30 and markChanged follows 30 updates later. Until then takeChanged is
    // not called, so later changes wait for the next round.
    if (m_iDecalCountdown < 0 && CDecalsContainer::takeChanged(true))
        m_iDecalCountdown = 30;
    if (m_iDecalCountdown == 0)
        markChanged();
    if (m_iDecalCountdown >= 0)
        --m_iDecalCountdown;
}

// The reduced step for network updates: crew loads, crew sites, telemetry and the delayed change
// marks of update are left out.
void CControlled::networkUpdate(float timeStep, float delay)
{
    CPhysicsBody::networkUpdate(timeStep, delay);
    CDecalsContainer::update();
    copyCarrierRate();
    updateGlass();
}

void CControlled::copyCarrierRate()
{
    // Crew members integrate the rate of the body they sit in: every body
    // of a vehicle carries its root's value.
    int32_t rate = 0;
    // getCommand delivers the raw 32 bits in an integer and setCommand takes a float, so the bits
    // are reinterpreted; a numeric conversion would change the value. Each body copies from its
    // direct parent, which brings the root's value down level by level.
    if (getParent() && getParent()->getCommand(CMD_CARRIER_RATE, &rate))
        setCommand(CMD_CARRIER_RATE, std::bit_cast<float>(rate), 0);
}

// ---- canopy, window, command bytes ------------------------------------------

namespace
{
// Whether a and b lie on different sides of one of the canopy thresholds.
bool crossesOpeningThreshold(float a, float b)
{
    // A move from 0.4 to 0.6 passes the middle threshold and counts; one from 0.6 to 0.9 passes
    // none and does not.
    return (a > 0.99f) != (b > 0.99f) || (a >= 0.5f) != (b >= 0.5f) || (a >= 0.001f) != (b >= 0.001f);
}
} // namespace

void CControlled::setCanopyOpen(float x)
{
    x = clampUnit(x);
    // The comparison needs the old position, so it must come before the assignment. A small move
    // is still stored, just not flagged.
    if (crossesOpeningThreshold(m_fCanopy, x))
        m_bCanopyChanged = 1;
    m_fCanopy = x;
}

void CControlled::setWindowOpen(float x)
{
    x = clampUnit(x);
    if (crossesOpeningThreshold(m_fWindow, x))
        m_bWindowChanged = 1;
    m_fWindow = x;
}

bool CControlled::getCommandByte(int32_t id, int32_t byteIndex, float* out) const
{
    int32_t value = 0;
    // On failure the output is left untouched.
    if (byteIndex < 0 || byteIndex > 3 || !out || !getCommandI(id, &value))
        return false;
    *out = commandByteOf(value, byteIndex);
    return true;
}

bool CControlled::setCommandByte(int32_t id, int32_t byteIndex, float x, uint16_t flags)
{
    if (byteIndex < 0 || byteIndex > 3 || id < 0 || id > 0xFFFF)
        return false;
    const int shift = 8 * byteIndex;
    // The mask limits the write to one byte, and the other three keep their values. For byteIndex
    // 2 the shift is 16 and the mask 0xFF0000.
    setCommandBits(id, withScaledField(0, shift, 0xFFu, x), 0xFFu << shift, flags);
    return true;
}

bool CControlled::isStalled() const
{
    int32_t value = 0;
    return getCommandI(CMD_STALLED, &value) && value != 0;
}

void CControlled::setStalled(bool stalled)
{
    // A replica ignores the call and keeps the state it has.
    if (!isNetReplica())
        setCommandValue(CMD_STALLED, stalled ? 1u : 0u, CMD_STATE);
}

// ---- entrances and protection -------------------------------------------

const CControlled::SEntrance& CControlled::getEntrance(int32_t index) const
{
    if (m_Entrances.empty())
        return defaultEntrance();
    // An index out of range is clamped instead of refused. The -1 that chooseEntrance returns for
    // "none" gives the first entrance, and 9 in a list of three gives the last.
    return m_Entrances[std::clamp(index, 0, m_Entrances.size() - 1)];
}

// Picks the entrance whose selector direction points most nearly along the given world direction,
// among those of the requested kind. If no selector fits, the first entrance of that kind without
// a selector is used. The result is -1 for a null direction or when neither exists.
int32_t CControlled::chooseEntrance(const float* direction, bool fallOut) const
{
    if (!direction)
        return -1;
    float local[3];
    toBodyFrame(*this, direction, local);
    // The selector's length is a threshold on the length of the direction
    // as given; scores compare unit vectors.
    const float localLength = length3(local);
    normalize3f(local);
    int32_t fallback = -1, best = -1;
    // Both vectors have unit length, so the score is the cosine of the angle between them.
    // Starting at 0.5 rejects selectors 60 degrees or more away.
    float bestScore = 0.5f;
    for (int32_t i = 0; i < m_Entrances.size(); ++i)
    {
        const SEntrance& entrance = m_Entrances[i];
        if ((entrance.m_bFallOutPlace != 0) != fallOut)
            continue;
        const float selectorLength = length3(entrance.m_SelectorDir);
        if (selectorLength < 0.1f)
        {
            if (fallback < 0)
                fallback = i;
            continue;
        }
        // A selector of length 20 is skipped for a direction of length 15. When falling out, the
        // length does not matter and the angle alone decides.
        if (!fallOut && !(localLength > selectorLength))
            continue;
        float selector[3] = {entrance.m_SelectorDir[0], entrance.m_SelectorDir[1], entrance.m_SelectorDir[2]};
        normalize3f(selector);
        const float score = selector[0] * local[0] + selector[1] * local[1] + selector[2] * local[2];
        if (score > bestScore)
        {
            bestScore = score;
            best = i;
        }
    }
    return best >= 0 ? best : fallback;
}

// Armour of a box in a world direction, which is first turned into the given body's frame. A
// missing body, box or direction gives 0.
float CControlled::getArmorAtPoint(const CPhysicsBody* body, const CArmorBox* box, const float* direction) const
{
    if (!body || !box || !direction)
        return 0.0f;
    float local[3];
    toBodyFrame(*body, direction, local);
    return box->getArmor(local);
}

float CControlled::getProtection(const float* direction) const
{
    const float closed = m_pClosedProtection ? getArmorAtPoint(this, m_pClosedProtection.get(), direction) : m_fHitProtection;
    const float open = m_pOpenProtection ? getArmorAtPoint(this, m_pOpenProtection.get(), direction) : 0.0f;
    // Blends linearly with the canopy position: closed 10, open 2 and a canopy at 0.25 give 8.
    return closed + (open - closed) * m_fCanopy;
}

// Together with getHeadBoxMax this gives the box that encloses both the closed and the open
// limits, whatever the canopy position.
void CControlled::getHeadBoxMin(float out[3]) const
{
    for (int i = 0; i < 3; ++i)
        out[i] = std::min(m_HeadBoxClosed[i], m_HeadBoxOpen[i]);
}

void CControlled::getHeadBoxMax(float out[3]) const
{
    for (int i = 0; i < 3; ++i)
        out[i] = std::max(m_HeadBoxClosed[i + 3], m_HeadBoxOpen[i + 3]);
}

// ---- borrowed position, interior, detail arguments ----------------------

void CControlled::fillChildRenderState(SBodyRenderRecord& record)
{
    if (m_iCopyPosSite < 0)
        CPhysicsBody::fillChildRenderState(record);
    else
        borrowSitePosition(record);
}

void CControlled::interpolateNetState(SBodyRenderRecord& record)
{
    CPhysicsBody::interpolateNetState(record);
    // Comes after the base class's interpolation because it replaces the state which that has just
    // written.
    if (getParent() && m_iCopyPosSite >= 0)
        borrowSitePosition(record);
}

// Fills the record with the state of the first enabled sibling attached at site m_iCopyPosSite.
// Without a parent or such a sibling, the body's own render state is used. A local controlled
// sibling fills the record itself, so a chain of borrowers is followed to its end.
void CControlled::borrowSitePosition(SBodyRenderRecord& record)
{
    CPhysicsBody* found = nullptr;
    if (getParent())
        for (const auto& [child, info] : getParent()->getChildren())
            if (child != this && child->isEnabled() && info.m_iAttachSiteID == m_iCopyPosSite)
            {
                found = child;
                break;
            }
    if (!found)
    {
        record.m_State = getRenderRecord(false).m_State;
        return;
    }
    auto* controlled = dynamic_cast<CControlled*>(found);
    // Two bodies that borrow each other's site would ask each other forever:
    // the inner one takes its own record.
    if (controlled && !controlled->isNetReplica() && !m_bBorrowing)
    {
        // If A and B borrow from each other, A sets its flag and asks B, B sets its own and asks
        // A, and A now finds its flag set and answers with its own state. The flag must be cleared
        // afterwards, or the next request would stop here too.
        m_bBorrowing = true;
        controlled->fillChildRenderState(record);
        m_bBorrowing = false;
        return;
    }
    if (controlled && !controlled->isNetReplica())
    {
        record.m_State = getRenderRecord(false).m_State;
        return;
    }
    // Reached for replicas and for bodies that are not CControlled. The ids are compared as
    // unsigned numbers, so a negative one ranks above the positive ones.
    const bool earlier = static_cast<uint32_t>(found->getGID()) < static_cast<uint32_t>(getGID());
    record.m_State = earlier ? found->getWriteRecord().m_State : found->getRenderRecord(false).m_State;
}

bool CControlled::isInteriorVisible()
{
    if (m_bTransparentCockpit)
        return true;
    if (m_iOpenCockpitArg == 0)
        return false;
    const TAnimationVals& args = getRenderRecord(false).m_Args;
    // The hint remembers where the argument was found last time. The list may have changed since,
    // so the index and the id stored there are both checked before it is used; a full search runs
    // only when they fail.
    if (m_iOpenCockpitHint < 0 || m_iOpenCockpitHint >= args.size() || args[m_iOpenCockpitHint].m_iId != m_iOpenCockpitArg)
    {
        m_iOpenCockpitHint = -1;
        for (int i = 0; i < args.size(); ++i)
            if (args[i].m_iId == m_iOpenCockpitArg)
            {
                m_iOpenCockpitHint = i;
                break;
            }
    }
    // An argument that is not in the list counts as visible, unlike an argument id of 0 above.
    if (m_iOpenCockpitHint < 0)
        return true;
    return args[m_iOpenCockpitHint].m_fValue > 0.1f;
}

// Packs the two detail arguments into one byte, four bits each, the first in the low half. Values
// of 0.5 and 1.0 become 8 and 15, which gives 0xF8. An argument that is not set or not found
// leaves its four bits at 0.
uint8_t CControlled::getDetailArgs()
{
    uint8_t result = 0;
    for (int i = 0; i < 2; ++i)
    {
        if (m_DetailArgs[i] == 0)
            continue;
        const float value = findArgument(m_DetailArgs[i], -1.0f);
        if (value >= 0.0f)
            result |= static_cast<uint8_t>(std::min(core::limitedInt<int>(value * 15.0f + 0.5f), 15) << (4 * i));
    }
    return result;
}

// ---- crew member, saved state, crew sites --------------------------------

void CControlled::forgetDeletedChild(CPhysicsBody* child)
{
    // Compares addresses alone, so it does not depend on the child's type still being intact
    // during its deletion.
    if (child && child == m_pCrewMember)
        m_pCrewMember = nullptr;
}

uint16_t CControlled::saveState(CMemStream& stream)
{
    const CBot* crew = getCrewMember();
    const float health = crew ? clampUnit(crew->getHealth()) : 0.0f;
    // Health is stored in steps of 1/250, rounded to the nearest: 0.5 becomes 125, and loadState
    // turns it back with 125 * 0.004. Without a crew member the byte is 0.
    const uint8_t byte = static_cast<uint8_t>(health * 250.0f + 0.5f);
    stream.Write(&byte, 1, 1);
    return 1;
}

void CControlled::loadState(CMemStream& stream)
{
    uint8_t byte = 0;
    if (stream.Read(&byte, 1, 1) != 1)
        return;
    CBot* crew = getCrewMember();
    if (!crew || crew->isNetReplica())
        return;
    const float saved = static_cast<float>(byte) * 0.004f;
    const float health = crew->getHealth();
    // Loading can lower health but never raise it. With a saved 150, which is 0.6, a crew member
    // at 0.8 loses 0.2 and one at 0.4 is left alone.
    if (saved < health)
        crew->reduceLife(health - saved);
}

void CControlled::setCrewSitesClosed(bool closed)
{
    // Bit 0 alone is changed; getFreeCrewSites offers nothing while it is set.
    m_uSiteFlags = static_cast<uint8_t>((m_uSiteFlags & ~1u) | (closed ? 1u : 0u));
    markChanged();
}

// Rebuilds the table from the direct children that are local crew sites. Clearing it first also
// drops every reservation, so all sites start out free.
void CControlled::resetCrewSites()
{
    m_CrewSites.clear();
    for (const auto& [child, info] : getChildren())
    {
        auto* controlled = dynamic_cast<CControlled*>(child);
        if (!controlled || controlled->isNetReplica() || !controlled->isCrewSite())
            continue;
        if (info.m_iAttachSiteID < 0 || info.m_iAttachSiteID > kMaxWireCrewSiteId)
        {
            // The state packet names a site in one byte: another peer would
            // take this site for a different one.
            char what[96];
            std::snprintf(what, sizeof what, "crew site %d cannot be offered (site ids above %d)", info.m_iAttachSiteID,
                          kMaxWireCrewSiteId);
            reportConfigError(what, controlled->getConfigFileName());
            continue;
        }
        // The range check above ensures that the narrowing to 16 bits loses nothing.
        m_CrewSites.emplace(static_cast<uint16_t>(info.m_iAttachSiteID), SCrewSite{0, -1});
    }
    markChanged();
}

// Writes up to max site ids to out and returns their number. A site is offered when it has no
// reservation and a living crew member sits there. The whole list is empty while the sites are
// closed or this body's own crew member is missing or nearly dead.
int32_t CControlled::getFreeCrewSites(uint16_t* out, int32_t max)
{
    const CBot* crew = getCrewMember();
    if (!out || (m_uSiteFlags & 1) || !crew || crew->getHealth() <= 0.01f)
        return 0;
    int32_t count = 0;
    for (const auto& [site, entry] : m_CrewSites)
    {
        if (count >= max)
            break;
        // A reservation tick of 0 means that nobody has reserved the site.
        if (entry.m_iReservationTick != 0)
            continue;
        for (const auto& [child, info] : getChildren())
        {
            auto* controlled = dynamic_cast<CControlled*>(child);
            const CBot* gunner = controlled ? controlled->getCrewMember() : nullptr;
            // The health test is negated so that NaN is refused as well.
            if (info.m_iAttachSiteID != site || !gunner || !(gunner->getHealth() > 0.1f))
                continue;
            out[count++] = site;
            break;
        }
    }
    return count;
}

// Searches the body and everything attached below it, depth first, and stops at the first player.
// Null means the root body, so the whole vehicle is searched.
bool CControlled::hasHumanCrew(CPhysicsBody* body)
{
    CPhysicsBody* b = body ? body : getRootBody();
    if (!b)
        return false;
    const auto* controlled = dynamic_cast<CControlled*>(b);
    if (const CBot* crew = controlled ? controlled->getCrewMember() : nullptr; crew && crew->isPlayerControlled())
        return true;
    for (const auto& [child, info] : b->getChildren())
        if (hasHumanCrew(child))
            return true;
    return false;
}

// ---- controls and telemetry ------------------------------------------------

inputinterface::IControlValue* CControlled::getControlValue(int32_t controlId)
{
    CBot* crew = getCrewMember();
    if (!crew)
        return nullptr;
    // While the crew member is outside, a blocked control reads as if it did not exist. This
    // relies on the sorted order that readConfig keeps.
    if (crew->getActionState() == BOT_STATE_OUTSIDE &&
        std::binary_search(m_BlockedControls.begin(), m_BlockedControls.end(), controlId))
        return nullptr;
    // The aircraft asks some 170 controls a tick: an AI's are read in line.
    return crew->readControl(getType(), controlId);
}

// Hands the value to the crew member under this body's type. The list of blocked controls is not
// consulted here or in queryCrewCommand.
bool CControlled::sendCrewCommand(int32_t controlId, const inputinterface::SControlState& value)
{
    CBot* crew = getCrewMember();
    return crew && crew->writeControlValue(getType(), controlId, value);
}

bool CControlled::queryCrewCommand(int32_t controlId)
{
    CBot* crew = getCrewMember();
    return crew && crew->readControlValue(getType(), controlId);
}

bool CControlled::ctrlDown(int32_t controlId)
{
    return inputinterface::isDown(inputinterface::asButton(getControlValue(controlId)));
}

bool CControlled::ctrlPressed(int32_t controlId)
{
    return inputinterface::isPressed(inputinterface::asButton(getControlValue(controlId)));
}

float CControlled::ctrlAxis(int32_t controlId)
{
    const inputinterface::AxisValue* axis = inputinterface::asAxis(getControlValue(controlId));
    // Covers a control that is missing or blocked as well as one that is a button.
    if (!axis)
        return 0.0f;
    return static_cast<float>(axis->getCurvedValue());
}

inputinterface::ITelemetryDevice* CControlled::telemetryDevice() const
{
    return inputinterface::InputInterface::Instance().getTelemetryDevice();
}

void CControlled::setupTelemetry(inputinterface::ITelemetryDevice* device)
{
    if (!device)
        return;
    const char* name = getName().c_str();
    // The payload is a count byte, up to 32 characters and a closing zero, 34 bytes at most. The
    // count includes the zero: a name of 4 characters gives a count of 5 and an event of 6 bytes.
    // The zero comes from the cleared array.
    const size_t length = std::min<size_t>(name ? std::strlen(name) : 0, 32);
    uint8_t payload[34] = {};
    payload[0] = static_cast<uint8_t>(length + 1);
    if (length)
        std::memcpy(payload + 1, name, length);
    device->event(TELEMETRY_EVENT_OBJECT_NAME, payload, static_cast<uint32_t>(length + 2));
    sendTelemetryCarrier(device);
}

void CControlled::sendTelemetryCarrier(inputinterface::ITelemetryDevice* device)
{
    // The flag must already be set when setupTelemetry calls this, which is why update sets it
    // first.
    if (!device || !m_bPlayerControlled)
        return;
    // The low ten bits of the parent's id are sent, so 0x1405 goes out as 5. Without a parent the
    // value is -1, which no masked id can equal.
    const int32_t carrier = getParent() ? (getParent()->getGID() & 0x3FF) : -1;
    const int16_t coalition = missionCoalition(getAttr().m_CountryID);
    uint8_t payload[6];
    // Copied field by field because a struct of these two types would normally be padded to 8
    // bytes instead of 6.
    std::memcpy(payload, &carrier, 4);
    std::memcpy(payload + 4, &coalition, 2);
    device->event(TELEMETRY_EVENT_CARRIER, payload, sizeof payload);
}

void CControlled::sendFeedbackEvent(int32_t kind, const void* data, uint32_t size)
{
    // The flag is set only by update, so events sent before the first update with the player in
    // the seat are dropped.
    if (!m_bPlayerControlled)
        return;
    if (inputinterface::ITelemetryDevice* device = telemetryDevice())
        device->event(kind, data, size);
}
} // namespace SimulationSystem
