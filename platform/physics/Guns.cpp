/*
 * Steps guns through firing, cocking and reloading, and swings the carriages that hold them
 * between two poses. A carriage's step runs its gun first, then its own swing; the gun's step
 * moves safety lock and trigger, then carries on a commanded action or fires from the belt. The
 * gun holds only an index into a belt of rounds and boundaries and writes each spent round back to
 * it. Every change to a belt renews its revision, on which the remembered round counts rest.
 * Commands only set a target or start an action; the following steps with a positive dt do the
 * work.
 */
#include "platform/physics/Guns.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace Kestrin
{
namespace
{
// The trigger travels its whole way in this time.
constexpr double kTriggerTime = 0.01;
// The safety lock travels its whole way in this time.
constexpr double kSafetyLockTime = 0.2;
// A gun without its own times cocks and reloads in these.
constexpr double kDefaultCockingTime = 0.5;
constexpr double kDefaultReloadTime = 2.0;
} // namespace

// Fills rows with the turned body's x, y and z axes, three numbers each, from angles in radians.
// Yaw turns about y, pitch about z, roll about x. Zero angles give the unit matrix; a yaw of 90
// degrees alone puts x at (0, 0, 1).
void orientationByYawPitchRoll(const double ypr[3], double rows[9])
{
    const double cy = std::cos(ypr[0]), sy = std::sin(ypr[0]);
    const double cp = std::cos(ypr[1]), sp = std::sin(ypr[1]);
    const double cr = std::cos(ypr[2]), sr = std::sin(ypr[2]);
    const double x[3] = {cp * cy, sp, cp * sy};
    const double y[3] = {-sp * cy, cp, -sp * sy};
    const double z[3] = {-sy, 0, cy};
    for (int i = 0; i < 3; ++i)
    {
        // Roll leaves the x axis alone and only mixes the other two, already yawed and pitched.
        rows[i] = x[i];
        rows[3 + i] = cr * y[i] + sr * z[i];
        rows[6 + i] = cr * z[i] - sr * y[i];
    }
}

// Belts.

void CAmmunitionBelt::touch()
{
    // One sequence for every belt: a belt made where another was freed never
    // shows that one's revision to a gun that remembers it.
    static std::atomic<uint32_t> s_uRevisions{0};
    // fetch_add returns the value before the addition, so the first revision is 1. Only uniqueness
    // matters here, hence the relaxed order.
    m_uRevision = s_uRevisions.fetch_add(1, std::memory_order_relaxed) + 1;
}

int32_t CAmmunitionBelt::init(double caliber, int32_t elements)
{
    if (elements <= 0)
        return -1;
    m_dCaliber = caliber;
    m_Elements.assign(static_cast<size_t>(elements), SElement());
    touch();
    return 0;
}

// Only an element of the round kind can hold a cartridge or misfire; for a boundary both flags are
// ignored, so it never counts as live.
int32_t CAmmunitionBelt::loadElement(int32_t index, uint8_t kind, bool loaded, bool misfire)
{
    if (index < 0 || index >= getNumberOfElements())
        return -1;
    SElement& e = m_Elements[static_cast<size_t>(index)];
    e.kind = kind;
    e.status = kind == BELT_ELEMENT_ROUND && loaded ? CARTRIDGE_LIVE : CARTRIDGE_NONE;
    e.misfire = kind == BELT_ELEMENT_ROUND && misfire;
    touch();
    return 0;
}

// Takes out the cartridge but leaves the kind, so the magazines keep their layout.
int32_t CAmmunitionBelt::clearElement(int32_t index)
{
    if (index < 0 || index >= getNumberOfElements())
        return -1;
    m_Elements[static_cast<size_t>(index)].status = CARTRIDGE_NONE;
    touch();
    return 0;
}

// An index outside the belt reads as empty. Guns rely on this: after the last round their index
// equals the number of elements.
uint8_t CAmmunitionBelt::getElementKind(int32_t index) const
{
    return index >= 0 && index < getNumberOfElements() ? m_Elements[static_cast<size_t>(index)].kind
                                                       : BELT_ELEMENT_EMPTY;
}

uint8_t CAmmunitionBelt::getCartridgeStatus(int32_t index) const
{
    return index >= 0 && index < getNumberOfElements() ? m_Elements[static_cast<size_t>(index)].status
                                                       : CARTRIDGE_NONE;
}

bool CAmmunitionBelt::isMisFire(int32_t index) const
{
    return index >= 0 && index < getNumberOfElements() && m_Elements[static_cast<size_t>(index)].misfire;
}

// Counts from first to the belt's end, across boundaries. The last answer is kept and holds while
// both first and the revision are unchanged, so whatever alters an element must call touch().
int32_t CAmmunitionBelt::countLiveRounds(int32_t first) const
{
    if (m_LiveCount.revision == m_uRevision && m_LiveCount.first == first)
        return m_LiveCount.count;
    int32_t n = 0;
    for (int32_t i = std::max(first, 0); i < getNumberOfElements(); ++i)
        n += m_Elements[static_cast<size_t>(i)].status == CARTRIDGE_LIVE;
    m_LiveCount = SCount{m_uRevision, first, n};
    return n;
}

// Only a live round can be spent. A second call for the same element changes nothing and leaves
// the revision, and so the remembered counts, as they are.
void CAmmunitionBelt::spend(int32_t index)
{
    if (index >= 0 && index < getNumberOfElements() && m_Elements[static_cast<size_t>(index)].status == CARTRIDGE_LIVE)
    {
        m_Elements[static_cast<size_t>(index)].status = CARTRIDGE_SPENT;
        touch();
    }
}

// Synchronisers.

int32_t CSynchronizer::setMinRPM(double rpm)
{
    // Written this way round, the test also turns away NaN.
    if (!(rpm >= 0))
        return -1;
    m_dMinRPM = rpm;
    return 0;
}

int32_t CSynchronizer::addSynchronizerPoint(const SSynchronizerPoint& point)
{
    // Only NaN differs from itself.
    if (point.bladeAngle != point.bladeAngle)
        return -1;
    m_Points.push_back(point);
    return 0;
}

// Guns.

int32_t CGun::init(const SGunPerformance& performance, int32_t mode, bool replica)
{
    (void)mode;
    (void)replica;
    // The data is kept even when the result is -1: a gun without a shot rate still moves its
    // trigger, cools and cocks, but simulation never lets it fire.
    m_Perf = performance;
    m_bInitialised = true;
    return m_Perf.shotRate > 0 ? 0 : -1;
}

// The gun keeps a plain pointer, so the belt must outlive its use here. A bad start leaves the
// former belt in place.
int32_t CGun::loadAmmunitionBelt(CAmmunitionBelt* belt, int32_t start)
{
    if (!belt || start < 0 || start >= belt->getNumberOfElements())
        return -1;
    m_pBelt = belt;
    m_iElement = start;
    m_bMisfire = false;
    m_Sounds[SOUND_LOADING].raise();
    return 0;
}

// Also drops a cocking or reload under way, so that it cannot finish on a belt put in later.
void CGun::unloadAmmunitionBelt()
{
    if (m_pBelt)
        m_Sounds[SOUND_UNLOADING].raise();
    m_pBelt = nullptr;
    m_iElement = 0;
    m_bMisfire = false;
    if (m_Action != ACTION_NONE)
        m_Action = ACTION_NONE;
}

// A boundary stops the gun because it holds no live cartridge; firing never steps over it, only a
// reload does. Without a belt nothing counts as finished.
bool CGun::isMagazineFinished() const
{
    if (!m_pBelt)
        return false;
    return m_iElement >= m_pBelt->getNumberOfElements() ||
           m_pBelt->getElementKind(m_iElement) == BELT_ELEMENT_BOUNDARY;
}

// Counts live rounds from the chamber to the next boundary, the chambered one included: live,
// empty, live, boundary, live gives 2. The answer is reused until the belt, its revision or the
// gun's element changes.
int32_t CGun::getCartridgesInCurrentMagazine() const
{
    const SMagazineCount asked{m_pBelt, m_pBelt ? m_pBelt->getRevision() : 0u, m_iElement, 0};
    if (m_MagazineCount.belt == asked.belt && m_MagazineCount.revision == asked.revision &&
        m_MagazineCount.element == asked.element)
        return m_MagazineCount.count;
    int32_t n = 0;
    for (int32_t i = m_pBelt ? m_iElement : 0; m_pBelt && i < m_pBelt->getNumberOfElements(); ++i)
    {
        if (m_pBelt->getElementKind(i) == BELT_ELEMENT_BOUNDARY)
            break;
        n += m_pBelt->getCartridgeStatus(i) == CARTRIDGE_LIVE;
    }
    m_MagazineCount = asked;
    m_MagazineCount.count = n;
    return n;
}

bool CGun::hasNextMagazine() const
{
    if (!m_pBelt)
        return false;
    int32_t i = m_iElement;
    while (i < m_pBelt->getNumberOfElements() && m_pBelt->getElementKind(i) != BELT_ELEMENT_BOUNDARY)
        ++i;
    // The count starts at the boundary, so it takes in all later magazines: an empty one followed
    // by a full one still gives true.
    return i < m_pBelt->getNumberOfElements() && m_pBelt->countLiveRounds(i) > 0;
}

// Stays 0 while the action's delay runs, as its time has not started.
double CGun::getActionPhase() const
{
    if (m_Action == ACTION_NONE || !(m_dActionLength > 0))
        return 0;
    return std::clamp(m_dActionTime / m_dActionLength, 0.0, 1.0);
}

// No range check is needed, since the belt reports no cartridge past its end.
bool CGun::isReadyForFire() const
{
    return m_pBelt && m_Action == ACTION_NONE && !m_bMisfire &&
           m_pBelt->getCartridgeStatus(m_iElement) == CARTRIDGE_LIVE;
}

// Ignored while another action runs; commands do not queue.
void CGun::setCockingCommand(double delay)
{
    if (m_Action != ACTION_NONE)
        return;
    m_Action = m_bReserveReload ? ACTION_RESERVE_COCKING : ACTION_MAIN_COCKING;
    const double time = m_bReserveReload ? m_Perf.reserveManuallyCockingTime : m_Perf.mainManuallyCockingTime;
    // The length must be positive, because simulation divides by it.
    m_dActionLength = time > 0 ? time : kDefaultCockingTime;
    m_dActionDelay = std::max(delay, 0.0);
    m_dActionTime = 0;
}

void CGun::setReLoadCommand()
{
    if (m_Action != ACTION_NONE)
        return;
    double time = 0;
    // Negative stages count as nothing: 0.5, 1.0 and -1 make 1.5 s.
    for (double stage : m_Perf.reLoadingStagesTime)
        time += std::max(stage, 0.0);
    m_Action = ACTION_RELOADING;
    m_dActionLength = time > 0 ? time : kDefaultReloadTime;
    m_dActionDelay = 0;
    m_dActionTime = 0;
}

// Moves one element on, whatever it is, and stops one past the last. The misfire belonged to the
// round left behind, so it is cleared.
void CGun::chamberNext()
{
    if (!m_pBelt)
        return;
    const int32_t n = m_pBelt->getNumberOfElements();
    if (m_iElement < n)
        ++m_iElement;
    m_bMisfire = false;
}

// Applies what the action was for. Cocking moves on only from a round element, so it cannot carry
// the gun over a boundary.
void CGun::finishAction()
{
    const EAction action = m_Action;
    m_Action = ACTION_NONE;
    m_dFiringPin = 0;
    if (action == ACTION_MAIN_COCKING || action == ACTION_RESERVE_COCKING)
        m_Sounds[action == ACTION_MAIN_COCKING ? SOUND_MAIN_COCKING : SOUND_RESERVE_COCKING].raise();
    if (!m_pBelt)
        return;
    // The loop runs only if the gun stands on a boundary: a reload begun within a magazine keeps
    // its place, and several boundaries in a row are passed at once.
    if (action == ACTION_RELOADING)
    {
        // Past the boundary to the first round of the next magazine.
        while (m_iElement < m_pBelt->getNumberOfElements() &&
               m_pBelt->getElementKind(m_iElement) == BELT_ELEMENT_BOUNDARY)
            ++m_iElement;
        m_bMisfire = false;
        return;
    }
    // Cocking throws out what the chamber holds; a live round comes out whole.
    if (m_pBelt->getElementKind(m_iElement) != BELT_ELEMENT_ROUND)
        return;
    if (m_pBelt->getCartridgeStatus(m_iElement) == CARTRIDGE_LIVE)
    {
        // The belt has no state for a round thrown out whole, so it is marked spent to leave the
        // live count; m_nLive rather than m_nCases records it.
        m_pBelt->spend(m_iElement);
        ++m_nLive;
    }
    chamberNext();
}

// Spread grows from d[0] to d[1] as the barrel warms from d[2] over a range of d[3]. With 0.001,
// 0.003, 400 and 200, a barrel at 500 gives 0.002, before the carriage's share. Without a range it
// jumps to d[1] above a positive d[2].
double CGun::getBulletDispersionAngle() const
{
    const double* d = m_Perf.bulletDispersionAngleData;
    double angle = d[0];
    if (d[3] > 0)
        angle = d[0] + (d[1] - d[0]) * std::clamp((m_dBarrelTemperature - d[2]) / d[3], 0.0, 1.0);
    else if (m_dBarrelTemperature > d[2] && d[2] > 0)
        angle = d[1];
    return angle + m_Perf.carriageAdditionalDispersion[0];
}

double CGun::getBulletSpeedReducingCoefficient() const
{
    const double* d = m_Perf.bulletSpeedReducingData;
    const double over = std::max(m_dBarrelTemperature - d[1], 0.0);
    // The floor is held to 1 at most, as clamp needs its lower bound not above the upper. With
    // 0.001, 500 and 0.9, a barrel at 550 gives 0.95 and one at 700 gives 0.9.
    return std::clamp(1.0 - d[0] * over, std::min(d[2], 1.0), 1.0);
}

void CGun::getCartridgeCasesEjectionData(double position[3], double speed[3]) const
{
    for (int i = 0; i < 3; ++i)
    {
        position[i] = m_Perf.ejectionPosition[i];
        speed[i] = m_Perf.ejectionSpeed[i];
    }
}

// Made at the first call and owned by the gun; later calls return the same one.
CSynchronizer* CGun::createSynchronizer()
{
    if (!m_pSynchronizer)
        m_pSynchronizer = std::make_unique<CSynchronizer>();
    return m_pSynchronizer.get();
}

// Points may come in any order of phase, since keysAround searches them all.
int32_t CGunDrawAnimation::addPoint(const SGunDrawAnimationPoint& point)
{
    if (point.mode < GUN_MODE_SNAPPING || point.mode > GUN_MODE_RELOADING || !(point.phase >= 0 && point.phase <= 1))
        return -1;
    m_Points.push_back(point);
    return 0;
}

// Finds the mode's nearest keys at or before the phase and at or after it: keys at 0, 0.5 and 1
// asked at 0.6 give 0.5 and 1. A key exactly at the phase can be both. The pointers lead into
// m_Points, so use them before adding points.
CGunDrawAnimation::SKeys CGunDrawAnimation::keysAround(int32_t mode, double phase) const
{
    SKeys keys;
    for (const SGunDrawAnimationPoint& point : m_Points)
    {
        if (point.mode != mode)
            continue;
        if (point.phase <= phase && (!keys.before || point.phase >= keys.before->phase))
            keys.before = &point;
        if (point.phase >= phase && (!keys.after || point.phase < keys.after->phase))
            keys.after = &point;
    }
    return keys;
}

// Takes ownership; a refused animation is destroyed on return. IDs must be unique, as the search
// by ID returns the first match.
int32_t CGun::addGunDrawAnimation(std::unique_ptr<CGunDrawAnimation> animation)
{
    if (!animation || animation->getID() < 0 || findGunDrawAnimation(animation->getID()))
        return -1;
    m_DrawAnimations.push_back(std::move(animation));
    return 0;
}

CGunDrawAnimation* CGun::findGunDrawAnimation(int32_t id) const
{
    for (const auto& animation : m_DrawAnimations)
        if (animation->getID() == id)
            return animation.get();
    return nullptr;
}

// Advances the gun by dt seconds. Cooling takes at most the whole difference to the air in a step,
// so a long step cannot overshoot the air's temperature. An action under way excludes firing.
void CGun::simulation(double dt, double airTemperature)
{
    if (!m_bInitialised || !(dt > 0))
        return;
    // Whatever way the step ends, the sounds raised in it (or before it) count in it.
    struct SEndOfStep
    {
        CSoundEvent (&sounds)[GUN_SOUNDS];
        double dt;
        ~SEndOfStep()
        {
            for (CSoundEvent& sound : sounds)
                sound.step(dt);
        }
    } endOfStep{m_Sounds, dt};
    // Kept before m_bFiring is renewed, so that an empty gun snaps once per pull and not in every
    // step the trigger is held.
    const bool wasFiring = m_bFiring;
    m_dSafetyPosition = std::clamp(m_dSafetyPosition + (m_dSafetyCommand > 0 ? 1 : -1) * dt / kSafetyLockTime, 0.0, 1.0);
    // At a step of 0.02 s the trigger goes the whole way at once (0.02 / 0.01, clamped to 1),
    // while the lock moves a tenth.
    m_dTriggerPosition = std::clamp(m_dTriggerPosition + (m_dTriggerCommand > 0 ? 1 : -1) * dt / kTriggerTime, 0.0, 1.0);
    // The barrel cools towards the air.
    m_dBarrelTemperature -= (m_dBarrelTemperature - airTemperature) *
                            std::min(m_Perf.barrelTemperatureDecreaseCoefficient * dt, 1.0);

    if (m_Action != ACTION_NONE)
    {
        m_bFiring = false;
        m_dFiringTime = 0;
        if (m_dActionDelay > 0)
        {
            // The step that uses up the delay gives nothing to the action: a delay of 0.03 s at
            // 0.02 s a step takes two steps, and the action starts in the third.
            m_dActionDelay -= dt;
            return;
        }
        m_dActionTime += dt;
        const double phase = std::min(m_dActionTime / m_dActionLength, 1.0);
        // The pin goes out and back: 0.5 at a quarter of the action, 1 at half, 0.5 again at three
        // quarters.
        m_dFiringPin = phase < 0.5 ? 2 * phase : 2 - 2 * phase;
        if (m_dActionTime >= m_dActionLength)
            finishAction();
        return;
    }

    const bool locked = m_dSafetyPosition > 0.5;
    m_bFiring = !locked && m_dLife > 0 && m_dTriggerPosition >= m_Perf.fireTriggerPosition && m_Perf.shotRate > 0;
    if (!m_bFiring)
    {
        // With the timer at zero, the next pull fires in its first step.
        m_dShotTimer = 0;
        m_dFiringTime = 0;
        return;
    }
    // The pin snaps on an empty chamber as the trigger gets there.
    if (!wasFiring && !isReadyForFire())
        m_Sounds[SOUND_SNAPPING].raise();
    // The timer goes below zero by the wait until the next shot. At 1200 shots a minute the
    // interval is 0.05 s: with steps of 0.02 s the first brings it to 0.02 and fires, leaving
    // -0.03, and the third reaches 0.01 and fires again. An interval shorter than the step gives
    // several shots in one step.
    const double interval = 60.0 / m_Perf.shotRate;
    m_dShotTimer += dt;
    while (m_dShotTimer >= 0 && isReadyForFire())
    {
        if (m_pBelt->isMisFire(m_iElement))
        {
            // The round stays in the chamber: the gun must be cocked.
            m_bMisfire = true;
            m_Sounds[SOUND_SNAPPING].raise();
            break;
        }
        m_Sounds[SOUND_SHOT].raise();
        m_dShotCycleTime = m_dFiringTime;
        // Must come before chamberNext, which moves m_iElement to the next round.
        m_pBelt->spend(m_iElement);
        ++m_nBullets;
        ++m_nCases;
        m_dBarrelTemperature += m_Perf.barrelTemperatureIncreasePerShot;
        chamberNext();
        m_dShotTimer -= interval;
    }
    // A dry gun with its trigger held would otherwise save up time and, once it had rounds again,
    // fire the backlog in one burst: 1 s at 0.05 s a shot is about 20 rounds.
    if (!isReadyForFire())
        m_dShotTimer = 0;
    m_dFiringTime += dt;
}

// Carriages.

int32_t CCarriage::init(const SCarriagePerformance& performance, bool replica)
{
    (void)replica;
    m_Perf = performance;
    m_Positions.clear();
    m_bMoveTarget = false;
    m_dPhase = 0;
    // Needs the new data and the zero phase set above; it gives the default gun's pose.
    updatePose();
    m_bMoved = false;
    return m_Perf.mass >= 0 ? 0 : -1;
}

int32_t CCarriage::addGunPosition(const SGunPosition& position)
{
    // Stages must rise strictly, starting above the default gun's: after stage 1 another 1 is
    // refused. The last position is thus the highest stage, the one updatePose swings to.
    const int32_t last = m_Positions.empty() ? m_Perf.defaultGun.stage : m_Positions.back().stage;
    if (position.stage <= last)
        return -1;
    m_Positions.push_back(position);
    return 0;
}

// The gun is not owned and must outlive the carriage's use of it. The carriage steps it, so
// stepping it elsewhere too would run it twice.
int32_t CCarriage::attachGun(CGun* gun)
{
    if (!gun)
        return -1;
    m_pGun = gun;
    return 0;
}

// Each command reverses the target. Given in mid-swing, it turns the gun back from where it is.
void CCarriage::setMoveCommand()
{
    if (!isGunMovable())
        return;
    m_bMoveTarget = !m_bMoveTarget;
    (m_bMoveTarget ? m_ForwardSound : m_BackSound).raise();
}

double CCarriage::getGunPositionArgument() const
{
    return m_Perf.gunPositionArgKeys[0] + (m_Perf.gunPositionArgKeys[1] - m_Perf.gunPositionArgKeys[0]) * m_dPhase;
}

// Reading clears the flag, so only one reader learns of a movement; until then it gathers over the
// steps.
bool CCarriage::isGunMoved()
{
    const bool moved = m_bMoved;
    m_bMoved = false;
    return moved;
}

void CCarriage::simulation(double dt)
{
    if (m_pGun)
        m_pGun->simulation(dt);
    // A swing is commanded between steps: it counts in this one.
    if (dt > 0)
    {
        m_ForwardSound.step(dt);
        m_BackSound.step(dt);
    }
    if (!isGunMoving() || !(dt > 0))
        return;
    const double time = m_Perf.gunMovingTime[0] > 0 ? m_Perf.gunMovingTime[0] : 1.0;
    const double target = m_bMoveTarget ? 1.0 : 0.0;
    const double step = dt / time;
    // Limited to the target, so the swing ends exactly at 0 or 1. A moving time of 2 s and a step
    // of 0.5 s add 0.25.
    m_dPhase = target > m_dPhase ? std::min(m_dPhase + step, target) : std::max(m_dPhase - step, target);
    updatePose();
    m_bMoved = true;
}

// Blends the default position with the last one added; those between are not visited. Each angle
// is blended by its number, without taking the shorter way round.
void CCarriage::updatePose()
{
    const SGunPosition& from = m_Perf.defaultGun;
    const SGunPosition& to = m_Positions.empty() ? from : m_Positions.back();
    double position[3], ypr[3];
    for (int i = 0; i < 3; ++i)
    {
        position[i] = from.position[i] + (to.position[i] - from.position[i]) * m_dPhase;
        ypr[i] = from.yawPitchRoll[i] + (to.yawPitchRoll[i] - from.yawPitchRoll[i]) * m_dPhase;
    }
    // The carriage's pose on the part, then the gun's on the carriage.
    CStaticObject carriage;
    double rows[9];
    orientationByYawPitchRoll(m_Perf.yawPitchRoll, rows);
    carriage.setPosition(m_Perf.position);
    carriage.setOrientation(rows);
    double gunRows[9], world[3];
    orientationByYawPitchRoll(ypr, gunRows);
    carriage.calcPosition_bcsByPosition_ocs(position, world);
    double turned[9];
    // Each row is one of the gun's axes in the carriage's frame, so turning the three rows as
    // vectors gives the gun's axes on the part.
    for (int r = 0; r < 3; ++r)
        carriage.calcVector_bcsByVector_ocs(gunRows + 3 * r, turned + 3 * r);
    m_GunPose.setPosition(world);
    m_GunPose.setOrientation(turned);
}
} // namespace Kestrin

