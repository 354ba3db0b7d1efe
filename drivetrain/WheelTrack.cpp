// The caterpillar track: damage by segments, the broken track's drag and
// the animation of tiles, sprocket, free wheel and upper run.
#include "drivetrain/WheelTrack.h"

#include "drivetrain/Limits.h"
#include "drivetrain/PhysPlatform.h"

#include "collision/bodies/DamageGroups.h"
#include "objects/SimulationHost.h"
#include "platform/common/CfgReader.h"
#include "platform/math/Angles.h"
#include "platform/win/Rand.h"

#include <algorithm>
#include <cmath>

namespace SimulationSystem
{
namespace
{
constexpr uint16_t kArgFlagsValue = 513;
constexpr uint16_t kArgFlagsCycle = 640;

float randomUnit() { return static_cast<float>(win::rand()) / 32767.0f; }
// Rounding down makes negative values wrap too: -0.5 with a span of 2 gives 1.5.
float wrap(float x, float span) { return x - std::floor(x / span) * span; }
} // namespace

CWheelTrack::CWheelTrack(CPhysPlatform* platform) : TClonedDevice(platform) { m_iIsTrack = 1; }

void CWheelTrack::init(CFGREADER* block)
{
    CWheelCar::init(block);
    if (!block)
        return;
    // The loop goes through all variables because "flexpoint" may occur many times, each giving
    // one point in the order of the block. That order is the order of the chain in
    // animateFlexPoints.
    for (int i = 0; i < block->GetAllVars(); ++i)
    {
        const CFGVARIABLE* var = block->GetVar(i);
        if (!var || block->GetVarID(i, "flexpoint") != 0 || var->AllVals < 6)
            continue;
        SFlexPoint point;
        for (int k = 0; k < 3; ++k)
            point.position[k] = var->apVal[k]->F;
        point.argument = limitToInt(var->apVal[3]->F, 0, INT32_MAX, 0);
        // The road wheels' spring animations belong to the platform vehicle:
        // a point here follows none.
        point.roadWheel = -1;
        point.weight = var->apVal[5]->F;
        // animateFlexPoints divides by the weight, so a value near zero is replaced.
        if (!(std::fabs(point.weight) > 1e-6f))
            point.weight = 1e-6f;
        point.floor = var->AllVals >= 7 ? var->apVal[6]->F : 0.0f;
        m_FlexPoints.push_back(point);
    }
    // A chain needs two points; a single one is dropped, and animateFlexPoints then returns at
    // once.
    if (m_FlexPoints.size() < 2)
        m_FlexPoints.clear();
    m_iTrackArg = limitToInt(block->GetVarFloat("TrackArg", 0.0f), 0, INT32_MAX, 0);
    m_iTrackSpeedArg = limitToInt(block->GetVarFloat("TrackSpeedArg", 0.0f), 0, INT32_MAX, 0);
    m_iFlexTensionArg = limitToInt(block->GetVarFloat("FlexTensionArg", 0.0f), 0, INT32_MAX, 0);
    m_iFreeWheelArg = limitToInt(block->GetVarFloat("FreeWheelArg", 0.0f), 0, INT32_MAX, 0);
    if (const CFGVARIABLE* pull = block->GetVar("PullGearArg", 1))
    {
        m_iPullGearArg = limitToInt(pull->apVal[0]->F, 0, INT32_MAX, 0);
        // The ratio is the sprocket's turn per tile and is kept above zero because it is divided
        // by: 2 and 24 give 1/12.
        if (pull->AllVals >= 3 && pull->apVal[2]->F > 0.0f)
            m_fPullGearRatio = std::max(pull->apVal[1]->F / pull->apVal[2]->F, 0.001f);
    }
    const float turns = 1.0f / m_fPullGearRatio;
    // True when a whole number of tiles makes one turn of the sprocket, as 12 does for a ratio of
    // 1/12; advanceRotation then keeps the two in step.
    m_bWholePullRatio = std::fabs(turns - std::round(turns)) < 0.001f;
    block->GetVarFloatVector(m_FlexTravelRange, 2, "FlexMateTravelRange");
    float tension[2] = {100.0f, 200.0f};
    block->GetVarFloatVector(tension, 2, "FlexTension");
    // The sizes give the base and the range, and the sign of the first value gives the direction:
    // -100 and -200 become base 100, range 100 and sign -1.
    m_fTensionBase = std::fabs(tension[0]);
    m_fTensionRange = std::fabs(tension[1]) - std::fabs(tension[0]);
    m_fTensionSign = tension[0] > 0.0f ? 1.0f : -1.0f;
    m_fTileSize = block->GetVarFloat("TrackTileSize", 1.0f);
    if (!(m_fTileSize > 1e-4f))
        m_fTileSize = 1.0f;
    // The angle of the free wheel repeats after this many radians, not necessarily after a single
    // turn; it is a divisor later and so must be positive.
    m_fFreeWheelSpan = block->GetVarFloat("FreeWheelRevolutions", 1.0f) * Math::kTwoPiF;
    if (!(m_fFreeWheelSpan > 1e-6f))
        m_fFreeWheelSpan = Math::kTwoPiF;
    const float freeRadius = block->GetVarFloat("freewheelrad", m_fRadius);
    m_fFreeWheelRatio = freeRadius > 1e-4f ? m_fRadius / freeRadius : 1.0f;
}

// A track without a damage group is never broken.
bool CWheelTrack::isBroken() const
{
    const SDamageGroup* group = getDamageGroup();
    return group && !(group->getLife() > 0.0f);
}

// Goes straight to CPhysWheel, past the CWheelCar version that stores only the indices 0 and 1.
void CWheelTrack::setControl(int32_t index, float value) { CPhysWheel::setControl(index, value); }

// The state follows the number of segments the life is worth: 0.6 of 8 is 4.8, so 5. The upper
// bound keeps a partial state below WHEEL_INTACT.
int32_t CWheelTrack::partialDamageState(float life) const
{
    return limitToInt(std::round(life * static_cast<float>(m_iSegments)), -1, WHEEL_INTACT - 1, 0);
}

void CWheelTrack::updateDamage()
{
    float life = 0.0f;
    int32_t state = 0;
    if (!readDamage(life, state))
        return;
    ISimulationHost* owner = damageListener();
    // A small loss that still rounds to the full number of segments breaks nothing: 0.95 of 8 is
    // 7.6, so 8.
    if (state < m_iDamageState && state < m_iSegments)
    {
        if (state == WHEEL_DESTROYED)
        {
            // Reported as a damaged wheel with the value 1, which marks a track; the segments keep
            // their flags.
            if (owner)
                owner->postGuiMessage(GUI_WHEEL_DAMAGED, 1.0f, 0.0f);
        }
        else if (m_iIntactCount > 0 && randomUnit() < 0.5f)
        {
            int32_t at = std::min(limitToInt(static_cast<float>(m_iSegments) * randomUnit(), 0, m_iSegments - 1, 0),
                                  m_iSegments - 1);
            // If the chosen segment is already broken, the next intact one is taken, going round
            // past the end at most once.
            for (int32_t tries = 0; tries < m_iSegments && !m_IntactSegments[at]; ++tries)
                at = (at + 1) % m_iSegments;
            if (m_IntactSegments[at])
            {
                m_IntactSegments[at] = false;
                --m_iIntactCount;
                if (owner)
                    owner->postGuiMessage(GUI_WHEEL_DESTROYED, 1.0f, 0.0f);
            }
        }
    }
    else if (state > m_iDamageState && life >= 1.0f && m_iIntactCount < m_iSegments)
        mendSegments();
    m_iDamageState = state;
}

void CWheelTrack::advanceRotation(float dt)
{
    CWheelCar::advanceRotation(dt);
    CPhysPlatform* platform = getPlatform();
    // The rest only feeds the animation, which a dedicated server skips. The step must be positive
    // because the speeds below divide by it.
    if (!platform || (platform->getOwner() && platform->getOwner()->isDedicatedServer()) || !(dt > 0.0f))
        return;
    const float smoothed = getSmoothedSpin();
    // With a positive sign a rise in spin lowers the tension and a fall raises it: a rise of 0.4
    // takes off 0.2.
    m_fTension = clamp01(m_fTension - (smoothed - m_fLastSmoothedSpin) * m_fTensionSign * 0.5f);
    m_fLastSmoothedSpin = smoothed;
    animateFlexPoints(dt);

    // The tiles, and the sprocket that pulls them.
    const float spin = platform->isDebugOutput() ? m_fSpin : m_fSmoothedSpin;
    // The position counts tiles: radius 0.5, spin 10, a step of 0.02 and a tile of 0.2 move it by
    // 0.5.
    const float next = m_fTrackPosition + m_fRadius * spin * dt / m_fTileSize;
    const float delta = next - m_fTrackPosition;
    m_fTrackSpeed = delta / dt;
    float pull = m_fPullGearRatio * delta + m_fPullGearAngle;
    if (m_bWholePullRatio && (next > 1.0f || next < 0.0f))
    {
        const float within = next > 1.0f ? next - std::floor(next) : next + std::floor(-next);
        // When the position passes a whole tile, the sprocket is set again to a whole tile count
        // plus the same fraction, so rounding errors do not add up. With a ratio of 0.25, next =
        // 1.2 and a drifted pull of 0.56, 2.24 rounds to 2, and 2.2 * 0.25 gives 0.55.
        pull = (std::floor(pull / m_fPullGearRatio + 0.5f) + within) * m_fPullGearRatio;
    }
    m_fTrackPosition = next - std::floor(next);
    m_fPullGearAngle = pull - std::floor(pull);
    // A value that is not finite would otherwise carry over into each later step.
    if (!std::isfinite(m_fTrackPosition) || !std::isfinite(m_fPullGearAngle))
        m_fTrackPosition = m_fPullGearAngle = 0.0f;
    m_fFreeWheelAngle = wrap(m_fFreeWheelAngle + dt * spin * m_fFreeWheelRatio, m_fFreeWheelSpan);
    if (!std::isfinite(m_fFreeWheelAngle))
        m_fFreeWheelAngle = 0.0f;
}

// Moves the points as a damped chain of springs. The force left by the previous step is joined by
// the pull of the links, turned into speed and travel, and then replaced by the gravity and
// rotation terms for the next step.
void CWheelTrack::animateFlexPoints(float dt)
{
    if (m_FlexPoints.empty())
        return;
    CPhysPlatform* platform = getPlatform();
    // The track frame: the convex's matrix in the body, its rows normalised.
    float convex[16];
    getConvexMatrix(convex);
    float axes[3][3];
    for (int r = 0; r < 3; ++r)
    {
        const float length = std::sqrt(convex[r * 4] * convex[r * 4] + convex[r * 4 + 1] * convex[r * 4 + 1] +
                                       convex[r * 4 + 2] * convex[r * 4 + 2]);
        // A row of zero length falls back to the matching unit axis instead of dividing by zero.
        for (int c = 0; c < 3; ++c)
            axes[r][c] = length > 0.0f ? convex[r * 4 + c] / length : (r == c ? 1.0f : 0.0f);
    }
    const auto toTrack = [&axes](const float v[3], float out[3]) {
        for (int r = 0; r < 3; ++r)
            out[r] = axes[r][0] * v[0] + axes[r][1] * v[1] + axes[r][2] * v[2];
    };
    const float* com = platform->getCenterOfMass();
    const float offset[3] = {com[0] - convex[12], com[1] - convex[13], com[2] - convex[14]};
    float centre[3];
    toTrack(offset, centre);
    double world[16];
    platform->getCurrentWorldMatrix(world);
    // The world's gravity and the body's spin in the body's frame, then the track's.
    float gravityBody[3], spinBody[3];
    const float* spinWorld = platform->getAngularVelocity();
    for (int r = 0; r < 3; ++r)
    {
        // The second element of each world row is that body axis's share of the vertical, so this
        // is gravity seen from the body.
        gravityBody[r] = static_cast<float>(-9.8 * world[r * 4 + 1]);
        spinBody[r] = static_cast<float>(world[r * 4] * spinWorld[0] + world[r * 4 + 1] * spinWorld[1] +
                                         world[r * 4 + 2] * spinWorld[2]);
    }
    float gravity[3], spin[3];
    toTrack(gravityBody, gravity);
    toTrack(spinBody, spin);
    float change[3];
    for (int k = 0; k < 3; ++k)
    {
        // Only the change since the last step is kept here; dividing it by dt below makes it an
        // angular acceleration.
        change[k] = spin[k] - m_LastAngularVelocity[k];
        m_LastAngularVelocity[k] = spin[k];
    }

    // The chain's links, the ends tied to points at the top of the travel range.
    const float pull = (m_fTensionBase + m_fTensionRange * m_fTension) * 2.0f;
    const size_t n = m_FlexPoints.size();
    const auto pulled = [this](size_t i) { return m_FlexPoints[i].weight * m_FlexPoints[i].travel; };
    // The first point is tied to an imagined neighbour with its own weight, resting at
    // m_FlexTravelRange[1]; the last point is tied likewise after the loop.
    const float first = pull * (pulled(0) - m_FlexPoints.front().weight * m_FlexTravelRange[1]);
    m_FlexPoints[0].force -= first;
    for (size_t i = 1; i < n; ++i)
    {
        // Each link acts on its two points with equal and opposite force, so the links between
        // points add nothing to the chain as a whole.
        const float link = pull * (pulled(i) - pulled(i - 1));
        m_FlexPoints[i - 1].force += link;
        m_FlexPoints[i].force -= link;
    }
    m_FlexPoints[n - 1].force += pull * (m_FlexPoints.back().weight * m_FlexTravelRange[1] - pulled(n - 1));

    for (SFlexPoint& p : m_FlexPoints)
    {
        // The speed is updated before the travel that uses it, and loses a tenth in each step
        // whatever its length.
        p.speed = ((0.5f / p.weight) * p.force * dt + p.speed) * 0.9f;
        p.travel += p.speed * dt;
        // The vertical part of the angular acceleration crossed with the arm from the centre of
        // mass, plus gravity along the track's up axis.
        p.force = 2.0f * ((p.position[0] - centre[0]) * change[2] - (p.position[2] - centre[2]) * change[0]) / dt +
                  2.0f * gravity[1];
        const float lower = p.floor;
        const float limitSpeed = 0.0f;
        // At either end a point is stopped only while it moves outward, and only a force leading
        // back inside is kept.
        if (p.travel > 1.0f && p.speed > 0.0f)
        {
            p.travel = 1.0f;
            p.speed = 0.0f;
            p.force = std::min(p.force, 0.0f);
        }
        else if (p.travel < lower && p.speed < limitSpeed)
        {
            p.travel = lower;
            p.speed = limitSpeed;
            p.force = std::max(p.force, 0.0f);
        }
        if (!std::isfinite(p.travel) || !std::isfinite(p.speed) || !std::isfinite(p.force))
            p.travel = p.speed = p.force = 0.0f;
    }
}

void CWheelTrack::collectArgs(TAnimationVals& list)
{
    CWheelCar::collectArgs(list);
    CPhysPlatform* platform = getPlatform();
    if (platform && platform->getOwner() && platform->getOwner()->isDedicatedServer())
        return;
    if (m_iFlexTensionArg)
        addAnimationVal(list, m_iFlexTensionArg, 1.0f - m_fTension, kArgFlagsValue);
    if (m_iTrackArg)
        addAnimationVal(list, m_iTrackArg, m_fTrackPosition, kArgFlagsCycle);
    if (m_iTrackSpeedArg)
        addAnimationVal(list, m_iTrackSpeedArg, m_fTrackSpeed * 0.01f + 0.5f, kArgFlagsValue);
    if (m_iPullGearArg)
        addAnimationVal(list, m_iPullGearArg, m_fPullGearAngle, kArgFlagsCycle);
    // Dividing by the span turns the angle into a fraction of its cycle.
    if (m_iFreeWheelArg)
        addAnimationVal(list, m_iFreeWheelArg, m_fFreeWheelAngle / m_fFreeWheelSpan, kArgFlagsCycle);
    for (const SFlexPoint& p : m_FlexPoints)
        if (p.argument)
            addAnimationVal(list, p.argument, p.travel, kArgFlagsValue);
}
} // namespace SimulationSystem
