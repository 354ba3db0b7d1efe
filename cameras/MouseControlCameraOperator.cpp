/*
 * Keeps a camera rig on the local player's pilot and turns look input into a smoothed aim and a
 * view direction. An update checks or picks the pilot, copies the look inputs, then runs aimStep,
 * frameStep, SRigFrame::follow and terrainStep, with m_View and m_Rig carrying results from one to
 * the next. setFreeLook and the two enter methods change the state those steps read, copying
 * between m_SmoothAim, m_AimTarget and m_SavedAim so that the aim carries on from a known value.
 * Directions are held in world axes, the free-look angles relative to the pilot's frame.
 */
#include "cameras/MouseControlCameraOperator.h"

#include "cameras/CameraIds.h"
#include "cameras/RigMath.h"
#include "cameras/ViewMath.h"

#include "characters/BotBody.h"
#include "characters/BotHead.h"

#include "objects/AnimationVal.h"
#include "objects/MissionLookup.h"
#include "objects/SimulationHost.h"
#include "objects/TypeCodes.h"

#include "platform/common/CfgReader.h"
#include "platform/math/Angles.h"
#include "platform/mission/Mission.h"
#include "platform/win/DebugOutput.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

namespace SimulationSystem
{
namespace
{
constexpr float kEasing = 0.1f;
// The aim closes this share of its gap a tick; a dragged first-person aim
// the smaller one.
constexpr double kAimEasing = 0.25;
constexpr double kDraggedAimEasing = 0.1;
constexpr double kViewEasing = 0.25;
// In radians, just under a quarter turn, so the cosine of the free pitch stays above 0 and the yaw
// still has an effect at the limit.
constexpr double kPitchLimit = 1.553343;
// A dragged aim stays within 81 degrees of the nose.
constexpr double kConeAngle = 1.413716696;
// Cosine and sine of kConeAngle; the three must change together, or dragAim would put the aim on
// another cone than the one it tests.
constexpr double kConeCos = 0.15643447;
constexpr double kConeSin = 0.98768834;
// Multiplied by the velocity in frameStep: at a speed of 200 the pivot is set 4 ahead.
constexpr double kTickAhead = 0.02;
constexpr int32_t kSettleTicks = 2;
// The pivot stays this far above the ground (m), out of the aircraft's
// radius (7 m without one), sliding at most this often a tick.
constexpr double kLeastHeight = 1;
// Slightly more than kLeastHeight, so that a lifted pivot passes the height test despite rounding.
constexpr double kLiftedHeight = 1.01;
constexpr float kRadiusWithoutCarrier = 7;
constexpr int32_t kMostSlides = 50;
constexpr int32_t kFirstHeadArgument = 5;
// The head values' run in the argument list (a stretch of its own).
constexpr uint32_t kHeadStretch = 1;

void rows(const CPhysicsBody& body, double forward[3], double up[3], double side[3])
{
    const double* m = body.getWorldTransform();
    for (int i = 0; i < 3; ++i)
    {
        forward[i] = m[i];
        up[i] = m[4 + i];
        side[i] = m[8 + i];
    }
}
} // namespace

CMouseControlCameraOperator::CMouseControlCameraOperator(int32_t gid, uint32_t networkType, ISimulationHost* owner)
    : CPhysicsBody(gid, networkType, owner, GOT_MOUSECONTROLCAMERAOPERATOR)
{
}

bool CMouseControlCameraOperator::init(CFGREADER* reader, const SObjectAttr& attributes)
{
    m_bFreeLook = false;
    if (!CPhysicsBody::init(reader, attributes))
        return false;
    if (reader)
    {
        m_fShiftbackMax = reader->GetVarFloat("shiftbackmax", 15);
        m_fFovMax = reader->GetVarFloat("camerafovmax", 160);
        m_fFovMin = reader->GetVarFloat("camerafovmin", 10);
        m_fShiftTop = reader->GetVarFloat("shifttop", 2.5f);
    }
    // The defaults are in degrees too, so the conversion runs with or without a reader. With 10
    // and 160 the starting field of view is 85 degrees, which is axis value 0.
    m_fFovMax *= Math::kRadiansPerDegreeF;
    m_fFovMin *= Math::kRadiansPerDegreeF;
    // Until the zoom axis speaks: the middle of the range.
    m_fFov = m_fTargetFov = 0.5f * (m_fFovMin + m_fFovMax);
    enterFirstPerson();
    return true;
}

// Reads the target and not the eased value, so the axis reads back what setFovFromAxis was given:
// 0.5 on a range of 10 to 160 degrees sets 47.5, and 47.5 gives 0.5 again.
float CMouseControlCameraOperator::getFovAxisValue() const
{
    return axisOfRange(m_fTargetFov, m_fFovMin, m_fFovMax);
}

void CMouseControlCameraOperator::setFovFromAxis(float value)
{
    m_fTargetFov = rangeOfAxis(value, m_fFovMin, m_fFovMax);
}

// The pilot is held as an id and looked up at each call, so no pointer is kept from tick to tick.
// Null without an owner, with id -1, or when the object is not a CBotBody.
CBotBody* CMouseControlCameraOperator::pilot() const
{
    ISimulationHost* host = getOwner();
    return host && m_iTargetId != -1 ? dynamic_cast<CBotBody*>(host->getObjectByGID(m_iTargetId)) : nullptr;
}

// A null body fails the cast and counts as invalid, so update may pass the result of pilot()
// unchecked. The carrier tested is the direct parent, not the top of the chain.
bool CMouseControlCameraOperator::isValidPilot(const CPhysicsBody* body) const
{
    const auto* bot = dynamic_cast<const CBot*>(body);
    return bot && bot->getParent() && bot->getParent()->getType() == GOT_PLANE &&
           !bot->isActiveControllerArtificial() && (bot->getLocalFlags() & BOT_LOCAL_PLAYER_INPUT);
}

void CMouseControlCameraOperator::setPilotLook(const double direction[3])
{
    if (CBotBody* bot = pilot())
    {
        const float look[3] = {static_cast<float>(direction[0]), static_cast<float>(direction[1]),
                               static_cast<float>(direction[2])};
        bot->setHeadLookDirection(look);
    }
}

// The inverse of the free-look formula in aimStep: a direction along the side axis gives yaw pi/2
// and pitch 0, one 30 degrees above the nose gives pitch -30 degrees, as positive pitch points
// down. The clamp keeps a dot product rounded past 1 from making asin return NaN.
void CMouseControlCameraOperator::setAnglesFromDirection(const CBotBody& bot, const double direction[3])
{
    double f[3], u[3], s[3];
    rows(bot, f, u, s);
    m_fFreeYaw = static_cast<float>(std::atan2(Math::dot(direction, s), Math::dot(direction, f)));
    m_fFreePitch = static_cast<float>(-std::asin(std::clamp(Math::dot(direction, u), -1.0, 1.0)));
}

void CMouseControlCameraOperator::enterThirdPerson()
{
    if (m_iMode == kThirdPerson)
        return;
    // Distance and target are set together, so the view jumps to its place behind the aircraft
    // instead of easing there.
    m_fDistance = m_fTargetDistance = m_fShiftbackMax;
    m_iMode = kThirdPerson;
    m_fHeight = m_fShiftTop;
    setPilotLook(m_Rig.frame);
}

void CMouseControlCameraOperator::enterFirstPerson()
{
    if (m_iMode == kFirstPerson)
        return;
    // Dragging goes on from the smoothed aim, because in third person aimStep has been overwriting
    // the target with the pilot's look.
    std::copy(m_SmoothAim, m_SmoothAim + 3, m_AimTarget);
    m_iMode = kFirstPerson;
    m_fHeight = 0;
    m_fDistance = m_fTargetDistance = 0;
    setPilotLook(m_Rig.frame);
    if (const CBotBody* bot = pilot())
        setAnglesFromDirection(*bot, m_Rig.frame);
}

void CMouseControlCameraOperator::setFreeLook(bool pressed)
{
    const bool still = m_LookInput[0] == 0 && m_LookInput[1] == 0 && m_LookInput[2] == 0;
    if (!pressed && still)
    {
        if (m_bFreeLook)
        {
            OutputDebugStringA("-> OFF\n");
            // Target and smoothed aim both return at once, so steering gets the aim from before
            // free look; m_View still eases back over the next ticks. The pilot gets the direction
            // as well, since in third person aimStep takes its target from there.
            setPilotLook(m_SavedAim);
            std::copy(m_SavedAim, m_SavedAim + 3, m_AimTarget);
            std::copy(m_SavedAim, m_SavedAim + 3, m_SmoothAim);
        }
        m_bFreeLook = false;
        return;
    }
    if (!m_bFreeLook)
    {
        OutputDebugStringA("-> ON\n");
        // Must be saved before aimStep runs in free look and moves m_SmoothAim. The angles start
        // from the same direction, so free look begins where the aim was.
        std::copy(m_SmoothAim, m_SmoothAim + 3, m_SavedAim);
        if (const CBotBody* bot = pilot())
            setAnglesFromDirection(*bot, m_SmoothAim);
        m_bFreeLook = true;
    }
}

void CMouseControlCameraOperator::getAimDirection(double out[3]) const
{
    const ISimulationHost* host = getOwner();
    const bool mouseView = host && host->getCurrentViewKind() == CAMERA_MOUSE_CONTROL;
    for (int i = 0; i < 3; ++i)
        out[i] = !m_bFreeLook && mouseView ? m_SmoothAim[i] : 0;
}

void CMouseControlCameraOperator::acquireTarget()
{
    ISimulationHost* host = getOwner();
    CPhysicsBody* found = host ? host->findPlayerPerson() : nullptr;
    auto* bot = found ? dynamic_cast<CBotBody*>(found->getParent()) : nullptr;
    if (isValidPilot(bot) && bot->getTickCount() >= kSettleTicks)
    {
        m_iTargetId = bot->getGID();
        // Seeds the directions with the nose of the outermost carrier, so nothing eases over from
        // a former pilot's heading.
        const double* m = topCarrier(*bot).getWorldTransform();
        for (double* direction : {m_AimTarget, m_SmoothAim, m_View, m_PrevView, m_SavedAim})
            std::copy(m, m + 3, direction);
        frameStep(*bot);
        aimStep(*bot);
        // Comes before enterFirstPerson, which on leaving third person hands m_Rig.frame to the
        // pilot and derives the free-look angles from it.
        m_Rig.snap();
    }
    else
        m_iTargetId = -1;
    enterFirstPerson();
}

void CMouseControlCameraOperator::aimStep(const CBotBody& bot)
{
    std::copy(m_View, m_View + 3, m_PrevView);
    double f[3], u[3], s[3];
    rows(bot, f, u, s);
    const double yawInput = m_LookInput[2];
    const double pitchInput = m_LookInput[1];
    double easing = kAimEasing;
    if (m_iMode == kThirdPerson)
    {
        const float* look = bot.getLookDirection();
        for (int i = 0; i < 3; ++i)
            m_AimTarget[i] = look[i];
    }
    else if (m_bFreeLook)
    {
        // An input of 1 is a full turn, so 0.01 adds 3.6 degrees. The yaw stops at half a turn
        // either way and does not wrap round.
        m_fFreeYaw = static_cast<float>(std::clamp(m_fFreeYaw + Math::kTwoPi * yawInput, -Math::kPi, Math::kPi));
        m_fFreePitch =
            static_cast<float>(std::clamp(m_fFreePitch + Math::kTwoPi * pitchInput, -kPitchLimit, kPitchLimit));
        const double cp = std::cos(m_fFreePitch), sp = std::sin(m_fFreePitch);
        const double cy = std::cos(m_fFreeYaw), sy = std::sin(m_fFreeYaw);
        for (int i = 0; i < 3; ++i)
            m_AimTarget[i] = cp * cy * f[i] + cp * sy * s[i] - sp * u[i];
    }
    else
    {
        // The target is a world direction, so without input it stays put while the aircraft turns
        // under it, until the cone limit pulls it along.
        dragAim(m_AimTarget, f, u, s, yawInput, pitchInput);
        easing = kDraggedAimEasing;
    }
    for (int i = 0; i < 3; ++i)
        m_SmoothAim[i] += (m_AimTarget[i] - m_SmoothAim[i]) * easing;
    // Easing in a straight line between two unit vectors shortens the result, so the length is
    // restored.
    normaliseIfLong(m_SmoothAim);
    for (int i = 0; i < 3; ++i)
        m_View[i] += (m_SmoothAim[i] - m_View[i]) * kViewEasing;
    normaliseIfLong(m_View);
}

void CMouseControlCameraOperator::dragAim(double aim[3], const double f[3], const double u[3], const double s[3],
                                          double yawInput, double pitchInput)
{
    // In the pilot's frame: about the up axis towards the side, then about
    // the side axis towards down.
    double af = Math::dot(aim, f), au = Math::dot(aim, u), as = Math::dot(aim, s);
    const double turn = Math::kTwoPi * yawInput, tilt = Math::kTwoPi * pitchInput;
    // Kept apart from af because the next line still needs the old value. An aim on the nose with
    // both inputs 0.125 (45 degrees) ends at forward 0.5, up -0.5, side 0.707.
    const double f1 = af * std::cos(turn) - as * std::sin(turn);
    as = af * std::sin(turn) + as * std::cos(turn);
    af = f1 * std::cos(tilt) + au * std::sin(tilt);
    au = -f1 * std::sin(tilt) + au * std::cos(tilt);
    double local[3] = {af, au, as};
    normaliseIfLong(local);
    if (std::acos(std::clamp(local[0], -1.0, 1.0)) > kConeAngle)
    {
        // Scales the up and side parts to the cone's rim and keeps their ratio: (0, 0.6, 0.8)
        // becomes about (0.156, 0.593, 0.790). An aim straight backwards has no such parts; it is
        // left with a forward part alone, which the last normalising turns into the nose
        // direction.
        const double rim = std::sqrt(local[1] * local[1] + local[2] * local[2]);
        if (rim > 0)
        {
            local[1] = kConeSin * local[1] / rim;
            local[2] = kConeSin * local[2] / rim;
        }
        local[0] = kConeCos;
    }
    for (int i = 0; i < 3; ++i)
        aim[i] = local[0] * f[i] + local[1] * u[i] + local[2] * s[i];
    normaliseIfLong(aim);
}

void CMouseControlCameraOperator::frameStep(const CBotBody& bot)
{
    const double* m = bot.getWorldTransform();
    std::copy(m, m + 3, m_Rig.target);
    std::copy(m + 4, m + 7, m_Rig.target + 3);
    std::copy(m + 8, m + 11, m_Rig.target + 6);
    const CPhysicsBody* head = bot.getHead();
    const CPhysicsBody& mover = m_iMode == kFirstPerson && head ? *head : static_cast<const CPhysicsBody&>(bot);
    if (m_iMode == kFirstPerson && head)
        std::copy(head->getWorldTransform() + 12, head->getWorldTransform() + 15, m_Rig.pivotReference);
    else
    {
        const double* at = bot.getParent() ? bot.getParent()->getPosition() : bot.getBotPosition();
        std::copy(at, at + 3, m_Rig.pivotReference);
    }
    const TVec3f velocity = mover.getAbsVelocity();
    for (int i = 0; i < 3; ++i)
        m_Rig.pivotReference[i] += velocity[i] * kTickAhead;
    const double vertical[3] = {0, 1, 0};
    // First person takes the pilot's up axis, so the view rolls with the aircraft; third person
    // takes the world's, so the horizon stays level.
    const double* up = m_iMode == kFirstPerson ? m + 4 : vertical;
    double side[3], frameUp[3];
    Math::cross(m_View, up, side);
    normaliseIfLong(side);
    Math::cross(side, m_View, frameUp);
    normaliseIfLong(frameUp);
    setFrameRows(m_Rig.target, m_View, frameUp, side);
    // Up along the frame and back along the view. With the default 2.5 and 15 and a level view
    // along x, the pivot lies at (-15, 2.5, 0) from the reference; in first person both offsets
    // are 0.
    for (int i = 0; i < 3; ++i)
        m_Rig.pivotReference[i] += m_fHeight * frameUp[i] - m_fDistance * m_View[i];
}

// Corrects m_Rig.pivot in place, so it has to run after follow, which overwrites the pivot, and
// before update copies it to the camera position.
void CMouseControlCameraOperator::terrainStep(const CBotBody& bot)
{
    ISimulationHost* host = getOwner();
    MissionManagerSpace::MissionManager* missions = missionManagerOf(host);
    const MissionManagerSpace::DBLandscape* landscape = missions ? missions->getDBLandscape() : nullptr;
    if (!landscape)
        return;
    const float radius = bot.getParent() ? bot.getParent()->getRadius(false) : kRadiusWithoutCarrier;
    float normal[3] = {0, 1, 0};
    double ground = landscape->getHeight(m_Rig.pivot[0], m_Rig.pivot[2], normal, LANDSCAPE_SURFACE_HEIGHT);
    if (m_Rig.pivot[1] - ground >= kLeastHeight)
        return;
    const double* centre = bot.getBotPosition();
    do
    {
        m_Rig.pivot[1] = ground + kLiftedHeight;
        // The step is the square of the missing distance: with radius 7 and distance 5 it is 4, at
        // 6.5 it is 0.25. A gap below 1 shrinks without closing, so kMostSlides ends the loop.
        for (int k = 0; k < kMostSlides && distanceOf(m_Rig.pivot, centre) < radius; ++k)
        {
            // Along the ground plane, away from the pilot.
            const double t = distanceOf(m_Rig.pivot, centre);
            double away[3] = {centre[0] - m_Rig.pivot[0], centre[1] - m_Rig.pivot[1], centre[2] - m_Rig.pivot[2]};
            const double n[3] = {normal[0], normal[1], normal[2]};
            const double along = Math::dot(away, n);
            for (int i = 0; i < 3; ++i)
                away[i] = -(away[i] - along * n[i]);
            normaliseIfLong(away);
            for (int i = 0; i < 3; ++i)
                m_Rig.pivot[i] += (radius - t) * (radius - t) * away[i];
        }
        // Sliding has moved the pivot over other ground, so the height there is read anew and a
        // pivot too low goes round again.
        ground = landscape->getHeight(m_Rig.pivot[0], m_Rig.pivot[2], normal, LANDSCAPE_SURFACE_HEIGHT);
    } while (m_Rig.pivot[1] - ground < kLeastHeight);
}

void CMouseControlCameraOperator::update(float timeStep)
{
    CPhysicsBody::update(timeStep);
    // Taken before the target can change, so isTargetChanged holds just for the tick in which
    // another pilot was picked.
    m_iLastTargetId = m_iTargetId;
    if (m_iTargetId != -1)
        m_iLastValidTargetId = m_iTargetId;
    CBotBody* bot = pilot();
    if (const CBotHead* head = bot ? dynamic_cast<const CBotHead*>(bot->getHead()) : nullptr)
    {
        // Compared bit for bit, as the argument list compares its values:
        // the revision moves only when one of them does.
        float values[kHeadValues];
        // Starts from the stored values, so an entry that copyEffectValues leaves alone compares
        // as unchanged.
        std::copy(std::begin(m_HeadValues), std::end(m_HeadValues), values);
        head->copyEffectValues(values, sizeof values);
        if (std::memcmp(values, m_HeadValues, sizeof values) != 0)
        {
            std::memcpy(m_HeadValues, values, sizeof values);
            ++m_uHeadRevision;
        }
    }
    if (m_iTargetId != -1 && !isValidPilot(bot))
        m_iTargetId = -1;
    if (m_iTargetId == -1)
        acquireTarget();
    // Looked up again, because acquireTarget may have changed the id.
    bot = pilot();
    for (int i = 0; i < 3; ++i)
        m_LookInput[i] = bot ? bot->getHeadInputs()[i] : 0.0f;
    // Closes a tenth of the gap a tick, with or without a pilot: a field of view going from 85 to
    // 10 degrees passes 77.5, then 70.75.
    m_fDistance += (m_fTargetDistance - m_fDistance) * kEasing;
    m_fFov += (m_fTargetFov - m_fFov) * kEasing;
    if (!bot)
        return;
    // The order matters: aimStep moves m_View, frameStep builds the wanted frame and pivot from
    // it, follow adopts them, and terrainStep lifts the result.
    aimStep(*bot);
    frameStep(*bot);
    m_Rig.follow();
    terrainStep(*bot);
    std::copy(m_Rig.pivot, m_Rig.pivot + 3, m_Rig.cameraPosition);
}

void CMouseControlCameraOperator::collectArgValues(TAnimationVals& list)
{
    CPhysicsBody::collectArgValues(list);
    // Where this list's filling before wrote the same head values at the
    // same place, they are kept as they lie.
    if (list.keepStretch(kHeadStretch, m_uHeadRevision))
        return;
    // Read after the base class has added its values and before the first head value, as it marks
    // where the stretch begins.
    const int start = list.size();
    for (int32_t i = 0; i < kHeadValues; ++i)
        addAnimationVal(list, kFirstHeadArgument + i, m_HeadValues[i], 0);
    list.endStretch(kHeadStretch, m_uHeadRevision, start);
}

void CMouseControlCameraOperator::fillRootRenderState(SBodyRenderRecord& record)
{
    m_Rig.fillState(record);
    const CBotBody* bot = pilot();
    const TVec3f velocity = bot ? bot->getAbsVelocity() : TVec3f{};
    // fillState writes position and orientation, so the velocity is filled in here.
    for (int i = 0; i < 3; ++i)
        record.m_State.m_Velocity[i] = static_cast<float>(velocity[i]);
}
} // namespace SimulationSystem