namespace Kestrin
{
// Counts magazines with at least one live round from first on. Live, boundary, spent, boundary,
// live gives 2: the middle one is left out, and the last, which no boundary closes, is added at
// the return.
int32_t CAmmunitionBelt::getNumMagazines(int32_t first) const
{
    int32_t magazines = 0;
    bool live = false;
    for (int32_t i = std::max(first, 0); i < getNumberOfElements(); ++i)
    {
        const SElement& element = m_Elements[static_cast<size_t>(i)];
        if (element.kind == BELT_ELEMENT_BOUNDARY)
        {
            magazines += live;
            live = false;
        }
        else
            live = live || element.status == CARTRIDGE_LIVE;
    }
    return magazines + live;
}

// Starting on a boundary gives 0, as that boundary already ends the count.
int32_t CAmmunitionBelt::getNumCartridgesInMagazine(int32_t first) const
{
    int32_t n = 0;
    for (int32_t i = std::max(first, 0); i < getNumberOfElements(); ++i)
    {
        const SElement& element = m_Elements[static_cast<size_t>(i)];
        if (element.kind == BELT_ELEMENT_BOUNDARY)
            break;
        n += element.status == CARTRIDGE_LIVE;
    }
    return n;
}

namespace
{
// The keys of the ammunition-moving and firing-pin tables by cocking kind.
constexpr int32_t kMainCockingKeys = 1;
constexpr int32_t kReserveCockingKeys = 2;
} // namespace

// Runs between the two keys of the cocking in hand: keys 0.2 and 1 give 0.6 halfway. Idle or
// reloading, it is 0.
double CGun::getAmmunitionMovingPosition() const
{
    int32_t keys = -1;
    if (m_Action == ACTION_MAIN_COCKING)
        keys = kMainCockingKeys;
    else if (m_Action == ACTION_RESERVE_COCKING)
        keys = kReserveCockingKeys;
    if (keys < 0)
        return 0.0;
    const double* key = m_Perf.ammunitionMovingKeys[keys];
    return std::clamp(key[0] + (key[1] - key[0]) * getActionPhase(), 0.0, 1.0);
}

double CGun::getCartridgesInMagazineArg(int32_t maxRounds, int32_t rounds) const
{
    if (maxRounds <= 0)
        return 0.0;
    // The rounds argument caps what is counted as left. With maxRounds 10, rounds 8 and 6 live the
    // result is 0.4; with 9 live only 8 count, giving 0.2.
    const int32_t left = std::min(getCartridgesInCurrentMagazine(), std::max(rounds, 0));
    return std::clamp(1.0 - static_cast<double>(left) / maxRounds, 0.0, 1.0);
}

double CGun::getHideAmmunitionArg() const
{
    return !m_pBelt || isMagazineFinished() || getCartridgesInCurrentMagazine() == 0 ? 1.0 : 0.0;
}

double CGun::getGunDrawAnimationValue(int32_t index) const
{
    const CGunDrawAnimation* animation = getGunDrawAnimation(index);
    if (!animation)
        return 0.0;
    // An idle gun uses the snapping keys at phase 0.
    int32_t mode = GUN_MODE_SNAPPING;
    if (m_Action == ACTION_MAIN_COCKING)
        mode = GUN_MODE_MAIN_MANUALLY_COCKING;
    else if (m_Action == ACTION_RESERVE_COCKING)
        mode = GUN_MODE_RESERVE_MANUALLY_COCKING;
    else if (m_Action == ACTION_RELOADING)
        mode = GUN_MODE_RELOADING;
    const double phase = getActionPhase();
    const auto [before, after] = animation->keysAround(mode, phase);
    if (!before && !after)
        return 0.0;
    // With a key on one side only, its value holds; with both at the same phase the earlier
    // pointer's value is taken, which also avoids dividing by zero.
    if (!before || !after || after->phase - before->phase <= 0)
        return std::clamp((before ? before : after)->value, 0.0, 1.0);
    // Keys of 0.2 at phase 0 and 0.8 at phase 0.5 give 0.5 at phase 0.25.
    const double t = (phase - before->phase) / (after->phase - before->phase);
    return std::clamp(before->value + (after->value - before->value) * t, 0.0, 1.0);
}
} // namespace Kestrin
