/*
 * Runs a person as a physics body, seated or on foot. Each tick update() copies the health into
 * m_Motion, lets physiology, fire, load and controls act, and writes the life back before deciding
 * whether the person lives. Code that changes the life in m_Motion alone has to write it back too,
 * or the next copy undoes it. Attaching to a vehicle and leaving it switch seat, active
 * controller, action state and view snaps together. Only while the local player's input rests on
 * the person are the head's look, zoom and offset worked out and handed to the head body.
 */
#include "characters/BotBody.h"

#include "characters/BotHead.h"
#include "characters/BotScript.h"
#include "characters/BotTypes.h"

#include "objects/AnimationValRun.h"
#include "objects/BodyContact.h"
#include "objects/BodyReplication.h"
#include "objects/Controlled.h"
#include "objects/Controller.h"
#include "objects/ExactCast.h"
#include "objects/SimulationHost.h"
#include "objects/TypeCodes.h"

#include "platform/common/AsyncMessageQueue.h"
#include "platform/common/CfgReader.h"
#include "platform/input/InputBuffer.h"
#include "platform/math/Angles.h"
#include "platform/mission/Mission.h"
#include "platform/physics/CacheLines.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>

namespace SimulationSystem
{
namespace
{
const MissionManagerSpace::DBLandscape* landscapeOf(ISimulationHost* host)
{
    MissionManagerSpace::MissionManager* manager = host ? host->getMissionManager() : nullptr;
    return manager ? manager->getDBLandscape() : nullptr;
}

constexpr uint32_t MSG_LOAD_ACCELERATION = 4000; // first integer: the acceleration (float bits, m/s^2)
constexpr int32_t GUI_MESSAGE_AI_DRIVES = 7; // held while an AI drives the player's person
constexpr double BOARDING_REACH = 1.5; // m, horizontally
// The camera kinds the head step looks at: the turret view (the look cone
// of a sight) and the mouse-control view (the mouse looks).
constexpr int32_t VIEW_KIND_TURRET = 14;
constexpr int32_t VIEW_KIND_MOUSE_CONTROL = 16;
// The configuration whose snaps serve a person on foot.
constexpr const char* EMPTY_BOT_CONFIG = "data\\LuaScripts\\WorldObjects\\emptybot.txt";

float axisValue(inputinterface::IControlValue* item)
{
    return item ? static_cast<float>(item->get().value) : 0.0f;
}
} // namespace

// The motion is built here from a configuration that has not been read yet; init() builds it anew,
// so nothing set in it before init() survives.
CBotBody::CBotBody(int32_t gid, uint32_t networkType, ISimulationHost* owner, int32_t typeCode)
    : CBot(gid, networkType, owner, typeCode), m_Motion(m_Config, landscapeOf(owner))
{
    registerBotScriptFunctions(*this);
}

CBotBody::CBotBody(int32_t gid, uint32_t configHash, ISimulationHost* owner) : CBotBody(gid, configHash, owner, GOT_BOT) {}

// The configuration comes first because the motion is built from it. Controllers are created only
// on the peer that runs the person, not on a replica. A failure of CBot::init() does not stop the
// rest; it is only passed on at the end.
bool CBotBody::init(CFGREADER* reader, const SObjectAttr& attributes)
{
    m_Config = readBotConfig(reader);
    m_iHeadPitchArg = m_Config.headPitchArg;
    m_iHeadYawArg = m_Config.headYawArg;
    m_Motion = CBotMotion(m_Config, landscapeOf(getOwner()));
    const bool ok = CBot::init(reader, attributes);
    m_Damage.init(reader, this);
    initPhysiology(reader, getOwner());
    if (reader && !isNetReplica() && getOwner())
    {
        for (int i = 0; i < reader->GetAllVars(); ++i)
        {
            const CFGVARIABLE* var = reader->GetVar(i);
            if (std::strcmp(var->Name, "controller") != 0 || var->AllVals < 1)
                continue;
            // An entry that makes no controller is ignored.
            if (auto* controller = dynamic_cast<CController*>(getOwner()->createObject(var->apVal[0]->Text, 0, attributes)))
                addController(controller);
        }
        // The first controller's kind becomes active.
        if (!getControllers().empty())
            selectController(getControllers().front()->isArtificial());
    }
    uint32_t flags = getInfoFlags() | BOT_INFO_ALIVE;
    if (m_Config.cameraHidden)
        flags |= 0x10;
    setInfoFlags(flags);
    return ok;
}

bool CBotBody::uninit()
{
    if ((getInfoFlags() & BOT_INFO_PLAYER) && getOwner())
    {
        getOwner()->postMissionEvent(MISSION_EVENT_BOT_GONE, getGID(), getBotPosition());
        postSeatToMission();
    }
    m_Damage.uninit();
    return CBot::uninit();
}

void CBotBody::setPlayerControlled(bool controlled)
{
    CBot::setPlayerControlled(controlled);
    if (controlled && getSeat() && getOwner())
    {
        postSeatToMission();
        getOwner()->onPlayerBotChanged(this);
    }
}

void CBotBody::postSeatToMission()
{
    if (!getSeat() || !getOwner())
        return;
    const int32_t vehicle = getSeat()->getGID();
    getOwner()->postMissionMessage(MISSION_MESSAGE_PLAYER_VEHICLE, &vehicle, sizeof(vehicle));
}

float CBotBody::seatCanopy() const
{
    return getSeat() ? getSeat()->getCanopyOpen() : 0.0f;
}

// Position and tilt are reset because from now on they count from the attach site; a climb out
// starts from this zero. The seat is set before the controller, the state and the snaps, which
// depend on it. A replica stops before those, and a parent that is no controlled body gives no
// seat but still the seated state.
void CBotBody::setParent(CPhysicsBody* parent)
{
    CBot::setParent(parent);
    auto* seat = dynamic_cast<CControlled*>(parent);
    setSeat(seat, seat ? seat->getType() : 0);
    const double origin[3] = {0.0, 0.0, 0.0};
    m_Motion.setPosition(origin);
    m_Motion.setTiltRotation({});
    if (isNetReplica())
        return;
    if (seat)
    {
        reselectController(seat->getType());
        m_Motion.setActionState(m_Motion.seatedState(seat->getCanopyOpen()));
    }
    else
        m_Motion.setActionState(BOT_SEATED);
    setActionState(m_Motion.getActionState());
    loadViewSnaps();
}

// The seat is noted before the base class lets the parent go. For a person already in BOT_LEAVING
// the state stands, and jumpOut() sets the tumbling itself; anyone else starts to tumble here.
void CBotBody::clearParent()
{
    const bool hadSeat = getSeat() != nullptr;
    CBot::clearParent();
    if (hadSeat)
    {
        setSeat(nullptr, 0);
        reselectController(0);
    }
    if (!isNetReplica() && m_Motion.getActionState() != BOT_LEAVING)
    {
        m_Motion.setTumbling(true);
        m_Motion.setActionState(BOT_LEAVING);
    }
    setActionState(m_Motion.getActionState());
    loadViewSnaps();
}

void CBotBody::setKnockedOut(bool knockedOut)
{
    m_Motion.setKnockedOut(knockedOut, seatCanopy());
    setActionState(m_Motion.getActionState());
}

void CBotBody::readControls(SBotWalkControls& c, int32_t type)
{
    c.crouch = isControlDown(type, BC_DOWN_DOWN);
    c.stand = isControlDown(type, BC_DOWN_UP);
    c.lie = isControlDown(type, BC_LIE);
    c.forward = isControlPressed(type, BC_GO_FORWARD);
    c.backward = isControlPressed(type, BC_GO_BACKWARD);
    c.strafeLeft = isControlPressed(type, BC_GO_LEFT_STRAFE);
    c.strafeRight = isControlPressed(type, BC_GO_RIGHT_STRAFE);
    c.turnLeft = isControlPressed(type, BC_GO_LEFT);
    c.turnRight = isControlPressed(type, BC_GO_RIGHT);
    c.run = isControlPressed(type, BC_RUN);
}

// What a seated person's tick reads of the object: of the body's part
// some lines, a line of the person's fields, the physiology's whole, the
// motion, health report, load and head records; not the configuration,
// the damage's tables nor the display name.
void CBotBody::prefetchObjectLines(Kestrin::CLineAsks& asks) const
{
    prefetchBodyPartLines(asks, false);
    prefetchBotLines(asks);
    asks.add(static_cast<const CBotPhysiology*>(this), sizeof(CBotPhysiology));
    // Takes the whole span from m_Motion up to m_acDisplayName, so it rests on the order in which
    // the class declares its members; one moved out of that span is no longer asked for here.
    asks.addBetween(&m_Motion, m_acDisplayName);
}

void CBotBody::update(float timeStep)
{
    CPhysicsBody::update(timeStep);
    ++m_iTicks;
    m_Motion.setLife(getHealth());
    if (getHead())
    {
        SPhysiologyInput input;
        input.health = getHealth();
        input.alive = !m_Motion.isDead();
        input.playerControlled = isPlayerControlled();
        input.seated = getSeat() != nullptr;
        // The load is measured from the third body step on.
        if (m_iTicks > 3)
            for (int i = 0; i < 3; ++i)
            {
                // m_iTicks is 4 at the first use, when stepBody(), which runs later in the tick,
                // has measured the load three times; before that the input keeps its initial
                // values.
                input.load[i] = m_Load.getLoadVector()[i];
                input.angularVelocity[i] = m_Load.getAngularVelocity()[i];
            }
        if (getSeat())
            input.vehicleOxygenSupply = getSeat()->getSupply();
        // The root body is asked, not the seat, so a gunner in an aircraft's turret counts as
        // being in the aircraft.
        input.inAircraft = getRootBody()->getType() == GOT_PLANE;
        input.localPlayerInput = (getLocalFlags() & BOT_LOCAL_PLAYER_INPUT) != 0;
        auto* head = castExpecting<CBotHead, CBotHead>(getHead());
        bindHeadEffects(head ? head->getEffectValues() : nullptr);
        CBotPhysiology::simulate(timeStep, input);
        setKnockedOut(isKnockedOut());
    }
    m_Motion.setLastDt(timeStep);
    if (isBurning())
        burn(timeStep);

    CController* active = getActiveController();
    if (active && getHead() && !m_Motion.isDead())
    {
        // Every vehicle here lets its crew aim; each press toggles it.
        if (isControlDown(active->getCurrentType(), BC_AIMING))
            m_bAiming = !m_bAiming;
        if (isPlayerControlled() && active->isArtificial() && getOwner())
            getOwner()->holdGuiMessage(GUI_MESSAGE_AI_DRIVES, 1.0f);
    }
    if (active && getHead() && !m_Motion.isDead() && !getParent())
    {
        m_fVehicleCue = 0.0f;
        SBotWalkControls controls;
        readControls(controls, active->getCurrentType());
        m_Motion.stepControls(controls, getHealth());
        if (m_Motion.wantsWake())
            unfreeze();
    }
    if (active && getHead() && !m_Motion.isDead() && (getLocalFlags() & BOT_LOCAL_PLAYER_INPUT))
        stepHead(active->getCurrentType(), timeStep);
    // When the local player's input comes or goes, its snaps and head box
    // are taken anew.
    const bool localInput = (getLocalFlags() & BOT_LOCAL_PLAYER_INPUT) != 0;
    if (localInput != m_bLastLocalInput)
    {
        m_bLastLocalInput = localInput;
        // No canopy reading equals -1, so updateHeadBox() finds its cache out of date on the next
        // head step and computes the box again.
        m_afHeadLimitCache[0] = -1.0f;
        loadViewSnaps();
    }
    stepBody(timeStep);
    // Fire and injury have changed only the motion's copy of the life; here it becomes the body's
    // health, and only then may updateLifeState() judge it.
    setLife(m_Motion.getLife());
    updateLifeState();
    if (m_Motion.stepRemovalCountdown())
        markForRemoval(true);
    if (getParent() && active)
        m_Motion.stepSeat(getSeat() != nullptr, seatCanopy(), isControlPressed(active->getCurrentType(), BC_SEAT_TOGGLE));
    setActionState(m_Motion.getActionState());
    if (isPlayerControlled())
        postHealthReport(timeStep);
}

// Acts only when the motion reports a change of life state. The alive flag and the blocking of the
// controllers then follow in both directions, so a revived person gets its controls back; what
// comes after is for a death on the peer that runs the person.
void CBotBody::updateLifeState()
{
    m_Motion.setLife(getHealth());
    if (!m_Motion.updateLifeState(getParent() != nullptr))
        return;
    uint32_t flags = getInfoFlags() & ~BOT_INFO_ALIVE;
    setInfoFlags(m_Motion.isDead() ? flags : flags | BOT_INFO_ALIVE);
    for (CController* controller : getControllers())
        controller->setInputBlocked(m_Motion.isDead());
    if (!m_Motion.isDead() || isNetReplica())
        return;
    if ((getLocalFlags() & BOT_LOCAL_PLAYER) && getOwner())
        getOwner()->sendPlayerState();
    if (getLocalFlags() & BOT_LOCAL_PLAYER_INPUT)
    {
        // The local player's input goes to the next living crew member of
        // the vehicle; without one of this machine's vehicles it is let go.
        auto* vehicle = dynamic_cast<CControlled*>(getRootBody());
        if (!vehicle || vehicle->isNetReplica())
            setLocalFlags(getLocalFlags() & ~BOT_LOCAL_PLAYER_INPUT);
        else
            vehicle->switchCrewPosition(nullptr);
    }
}

// Measures the load for everyone, but turns it into injury only for a person without a parent; for
// a seated one the acceleration that injures arrives as a message in receiveCustomMessage(). The
// free motion is left out for a person with a parent, which carries it.
void CBotBody::stepBody(float dt)
{
    TVec3f spin;
    const TVec3f velocity = getAbsVelocity(spin);
    float rows[9];
    frameRows(rows);
    m_Load.step(dt, getParent() != nullptr, velocity.data(), rows, spin.data());
    if (!getParent())
        applyLoadInjury(m_Load.getAccelerationMagnitude());
    if (getHead())
        m_Motion.stepHeadDepth(dt, getHead()->getPosition(), m_iTicks);
    // Comes after the burning of this tick, so that for a crew member marked as unhurtable the
    // life goes back to 1 before update() writes it to the health.
    readCrewFlags();
    if (getParent())
        return;
    m_Motion.stepFree(dt, freeWind());
    stepSplash();
}

// The motion reports a splash with its height, but the object is made only where the landscape has
// water. The host needs no test of its own, since a landscape is found only through one.
void CBotBody::stepSplash()
{
    float height = 0.0f;
    if (!m_Motion.takeSplash(height))
        return;
    const MissionManagerSpace::DBLandscape* landscape = landscapeOf(getOwner());
    const double* at = m_Motion.getPosition();
    if (!landscape || !landscape->isWater(at[0], at[2]))
        return;
    auto* splash = dynamic_cast<CPhysicsBody*>(getOwner()->createObject(m_Config.splashConfig.c_str(), 0, SObjectAttr{}));
    if (!splash)
        return;
    const double place[3] = {at[0], height + 0.1, at[2]};
    splash->setPosition(place);
}

void CBotBody::frameRows(float rows[9]) const
{
    if (getParent())
    {
        // Seated: the rows of the world transform (every seated person's
        // tick: written out, no loop to count).
        const double* world = getWorldTransform();
#pragma GCC unroll 3
        // The world transform has four numbers to a row, the result three: r = 1, c = 2 copies
        // world[6] to rows[5]. Both branches have to give the rows in the same order: forward, up,
        // right.
        for (int r = 0; r < 3; ++r)
#pragma GCC unroll 3
            for (int c = 0; c < 3; ++c)
                rows[3 * r + c] = static_cast<float>(world[4 * r + c]);
        return;
    }
    float forward[3], up[3], right[3];
    rotationAxes(m_Motion.getOrientation(), forward, up, right);
    for (int c = 0; c < 3; ++c)
    {
        rows[c] = forward[c];
        rows[3 + c] = up[c];
        rows[6 + c] = right[c];
    }
}

// The direction comes in the world and is kept in the person's own axes: a person facing along (0,
// 0, 1) stores that direction as (1, 0, 0). A null direction or a person not aiming leaves the
// axis at zero, which stepHead() takes as no cone at all; a zero vector ends the same way instead
// of dividing by zero.
void CBotBody::setLookLimit(const float direction[3], float angle)
{
    m_fLookLimitAngle = angle;
    for (float& x : m_afLookAxis)
        x = 0.0f;
    if (!direction || !m_bAiming)
        return;
    float rows[9];
    frameRows(rows);
    float length = 0.0f;
    for (int r = 0; r < 3; ++r)
    {
        m_afLookAxis[r] = rows[3 * r] * direction[0] + rows[3 * r + 1] * direction[1] + rows[3 * r + 2] * direction[2];
        length += m_afLookAxis[r] * m_afLookAxis[r];
    }
    length = std::sqrt(length);
    for (float& x : m_afLookAxis)
        x = length > 0.0f ? x / length : 0.0f;
}

void CBotBody::setDisplayName(const char* text)
{
    std::memset(m_acDisplayName, 0, sizeof m_acDisplayName);
    if (text)
        std::strncpy(m_acDisplayName, text, sizeof m_acDisplayName - 1);
}

void CBotBody::setVehicleCue(float level)
{
    // NaN needs its own test because std::clamp would let it through.
    m_fVehicleCue = std::isnan(level) ? 0.0f : std::clamp(level, 0.0f, 1.0f);
}

void CBotBody::setHeadLookDirection(const float direction[3])
{
    if (!direction)
        return;
    std::copy(direction, direction + 3, m_afLookDirection);
    // As fractions of pi the yaw lies in -1..1 and the pitch in -0.5..0.5: (0, 0, 1) gives yaw
    // 0.5, (0, 1, 0) pitch 0.5. The clamp keeps a direction slightly longer than one from turning
    // asin into NaN.
    m_fHeadYawOverPi = std::atan2(direction[2], direction[0]) / 3.14159265f;
    m_fHeadPitchOverPi = std::asin(std::clamp(direction[1], -1.0f, 1.0f)) / 3.14159265f;
}

// Hurtable is the default; the word is read only for a seated person. Without a seat, or if the
// reading fails, the vulnerability stays as it was last set. The damage model is written only when
// holdsVulnerability() cannot rule out that this changes something.
void CBotBody::readCrewFlags()
{
    m_bHurtable = true;
    int32_t word = 0;
    if (!getSeat() || !m_CrewFlags.read(*getSeat(), &word))
        return;
    // Both bytes of the one word, as getCommandByte reads them.
    const float hurt = CControlled::commandByteOf(word, 0);
    const float vulnerable = CControlled::commandByteOf(word, 1);
    m_Motion.setVulnerable(vulnerable > 0.5f);
    if (!holdsVulnerability(vulnerable > 0.5f))
        m_Damage.setVulnerable(vulnerable > 0.5f);
    m_bHurtable = hurt > 0.5f;
    if (!m_bHurtable)
        m_Motion.setLife(1.0f);
}

// Tells whether setting the damage model again can be left out on this tick. The own value must
// agree and there must be no child, or just the one without a damage part and without children;
// with anything more the value is set again. attachChild(), detachChild() and forgetDeletedChild()
// keep m_pPartlessChild right for this.
bool CBotBody::holdsVulnerability(bool vulnerable) const
{
    if (m_Damage.isVulnerable() != vulnerable)
        return false;
    const auto children = getChildList();
    return children.empty() || (children.size() == 1 && children[0].first == m_pPartlessChild &&
                                m_pPartlessChild->getChildList().empty());
}

bool CBotBody::isBurning() const
{
    int32_t fire = 0;
    // The person itself is no controlled body: its root is one only when seated.
    CPhysicsBody* body = const_cast<CBotBody*>(this)->getRootBody();
    const CControlled* root = body ? body->asControlled() : nullptr;
    if (root && m_RootFire.read(*root, &fire) && fire != 0)
        return true;
    // A seat that is the root was asked already.
    const CControlled* seat = getSeat();
    return seat && seat != root && m_SeatFire.read(*seat, &fire) && fire != 0;
}

void CBotBody::burn(float dt)
{
    // Changes only the motion's copy; update() writes it to the health later in the same tick. A
    // rate of 0.1 takes a full life of 1 in ten seconds, and it stops at 0.
    m_Motion.setLife(std::max(0.0f, m_Motion.getLife() - dt * m_Config.burnLifeReduce));
}

void CBotBody::applyLoadInjury(float acceleration)
{
    // A vehicle's g-tolerance scales the limits; on foot, and for vehicles
    // that give none, the person's own limits hold.
    m_Motion.applyLoadInjury(acceleration, 1.0f, m_iTicks);
}

void CBotBody::receiveCustomMessage(int32_t senderId, const SObjectMessage* message)
{
    CBot::receiveCustomMessage(senderId, message);
    if (!message || message->m_uKind != MSG_LOAD_ACCELERATION)
        return;
    // The parameter carries the bits of a float, so any pattern can arrive; NaN or infinity is
    // dropped before it reaches the life.
    const float acceleration = std::bit_cast<float>(message->m_iParam1);
    if (!std::isfinite(acceleration))
        return;
    m_Motion.setLife(getHealth());
    applyLoadInjury(acceleration);
    setLife(m_Motion.getLife());
}

// Only a free, living, vulnerable person is hurt, and only by a body that is not static. The
// relative velocity is own minus other, so two bodies moving alike have none.
bool CBotBody::onContact(SContactPoint& contact)
{
    CPhysicsBody* other = contact.m_pHitBody;
    if (!m_Motion.isVulnerable() || getParent() || getHealth() <= 0.0f || !other || other->isStatic())
        return false;
    float relative[3];
    for (int i = 0; i < 3; ++i)
        relative[i] = contact.m_OwnVelocity[i] - contact.m_OtherVelocity[i];
    const float damage = contactImpulseDamage(m_Motion.getMass(), other->getMass(), contact.m_Normal, relative,
                                              m_Config.impulseMinimumLevel, m_Config.impulseToDestroy);
    reduceLife(damage);
    // Here the health changed first, so the motion's copy follows; an older copy written back
    // later would undo the damage.
    m_Motion.setLife(getHealth());
    return false;
}

// Takes the first vehicle in the list's order that is within reach, not the nearest, and looks no
// further whether the attaching works or not.
bool CBotBody::boardNearbyVehicle()
{
    ISimulationHost* host = getOwner();
    const CQuickVector<CPhysicsBody*>* bodies = host ? host->getBodyList() : nullptr;
    if (getParent() || !bodies)
        return false;
    const double* own = m_Motion.getPosition();
    for (int i = 0; i < bodies->size(); ++i)
    {
        auto* vehicle = dynamic_cast<CControlled*>((*bodies)[i]);
        if (!vehicle || vehicle->isNetReplica())
            continue;
        const int32_t type = vehicle->getType();
        if (type != GOT_PLANE && type != GOT_AIRSHIP && type != GOT_VEHICLE)
            continue;
        const double* at = vehicle->getPosition();
        // Height is left out: 0.6 m and 0.8 m apart in x and z make 1.0 m, whatever the difference
        // in y.
        const double distance = std::hypot(at[0] - own[0], at[2] - own[2]);
        char text[64];
        std::snprintf(text, sizeof text, "Distance=%f ", distance);
        host->appendText(text);
        if (!(distance <= BOARDING_REACH))
        {
            host->appendText("Too far to attach\n");
            continue;
        }
        if (!vehicle->attachChild(this, 0))
        {
            host->appendText("Attached false\n");
            m_Motion.setActionState(BOT_STAND);
            setActionState(BOT_STAND);
            return true;
        }
        host->appendText("Attached true\n");
        if (host->isFirstPersonView())
            vehicle->setPlayerFocus(true);
        return false;
    }
    return false;
}

void CBotBody::stepHead(int32_t type, float dt)
{
    (void)dt;
    const bool inTurret = getParent() && getParent()->getType() == GOT_VEHICLE_TURRET;
    auto* head = dynamic_cast<CBotHead*>(getHead());
    // While the head is fully in its sight position the zoom control is ignored.
    inputinterface::IControlValue* zoomItem = getControl(type, BC_HEAD_ZOOM);
    m_fHeadZoom = zoomItem && !(head && head->getViewAngles(nullptr)) ? axisValue(zoomItem) : 0.0f;
    const float zoomFactor = headZoomFactor(m_fHeadZoom, inTurret);
    const bool localInput = (getLocalFlags() & BOT_LOCAL_PLAYER_INPUT) != 0;
    const float rate = headSmoothRate(m_fHeadSmooth, zoomFactor, false, localInput);
    if (getSeat())
        updateHeadBox(*getSeat());
    stepHeadInputs(type, rate);
    const int32_t viewKind = getOwner() ? getOwner()->getCurrentViewKind() : -1;
    const bool hasLookAxis = m_afLookAxis[0] != 0.0f || m_afLookAxis[1] != 0.0f || m_afLookAxis[2] != 0.0f;
    if (viewKind == VIEW_KIND_TURRET && hasLookAxis)
        stepLookCone(type, rate);
    else
        smoothHeadAngles(rate);
    // The head offset: on foot none; seated, the translation inputs scaled
    // into the cockpit's overall box.
    for (float& x : m_afHeadOffset)
        x = 0.0f;
    if (getSeat())
    {
        float overallMin[3], overallMax[3];
        getSeat()->getHeadBoxMin(overallMin);
        getSeat()->getHeadBoxMax(overallMax);
        for (int i = 0; i < 3; ++i)
        {
            const float t = m_afHeadTranslation[i];
            // The lower bound is negative, hence its minus sign: t = -0.5 with a minimum of -0.2
            // gives -0.1, half way to that side.
            m_afHeadOffset[i] = t > 0.0f ? t * overallMax[i] : t * -overallMin[i];
        }
    }
    if (!head)
        return;
    const double eye[3] = {m_afHeadOffset[0], m_afHeadOffset[1], m_afHeadOffset[2]};
    // The mouse-look view: the head looks where the mouse-control camera
    // operator looks, relative to the person.
    CPhysicsBody* mouse = viewKind == VIEW_KIND_MOUSE_CONTROL && getOwner()
                              ? getOwner()->findFirstObjectOfType(GOT_MOUSECONTROLCAMERAOPERATOR)
                              : nullptr;
    if (mouse)
    {
        const double* op = mouse->getWorldTransform();
        const double frame[9] = {op[0], op[1], op[2], op[4], op[5], op[6], op[8], op[9], op[10]};
        float rotation[4];
        relativeRotation(frame, getWorldTransform(), rotation);
        // The early return leaves out angles and zoom, so the override alone steers the head; the
        // first head step outside this view switches it off below.
        head->setLookOverride(true, rotation);
        head->setPosition(eye);
        return;
    }
    // The head body takes the eye position and the look of this tick.
    head->setLookOverride(false);
    head->setPosition(eye);
    head->setLookAngles(m_HeadAngles.roll, m_HeadAngles.yaw, m_HeadAngles.pitch);
    head->setZoomInput(m_fHeadZoom);
}

SNeckLimits CBotBody::neckLimits() const
{
    const float* n = m_Config.neckLimits;
    return SNeckLimits{n[0], n[1], n[2], n[3], n[4], n[5]};
}

void CBotBody::smoothHeadAngles(float rate)
{
    m_HeadAngles.smooth(m_afHeadInputs[0], m_afHeadInputs[1], m_afHeadInputs[2], rate, false, neckLimits());
}

// Keeps the look near the axis set by setLookLimit(). The angles are smoothed, then tested against
// the half cone and the whole one; if corrected, the changed inputs are smoothed once more, so the
// correction shows within the same tick. pitch and yaw are references into m_afHeadInputs, which
// is how the second pass sees them.
void CBotBody::stepLookCone(int32_t type, float rate)
{
    smoothHeadAngles(rate);
    const SNeckLimits limits = neckLimits();
    float pitchA = 0.0f, yawA = 0.0f;
    if (limitLook(m_HeadAngles, m_afLookAxis, m_fLookLimitAngle * 0.5f, false, limits, pitchA, yawA))
    {
        float pitchB = 0.0f, yawB = 0.0f;
        float& pitch = m_afHeadInputs[1];
        float& yaw = m_afHeadInputs[2];
        if (limitLook(m_HeadAngles, m_afLookAxis, m_fLookLimitAngle, false, limits, pitchB, yawB))
        {
            // Outside the whole cone: straight onto it.
            pitch = pitchB;
            yaw = yawB;
        }
        else
        {
            // Between half the cone and its edge: drawn back gently, the
            // yaw along the shorter way round (inputs -1..1 span the circle).
            const float k = 0.15f * rate;
            // With yawA = -0.9 and yaw = 0.8 the difference is -1.7, which becomes 0.3 over the
            // seam at 1; at rate 1 yaw then moves to 0.845.
            float turn = yawA - yaw;
            if (turn > 1.0f)
                turn -= 2.0f;
            else if (turn < -1.0f)
                turn += 2.0f;
            yaw += turn * k;
            if (yaw > 1.0f)
                yaw -= 2.0f;
            else if (yaw < -1.0f)
                yaw += 2.0f;
            pitch += (pitchA - pitch) * k;
        }
        // The control axes agree with the new inputs.
        for (const auto& [control, value] : {std::pair{BC_HEAD_PITCH, pitch}, std::pair{BC_HEAD_YAW, yaw}})
            if (inputinterface::IControlValue* item = getControl(type, control))
            {
                // The rest of the control's state is kept and only the value replaced. Without
                // this, stepHeadInputs() would read the uncorrected value on the next tick and the
                // look would jump out again.
                inputinterface::SControlState state = item->get();
                state.value = value;
                item->set(state);
            }
        smoothHeadAngles(rate);
    }
}

void CBotBody::updateHeadBox(const CControlled& seat)
{
    const TVec3f v = getAbsVelocity();
    const float speedKmh = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]) * 3.6f;
    const double* at = getPosition();
    float height = static_cast<float>(at[1]);
    if (const MissionManagerSpace::DBLandscape* landscape = landscapeOf(getOwner()))
    {
        float normal[3];
        height -= landscape->getHeight(at[0], at[1] + 1.0, at[2], normal, 1);
    }
    // Without an atmosphere the air stands still: the airspeed is the speed.
    const float openFactor = headBoxOpenFactor(speedKmh, height, speedKmh);
    const float canopy = seat.getCanopyOpen();
    if (canopy == m_afHeadLimitCache[0] && openFactor == m_afHeadLimitCache[1])
        return;
    m_afHeadLimitCache[0] = canopy;
    m_afHeadLimitCache[1] = openFactor;
    headBoxBetween(seat.getHeadBoxClosedMin(), seat.getHeadBoxClosedMax(), seat.getHeadBoxOpenMin(),
                   seat.getHeadBoxOpenMax(), canopy, openFactor, m_afHeadBoxMin, m_afHeadBoxMax);
    inputinterface::InputBuffer* buffer = getOwner() ? getOwner()->getInputBuffer() : nullptr;
    if (!buffer)
        return;
    float overallMin[3], overallMax[3];
    seat.getHeadBoxMin(overallMin);
    seat.getHeadBoxMax(overallMax);
    float fractions[6];
    for (int i = 0; i < 3; ++i)
    {
        // The limits go out as shares of the overall box, the scale in which stepHead() reads the
        // translation inputs: a minimum of -0.1 in an overall -0.2 gives -0.5, a maximum of 0.1 in
        // 0.2 gives 0.5. An overall bound of 0 gives 0 instead of a division by zero.
        fractions[2 * i] = overallMin[i] != 0.0f ? -m_afHeadBoxMin[i] / overallMin[i] : 0.0f;
        fractions[2 * i + 1] = overallMax[i] != 0.0f ? m_afHeadBoxMax[i] / overallMax[i] : 0.0f;
    }
    buffer->setParam(0x40000, fractions, 6);
}

