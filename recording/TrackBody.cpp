/*
 * Stands in for a recorded object during playback, driven by what its tracker decoded.
 * applyInitRecord gives the body its look once; after that update follows the tracker's state,
 * estimates the velocities from the last two poses and renews the decals, while collectArgValues
 * eases the animation arguments towards their recorded values. The render state methods hand out
 * the tracker's pose with those velocities. The tracker is a borrowed pointer that may be null,
 * and the methods that read it check for that first.
 */
#include "recording/TrackBody.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "objects/GameObjectFactory.h"
#include "objects/SimulationHost.h"
#include "objects/TypeCodes.h"
#include "platform/common/CfgReader.h"
#include "platform/common/Packages.h"
#include "platform/math/Quaternion.h"
#include "recording/PhysicsTracker.h"
#include "simulation/SimulationThread.h"

namespace SimulationSystem
{
namespace
{
// Both factors apply per call and not per second, so the easing depends on the tick rate: after
// four calls about 68% of a constant gap is closed.
constexpr float VELOCITY_SMOOTHING = 0.25f;
constexpr float ARGUMENT_SMOOTHING = 0.25f;

// Builds the matrix from a quaternion stored as x, y, z, w, which must have unit length. A quarter
// turn about z, (0, 0, 0.7071, 0.7071), gives r[0][1] = -1 and r[1][0] = 1.
void rotationOf(const float q[4], float r[3][3])
{
    const float x = q[0], y = q[1], z = q[2], w = q[3];
    r[0][0] = 1 - 2 * (y * y + z * z);
    r[0][1] = 2 * (x * y - z * w);
    r[0][2] = 2 * (x * z + y * w);
    r[1][0] = 2 * (x * y + z * w);
    r[1][1] = 1 - 2 * (x * x + z * z);
    r[1][2] = 2 * (y * z - x * w);
    r[2][0] = 2 * (x * z - y * w);
    r[2][1] = 2 * (y * z + x * w);
    r[2][2] = 1 - 2 * (x * x + y * y);
}

// Rounding can push a sine slightly past 1, where asin would return NaN.
float clampedAsin(float value)
{
    return std::asin(value < -1.0f ? -1.0f : value > 1.0f ? 1.0f : value);
}

// Setting bit 0x20 folds the case of ASCII letters. The final comparison makes both names end
// together, so "attach" does not match "attachments".
bool sameName(const char* a, const char* b)
{
    for (; *a && *b; ++a, ++b)
        if ((*a | 0x20) != (*b | 0x20))
            return false;
    return *a == *b;
}
} // namespace

CTrackBody::CTrackBody(int32_t gid, uint32_t configHash, ISimulationHost* owner)
    : CPhysicsBody(gid, configHash, owner, GOT_TRACK)
{
}

CTrackBody::~CTrackBody() = default;

bool CTrackBody::init(CFGREADER* reader, const SObjectAttr& attributes)
{
    if (!CPhysicsBody::init(reader, attributes))
        return false;
    return CDecalsContainer::init(reader, this);
}

// Takes down in the reverse order of init: the decals go before the body they were set up with.
bool CTrackBody::uninit()
{
    CDecalsContainer::release();
    return CPhysicsBody::uninit();
}

const char* CTrackBody::getConfigFileName() const
{
    return m_pTracker ? m_sConfigFile.c_str() : "";
}

// Without a tracker the radius is 1, not 0.
float CTrackBody::getRadius(bool hitImage) const
{
    (void)hitImage;
    return m_pTracker ? m_pTracker->getRadius() : 1.0f;
}

void CTrackBody::getBoundsCenter(bool hitImage, float out[3]) const
{
    (void)hitImage;
    out[0] = out[1] = out[2] = 0.0f;
}

uint32_t CTrackBody::getInfoFlags() const
{
    return m_pTracker ? m_pTracker->getInfoFlags() : 0;
}

uint32_t CTrackBody::getLocalFlags() const
{
    return m_pTracker ? m_pTracker->getLocalFlags() : 0;
}

// Does nothing without a tracker, so setTracker has to come first and the creation record must
// already be decoded.
void CTrackBody::applyInitRecord()
{
    if (!m_pTracker)
        return;
    const SPhysicsInit& r = m_pTracker->getInit();
    for (const auto& [index, image] : r.visualImages)
        loadVisualImage(index, image.file.c_str(), image.imageValue, 0);
    setCloseSphere(r.closeSphere);
    setKeyframeGroup(r.keyframeGroup);
    addImageAttributes(r.imageAttr);
    setName(r.objectName.c_str());
    setTitle(r.title.c_str());
    setSkinName(r.skinName.c_str());
    // Text that does not begin with a number yields type 0.
    m_iRecordedType = std::atoi(r.typeCodeText.c_str());
    setStatic(r.isStatic != 0);
    getAttr().m_CountryID = r.country;
    m_sConfigFile = r.configFile;

    // The recorded object's configuration: its attach sites (the objects it
    // names come from the track) and the cameras it carries.
    auto* thread = dynamic_cast<CSimulationThread*>(getOwner());
    // Sites and cameras need a simulation thread as owner, its factory and a configuration present
    // in the packages. If one is lacking, the body still keeps the images and names set above.
    if (thread && thread->getFactory() && !r.configFile.empty() && PACKMAN->exists(r.configFile.c_str()))
        if (CFGREADER* config = thread->getFactory()->getConfig(r.configFile.c_str()))
        {
            SObjectAttr noChildren{};
            noChildren.m_Flags0 |= ATTR_NO_ATTACHED_OBJECTS;
            for (int i = 0; i < config->GetAllBlocks(); ++i)
            {
                CFGREADER* block = config->GetBlock(i);
                if (block && sameName(block->GetName(), "attach"))
                    loadAttachBlock(block, noChildren);
            }
            thread->attachCameras(this, config);
        }
    setAnimation(r.animation);
}

void CTrackBody::update(float timeStep)
{
    CPhysicsBody::update(timeStep);
    if (!m_pTracker)
        return;
    const bool active = !m_pTracker->isInactive();
    if (active != isEnabled())
        setEnabled(active);

    // The record is compared in each update, so a later change to it reaches the body, while the
    // setters are spared when nothing differs.
    const SPhysicsInit& r = m_pTracker->getInit();
    if (r.title != getTitle().c_str())
        setTitle(r.title.c_str());
    if (r.skinName != getSkinName().c_str())
        setSkinName(r.skinName.c_str());
    if (r.animation != getAnimation())
        setAnimation(r.animation);
    // Bits are only added here: an attribute that the body has beyond the record stays set.
    if ((getImageAttributes() & r.imageAttr) != r.imageAttr)
        addImageAttributes(r.imageAttr);

    const double* p = m_pTracker->getPosition();
    float rotation[3][3];
    rotationOf(m_pTracker->getOrientation(), rotation);
    // The first update has no earlier pose to compare with, and a step of zero would divide by
    // zero; in both cases the velocities keep their values.
    if (m_bPreviousValid && timeStep > 0)
    {
        const float t = 1.0f / timeStep;
        for (int i = 0; i < 3; ++i)
        {
            // The direction of a live body's velocity: from the previous
            // position to this one.
            const float v = t * static_cast<float>(p[i] - m_previousPosition[i]);
            // Closes a quarter of the gap, which damps jitter between recorded poses. A body at
            // rest whose track suddenly moves at 100 m/s shows 25, then 43.75, then about 57.8.
            m_velocity[i] += VELOCITY_SMOOTHING * (v - m_velocity[i]);
        }
        // D = previous transposed x current.
        float d[3][3];
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                d[i][j] = m_previousRotation[0][i] * rotation[0][j] + m_previousRotation[1][i] * rotation[1][j] +
                          m_previousRotation[2][i] * rotation[2][j];
        // Half the difference of opposite elements of D is the sine of the turn about that axis. A
        // turn of 0.1 rad about z gives d[1][0] = sin 0.1 and d[0][1] = -sin 0.1, hence c = 0.1.
        // Turns beyond 90 degrees in one tick fold back: 120 reads as 60.
        const float a = clampedAsin((d[2][1] - d[1][2]) * 0.5f);
        const float b = clampedAsin((d[0][2] - d[2][0]) * 0.5f);
        const float c = clampedAsin((d[1][0] - d[0][1]) * 0.5f);
        // The three angles weight the rows of the previous matrix, and the sum is negated and
        // divided by the step. Unlike the linear velocity it is assigned without smoothing.
        // Starting from the identity, c = 0.1 in a step of 0.02 s gives a z component of -5.
        for (int i = 0; i < 3; ++i)
            m_angularVelocity[i] =
                -t * (a * m_previousRotation[0][i] + b * m_previousRotation[1][i] + c * m_previousRotation[2][i]);
    }
    // Must follow the estimates, which need the old pose. It is also stored when the step was
    // zero, so the next difference starts from here.
    std::memcpy(m_previousPosition, p, sizeof m_previousPosition);
    std::memcpy(m_previousRotation, rotation, sizeof m_previousRotation);
    m_bPreviousValid = true;

    // The recorded decals: a fresh batch whenever the tracker's counters move.
    if (const std::shared_ptr<SDecalBatch>& recorded = m_pTracker->getDecalCopy())
    {
        const TDecalBatchRef& own = getBatch();
        // A new batch is filled instead of changing the old one, so a holder of the old pointer
        // does not see it altered midway. The copy has to carry both counters over, or this test
        // would succeed in every update.
        if (!own || own->addCounter != recorded->addCounter || own->clearCounter != recorded->clearCounter)
        {
            auto batch = std::make_shared<SDecalBatch>();
            initDecalBatch(*batch);
            copyDecalBatch(*batch, *recorded);
            setBatch(batch);
        }
    }
    CDecalsContainer::update();
}

float CTrackBody::smoothArgument(float d, float e, bool cyclic)
{
    if (cyclic)
    {
        if (e <= d)
        {
            const float g = e + 1.0f - d;
            if (d - e >= g)
            {
                float f = d + ARGUMENT_SMOOTHING * g;
                return f > 1.0f ? f - 1.0f : f;
            }
        }
        else
        {
            // The mirrored case, downwards through 0: from 0.02 to 0.9 the gap is 0.12, and the
            // result -0.01 becomes 0.99.
            const float g = d + 1.0f - e;
            if (e - d >= g)
            {
                float f = d - ARGUMENT_SMOOTHING * g;
                return f < 0.0f ? f + 1.0f : f;
            }
        }
    }
    return d + ARGUMENT_SMOOTHING * (e - d);
}

// Advances the smoothing by one step per call, so a second call within a tick would move the
// arguments twice.
void CTrackBody::collectArgValues(TAnimationVals& list)
{
    CPhysicsBody::collectArgValues(list);
    if (!m_pTracker)
        return;
    size_t position = 0;
    for (const STrackArgument& argument : m_pTracker->getArgumentList())
    {
        // Arguments with neither flag, such as on/off states, must not pass through values in
        // between and are handed on as recorded.
        if (!(argument.flags & (ANIMVAL_LINEAR | ANIMVAL_CYCLIC)))
        {
            list.pushBack(SAnimationVal{argument.argId, argument.value, argument.previousValue, argument.flags, 0, 0});
            continue;
        }
        // Shown values are matched to the recorded list by position. On a different id the rest of
        // the list is dropped and restarts at the recorded values: when ids 1, 2, 3 become 1, 3,
        // argument 1 goes on smoothly and 3 starts afresh.
        if (position >= m_shownArguments.size() || m_shownArguments[position].id != argument.argId)
        {
            m_shownArguments.resize(position);
            m_shownArguments.push_back({argument.argId, argument.value, argument.value, argument.flags});
        }
        SShownArgument& shown = m_shownArguments[position++];
        // The linear flag wins when both are set.
        const bool cyclic = !(argument.flags & ANIMVAL_LINEAR);
        shown.previous = shown.shown;
        shown.shown = smoothArgument(shown.shown, argument.value, cyclic);
        list.pushBack(SAnimationVal{shown.id, shown.shown, shown.previous, argument.flags, 0, 0});
    }
}

void CTrackBody::fillRootRenderState(SBodyRenderRecord& record)
{
    if (!m_pTracker)
        return;
    SBodyState& state = record.m_State;
    std::memcpy(state.m_Position, m_pTracker->getPosition(), sizeof state.m_Position);
    std::memcpy(state.m_Orientation, m_pTracker->getOrientation(), sizeof state.m_Orientation);
    std::memcpy(state.m_CenterOfMass, m_pTracker->getCenterOfMass(), sizeof state.m_CenterOfMass);
    std::memcpy(state.m_Velocity, m_velocity, sizeof state.m_Velocity);
    std::memcpy(state.m_AngularVelocity, m_angularVelocity, sizeof state.m_AngularVelocity);
}

void CTrackBody::fillChildRenderState(SBodyRenderRecord& record)
{
    // The tracked pose is filled in first and stays as the result when no parent site is found.
    fillRootRenderState(record);
    const SAttachSite* site = getParent() ? getParent()->getAttachSite(this) : nullptr;
    if (!m_pTracker || !site)
        return;
    // The site maps p to p R + t (rows of R, t in the last row): p = (p' - t) R^T.
    const double* m = site->m_CurrentTransform;
    SBodyState& state = record.m_State;
    double placed[3];
    for (int col = 0; col < 3; ++col)
        placed[col] = state.m_Position[col] - m[12 + col];
    // The transposed matrix serves as the inverse, which holds only while the site's rows are a
    // pure rotation without scale. With an unrotated site at (0, 0, 5), a tracked position of (3,
    // 0, 5) becomes (3, 0, 0).
    for (int row = 0; row < 3; ++row)
    {
        double p = 0;
        for (int col = 0; col < 3; ++col)
            p += placed[col] * m[row * 4 + col];
        state.m_Position[row] = p;
    }
    const float* q = site->m_Orientation;
    // Negating x, y and z inverts a unit quaternion, so this product removes the site's rotation
    // from the tracked one.
    const Math::Vector<4, float> local = Math::quaternionProduct(
        Math::Vector<4, float>(state.m_Orientation[0], state.m_Orientation[1], state.m_Orientation[2], state.m_Orientation[3]),
        Math::Vector<4, float>(-q[0], -q[1], -q[2], q[3]));
    for (int i = 0; i < 4; ++i)
        state.m_Orientation[i] = local[i];
}

void CTrackBody::simulateLocal(float timeStep)
{
    (void)timeStep;
    if (!m_pTracker)
        return;
    // The flagged list comes second, so its command is the later one for an argument found in both
    // lists.
    for (const TTrackArguments* arguments : {&m_pTracker->getSoundArguments(), &m_pTracker->getFlaggedSoundArguments()})
        for (const STrackArgument& argument : *arguments)
            setCommand(argument.argId, argument.value, argument.flags);
}
} // namespace SimulationSystem
