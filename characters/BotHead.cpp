/*
 * Turns the eye position, look angles and zoom fed in for a person into the pose, cockpit focus
 * commands and animation arguments of the first-person view. The update advances dizziness, gun
 * animation, shake and inertia, while the render fill and collectArgValues turn the resulting
 * state in m_Motion, the animator and m_afEffects into output. The owner link made by setParent
 * gates most of this work. The render fill is more than a read: it also steps the anti-shake
 * followers, so every call moves them on. The aiming head runs the whole base fill and then
 * replaces only the orientation.
 */
#include "characters/BotHead.h"

#include "characters/BotBody.h"
#include "characters/BotCharacter.h"
#include "characters/BotHeadStep.h"
#include "characters/CharacterAnimator.h"
#include "characters/HandGun.h"

#include "objects/Controlled.h"
#include "objects/ExactCast.h"
#include "objects/MathHelpers.h"
#include "objects/SimulationHost.h"
#include "objects/TypeCodes.h"

#include "platform/common/CfgPool.h"
#include "platform/input/Input.h"
#include "platform/math/Quaternion.h"
#include "platform/physics/CacheLines.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace SimulationSystem
{
namespace
{
// Either bit is enough, as update tests the mask for non-zero. The canopy effect and the aiming
// head test BOT_LOCAL_PLAYER_INPUT alone.
constexpr uint32_t HEAD_DRIVEN_FLAGS = BOT_LOCAL_PLAYER | BOT_LOCAL_PLAYER_INPUT;

float clampf(float v, float lo, float hi) { return std::min(std::max(v, lo), hi); }
} // namespace

CBotHead::CBotHead(int32_t gid, uint32_t configHash, ISimulationHost* owner)
    : CPhysicsBody(gid, configHash, owner, GOT_BOTHEAD)
{
}

// Defined here because the header only forward-declares CCharacterAnimator, and the unique_ptr
// needs the complete type to destroy it.
CBotHead::~CBotHead() = default;

// A null reader is accepted: there is no animator, the arguments keep their values and the call
// still succeeds. Only a failing body init returns false, before the head reads any setting of its
// own.
bool CBotHead::init(CFGREADER* reader, const SObjectAttr& attributes)
{
    m_iAnimChannel = 0;
    if (!CPhysicsBody::init(reader, attributes))
        return false;
    if (reader)
    {
        // A missing or empty name leaves the animator null. updateGunAnimation then returns before
        // it touches any gun or zoom state, and collectArgValues leaves out the animator's values,
        // the gun visibility and the scale.
        if (const char* file = reader->GetVarString("animator", nullptr); file && *file)
        {
            m_pAnimator = std::make_unique<CCharacterAnimator>(file);
            if (m_pAnimator->getAnimationCount() > 0)
            {
                // An out value the call requires; only the channel is kept. An animator without
                // animations leaves the channel at 0.
                bool active = false;
                m_pAnimator->getAnimationAt(0, m_iAnimChannel, active);
            }
        }
        m_iGunVisArg = reader->GetVarInt("GunVisArg", 0);
        m_iGunScaleArg = reader->GetVarInt("GunScaleArg", 0);
        m_iGunZAxisArg = reader->GetVarInt("GunZAxisArg", 0);
        m_iGunYAxisArg = reader->GetVarInt("GunYAxisArg", 0);
        m_bDropsEnabled = reader->GetVarBoolean("DropsEnabled", true);
    }
    addImageAttributes(IA_BLENDINGANIM);
    return true;
}

bool CBotHead::uninit()
{
    m_pAnimator.reset();
    return CPhysicsBody::uninit();
}

void CBotHead::setPosition(const double position[3])
{
    m_Motion.setLocalPosition(position);
}

void CBotHead::setParent(CPhysicsBody* parent)
{
    CPhysicsBody::setParent(parent);
    // A parent that is not a CBot gives a null owner, which by itself turns off dizziness, shake,
    // drops, cockpit focus and anti-shake.
    m_pOwnerBot = dynamic_cast<CBot*>(parent);
    // Without a configuration the anti-shake gains and limits keep the values they had.
    const CFGREADER* reader = m_pOwnerBot ? m_pOwnerBot->getConfig() : nullptr;
    if (!reader)
        return;
    m_fAntiShakePosK = reader->GetVarFloat("antiShakePosK", 0.0f);
    m_fAntiShakeRotK = reader->GetVarFloat("antiShakeRotK", 0.0f);
    // Fewer than six values leave the limits as they were.
    if (const CFGVARIABLE* limits = reader->GetVar("antiShakePosLimit", 6))
        for (int i = 0; i < 6; ++i)
            m_adAntiShakeLimits[i] = limits->apVal[i]->F;
}

void CBotHead::clearParent()
{
    // Compared before the base call, while the old parent can still be asked for.
    if (getParent() == m_pOwnerBot)
        m_pOwnerBot = nullptr;
    CPhysicsBody::clearParent();
}

// The body's lines and what the head's tick reads of its own, in one
// stretch: from the owner's link through the effects and the view rotation
// to the motion. Not the look override's angles, the anti-shake's limits
// and followers nor the dizziness filters, read only while the person
// drives the head or is dizzy.
void CBotHead::prefetchObjectLines(Kestrin::CLineAsks& asks) const
{
    prefetchBodyPartLines(asks, false);
    // The range follows the declaration order in the class: a member is covered only if it is
    // declared from m_pOwnerBot up to m_Motion, and the + 1 takes in the whole of m_Motion.
    asks.addBetween(&m_pOwnerBot, &m_Motion + 1);
}

void CBotHead::update(float timeStep)
{
    CPhysicsBody::update(timeStep);
    // Dizziness goes before the inertia step, which uses this tick's swings. It and the gun
    // animation have conditions of their own, so they stand ahead of the return for undriven
    // persons.
    dizzinessSimulate(timeStep);
    updateGunAnimation(timeStep);
    if (!m_pOwnerBot || !(m_pOwnerBot->getLocalFlags() & HEAD_DRIVEN_FLAGS))
        return;
    stepShake(timeStep);
    SHeadBodyMotion body;
    const TVec3f velocity = m_pOwnerBot->getAbsVelocity();
    const float* spin = m_pOwnerBot->getAngularVelocity();
    const double* world = m_pOwnerBot->getWorldTransform();
    for (int i = 0; i < 3; ++i)
    {
        body.velocity[i] = velocity[i];
        body.angularVelocity[i] = spin ? spin[i] : 0.0f;
        // The world matrix holds four values per row, so row i starts at i * 4. Only its three
        // axes are taken here, not the translation.
        for (int k = 0; k < 3; ++k)
            body.rows[i][k] = static_cast<float>(world[i * 4 + k]);
    }
    float dizziness[3];
    for (int i = 0; i < 3; ++i)
        dizziness[i] = getDizzinessOutput(i);
    // The flag was refreshed earlier in this same tick. Null tells the motion that there is no
    // dizziness to add, rather than passing three tiny remainders.
    m_Motion.stepInertia(body, timeStep, m_bDizzyActive ? dizziness : nullptr);
}

void CBotHead::dizzinessSimulate(float dt)
{
    // A swing already under way goes on after the player has left the person, so it can die away
    // instead of freezing.
    if (!m_pOwnerBot || !(m_pOwnerBot->isPlayerControlled() || m_bDizzyActive))
        return;
    const auto* physiology = dynamic_cast<const CBotPhysiology*>(m_pOwnerBot);
    const double d = physiology ? physiology->getDizziness() : 0.0;
    // The negated comparison also treats a NaN level as no dizziness, which keeps it from starting
    // the swings.
    if (!m_bDizzyActive && !(d > 0.0))
        return;
    // Done once per head, at its first dizziness. Later spells carry on with the same sequences
    // and filter states.
    if (!m_bDizzinessReady)
    {
        // The seeds of neighbouring GIDs do not overlap: GID 7 gives 22, 23 and 24, GID 8 gives
        // 25, 26 and 27. The unsigned arithmetic keeps a negative or very large GID well defined.
        for (size_t i = 0; i < m_DizzinessRandomizers.size(); ++i)
        {
            // Each swing its own sequence, so the three axes do not move as one.
            m_DizzinessRandomizers[i].setSeed(static_cast<uint32_t>(getGID()) * 3u + static_cast<uint32_t>(i) + 1u);
            m_DizzinessRandomizers[i].init(1.0, 3.0, 1.0);
            m_DizzinessFilters[i].reset(0.0);
            m_DizzinessFilters[i].setTimeConstant(1.5 * Kestrin::g_SecondOrderRate);
        }
        m_bDizzinessReady = true;
    }
    // First set by the level alone; the loop sets it again while any output is still above 0.001.
    // With the level back at 0 it therefore falls in the first tick in which all the swings are
    // that small.
    m_bDizzyActive = d > 0.0;
    // Stronger dizziness swings faster: the factor is 3.0 near level 0, 2.25 at 0.5 and 1.5 at 1.
    const double timeConstant = (3.0 - 1.5 * d) * Kestrin::g_SecondOrderRate;
    static constexpr double amplitude[3] = {40.0, 30.0, 50.0};
    for (size_t i = 0; i < m_DizzinessRandomizers.size(); ++i)
    {
        m_DizzinessRandomizers[i].step(dt);
        const double v = m_DizzinessRandomizers[i].getValue();
        Kestrin::CSecondOrderFilter& filter = m_DizzinessFilters[i];
        // Maps a random value of 0..1 to both sides of zero. At level 0.5 a value of 0.75 gives
        // the first axis 0.5 * 40 * 0.5 = 10. At level 0 the target is 0 whatever the value, so
        // the filter settles.
        filter.setInput(d * amplitude[i] * (2.0 * v - 1.0));
        filter.setTimeConstant(timeConstant);
        filter.step(dt);
        if (std::fabs(filter.getOutput()) > 0.001)
            m_bDizzyActive = true;
    }
}

bool CBotHead::getViewAngles(float* fov) const
{
    // The gun is asked of the character again: the one seen last tick may
    // be gone.
    const auto* character = dynamic_cast<const CBotCharacter*>(m_pOwnerBot);
    const CHandGun* gun = character ? character->getCurrentHandGun() : nullptr;
    // The equality test makes sure that the gun is the one updateGunAnimation has already handled;
    // in the tick of a gun change fov is left alone.
    if (fov && gun && gun == m_pLastHandGun)
        *fov = gun->getFov();
    // updateGunAnimation sets the sight zoom to 1 together with the flag, so an active zoom passes
    // the threshold whatever the zoom input is.
    return m_bZoomActive && std::max(m_fSightZoom, m_fZoomInput) >= 1.0f;
}

// Works as a small state machine. A change of gun or delegation plays idle and marks the aim as
// pending; once idle stands alone on the channel the aim starts, and only after that do shots and
// reloads play. A delegated gun gets no events or aim, but the zoom state at the end is still
// worked out.
void CBotHead::updateGunAnimation(float dt)
{
    auto* character = castExpecting<CBotCharacter, CBotCharacter>(m_pOwnerBot);
    if (!character || !m_pAnimator)
        return;
    CCharacterAnimator& animator = *m_pAnimator;
    // Advanced first, so the track names read further down are those of this tick.
    animator.advance(dt);
    CHandGun* gun = character->getCurrentHandGun();
    const bool delegated = character->isHandGunDelegated();
    if (gun != m_pLastHandGun || delegated != m_bLastDelegated)
    {
        animator.play(m_iAnimChannel, "idle", 1.0f);
        m_pLastHandGun = gun;
        m_bLastDelegated = delegated;
        m_bAimPending = gun != nullptr;
    }
    else if (gun && !delegated)
    {
        // Asked for even while the aim is pending. A shot or reload reported then plays nothing;
        // only the drawn event has an effect, asking for the aim again.
        const int32_t event = gun->takeEvent(true);
        if (event == CHandGun::EVENT_DRAWN)
            m_bAimPending = true;
        // Picks the variant for an empty gun: a shot that leaves nothing loaded plays name 3
        // instead of 2, and an aim started empty plays name 1 instead of 0.
        const bool empty = gun->getLoaded(0) == 0;
        if (!m_bAimPending)
        {
            if (event == CHandGun::EVENT_FIRED_FIRST)
                animator.play(m_iAnimChannel, gun->getAnimationName(empty ? 3 : 2).c_str(), 1.0f);
            else if (event == CHandGun::EVENT_RELOADED_FIRST)
                animator.play(m_iAnimChannel, gun->getAnimationName(4).c_str(), 1.0f);
        }
        else if (animator.getTrackAnimationName(m_iAnimChannel, 0) == "idle" &&
                 animator.getTrackAnimationName(m_iAnimChannel, 1).empty())
        {
            // Taken once, as the aim starts, and held from then on; collectArgValues keeps sending
            // it until the next aim.
            m_fGunVisValue = gun->getVisAnimValue();
            animator.play(m_iAnimChannel, gun->getAnimationName(empty ? 1 : 0).c_str(), 1.0f);
            m_bAimPending = false;
        }
    }
    // A substring match, so the mode may be any part of the animation's name. The empty mode has
    // to be ruled out first, because find with an empty string succeeds on every name.
    m_bZoomActive = !m_sSightMode.empty() &&
                    animator.getTrackAnimationName(m_iAnimChannel, 0).find(m_sSightMode) != std::string::npos;
    m_fSightZoom = m_bZoomActive ? 1.0f : -1.0f;
}

void CBotHead::setLookOverride(bool on, const float rotation[4])
{
    m_bLookOverride = on;
    // Switching on without a rotation reuses the last one stored, which is the identity at first.
    // Switching off keeps it too.
    if (on && rotation)
        std::copy(rotation, rotation + 4, m_afLookOverride);
}

void CBotHead::copyEffectValues(void* destination, size_t bytes) const
{
    // The size is capped at the block: a request for 40 bytes gets the first ten values, and one
    // for 100 gets 76 with the rest of the destination untouched.
    if (destination)
        std::memcpy(destination, m_afEffects, std::min(bytes, sizeof(m_afEffects)));
}

void CBotHead::collectDropsAndCue()
{
    if (!m_bDropsEnabled || !m_pOwnerBot)
    {
        m_afEffects[HEAD_EFFECT_DROPS] = 0.0f;
        m_afEffects[HEAD_EFFECT_CUE] = 0.0f;
        return;
    }
    float cueFactor = 0.0f;
    if (const CControlled* vehicle = m_pOwnerBot->getSeat())
    {
        float drops = headDropsFactor(vehicle->getCanopyOpen());
        const double* eye = m_Motion.getLocalPosition();
        const float* boxMin = vehicle->getHeadBoxClosedMin();
        const float* boxMax = vehicle->getHeadBoxClosedMax();
        // The eye must lie between the box's sides and below its top; the forward axis is not
        // compared.
        const bool behindWindscreen = eye[2] > boxMin[2] && eye[2] < boxMax[2] && eye[1] < boxMax[1];
        if (behindWindscreen)
        {
            // The head moves with its person: the person's speed is the head's.
            const TVec3f v = m_pOwnerBot->getAbsVelocity();
            const float speed = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
            // Behind the windscreen speed thins the drops: at a speed of 4 the factor is 0.6, and
            // from 10 up it is 0. cueFactor stays 0 in this case, so the blinking cue shows only
            // with the head outside the box.
            drops *= clampf(1.0f - 0.1f * speed, 0.0f, 1.0f);
        }
        else
            cueFactor = drops;
        m_afEffects[HEAD_EFFECT_DROPS] = drops * vehicle->getDropsLevel();
    }
    const CBotBody* person = botBodyOf(m_pOwnerBot);
    const float cue = (person ? person->getVehicleCue() : 0.0f) * cueFactor;
    // The blink is stepped with a cue of 0 as well, so its state goes on running while nothing is
    // cued.
    m_afEffects[HEAD_EFFECT_CUE] = m_Motion.stepBlink(cue, getTickCount());
}

void CBotHead::collectArgValues(TAnimationVals& list)
{
    addAnimationVal(list, m_iGunZAxisArg, m_Motion.gunZAxisValue(), 0);
    addAnimationVal(list, m_iGunYAxisArg, m_Motion.gunYAxisValue(), 0);
    if (m_pAnimator)
    {
        const auto& output = m_pAnimator->getOutput();
        for (int i = 0; i < output.size(); ++i)
            addAnimationVal(list, output[i].argumentId, output[i].value, 0);
        addAnimationVal(list, m_iGunVisArg, m_fGunVisValue, 0);
        // Argument 0 means that no scale argument is configured.
        if (m_iGunScaleArg != 0)
        {
            const bool headset = input::g_pInputInterface && input::g_pInputInterface->getHeadset();
            addAnimationVal(list, m_iGunScaleArg, headset ? 1.0f : 0.0f, 0);
        }
    }
    // The drops, cue and canopy must be written before the loop below sends the block.
    collectDropsAndCue();
    const bool localInput = getParent() && (getParent()->getLocalFlags() & BOT_LOCAL_PLAYER_INPUT);
    const CControlled* vehicle = m_pOwnerBot ? m_pOwnerBot->getSeat() : nullptr;
    m_afEffects[HEAD_EFFECT_CANOPY] = localInput && vehicle ? vehicle->getCanopyOpen() : 0.0f;
    // Index i goes out as argument 5 + i, so the drops at index 10 become argument 15 and the
    // canopy at 12 becomes 17.
    for (int i = 0; i < HEAD_EFFECT_COUNT; ++i)
        addAnimationVal(list, HEAD_EFFECT_FIRST_ARG + i, m_afEffects[i], 1);
}

void CBotHead::fillChildRenderState(SBodyRenderRecord& record)
{
    SBodyState& s = record.m_State;
    s = SBodyState{};
    s.m_Inertia[0] = s.m_Inertia[1] = s.m_Inertia[2] = 0.0f;
    s.m_fMass = 0.0f;
    const SHeadShake& shake = m_Motion.getPositionShake();
    for (int i = 0; i < 3; ++i)
        s.m_Position[i] = shake.output[i] + m_Motion.getViewOffset()[i];
    // Starts as the identity because stepAntiShake can return without writing it.
    float correction[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    stepAntiShake(s.m_Position, correction);
    const SHeadShake& spin = m_Motion.getRotationShake();
    // The shake is stored as roll, yaw, pitch, but the angles here run roll, pitch, yaw, hence the
    // crossed indices. The view pitch is subtracted: 0.2 without shake gives an angle of -0.2,
    // which tips the forward axis down.
    const double angles[3] = {spin.output[0] + m_Motion.getViewRoll(), spin.output[2] - m_Motion.getViewPitch(),
                              spin.output[1] + m_Motion.getViewYaw()};
    SViewRotation& kept = m_ViewRotation;
    // The stored look counts only while the override is on, since viewRotation reads it only then.
    // Comparing bits makes 0.0 and -0.0 differ, which costs no more than a recomputation.
    const bool same = kept.valid && std::memcmp(kept.angles, angles, sizeof angles) == 0 &&
                      std::memcmp(kept.turn, correction, sizeof correction) == 0 &&
                      kept.lookOverride == m_bLookOverride &&
                      (!m_bLookOverride || std::memcmp(kept.look, m_afLookOverride, sizeof kept.look) == 0);
    if (!same)
    {
        viewRotation(angles, correction, kept.rows, kept.orientation);
        std::copy(angles, angles + 3, kept.angles);
        std::copy(correction, correction + 4, kept.turn);
        kept.lookOverride = m_bLookOverride;
        std::copy(m_afLookOverride, m_afLookOverride + 4, kept.look);
        kept.valid = true;
    }
    for (int i = 0; i < 4; ++i)
        s.m_Orientation[i] = kept.orientation[i];
    // Runs even when the rotation was kept, because the person's seat transform and the vehicle's
    // focus can change while the view angles hold.
    setCockpitFocus(kept.rows);
}

// The matrix m comes from the angles alone; the look override and the correction go only into the
// quaternion. Its first row works out as (cos pitch * cos yaw, sin pitch, cos pitch * sin yaw), so
// roll does not move the forward axis that setCockpitFocus uses.
void CBotHead::viewRotation(const double angles[3], const float correction[4], double m[9], float orientation[4]) const
{
    const Math::Vector<4, float> turn(correction[0], correction[1], correction[2], correction[3]);
    // M = Rx(roll) Rz(pitch) Ry(yaw), rows first.
    const double phi = angles[0];
    const double theta = angles[1];
    const double psi = angles[2];
    const double cx = std::cos(phi), sx = std::sin(phi);
    const double cz = std::cos(theta), sz = std::sin(theta);
    const double cy = std::cos(psi), sy = std::sin(psi);
    const double rx[9] = {1, 0, 0, 0, cx, -sx, 0, sx, cx};
    const double rz[9] = {cz, sz, 0, -sz, cz, 0, 0, 0, 1};
    const double ry[9] = {cy, 0, sy, 0, 1, 0, -sy, 0, cy};
    double xz[9];
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            xz[r * 3 + c] = rx[r * 3] * rz[c] + rx[r * 3 + 1] * rz[3 + c] + rx[r * 3 + 2] * rz[6 + c];
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            m[r * 3 + c] = xz[r * 3] * ry[c] + xz[r * 3 + 1] * ry[3 + c] + xz[r * 3 + 2] * ry[6 + c];
    float mf[9];
    for (int i = 0; i < 9; ++i)
        mf[i] = static_cast<float>(m[i]);
    float view[4];
    quaternionFromRotation3f(mf, view);
    if (m_bLookOverride)
        std::copy(m_afLookOverride, m_afLookOverride + 4, view);
    const Math::Vector<4, float> q =
        Math::quaternionProduct(Math::Vector<4, float>(view[0], view[1], view[2], view[3]), turn).normalized();
    for (int i = 0; i < 4; ++i)
        orientation[i] = q[i];
}

void CBotHead::setCockpitFocus(const double view[9])
{
    const CControlled* vehicle = m_pOwnerBot ? m_pOwnerBot->getSeat() : nullptr;
    const float* focus = vehicle ? vehicle->getCockpitFocus() : nullptr;
    if (!focus || std::sqrt(focus[0] * focus[0] + focus[1] * focus[1] + focus[2] * focus[2]) <= 0.01f)
    {
        setCommand(HEAD_CMD_FOCUS, 0.0f, 0);
        return;
    }
    // The head's forward axis in the vehicle's frame: the first row of the
    // view rotation times the person's rotation in its seat.
    const double* seat = m_pOwnerBot->getLocalTransform();
    double forward[3];
    for (int c = 0; c < 3; ++c)
        forward[c] = view[0] * seat[c] + view[1] * seat[4 + c] + view[2] * seat[8 + c];
    const double dot = forward[0] * focus[0] + forward[1] * focus[1] + forward[2] * focus[2];
    // Clamped because rounding can push the product of two nearly parallel unit vectors just past
    // 1, where acos gives NaN.
    const double angle = std::acos(std::min(std::max(dot, -1.0), 1.0));
    const double cone = focus[3];
    // Full weight up to half the cone, then a linear fall to 0 at its edge. With a cone of 0.4 and
    // an angle of 0.3, k is 2 * (1 - 0.75) = 0.5, and a cockpit value of 2 gives 20 - 18 * 0.5 =
    // 11. A cone of 0 skips the division and leaves the distance at 20.
    const double k = cone > 0.0 ? std::min(std::max(2.0 * (1.0 - angle / cone), 0.0), 1.0) : 0.0;
    const float distance = static_cast<float>(20.0 + (vehicle->getCockpitFocusExtra() - 20.0) * k);
    setCommand(HEAD_CMD_FOCUS, distance, 0);
    setCommand(HEAD_CMD_FOCUS_NEAR, 0.9f * distance, 0);
}

// The gains apply per call, not per second, so the smoothing depends on how often the pose is
// filled. A position gain of 0 switches off the rotation part as well.
void CBotHead::stepAntiShake(double position[3], float correction[4])
{
    if (!m_pOwnerBot || m_fAntiShakePosK == 0.0f)
        return;
    const double k = m_fAntiShakePosK;
    const double* p = m_pOwnerBot->getPosition();
    const double* world = m_pOwnerBot->getWorldTransform();
    double qd[4];
    matrixToQuaternion(world, qd);
    const Math::Vector<4, float> q(static_cast<float>(qd[0]), static_cast<float>(qd[1]), static_cast<float>(qd[2]),
                                   static_cast<float>(qd[3]));
    const double anchorLength = std::sqrt(m_adShakeAnchor[0] * m_adShakeAnchor[0] +
                                          m_adShakeAnchor[1] * m_adShakeAnchor[1] + m_adShakeAnchor[2] * m_adShakeAnchor[2]);
    // An anchor at the origin stands for one not yet set. Starting it at the person's place avoids
    // a huge first displacement.
    if (anchorLength < 0.0001)
    {
        std::copy(p, p + 3, m_adShakeAnchor);
        for (int i = 0; i < 4; ++i)
            m_afRotationAnchor[i] = q[i];
    }
    double d[3];
    for (int i = 0; i < 3; ++i)
    {
        // The anchor moves before the displacement is taken: with k = 0.1 and a jump of 1 it goes
        // to 0.1 and d is 0.9. With k = 1 it sits on the person and nothing is corrected.
        m_adShakeAnchor[i] += (p[i] - m_adShakeAnchor[i]) * k;
        d[i] = p[i] - m_adShakeAnchor[i];
    }
    for (int i = 0; i < 3; ++i)
    {
        // Along the person's forward, up and right axes.
        const double l = d[0] * world[i * 4] + d[1] * world[i * 4 + 1] + d[2] * world[i * 4 + 2];
        // This much slower follower takes out a lasting displacement, such as the lag at steady
        // speed, so only jolts remain. In the same example it moves by 0.9 * 0.001 = 0.0009,
        // leaving 0.8991 to be limited. Limits of 0 allow no correction.
        m_adShakeFollow[i] += (l - m_adShakeFollow[i]) * k * k * k;
        const double c = std::min(std::max(l - m_adShakeFollow[i], m_adAntiShakeLimits[2 * i]), m_adAntiShakeLimits[2 * i + 1]);
        // Only the output is switched; the followers are stepped regardless, so they are up to
        // date when the correction comes back on.
        if (m_bCorrectionEnabled)
            position[i] -= c;
    }
    if (m_fAntiShakeRotK > 0.0f)
    {
        const Math::Vector<4, float> anchor = Math::slerp(
            Math::Vector<4, float>(m_afRotationAnchor[0], m_afRotationAnchor[1], m_afRotationAnchor[2], m_afRotationAnchor[3]),
            q, m_fAntiShakeRotK);
        for (int i = 0; i < 4; ++i)
            m_afRotationAnchor[i] = anchor[i];
        if (m_bCorrectionEnabled)
        {
            // The anchor times the inverse of the current rotation: the turn from where the person
            // faces now back to the smoothed facing. It is the identity once the anchor has caught
            // up.
            const Math::Vector<4, float> turn =
                Math::quaternionProduct(anchor, Math::Vector<4, float>(-q[0], -q[1], -q[2], q[3]));
            for (int i = 0; i < 4; ++i)
                correction[i] = turn[i];
        }
    }
}
void CBotAimingHead::fillChildRenderState(SBodyRenderRecord& record)
{
    // The base fill runs first in every case, as it supplies the position, steps the anti-shake
    // and sends the cockpit focus; the early return then leaves its pose standing.
    CBotHead::fillChildRenderState(record);
    CPhysicsBody* parent = getParent();
    ISimulationHost* host = getOwner();
    CPhysicsBody* robot = parent && host ? host->findFirstObjectOfType(GOT_ROBOTCAMERAOPERATOR) : nullptr;
    // robot is looked up only when there is a parent, so testing it first also protects the parent
    // access.
    if (!robot || !(parent->getLocalFlags() & BOT_LOCAL_PLAYER_INPUT))
        return;
    constexpr double kSightRange = 1000.0;
    constexpr uint32_t kAimMask = 28;
    const double* own = getWorldTransform();
    const double* op = robot->getWorldTransform();
    const double from[3] = {own[12], own[13], own[14]};
    double aim[3];
    // The segment starts at the head's own position and takes only its direction, the first matrix
    // row, from the operator. Without a hit this far end remains the aim.
    for (int i = 0; i < 3; ++i)
        aim[i] = from[i] + kSightRange * op[i];
    double hit[3];
    if (host->findBodyOnSegment(from, aim, hit, kAimMask, parent->getGID()))
        std::copy(hit, hit + 3, aim);
    auto normalised = [](double v[3]) {
        const double length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        // A vector of length 0 is left as it is instead of being divided by 0.
        if (length > 0.0)
            for (int i = 0; i < 3; ++i)
                v[i] /= length;
    };
    auto cross = [](const double a[3], const double b[3], double out[3]) {
        out[0] = a[1] * b[2] - a[2] * b[1];
        out[1] = a[2] * b[0] - a[0] * b[2];
        out[2] = a[0] * b[1] - a[1] * b[0];
    };
    double frame[9]; // rows: forward, up, right
    double* forward = frame;
    double* up = frame + 3;
    double* right = frame + 6;
    for (int i = 0; i < 3; ++i)
        forward[i] = aim[i] - from[i];
    normalised(forward);
    const double operatorUp[3] = {op[4], op[5], op[6]};
    // Forward (1, 0, 0) and up (0, 1, 0) give right (0, 0, 1). The operator's up need not be
    // square to the aim, so up is rebuilt from right and forward to make the frame orthogonal.
    cross(forward, operatorUp, right);
    normalised(right);
    cross(right, forward, up);
    normalised(up);
    // Relative to the parent: the aim frame times the parent's rotation transposed.
    float q[4];
    relativeRotation(frame, parent->getWorldTransform(), q);
    // The head's own fill left every motion field zero and the position as
    // it stays; only the rotation is the aim's.
    for (int i = 0; i < 4; ++i)
        record.m_State.m_Orientation[i] = q[i];
}

} // namespace SimulationSystem