// Does nothing unless the local player's input is on this person, which is why update() calls it
// again when that input comes. A seat without a configuration name falls back to that of a person
// on foot.
void CBotBody::loadViewSnaps()
{
    inputinterface::InputBuffer* buffer = getOwner() ? getOwner()->getInputBuffer() : nullptr;
    if (!buffer || !(getLocalFlags() & BOT_LOCAL_PLAYER_INPUT))
        return;
    const char* config = getSeat() ? getSeat()->getConfigFileName() : nullptr;
    buffer->loadBotSnaps(snapFileName(config && *config ? config : EMPTY_BOT_CONFIG));
    const bool fixedHead = !getSeat() || getSeat()->getType() == GOT_VEHICLE_TURRET;
    const float value = fixedHead ? 1.0f : 0.0f;
    buffer->setParam(0x30000, &value, 1);
}

void CBotBody::stepHeadInputs(int32_t type, float rate)
{
    // On foot the translation returns to the middle and the roll is level.
    const bool seated = getParent() != nullptr;
    const int32_t translation[3] = {BC_HEAD_TRANS_X, BC_HEAD_TRANS_Y, BC_HEAD_TRANS_Z};
    for (int i = 0; i < 3; ++i)
        if (inputinterface::IControlValue* item = getControl(type, translation[i]))
        {
            const float target = seated ? axisValue(item) : 0.0f;
            // Eases by a share of the remaining way: from 0 to 1 at rate 0.25 it goes 0.25, then
            // 0.4375. A translation without a control keeps its value; roll, pitch and yaw are
            // stored raw and smoothed later.
            m_afHeadTranslation[i] += (target - m_afHeadTranslation[i]) * rate;
        }
    m_afHeadInputs[0] = seated ? axisValue(getControl(type, BC_HEAD_ROLL)) : 0.0f;
    m_afHeadInputs[1] = axisValue(getControl(type, BC_HEAD_PITCH));
    m_afHeadInputs[2] = axisValue(getControl(type, BC_HEAD_YAW));
}

