// The step of a locally simulated turret: damage and guns that follow their
// collision parts, crew radio, flares, the self-powered traverse, the
// published position state, the crew position change and the joints, the
// aim and eye frames, direct aim, the guns of the current crew position,
// the platform state, sway, crew flags, the reloader, the canopy opening,
// removal, skin, mirrored commands and automatic re-arming; and the
// turret's ammunition sets.
#include "turrets/Turret.h"
#include "turrets/TurretRiffle.h"

#include "turrets/TurretController.h"
#include "turrets/TurretMath.h"
#include "turrets/TurretsMachineGun.h"

#include "characters/BotBody.h"

#include "objects/Damage.h"
#include "objects/SimulationHost.h"
#include "objects/TypeCodes.h"

#include "world/TrashMotion.h"

#include "platform/common/CfgReader.h"
#include "platform/input/ResponseCurve.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace SimulationSystem
{
namespace
{
constexpr int32_t kDirectAimControlA = 347;
constexpr int32_t kDirectAimControlB = 348;
// The hold drains at twice the step time, so a full hold of 30 lasts about 15 units of dt after
// the last refresh.
constexpr float kSelfPoweredHold = 30;
constexpr float kSwayPeriod = 5;

// A missing bot is never able, so callers needn't test the pointer first.
bool isAble(const CBot* bot, float threshold)
{
    return bot && bot->getHealth() >= threshold;
}

// A control's value through its response curve; 0 when absent.
double controlValue(CControlled& body, int32_t id)
{
    inputinterface::IControlValue* control = body.getControlValue(id);
    if (!control)
        return 0;
    // The raw value is used as it is when no response curve is set.
    const double v = control->get().value;
    return control->hasCurve() ? control->getCurve()->evaluate(v) : v;
}

void normalise3f(float v[3])
{
    // A zero vector is left as it is, which avoids a division by zero; callers can get a zero
    // vector back.
    const float l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (l > 0)
        for (int i = 0; i < 3; ++i)
            v[i] /= l;
}

// World direction d into the frame m (rows are its axes).
void intoFrame(const double* m, const double d[3], float out[3])
{
    // Each component is the dot product with one axis row. That undoes the rotation without an
    // inverse, provided the rows are orthonormal, and the frame's position plays no part.
    for (int i = 0; i < 3; ++i)
        out[i] = static_cast<float>(d[0] * m[4 * i] + d[1] * m[4 * i + 1] + d[2] * m[4 * i + 2]);
}

// The eye frame in the turret's own axes, for the turret camera: made
// again only when the eye or the turret moved, out of the step's common
// path.
[[gnu::noinline]] void makeCameraFrame(const double eye[16], const double world[16], float out[16])
{
    double inverse[16], relative[16];
    inverse4d(inverse, world);
    // Without its translation the inverse is a pure rotation: the eye frame is turned into the
    // turret's axes, but the turret's position isn't taken off it.
    inverse[12] = inverse[13] = inverse[14] = 0;
    multiply4d(relative, eye, inverse);
    for (int i = 0; i < 16; ++i)
        out[i] = static_cast<float>(relative[i]);
}

// A dead turret that settled on its carrier takes its own children along.
[[gnu::noinline, gnu::cold]] void killChildren(const CPhysicsBody& body)
{
    // Net replicas are passed over, and so are children without a damage part.
    for (const auto& [child, info] : body.getChildren())
        if (!child->isNetReplica())
            if (CDamage* damage = getDamagePart(child))
                damage->kill();
}
} // namespace

// A dead zone of 0.05 and a power curve.
float shapeDirectAimInput(float v, float power)
{
    // The factor 1.0526316 is 1 / 0.95 and stretches what remains beyond the dead zone back to
    // 0..1. An input of 0.525 becomes 0.5, and with a power of 2 the result is 0.25; -0.525 gives
    // -0.25. The power must be above 0, since pow(0, 0) is 1 and would turn the dead zone into
    // full deflection.
    const float x = std::clamp((std::fabs(v) - 0.05f) * 1.0526316f, 0.0f, 1.0f);
    const float shaped = std::pow(x, power);
    return v < 0 ? -shaped : shaped;
}

// A turret without a main turning group counts as powered, so the absence of the part doesn't
// block the drive.
bool CTurret::isMovementPowered() const
{
    const SDamageGroup* main = getTurnMainGroup();
    return !main || main->getLife() > 0.001f;
}

// Direct control needs both the turret's own switch and the input setting.
bool CTurret::isDirectControlOn() const
{
    return m_bDirectControl && m_InputSettings.m_iDirectControl != 0;
}

// Runs one step in a fixed order. Damage comes first, then the crew position and the joints, since
// the aim frame is read from the moved joints. Sight, direct aim and guns all use that one frame,
// so they agree within the step. Bot, figure and parent may each be null.
void CTurret::update(float dt)
{
    CBot* bot = getCrewMember();
    auto* figure = botBodyOf(bot);
    CPhysicsBody* parent = getParent();

    CControlled::update(dt);
    CDamageGroups::simulate();
    CVisorController::step(dt);
    CCrewEjector::simulate();

    // Guns follow the damage group of their collision part.
    for (const auto& gun : m_Guns)
    {
        // Guns without a named collision part have no damage group to follow and keep their own
        // damage.
        if (gun->getConvexName().empty() || gun->getConvexIndex() < 0)
            continue;
        const SDamageGroup* group = findGroupByPartIndex(gun->getConvexIndex());
        if (!group)
            continue;
        // Acts when the gun and its part disagree: a part with life brings a destroyed gun back, a
        // dead part destroys a working gun. Once they agree, neither branch runs again. Partial
        // damage to the part isn't passed on to the gun.
        if (group->getLife() > 0 && gun->getDamage() > 0.99f)
            gun->repair(1.0f);
        else if (group->getLife() <= 0 && gun->getDamage() < 0.99f)
            gun->applyDamage(1.0f);
    }
    m_RadioSpeaker.update();
    if (m_pSignalFlares)
        m_pSignalFlares->tick();
    if (!figure)
        m_fFlareHatch = 0;
    // The setting moves the limit between its two ends: with ends of 10 and 30 and a setting of
    // 0.5 the limit is 20.
    m_AimAngleLimit[2] = m_AimAngleLimit[0] + (m_AimAngleLimit[1] - m_AimAngleLimit[0]) * m_InputSettings.m_fAngleLimit;
    if (m_iPendingFlare >= 0) [[unlikely]]
    {
        m_fPendingFlareDelay -= dt;
        // The flare stays pending until launchFlare succeeds, so a launch that fails is tried
        // again on the next step.
        if (m_fPendingFlareDelay < 0 && launchFlare(dt, m_iPendingFlare))
        {
            m_iPendingFlare = -1;
            markFlares();
        }
    }
    if (m_bHasSelfPowered)
        stepSelfPoweredDrive(dt);
    if (parent)
    {
        int32_t bits = 0;
        if (parent->getCommandI(CMD_TURRET_MIRROR, &bits))
            setCommandValue(CMD_TURRET_MIRROR, static_cast<uint32_t>(bits), 0);
    }
    setCommandValue(CMD_TURRET_POSITION, static_cast<uint32_t>(m_iCurrentPosition), 2);
    setCommand(CMD_TURRET_SEATED, m_fSeatedProgress, 0x82);
    setCommand(CMD_TURRET_PENDING, static_cast<float>(m_iPendingPosition), 0x82);
    // Rises to 1 over one unit of time once the gunner is dead, and isn't lowered here.
    if (bot && bot->getHealth() < 0.01f)
        m_fDeathProgress = std::min(m_fDeathProgress + dt, 1.0f);
    updateCanopy(dt);
    updateWindow(dt);
    updatePositionChange(dt);

    if (getHealth() > 0)
    {
        if (isAble(bot, 0.001f))
        {
            // The shutdown flag is cleared above 0.01, while guns are stopped below 0.001. In
            // between the flag keeps its value, so health hovering near zero doesn't switch it
            // back and forth.
            if (bot->getHealth() > 0.01f)
                m_bGunsShutDown = 0;
        }
        else
            stopGunsForDeadGunner();
    }
    else
    {
        // m_bSettled is cleared right after, so the children are killed once and not on each step
        // the dead turret lies there.
        if (m_bSettled && m_bKillChildrenOnParentDeath)
            killChildren(*this);
        m_bSettled = 0;
        stopGunsForDeadGunner();
    }

    // The joints are updated on top of the base frames, so the frames must be set before the loop.
    setPositionBaseFrames();
    for (const auto& position : m_Positions)
        position->updateJoints(dt);

    double aim[16];
    {
        // The eye frame, relative to the turret, for the turret camera: made
        // in place in the record it is kept by.
        SCameraFrameInputs inputs;
        // Points into the inputs record, so what is written to the eye below is also what the kept
        // record is compared with.
        double* eye = inputs.m_Eye;
        const STurretPosition* position = getCurrentPosition();
        if (position)
        {
            position->getAimFrame(aim);
            std::copy(aim, aim + 16, eye);
            // The camera displacement is given in the aim frame's axes. It is transformed as a
            // point, and the result becomes the eye's position.
            const double d[3] = {position->m_CamDisplacement[0], position->m_CamDisplacement[1],
                                 position->m_CamDisplacement[2]};
            double moved[3];
            transform3d(moved, d, aim, 1.0);
            std::copy(moved, moved + 3, eye + 12);
        }
        else
        {
            identity4d(aim);
            identity4d(eye);
        }
        // The head gives the eye its three axis rows, elements 0 to 11; the position in elements
        // 12 to 14 stays that of the displaced aim point.
        if (const CPhysicsBody* head = bot ? bot->getHead() : nullptr)
            std::copy(head->getWorldTransform(), head->getWorldTransform() + 12, eye);
        std::copy(getWorldTransform(), getWorldTransform() + 16, inputs.m_World);
        if (!m_CameraFrameInputs.holds(inputs))
            makeCameraFrame(eye, inputs.m_World, m_TurretCameraFrame);
    }

    const bool player = bot && (bot->getLocalFlags() & 4) != 0;
    // A flagged parent gets the record on one tick in five. A player's own turret falls through to
    // the second branch on the other ticks, so it posts on each step and never twice in one.
    if (parent && (parent->getInfoFlags() & 1) && getBodyTicks() % 5 == 0)
        postCrewInterfaceMessage();
    else if (player)
        postCrewInterfaceMessage();
    m_fColimatorHide = 1;
    if (player)
    {
        m_fColimatorHide = 0;
        announceGunStatusChanges(dt);
    }
    if (figure)
    {
        float axis[3] = {static_cast<float>(aim[0]), static_cast<float>(aim[1]), static_cast<float>(aim[2])};
        normalise3f(axis);
        static const float kZero[3] = {0, 0, 0};
        // A zero axis is passed under direct control, for a crew that isn't the player, or when
        // the limit isn't above 0; otherwise the look is limited around the aim direction.
        if (isDirectControlOn() || !player || !(m_AimAngleLimit[2] > 0))
            figure->setLookLimit(kZero, m_AimAngleLimit[2]);
        else
            figure->setLookLimit(axis, m_AimAngleLimit[2]);
    }
    const bool playerSight = player && figure && figure->isAiming() && isAimingAllowed() && isSightUsable();
    // The direct aim moves only under a player's sight or direct control.
    if (bot && (playerSight || isDirectControlOn()))
        stepDirectAim(aim, playerSight);

    // Copied before the sight offset is added, so the local aim stays on the joints' frame for the
    // barrel and the guns, while the kept frame has its origin at the sight.
    std::copy(aim, aim + 16, m_CurrentAimFrame);
    if (auto* riffle = dynamic_cast<CTurretRiffle*>(m_pRiffle))
        riffle->setBarrelFrame(aim);
    double sight[3];
    transform3d(sight, m_SightPoint, aim, 0.0);
    for (int i = 0; i < 3; ++i)
        m_CurrentAimFrame[12 + i] += sight[i];

    stepGuns(aim, dt);
    if (parent && parent->getType() == GOT_PHYS_PLATFORM && getBodyTicks() % 5 == 0)
    {
        publishGunState();
        // These defaults stand for intact drives without a hit and with no hand-driven axis. They
        // are what goes out when getPlatformStateBytes returns false, giving 0x007F7F7F.
        uint8_t main = 127, turn = 127, elevation = 127, hand = 0;
        getPlatformStateBytes(&main, &turn, &elevation, &hand);
        setCommandValue(CMD_TURRET_MOVE_STATE,
                        static_cast<uint32_t>(hand) << 24 | static_cast<uint32_t>(main) << 16 |
                            static_cast<uint32_t>(turn) << 8 | elevation,
                        2);
    }
    stepSway(dt);
    updateMovementDeviation(dt);
    updateFigureArgs();

    const bool alive = bot && bot->getHealth() > 0.001f;
    const bool human = bot && bot->isPlayerControlled();
    // The low four bits are rebuilt on each step: 8 for a living crew, 1 for a human player, so 9
    // for both and 0 for an empty seat. Higher bits are kept.
    setInfoFlags((getInfoFlags() & ~0xFu) | (alive ? 8u : 0u) | (human ? 1u : 0u));
    setLocalFlags(human ? 2u : 0u);

    m_pReloader->update();
    stepCanopyOpening();
    // A negative countdown means no removal is due. From 2 the count goes to 1 and 0, the next
    // step marks the turret, and the count becomes -1 so it isn't marked again.
    if (m_iRemovalCountdown >= 0)
    {
        if (m_iRemovalCountdown == 0)
            markForRemoval(true);
        setRemovalCountdown(m_iRemovalCountdown - 1);
    }
    // The skin is compared with the parent's once in 16 ticks and set when the names differ, so a
    // change can take up to 16 ticks to arrive.
    if (parent && getBodyTicks() % 16 == 0 && std::strcmp(parent->getSkinName().c_str(), getSkinName().c_str()) != 0)
        setSkinName(parent->getSkinName().c_str());
    if (parent)
        setCommandValue(CMD_TURRET_PARENT_STATE,
                        static_cast<uint32_t>(parent->getCommandOrDefault(CMD_TURRET_PARENT_STATE, 0)), 0);
    CTrashSpawner::simulate(dt);
    autoRearm(dt);
}

// Keeps the self-powered drive running for a while after the gunner stops aiming. Aiming refreshes
// the hold, and m_fSelfPowered ramps between 0 and 1 at the rate of dt, so the drive starts and
// stops gradually.
[[gnu::noinline]] void CTurret::stepSelfPoweredDrive(float dt)
{
    const CBot* bot = getCrewMember();
    const auto* figure = botBodyOf(bot);
    if (bot && bot->getHealth() > 0.01f && figure && figure->isAiming() && isAimingAllowed() && isMovementPowered())
        m_fSelfPoweredTimer = kSelfPoweredHold;
    // A dead main drive drops whatever hold is left, so the drive winds down at once instead of
    // running out its time.
    if (const SDamageGroup* main = getTurnMainGroup(); main && main->getLife() <= 0.001f)
        m_fSelfPoweredTimer = 0;
    if (m_fSelfPoweredTimer - dt > 0)
    {
        m_bSelfPoweredActive = 1;
        m_fSelfPoweredTimer -= 2 * dt;
        m_fSelfPowered = std::min(m_fSelfPowered + dt, 1.0f);
    }
    else
    {
        m_bSelfPoweredActive = 0;
        m_fSelfPoweredTimer = 0;
        m_fSelfPowered = std::max(m_fSelfPowered - dt, 0.0f);
    }
}

// Works out where the gun points and where the direct aim points, and posts both to the host.
// m_DirectAim is a direction in the parent's frame, so it turns with the carrier; m_DirectAimWorld
// is the same direction in world axes.
[[gnu::noinline]] void CTurret::stepDirectAim(const double aim[16], bool playerSight)
{
    CPhysicsBody* parent = getParent();
    const CBot* bot = getCrewMember();
    const CPhysicsBody* head = bot ? bot->getHead() : nullptr;
    const double aimDirection[3] = {aim[0], aim[1], aim[2]};
    if (!playerSight)
    {
        // With no player's sight, the direct aim just follows the gun. When the sight is used
        // again it starts from where the gun points instead of jumping to an old direction. No
        // message is posted on this path.
        if (isDirectControlOn() && parent)
        {
            intoFrame(parent->getWorldTransform(), aimDirection, m_DirectAim);
            normalise3f(m_DirectAim);
        }
        return;
    }
    double aimPoint[3];
    for (int i = 0; i < 3; ++i)
        aimPoint[i] = aim[12 + i] + 500 * aimDirection[i];
    if (m_bAimingRay && getOwner())
    {
        double to[3], hit[3];
        for (int i = 0; i < 3; ++i)
            to[i] = aim[12 + i] + 1000 * aimDirection[i];
        // The far end of the ray, 1000 along the aim, is the aim point when nothing is hit.
        std::copy(to, to + 3, aimPoint);
        if (getOwner()->findBodyOnSegment(aim + 12, to, hit, 28, parent ? parent->getGID() : -1))
            std::copy(hit, hit + 3, aimPoint);
    }
    double directPoint[3] = {0, 0, 0};
    if (isDirectControlOn() && parent)
    {
        const float a = shapeDirectAimInput(static_cast<float>(controlValue(*this, kDirectAimControlA)),
                                            m_fDirectAimPower);
        const float b = shapeDirectAimInput(static_cast<float>(controlValue(*this, kDirectAimControlB)),
                                            m_fDirectAimPower);
        if (a != 0 || b != 0)
        {
            const float* d = m_DirectAim;
            // r is level and at right angles to the direct aim, and u = r x d completes the set:
            // for d = (1, 0, 0) they are (0, 0, 1) and (0, 1, 0). Control A moves along r and
            // control B along u. If d points straight up or down, r and u are zero and the input
            // adds nothing.
            float r[3] = {-d[2], 0, d[0]};
            normalise3f(r);
            const float u[3] = {r[1] * d[2] - r[2] * d[1], r[2] * d[0] - r[0] * d[2], r[0] * d[1] - r[1] * d[0]};
            const float k = m_fDirectAimSpeed * 0.1f;
            float n[3];
            for (int i = 0; i < 3; ++i)
                n[i] = d[i] + k * b * u[i] + k * a * r[i];
            normalise3f(n);
            float current[3];
            intoFrame(parent->getWorldTransform(), aimDirection, current);
            // Taking the middle between the moved direction and the gun's present one keeps the
            // direct aim from running far ahead of a slow turret. It is done only while there is
            // input; otherwise the direction stays fixed to the parent.
            for (int i = 0; i < 3; ++i)
                m_DirectAim[i] = (n[i] + current[i]) / 2;
            normalise3f(m_DirectAim);
        }
        const double local[3] = {m_DirectAim[0], m_DirectAim[1], m_DirectAim[2]};
        transform3d(m_DirectAimWorld, local, parent->getWorldTransform(), 0.0);
        if (head)
            for (int i = 0; i < 3; ++i)
                directPoint[i] = head->getPosition()[i] + 500 * m_DirectAimWorld[i];
    }
    else if (head)
    {
        // Without direct control the last world direction is kept. If it has never been set, the
        // first axis of the head is taken.
        if (m_DirectAimWorld[0] == 0 && m_DirectAimWorld[1] == 0 && m_DirectAimWorld[2] == 0)
            std::copy(head->getWorldTransform(), head->getWorldTransform() + 3, m_DirectAimWorld);
        for (int i = 0; i < 3; ++i)
            directPoint[i] = head->getPosition()[i] + 500 * m_DirectAimWorld[i];
    }
    if (!getOwner())
        return;
    // Both points relative to the turret, in its frame.
    double payload[6];
    const double* w = getWorldTransform();
    for (int p = 0; p < 2; ++p)
    {
        const double* point = p == 0 ? aimPoint : directPoint;
        // The turret's position is taken off first, then the dot products with its axis rows turn
        // the offset into its frame. Elements 0 to 2 hold the aim point and 3 to 5 the direct
        // point.
        const double rel[3] = {point[0] - w[12], point[1] - w[13], point[2] - w[14]};
        for (int i = 0; i < 3; ++i)
            payload[3 * p + i] = rel[0] * w[4 * i] + rel[1] * w[4 * i + 1] + rel[2] * w[4 * i + 2];
    }
    SStructMessage message;
    message.kind = OUT_MSG_TURRET_AIM;
    message.size = static_cast<int32_t>(sizeof payload);
    message.data = payload;
    getOwner()->postOutMessage(message);
}

void CTurret::stepGuns(const double aim[16], float dt)
{
    // Guns outside the current position's group aren't simulated here, so their reload requests
    // wait until their position is taken.
    for (const int32_t index : getCurrentGroup())
    {
        CTurretsGun* gun = getGun(index);
        if (!gun)
            continue;
        // A destroyed gun just has its animation cleared; it gets no frame and serves no reload
        // request.
        if (gun->getDamage() > 0.99f)
        {
            gun->clearAnimation();
            continue;
        }
        // Mount frame and carrier are set before simulate, so the gun works with this step's aim.
        gun->setMountMatrix(aim);
        gun->setCarrier(getParent());
        const ITurretGunModel* model = gun->getGunModel();
        // A request made while the model is in a mode above 2 isn't lost: it stays set until the
        // mode allows it. It is cleared before the reload, so one request gives one reload.
        if ((!model || model->getMode() <= 2) && gun->isReloadRequested())
        {
            gun->clearReloadRequest();
            gun->reload();
        }
        gun->simulate(dt);
    }
}

// Picks a new sway target each time the timer passes 5 and moves the previous one to m_Sway[0].
void CTurret::stepSway(float dt)
{
    m_fSwayTimer += dt;
    if (m_fSwayTimer <= kSwayPeriod)
        return;
    m_Sway[0] = m_Sway[1];
    const uint32_t s = drawPhysicsRandom(getOwner());
    // Read as signed, the random number gives u from -1 to 1, so the size of the sway lies between
    // 0.0051 and 0.0071. Its sign is opposite to the previous one, so the sway swings from side to
    // side; from 0 it starts on the positive side.
    const float u = static_cast<float>(static_cast<int32_t>(s)) / 2147483648.0f;
    const float sign = m_Sway[0] > 0 ? 1.0f : (m_Sway[0] < 0 ? -1.0f : 0.0f);
    m_Sway[1] = -sign * (0.0061f - u * 0.001f);
    if (sign == 0)
        m_Sway[1] = 0.0061f - u * 0.001f;
    m_fSwayTimer = 0;
}

void CTurret::stepCanopyOpening()
{
    const CBot* bot = getCrewMember();
    const auto* controller = bot ? turretControllerOf(bot->getActiveController()) : nullptr;
    const auto* figure = botBodyOf(bot);
    float h = 0;
    // A gunner who has lost consciousness doesn't hold the canopy: h stays 0 and the requests are
    // left as they are.
    if (controller && !(figure && figure->getConsciousnessLoss() >= 1.0))
    {
        if (m_fSeatedProgress >= 1)
        {
            m_Canopy.m_bOpenRequest = 1;
            h = 0.05f;
        }
        else if (m_bCanopyHold)
        {
            // The hold lasts as long as the open request; once the request is gone, both flags end
            // up cleared.
            if (m_Canopy.m_bOpenRequest)
                h = 0.05f;
            else
                m_bCanopyHold = m_Canopy.m_bOpenRequest = 0;
        }
        else if (m_Canopy.m_bOpenRequest)
            h = 0.05f;
    }
    // The last 0.05 of the opening is kept for h. A fully open canopy gives 0.95 + 0.05 = 1 while
    // held and 0.95 otherwise; a closed one gives 0.05 or 0.
    setCanopyOpen(std::clamp(m_Canopy.m_fOpen - 0.05f, 0.0f, 0.95f) + h);
    setWindowOpen(m_Window.m_fOpen);
}

[[gnu::noinline, gnu::cold]] void CTurret::stopGunsForDeadGunner()
{
    // update calls this on each step while the gunner is dead or the turret destroyed. The flag
    // lets the work run once, until a gunner with health above 0.01 clears it.
    if (m_bGunsShutDown)
        return;
    m_bGunsShutDown = 1;
    for (const int32_t index : getCurrentGroup())
        if (CTurretsGun* gun = getGun(index))
            gun->clearAnimation();
    bool stopped = false;
    // All guns are checked here, not just the current group, since a gun of another position may
    // still be in its fire cycle.
    for (const auto& gun : m_Guns)
    {
        if (!gun->isFireCycleActive() && !gun->takeFiredEvent())
            continue;
        // A replica doesn't set the loop sound commands itself, but its fire events are cleared
        // all the same.
        if (!isNetReplica())
        {
            const int32_t sound = gun->getSoundNumber();
            setCommand(CMD_SOUND_BASE + gunFireLoopSound(sound), 0.5f, 0x100);
            setCommand(CMD_SOUND_BASE + gunSecondLoopSound(sound), 0.5f, 0x100);
        }
        gun->clearFireEvents();
        stopped = true;
    }
    if (stopped && getSoundObject())
        updateSoundVariables(0.02f);
}

// Loads a numbered ammunition set into all guns. It returns false before any gun is touched when
// the config or the set's block is missing, so the caller can try another set.
[[gnu::noinline, gnu::cold]] bool CTurret::selectAmmunitionSet(int32_t n)
{
    const CFGREADER* config = getConfig();
    char name[32];
    std::snprintf(name, sizeof name, "ammunition%d", n);
    const CFGREADER* set = config ? config->GetBlock(name) : nullptr;
    if (!set)
        return false;
    for (int32_t i = 0; i < getGunCount(); ++i)
    {
        // Made anew for each gun. A gun with no list, or with numbers that match no block, is
        // still given an empty list.
        std::vector<const CFGREADER*> blocks;
        std::snprintf(name, sizeof name, "gunammunition%d", i);
        if (const CFGVARIABLE* list = set->GetVar(name))
            for (int k = 0; k < list->AllVals; ++k)
            {
                char blockName[32];
                std::snprintf(blockName, sizeof blockName, "gunammunition%d", list->apVal[k]->I);
                if (const CFGREADER* block = config->GetBlock(blockName))
                    blocks.push_back(block);
            }
        m_Guns[static_cast<size_t>(i)]->loadAmmoConfig(blocks.data(), static_cast<int32_t>(blocks.size()));
    }
    return true;
}

// Fills up time towards a re-arm while some gun is short of rounds. When it is due the whole set
// is loaded again, so all guns are re-armed, not just the one found short.
void CTurret::autoRearm(float dt)
{
    // Bits 8 to 11 hold a level on a logarithmic scale: 0 is off, 1 gives a factor of 1, 8 gives
    // 10 and 15 gives 100.
    const uint32_t code = (static_cast<uint32_t>(getMaintenanceState()) >> 8) & 0xF;
    const float level = code == 0 ? 0.0f : std::pow(10.0f, (static_cast<float>(code) - 1) / 7.0f);
    const float rate = level * m_fReArmRate;
    if (!(rate > 0))
    {
        m_fReArmAccumulator = 0;
        m_bRearming = 0;
        return;
    }
    const CTurretsGun* target = nullptr;
    // Looks for the first gun with limited ammunition whose set 0 is at least two rounds under the
    // magazine capacity. One missing round isn't enough: with a capacity of 100, 99 rounds don't
    // count as short and 98 do.
    for (const auto& gun : m_Guns)
        if (gun->isLimitAmmo() && gun->getRounds(true, 0) < gun->getMagazineCapacity() - 1)
        {
            target = gun.get();
            break;
        }
    if (!target)
    {
        m_fReArmAccumulator = 0;
        m_bRearming = 0;
        return;
    }
    // At a rate of 0.02 the sum reaches 1 after about 50 units of time. It is lost if the rate
    // drops to 0 or no gun is short any more.
    m_fReArmAccumulator += rate * dt;
    if (m_fReArmAccumulator < 1)
    {
        m_bRearming = 1;
        return;
    }
    m_fReArmAccumulator = 0;
    m_bRearming = 0;
    const CPhysicsBody* parent = getParent();
    const int32_t set = parent ? parent->getCommandOrDefault(CMD_PARENT_AMMO_SET, 0) : 0;
    // If the set named by the parent isn't in the turret's config, set 0 is loaded instead.
    if (!selectAmmunitionSet(set))
        selectAmmunitionSet(0);
}
} // namespace SimulationSystem
