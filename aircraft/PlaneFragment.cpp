// A broken-off part of an aircraft as a physics body of its own: it owns
// the physics aeroplane made for it and its terrain, falls and tumbles
// under the flight model in sub-steps, lets the fires, smoke and leaks it
// took over die away, raises one cloud of dust or spray, and goes after its
// life span or when the repair has taken its part back.
#include "aircraft/PlaneFragment.h"

#include "aircraft/Plane.h"
#include "aircraft/PlaneFragmentMessages.h"
#include "aircraft/PlaneMessages.h"

#include "world/GroundSurfaceEmitter.h"

#include "objects/BatchObject.h"
#include "objects/SimulationHost.h"
#include "objects/TypeCodes.h"

#include "platform/mission/Mission.h"
#include "platform/physics/ContentType.h"
#include "platform/physics/DebugInfo.h"
#include "platform/physics/Filters.h"
#include "platform/physics/Kestrin.h"
#include "platform/physics/Terrain.h"

#include <algorithm>
#include <cmath>

namespace SimulationSystem
{
using Kestrin::CDebugInfo;

namespace
{
// The first particle: only of a part larger than this (m) and heavier (kg).
constexpr double kParticleSize = 2.0;
// Both limits must be exceeded: a part of exactly 2 m contact distance, or of exactly 20 kg,
// starts without a particle.
constexpr double kParticleMass = 20.0;
constexpr double kParticlePeriod = -0.1;
// The fine sub-step runs in the first second and within this of the ground
// (beyond the contact distance).
constexpr double kFineStepTime = 1.0;
constexpr double kGroundMargin = 1.0;
// Die-away times (s) and switch speeds (m/s).
constexpr double kSmokeTime = 10.0;
constexpr double kFireTime = 20.0;
constexpr double kLeakTimeBurning = 3.0;
constexpr double kLeakTime = 10.0;
constexpr double kFireSwitch = 10.0;
constexpr double kLeakSwitch = 20.0;
// Seconds of the aeroplane's in-flight timer after which smoke and fire are animated as forced;
// leaks are never forced.
constexpr double kForcedFlightTime = 3.0;
constexpr double kLeastDust = 0.001;
constexpr float kDustDuration = 0.5f;
// Below this tick count update only runs the base tick and the timers, with no physics, effect
// decay, dust or end-of-life test.
constexpr int32_t kPlainTicks = 2;
// Animation values every fragment shows (flags 0): closed, stopped, still.
constexpr int32_t kFixedArgs[] = {20100, 60205, 60220, 60230, 60240, 50070, 50071};
// Ids for the first engine; each further engine adds kEngineArgStride, so the second gets 14231,
// 14236 and 14239. The values in kEngineArgValue pair with these by position, so both arrays must
// keep the same length and order.
constexpr int32_t kEngineArgBase[] = {14131, 14136, 14139};
constexpr float kEngineArgValue[] = {0.0f, 0.0f, 0.4f};
constexpr int32_t kEngineArgStride = 100;
// This array and kSecondWarArgs must have the same length: collectArgValues picks between them
// with a conditional expression inside a range-for, which compiles only while both are the same
// array type.
constexpr int32_t kFirstWarArgs[] = {45400, 45401, 45402};
constexpr int32_t kSecondWarArgs[] = {50400, 50401, 50402};
constexpr int32_t kClosingArgs[] = {50010, 50011};
constexpr int32_t kFirstWarContent = 2;
constexpr uint8_t kFragmentImageMark = 1;
} // namespace

CAeroplaneFragment::CAeroplaneFragment(int32_t gid, uint32_t networkType, ISimulationHost* owner)
    : CPhysicsBody(gid, networkType, owner, GOT_DEBRIS)
{
}

// The fragment owns the aeroplane made for it, as it owns its terrain.
CAeroplaneFragment::~CAeroplaneFragment() = default;

// Usable before the aeroplane has arrived, since the error reports call it in states where parts
// of the fragment are absent.
std::string CAeroplaneFragment::getModelName() const
{
    return m_pAeroplane ? m_pAeroplane->getModelName() : std::string(FragmentText::kUnknownModel);
}

// Expects a record with both aeroplane and debris set. The steps build on each other: the
// aeroplane is initialised from the debris first, then its dynamic body is fetched, and terrain
// and particle follow. An early return leaves a fragment without a body, which update reports on
// each tick instead of simulating.
void CAeroplaneFragment::initFromData(SAeroplaneFragment& record)
{
    // Ownership moves here, before any check, so the record no longer holds the aeroplane even
    // when the set-up stops early.
    m_pAeroplane = std::move(record.aeroplane);
    if (!m_pAeroplane || !record.debris)
        return;
    m_pAeroplane->init(*record.debris);
    m_pDynamicBody = m_pAeroplane->getPointerToDynamicBody();
    if (!m_pDynamicBody)
        return;
    // Effects and named parts are copied, so their decay on the fragment leaves the aircraft's
    // record as it was.
    m_Effects = record.effects;
    m_NamedParts = record.namedParts;
    if (!m_pTerrain)
    {
        m_pTerrain = std::make_unique<Kestrin::CEarth_Terrain>();
        ISimulationHost* host = getOwner();
        MissionManagerSpace::MissionManager* missions = host ? host->getMissionManager() : nullptr;
        // A terrain that fails to initialise is dropped, and the aeroplane below is then given a
        // null terrain rather than a half-built one. The aeroplane gets only a raw pointer; the
        // fragment keeps ownership.
        if (!m_pTerrain->init(missions ? missions->getDBLandscape() : nullptr))
            m_pTerrain.reset();
    }
    m_pAeroplane->setTerrain(m_pTerrain.get());
    m_pAeroplane->setSimpleAerodynamicsModel(false);

    const Kestrin::SDebris& debris = *record.debris;
    // The current item index is checked against the item count before the debris' item position
    // and velocity are used for the first particle. This calls createParticle directly, so the
    // particle timer has no say in it.
    if (debris.m_pItem && debris.m_iCurrentItem >= 0 && debris.m_iCurrentItem < debris.m_nItems &&
        m_pAeroplane->getContactDistance() > kParticleSize && m_pAeroplane->getMass() > kParticleMass)
    {
        const float velocity[3] = {static_cast<float>(debris.m_ItemVelocity[0]),
                                   static_cast<float>(debris.m_ItemVelocity[1]),
                                   static_cast<float>(debris.m_ItemVelocity[2])};
        createParticle(debris.m_ItemPosition, velocity);
    }

    // The fragment's images are its own, not the aircraft's.
    auto images = std::make_shared<TVisualImages>(getVisualImages());
    for (auto& [id, image] : *images)
        image.m_uMarker = kFragmentImageMark;
    setVisualImages(images);
}

double CAeroplaneFragment::getLifeSpan() const
{
    // A contact distance of 2 m gives 20 + 40 * 0.4 = 36 s. From 5 m upwards the factor is capped
    // at 1 and the life is 60 s; without an aeroplane it is 20 s.
    const double distance = m_pAeroplane ? m_pAeroplane->getContactDistance() : 0.0;
    return kShortestLife + kLifeRange * Kestrin::CMathematics::limitValue(0.2 * distance, 1.0);
}

// Order matters here: reconnection is tested before anything else moves, contact pushes are handed
// over before the sub-steps, and the effects decay after them, so they see the airspeed just
// reached. The life span is tested last, so the final tick is still simulated in full.
void CAeroplaneFragment::update(float timeStep)
{
    const char* const function = FragmentFunction::kSimulate;
    const double dt = timeStep;
    if (!m_pAeroplane)
    {
        CDebugInfo::errorMessage(PlaneResult::kNullPointer, true, true, __LINE__, function, "%s",
                                 FragmentText::kAeroplaneNull);
        return;
    }
    Kestrin::CItem* base = m_pAeroplane->getPointerToBaseItem();
    if (!base || !m_pDynamicBody)
    {
        CDebugInfo::errorMessage(PlaneResult::kNullPointer, true, true, __LINE__, function,
                                 base ? FragmentText::kDynamicBodyNullModel : FragmentText::kBaseItemNull,
                                 getModelName().c_str());
        return;
    }
    // The aircraft's repair has taken the part back. The body pointer is dropped so that nothing
    // reads it through the fragment until removal, and m_bReConnected tells getWorldState that the
    // missing body is expected and needs no report.
    if (base->isReConnected())
    {
        m_bReConnected = true;
        m_pDynamicBody = nullptr;
        markForRemoval(true);
        return;
    }
    CPhysicsBody::update(timeStep);
    // Both timers also run during the plain ticks below, so life is counted from the first update
    // and not from the first physics step.
    m_dLifeTime += dt;
    m_dParticleTimer += dt;
    if (getTickCount() < kPlainTicks)
        return;
    // This must come before m_dPhysicsStep is reset: the pushes are handed over with the sub-step
    // the previous tick ended with, not with the full tick length assigned on the next line.
    collisionSimulate();
    m_dPhysicsStep = dt;

    const double distance = m_pAeroplane->getContactDistance();
    // A missing atmosphere is only reported; the tick goes on, and the airspeed is then computed
    // as if there were no wind.
    if (!Kestrin::CAtmosphere::instance())
        CDebugInfo::errorMessage(PlaneResult::kNullPointer, true, true, __LINE__, function,
                                 FragmentText::kAtmosphereNull, getModelName().c_str());
    // The zone is set to the fragment's own id just for its sub-steps and put back to 0 after the
    // loop; a return added in between would leave it set.
    m_pAeroplane->setAtmosphereZone(getGID());
    // The terrain query looks two ticks ahead, so the step becomes fine before contact and not at
    // it. With a contact distance of 3 m, the fine step starts once the predicted clearance is
    // under 4 m. In the first second the query is skipped, as the first test already decides.
    if (m_dLifeTime < kFineStepTime ||
        m_pAeroplane->getClosestDistanceToTerrainGeneralSurfaceWithMaxRoughnessDuringTheTime(2 * dt) <
            distance + kGroundMargin)
        m_dPhysicsStep = kFineStep;
    // A tick of 0.02 s takes one step normally and five at the fine step of 0.004 s. The 1e-9
    // tolerance keeps rounding in the running sum from adding a further step.
    for (double done = 0; dt > 0 && done < dt - 1e-9; done += m_dPhysicsStep)
        m_pAeroplane->simulation(m_dPhysicsStep);
    m_pAeroplane->setAtmosphereZone(0);

    for (SFragmentEngineEffects& engine : m_Effects.engines)
        if (engine.airscrew && engine.propellerTime > -0.5)
            engine.propellerTime += m_dPhysicsStep;
    decreaseEffects(dt);

    // m_dDustMade serves as a one-shot flag: it is set with the first dust reading above the
    // threshold, so later ground contacts raise no second cloud. Only the point's first and third
    // coordinates are passed on, without the height.
    if (m_dDustMade == 0)
    {
        double point[3];
        if (m_pAeroplane->getDust(point) > kLeastDust)
        {
            m_dDustMade = 1;
            SObjectAttr attributes;
            attributes.m_CountryID = getAttr().m_CountryID;
            attributes.m_BelongsToID = getGID();
            spawnGroundSurfaceEmitter(m_pTerrain.get(), getOwner(), attributes, point[0], point[2],
                                      kGroundEmitterFragment, kDustDuration, false);
        }
    }
    if (getLifeSpan() <= m_dLifeTime)
        markForRemoval(true);
}

// Uses the aircraft's static push code on the fragment's own push list and weights, so a change to
// CPlane::handItemPushes affects fragments as well.
void CAeroplaneFragment::collisionSimulate()
{
    if (!m_pAeroplane)
    {
        CDebugInfo::errorMessage(PlaneResult::kNullPointer, true, true, __LINE__, FragmentFunction::kCollisionSimulate,
                                 "%s", FragmentText::kAeroplaneNull);
        return;
    }
    const std::vector<Kestrin::CSimpleObject*>& items = m_pAeroplane->getPointersToItems();
    CPlane::handItemPushes(m_ItemPushes, items, static_cast<int32_t>(items.size()), m_dPhysicsStep, m_dForceWeight,
                           m_dMomentWeight, nullptr);
}

// With a null body it returns an error code and leaves both outputs untouched, so callers should
// initialise them. A missing atmosphere is reported too, but still gives a result for zero wind
// and returns 0.
int32_t CAeroplaneFragment::calcTrueAirSpeedAndWindComponent(double& tas, double& windComponent) const
{
    if (!m_pDynamicBody)
        return CDebugInfo::errorMessage(PlaneResult::kNullPointer, true, true, __LINE__, FragmentFunction::kTrueAirSpeed,
                                        FragmentText::kDynamicBodyNullModel, getModelName().c_str());
    const double* v = m_pDynamicBody->getVelocity();
    float wind[3] = {0, 0, 0};
    if (const Kestrin::CAtmosphere* atmosphere = Kestrin::CAtmosphere::instance())
        atmosphere->getWind(m_pDynamicBody->getPosition(), 0.0f, wind);
    else
        CDebugInfo::errorMessage(PlaneResult::kNullPointer, true, true, __LINE__, FragmentFunction::kTrueAirSpeed,
                                 FragmentText::kAtmosphereNull, getModelName().c_str());
    const double a[3] = {v[0] - wind[0], v[1] - wind[1], v[2] - wind[2]};
    tas = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
    // The wind is projected on the direction of motion through the air, positive when it blows
    // along it. A velocity of 100 m/s with a 10 m/s wind the same way gives tas 90 and component
    // 10; with the wind reversed, 110 and -10. The test on tas avoids dividing by zero.
    windComponent = tas > 0 ? (a[0] * wind[0] + a[1] * wind[1] + a[2] * wind[2]) / tas : 0.0;
    return 0;
}

// Lowers intensity in place towards 0 and then derives value from it. Negative times or speeds are
// refused with both left unchanged, whereas a negative intensity is reported and reset to 0 along
// with its value.
int32_t CAeroplaneFragment::decreaseFX(double shutOffTime, double dt, double switchTAS, bool forced,
                                       double& intensity, double& value)
{
    const char* const function = FragmentFunction::kDecreaseFX;
    const std::string model = getModelName();
    if (shutOffTime < 0)
        return CDebugInfo::errorMessage(PlaneResult::kBadParameter, true, true, __LINE__, function,
                                        FragmentText::kShutOffTimeNegative, shutOffTime, model.c_str());
    if (dt < 0)
        return CDebugInfo::errorMessage(PlaneResult::kBadParameter, true, true, __LINE__, function,
                                        FragmentText::kTimeNegative, dt, model.c_str());
    if (switchTAS < 0)
        return CDebugInfo::errorMessage(PlaneResult::kBadParameter, true, true, __LINE__, function,
                                        FragmentText::kSwitchTASNegative, switchTAS, model.c_str());
    if (intensity < 0)
    {
        CDebugInfo::errorMessage(PlaneResult::kBadParameter, true, true, __LINE__, function,
                                 FragmentText::kIntensityNegative, intensity, model.c_str());
        intensity = value = 0;
        return PlaneResult::kBadParameter;
    }
    // An effect already out is the common case for engines and tanks that never burned or leaked;
    // it returns before the airspeed is worked out.
    if (intensity == 0)
        return PlaneResult::kNotExists;
    // Negative times were refused above, so only zero gets here: the effect goes out at once and
    // linearIncrement is never called with a zero duration.
    if (shutOffTime <= 0)
    {
        intensity = value = 0;
        return 0;
    }
    Kestrin::CLinearFilter::linearIncrement(intensity, 0.0, shutOffTime, dt);
    if (intensity <= 0)
    {
        value = 0;
        return 0;
    }
    // The result code is not used: without a dynamic body tas stays 0 and the value is computed
    // for zero airspeed.
    double tas = 0, wind = 0;
    calcTrueAirSpeedAndWindComponent(tas, wind);
    CPlane::FX_animation(forced, switchTAS, tas, intensity, value);
    return 0;
}

// Called once per tick with the full tick length, not per sub-step, so the die-away times do not
// depend on which step the physics uses.
void CAeroplaneFragment::decreaseEffects(double dt)
{
    if (!m_pAeroplane)
        return;
    const bool forced = m_pAeroplane->getInFlightTimer() > kForcedFlightTime;
    // A burning fragment loses its leaks in 3 s instead of 10 s. The mark comes from
    // animationInit, so until the animation values are first collected the longer time applies.
    const double leakTime = m_bBurning ? kLeakTimeBurning : kLeakTime;
    for (SFragmentEngineEffects& engine : m_Effects.engines)
    {
        // The engine pointer is filled in by animationInit; without it the smoke and fire of this
        // slot do not decay, while tanks and fuel effects do.
        if (!engine.engine)
            continue;
        decreaseFX(kSmokeTime, dt, 0.0, forced, engine.smokeIntensity, engine.smokeValue);
        decreaseFX(kFireTime, dt, kFireSwitch, forced, engine.fireIntensity, engine.fireValue);
    }
    for (SClassicFuelTank& tank : m_Effects.fuelTanks)
    {
        decreaseFX(kFireTime, dt, kFireSwitch, forced, tank.fireLevel, tank.fireValue);
        decreaseFX(leakTime, dt, kLeakSwitch, false, tank.leakLevel, tank.leakValue);
    }
    for (auto& [id, effect] : m_Effects.fuelEffects)
    {
        if (effect.kind == kFuelEffectLeak)
            decreaseFX(leakTime, dt, kLeakSwitch, false, effect.intensity, effect.value);
        else if (effect.kind == kFuelEffectFire)
            decreaseFX(kFireTime, dt, kFireSwitch, forced, effect.intensity, effect.value);
        else
            CDebugInfo::errorMessage(PlaneResult::kParameterRefused, true, true, __LINE__,
                                     FragmentFunction::kDecreaseEffects, FragmentText::kUnknownEffect, id,
                                     getModelName().c_str());
    }
}

// Sorts the copied effects by what the part really carries: effects of absent engines, tanks and
// items are zeroed, and any fire that remains marks the whole fragment as burning.
// collectArgValues runs it once, on its first call.
void CAeroplaneFragment::animationInit()
{
    if (!m_pAeroplane)
    {
        CDebugInfo::errorMessage(PlaneResult::kNullPointer, true, true, __LINE__, FragmentFunction::kAnimationInit, "%s",
                                 FragmentText::kAeroplaneNull);
        return;
    }
    // Engines are counted from 1 here but indexed from 0, hence e - 1. The second bound keeps an
    // engine count from the record within the fixed engines array.
    for (int32_t e = 1; e <= m_Effects.engineCount && e <= kMaxPlaneEngines; ++e)
    {
        SFragmentEngineEffects& record = m_Effects.engines[static_cast<size_t>(e - 1)];
        record.engine = m_pAeroplane->getPointerToEngine(e - 1);
        if (record.engine)
        {
            // The engine is cut from its fuel system and port as soon as the fragment takes it
            // over, so it does not stay tied to the fuel supply it had on the aircraft.
            record.engine->disconnectFuelSystem();
            record.engine->disconnectFuelPort();
            record.airscrew = record.engine->getPointerToAirscrew();
            if (record.fireIntensity > 0)
                m_bBurning = true;
        }
        else
        {
            record.airscrew = nullptr;
            record.smokeIntensity = record.smokeValue = record.fireIntensity = record.fireValue = 0;
        }
    }
    for (SClassicFuelTank& tank : m_Effects.fuelTanks)
    {
        // A negative part is tested first, so isItemPresent is never asked about one; such a tank
        // counts as absent and shows neither fire nor leak.
        if (tank.part < 0 || !m_pAeroplane->isItemPresent(tank.part))
            tank.fireLevel = tank.fireValue = tank.leakLevel = tank.leakValue = 0;
        else if (tank.fireLevel > 0)
            m_bBurning = true;
    }
    for (auto& [id, effect] : m_Effects.fuelEffects)
    {
        if (!m_pAeroplane->isItemPresent(effect.part))
            effect.intensity = effect.value = 0;
        else if (effect.kind == kFuelEffectFire && effect.intensity > 0)
            m_bBurning = true;
    }
}

void CAeroplaneFragment::collectArgValues(TAnimationVals& list)
{
    if (!m_pAeroplane)
    {
        CDebugInfo::errorMessage(PlaneResult::kNullPointer, true, true, __LINE__, FragmentFunction::kGetAnimationState,
                                 "%s", FragmentText::kAeroplaneNull);
        return;
    }
    if (!m_bAnimationInit)
    {
        // The flag is set before the call and never cleared here, so the engine take-over happens
        // a single time even though this method is called repeatedly.
        m_bAnimationInit = true;
        animationInit();
    }
    // Must follow animationInit, which zeroes the effects of absent parts: they are dropped in the
    // same call. The exact comparison with 0 works because such effects are assigned 0 outright.
    // Taking the iterator returned by erase keeps the walk valid.
    for (auto entry = m_Effects.fuelEffects.begin(); entry != m_Effects.fuelEffects.end();)
        entry = entry->second.intensity == 0 ? m_Effects.fuelEffects.erase(entry) : std::next(entry);
    for (int32_t id : kFixedArgs)
        addAnimationVal(list, id, 0.0f, 0);
    for (int32_t e = 0; e < m_Effects.engineCount; ++e)
        for (size_t k = 0; k < std::size(kEngineArgBase); ++k)
            addAnimationVal(list, kEngineArgBase[k] + kEngineArgStride * e, kEngineArgValue[k], 0);
    const bool firstWar = Kestrin::CContentType::getContentType(m_pAeroplane.get()) == kFirstWarContent;
    for (int32_t id : firstWar ? kFirstWarArgs : kSecondWarArgs)
        addAnimationVal(list, id, 0.0f, 0);
    for (int32_t id : kClosingArgs)
        addAnimationVal(list, id, 0.0f, 0);
}

void CAeroplaneFragment::getWorldState(SBodyRenderRecord& record)
{
    if (!m_pDynamicBody)
    {
        // After a reconnection update has cleared the body on purpose, so only a body missing for
        // another reason is reported. In both cases the record is left as the caller passed it.
        if (!m_bReConnected)
            CDebugInfo::errorMessage(PlaneResult::kNullPointer, true, true, __LINE__, FragmentFunction::kGetWorldState,
                                     "%s", FragmentText::kDynamicBodyNull);
        return;
    }
    CPlane::fillWorldState(*m_pDynamicBody, true, record);
}
} // namespace SimulationSystem