// The position is the motion's own: in the world for a free person, from the attach site for one
// with a parent, so it suits both the root and the child record.
void CBotBody::fillState(SBodyState& state) const
{
    const SBotQuat q = m_Motion.getOrientation();
    for (int i = 0; i < 3; ++i)
        state.m_Position[i] = m_Motion.getPosition()[i];
    state.m_Orientation[0] = q.x;
    state.m_Orientation[1] = q.y;
    state.m_Orientation[2] = q.z;
    state.m_Orientation[3] = q.w;
}

void CBotBody::fillRootRenderState(SBodyRenderRecord& record)
{
    SBodyState& state = record.m_State;
    fillState(state);
    for (int i = 0; i < 3; ++i)
    {
        state.m_Velocity[i] = m_Motion.getVelocity()[i];
        state.m_AngularVelocity[i] = m_Motion.getTumbleRate()[i];
    }
    state.m_fMass = m_Motion.getMass();
}

void CBotBody::fillChildRenderState(SBodyRenderRecord& record)
{
    CBot::fillChildRenderState(record);
    fillState(record.m_State);
}

void CBotBody::collectArgValues(TAnimationVals& list)
{
    CBot::collectArgValues(list);
    // 0.5 is the middle: looking straight ahead gives 0.5, an angle of +pi/2 gives 0.25 and -pi/2
    // gives 0.75.
    const SArgOut head[] = {{m_iHeadYawArg, 0.5f - m_HeadAngles.yaw / Math::kTwoPiF, 0},
                            {m_iHeadPitchArg, 0.5f - m_HeadAngles.pitch / Math::kTwoPiF, 0}};
    addAnimationVals(list, head, 2);
}

void CBotBody::postHealthReport(float dt)
{
    if (!m_HealthReport.step(dt, getHealth()) || !getOwner())
        return;
    // The message only points at this local copy, so its data holds no longer than the call.
    SBotHealthMessage payload = m_HealthReport.getReported();
    SStructMessage message;
    message.kind = BOT_HEALTH_MESSAGE;
    message.size = static_cast<int32_t>(sizeof payload);
    message.data = &payload;
    getOwner()->postOutMessage(message);
}
bool CBotBody::attachChild(CPhysicsBody* child, int32_t siteId)
{
    if (auto* head = dynamic_cast<CBotHead*>(child))
        setHead(head);
    if (!CBot::attachChild(child, siteId))
        return false;
    // Remembers a child without a damage part for holdsVulnerability(); with several such children
    // only the last one is kept, and the count of children there rules that case out.
    if (!getDamagePart(child))
        m_pPartlessChild = child;
    else if (child == m_pPartlessChild)
        m_pPartlessChild = nullptr;
    return true;
}

// Both pointers are let go before the base class releases the child, so neither can outlast it.
void CBotBody::detachChild(CPhysicsBody* child)
{
    if (child && child == getHead())
        setHead(nullptr);
    if (child == m_pPartlessChild)
        m_pPartlessChild = nullptr;
    CBot::detachChild(child);
}

void CBotBody::forgetDeletedChild(CPhysicsBody* child)
{
    if (child == m_pPartlessChild)
        m_pPartlessChild = nullptr;
    CBot::forgetDeletedChild(child);
}
} // namespace SimulationSystem
