// The aircraft's animation collection of the tick: every animation value
// its visual model needs (lights, engines, oil on the windscreen, clouds,
// wheels, wing vapour, the pilot's hand guns, the distant model, the photo
// argument) and the packed cockpit commands through which the cockpit
// instruments reach the cockpit model and the other peers. The cockpit
// mirror tables are in PlaneAnimationStateMirror.cpp, the guns and their
// counters in PlaneGunAnimation.cpp.
#include "aircraft/Plane.h"

#include "aircraft/PlaneAnimationMessages.h"
#include "aircraft/SpeedUnits.h"

#include "characters/BotCharacter.h"

#include "objects/SimulationHost.h"

#include "platform/mission/Mission.h"
#include "platform/physics/Aeroplane.h"
#include "platform/physics/DebugInfo.h"
#include "platform/physics/Engine.h"

#include <algorithm>
#include <cmath>

namespace SimulationSystem
{
using Kestrin::CDebugInfo;
namespace AF = PlaneAnimationFunction;
namespace AR = PlaneAnimationResult;
namespace AT = PlaneAnimationText;

namespace
{
// Light and effect arguments.
constexpr int32_t kLightArg0 = 20100;
constexpr int32_t kLightArg1 = 60205;
constexpr int32_t kFormationLightArg = 20101; // .. 20104
constexpr int32_t kFormationLights = 4;
constexpr int32_t kGunFlashArg = 60220;       // + 10 per flash group
constexpr int32_t kResetArgs[] = {50070, 50071};
constexpr uint16_t kResetArgFlags = 32;
// Engine arguments, + 100 per engine.
constexpr int32_t kEngineCrankArg = 14131;
constexpr int32_t kEngineLoadArg = 14136;
constexpr int32_t kEngineMixtureArg = 14139;
// The second engine's crank argument is thus 14131 + 100 = 14231.
constexpr int32_t kEngineArgStep = 100;
// Oil and clouds.
constexpr int32_t kWindscreenOilArg = 23000;
constexpr int32_t kCloudArg = 23001;
// Multiplies the airspeed recovered from the dynamic pressure. With the start below it, the
// airflow factor is 0 up to about 5.6 m/s and reaches 1 at about 13.9 m/s.
constexpr double kOilAirflowScale = 0.12;
constexpr double kOilAirflowStart = 2.0 / 3.0;
// With the scale below it, the engine's share is 0 up to 50 rpm and full from 300 rpm, as (300 -
// 50) * 0.004 = 1.
constexpr double kOilRpmStart = 50;
constexpr double kOilRpmScale = 0.004;
constexpr double kPilotOilShare = 0.05;
constexpr double kWindscreenOilShare = 1.0 / 600;
constexpr double kWindscreenOilGrowth = 0.02;
// Wheels and vapour.
constexpr int32_t kWheelRollArgWW1 = 45400;
constexpr int32_t kWheelRollArgWW2 = 50400;
constexpr int32_t kWaterSurface = 1;
constexpr int32_t kNoRollSubKind = 6;
constexpr double kRollScale = kMsToKmh * 0.01; // km/h over 100
constexpr double kLeastRoll = 0.001;
constexpr uint16_t kGroundTrailFlags = 8; // an event command of the first send period
constexpr double kLeastGroundTrail = 0.001;
constexpr int32_t kVapourArgs[] = {50010, 50011};
constexpr double kVapourHeight = 5;
// Vapour begins above this load factor and is full at 4 + 3 = 7.
constexpr double kVapourLoad = 4;
constexpr double kVapourLoadRange = 3;
constexpr double kVapourSide = 0.7;
// Hand guns of the pilot's figure and the photo.
constexpr int32_t kHandGunSelectedArg = 30;
constexpr int32_t kHandGunRoundsArg = 31;
constexpr int32_t kCockpitHandGunArg = 22011;
// Matches the scale below it: 1 - 20 * 0.05 is 0, so the value reaches 0 at this opening without a
// jump.
constexpr double kHandGunCanopyLimit = 0.05;
constexpr double kHandGunCanopyScale = 20;
constexpr uint16_t kPhotoArgFlags = 3;
constexpr int32_t kExtraArgLimit = 29999;
constexpr int32_t kContentWW1 = 2;

// NaN becomes 0 here. std::clamp alone would hand it back, and it would then reach the model or
// the stored oil level.
double limit01(double x)
{
    return x != x ? 0.0 : std::clamp(x, 0.0, 1.0);
}
} // namespace

// Turns the mixture into five steps: 0, 0.2, 0.4, 0.6 and 0.8. A mixture of 0.6 gives 0.2 and one
// of 0.95 gives 0.6.
double mixtureIndicator(double mixture)
{
    if (mixture <= 0.55)
        return 0.0;
    if (mixture >= 1.15)
        return 0.8;
    // The factor lies a hair above 5 so that step edges floor upwards. In double precision 0.75 -
    // 0.55 falls slightly short of 0.2; times a plain 5 it would floor to 0, but here it reaches 1
    // and the result is 0.4.
    return 0.2 * (1.0 + std::floor((mixture - 0.55) * 5.000000000000001));
}

// Rises from 0 with a full count to 1 at the last round: 7 of 7 gives 0, 4 of 7 gives 0.5, 1 of 7
// gives 1. An empty gun would exceed 1 and is limited. A second argument of 1 would divide by
// zero, so it answers 0.
double handGunRoundsValue(double rounds, double magazines)
{
    return magazines != 1 ? limit01(1 - (rounds - 1) / (magazines - 1)) : 0.0;
}

void CPlane::reportNoAnimationList()
{
    CDebugInfo::errorMessage(AR::kAssert, true, true, __LINE__, AF::kPushBack, "%s", AT::kAssert);
}

// Runs one tick of animation. Both checks come before anything is added, so a failed call leaves
// the list as it was. The helpers use m_pAeroplane without testing it again and must stay behind
// the first check; animateWheels picks its arguments by the content type tested second.
void CPlane::getAnimationState(TAnimationVals& list)
{
    if (!m_pAeroplane)
    {
        CDebugInfo::errorMessage(AR::kNullPointer, true, true, __LINE__, AF::kGetAnimationState, AT::kAirplaneNull,
                                 m_Config.planeClass.c_str());
        return;
    }
    if (m_iContentType == 0)
    {
        CDebugInfo::errorMessage(AR::kNotInitialized, true, true, __LINE__, AF::kGetAnimationState, AT::kContentType,
                                 getModelName().c_str());
        return;
    }
    // The base class is named explicitly, as in the last call of this method, so each base adds
    // its own values and no override is entered in its place.
    CTacticalCodeAnimator::collectArgValues(list);
    animateLightsAndEngines(list);
    animateOil(list);
    animateClouds(list);
    animateWheels(list);
    animateGroundTrail();
    animateVapour(list);
    smoothControls();
    cockpitMirrorControlsAndEngines();
    cockpitClock();
    cockpitMirrorInstruments();
    gunsAnimation(list);
    cockpitMirrorWeapons();
    animateHandGuns(list);
    animateCanopyBits();
    refreshDamageCaches();
    // A negative argument number switches the payload argument off. The variant is checked against
    // both ends of the table because it indexes payloadVariants directly. Both payload arguments
    // are set ahead of exteriorAnimationStep, so that step already finds this tick's values.
    if (m_Config.ammunitionArg >= 0 && m_Config.ammunitionArg <= kExtraArgLimit && m_iPayloadVariant >= 0 &&
        m_iPayloadVariant < kPayloadVariants)
        setAnimationArg(m_Config.ammunitionArg,
                        m_Config.payloadVariants[static_cast<size_t>(m_iPayloadVariant)].animationVal);
    if (m_iPayloadAdditionalArg >= 0 && m_iPayloadAdditionalArg <= kExtraArgLimit)
        setAnimationArg(m_iPayloadAdditionalArg, 1.0f);
    // The exterior values, the arguments set on the aircraft (mission,
    // payload, damage) last among them.
    exteriorAnimationStep(list);
    animateDistantModel(list);
    animateCockpitHandGun(list);
    // Once an argument is configured it is sent each tick, as 0 too, so the model can drop the
    // photo again.
    if (m_Config.customPhotoArg >= 0)
        animationArg_push_back(&list, m_Config.customPhotoArg, m_bCustomPhoto ? 1.0f : 0.0f, kPhotoArgFlags);
    // The parts' damage levels, for the copies on the other peers.
    collectNetDamageArgs(list);
    CControlled::collectArgValues(list);
}

void CPlane::animateLightsAndEngines(TAnimationVals& list)
{
    Kestrin::CControlSystem& controls = *m_pAeroplane->getPointerToControlSystem();
    animationArg_push_back(&list, kLightArg0, static_cast<float>(m_pAeroplane->getLightLevel(0)), CMD_STATE);
    animationArg_push_back(&list, kLightArg1, static_cast<float>(m_pAeroplane->getLightLevel(1)), CMD_STATE);
    for (int32_t i = 0; i < kFormationLights; ++i)
        animationArg_push_back(&list, kFormationLightArg + i, static_cast<float>(controls.getFormationLights(i)),
                               CMD_STATE);
    for (int32_t g = 0; g < kFlashGroups; ++g)
        animationArg_push_back(&list, kGunFlashArg + 10 * g, static_cast<float>(m_aFlashIntensity[static_cast<size_t>(g)]),
                               0);
    for (int32_t id : kResetArgs)
        animationArg_push_back(&list, id, 0.0f, kResetArgFlags);

    // Engines beyond kAnimationEngines get no arguments. Mind the two numberings:
    // getEngineRotation and getEngineState count from 1, getPointerToEngine from 0.
    for (int32_t k = 0; k < m_nEngines && k < kAnimationEngines; ++k)
    {
        const int32_t offset = kEngineArgStep * k;
        animationArg_push_back(&list, kEngineCrankArg + offset, static_cast<float>(getEngineRotation(k + 1).phase),
                               ANIMVAL_CYCLIC);
        Kestrin::CEngine* engine = m_pAeroplane->getPointerToEngine(k);
        // A stopped or missing engine, or an exploded aircraft, still sends a load of 0, so the
        // model does not hold the last running value.
        const bool running = engine && getEngineState(k + 1) == 1 && !m_bExplosion;
        animationArg_push_back(&list, kEngineLoadArg + offset, running ? static_cast<float>(engine->getLoad()) : 0.0f, 0);
        const auto* piston = Kestrin::asPistonEngine(engine);
        // Unlike the load, the mixture is left out of the list altogether for other engine types
        // and after an explosion.
        if (piston && !m_bExplosion)
            animationArg_push_back(&list, kEngineMixtureArg + offset,
                                   static_cast<float>(mixtureIndicator(piston->getMixture())), 4);
    }
}

// Works out two oil levels from the leak of the cockpit engine. The pilot's is computed afresh
// each tick and depends on the open canopy and on where the head points; the windscreen's is
// stored and builds up over time.
void CPlane::animateOil(TAnimationVals& list)
{
    const double q = m_pAeroplane->calcDynamicPressureInCoG();
    // The root of 2q over the reference density is the equivalent airspeed. The inner maximum
    // keeps a negative pressure from reaching the root, and limit01 holds the airflow factor
    // between 0 and 1.
    const double f = limit01(std::sqrt(std::max(2.0 * q / Kestrin::g_AirDensity, 0.0)) * kOilAirflowScale -
                             kOilAirflowStart);
    CBot* pilot = getCrewMember();
    const double canopy = getCanopyOpen();
    double total = 0, sum = 0;
    // The engines are skipped when no result could change: without airflow, or with the windscreen
    // already full and either no pilot or a closed canopy. The pilot's level then falls to 0 and
    // the windscreen keeps its own.
    if (f > 0 && ((canopy > 0 && pilot) || m_dWindscreenOil < 1))
    {
        for (int32_t e = 0; e < m_nEngines; ++e)
        {
            Kestrin::CEngine* engine = m_pAeroplane->getPointerToEngine(e);
            // Engine numbers in m_iCockpitEngine start at 1. Other engines throw no oil at the
            // cockpit, however much they leak.
            if (!engine || e + 1 != m_iCockpitEngine)
                continue;
            const double w = limit01((engine->getRPM() - kOilRpmStart) * kOilRpmScale);
            if (!(w > 0))
                continue;
            const Kestrin::COilSystem* oil = engine->getPointerToOilSystem();
            if (!oil)
            {
                CDebugInfo::errorMessage(AR::kNullPointer, true, true, __LINE__, AF::kGetAnimationState,
                                         AT::kOilSystemNull, e + 1, getModelName().c_str());
                continue;
            }
            const double leak = oil->getOilLeakFromEngine() * 60;
            // With a scaled leak of 6 at full rpm, the pilot's sum grows by 6 * 0.05 = 0.3 and the
            // windscreen's by 6 / 600 = 0.01.
            total += leak * w * kPilotOilShare;
            sum += leak * w * kWindscreenOilShare;
        }
        total *= canopy * f;
        if (total > 0)
        {
            const CPhysicsBody* head = pilot ? pilot->getHead() : nullptr;
            if (head)
            {
                const double* a = head->getWorldTransform();
                const double* b = getWorldTransform();
                const double la = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
                const double lb = std::sqrt(b[0] * b[0] + b[1] * b[1] + b[2] * b[2]);
                // Compares the first axes of head and aircraft. Looking ahead takes the full
                // amount, a head turned by 60 degrees half of it, and one turned by 90 degrees or
                // more none. A degenerate axis counts as turned away, which also avoids a division
                // by zero.
                const double cosine = la > 0 && lb > 0 ? (a[0] * b[0] + a[1] * b[1] + a[2] * b[2]) / (la * lb) : 0;
                total = cosine > 0 ? total * cosine : 0;
            }
        }
        total = limit01(total);
        sum *= f;
    }
    m_Animation.pilotOil = total;
    if (pilot)
        pilot->setOilLevel(static_cast<float>(total));
    // The growth is per call: a sum of 0.01 adds 0.0002, so a clean windscreen needs about 5000
    // ticks of such a leak to fill. Neither the canopy nor the head has a part in it.
    m_dWindscreenOil = limit01(m_dWindscreenOil + sum * kWindscreenOilGrowth);
    animationArg_push_back(&list, kWindscreenOilArg, static_cast<float>(m_dWindscreenOil), 4);
}

void CPlane::animateClouds(TAnimationVals& list)
{
    m_Animation.cloudTimer += kAnimationTick;
    // The ray test runs once per period, not each tick, and its answer stays in inCloud in
    // between. Without a body the timer keeps growing, so the test runs on the first tick that has
    // one.
    if (m_Animation.cloudTimer > kCloudCheckPeriod && m_pDynamicBody)
    {
        m_Animation.cloudTimer = 0;
        // Cleared before the lookups, so without a mission manager or a sky the aircraft counts as
        // outside clouds.
        m_Animation.inCloud = false;
        MissionManagerSpace::MissionManager* missions = getOwner() ? getOwner()->getMissionManager() : nullptr;
        if (const MissionManagerSpace::CDBSky* sky = missions ? missions->getDBSky() : nullptr)
        {
            const double* at = getPosition();
            // The ray is level, runs along the world x axis and has the aircraft at its middle, so
            // a cloud slightly ahead or behind on that axis counts too.
            const double from[3] = {at[0] - kCloudRayHalfLength, at[1], at[2]};
            const double to[3] = {at[0] + kCloudRayHalfLength, at[1], at[2]};
            m_Animation.inCloud = sky->RayCrossCloud(from, to);
        }
    }
    animationArg_push_back(&list, kCloudArg, 0.0f, 4);
}

void CPlane::animateWheels(TAnimationVals& list)
{
    const Kestrin::CLandingGear& gear = *m_pAeroplane->getPointerToLandingGear();
    const int32_t posts = static_cast<int32_t>(gear.getGearPosts().size());
    double speeds = 0;
    int32_t counted = 0;
    // Reset first, because the loop skips wheels in several places and a skipped wheel must show
    // 0, not its roll of an earlier tick.
    m_Animation.wheelRoll.fill(0);
    for (int32_t w = 0; w < m_nWheels; ++w)
    {
        // A wheel off the ground adds nothing, present or not: in flight its
        // post answers before the wheel's record and the item's presence are
        // read.
        const Kestrin::CWheel* wheel =
            w < posts ? gear.getGearPosts()[static_cast<size_t>(w)].getPointerToWheel() : nullptr;
        if (wheel && !wheel->isInContact())
            continue;
        if (!m_pAeroplane->isItemPresent(m_aWheels[w].itemIdx))
            continue;
        // Reached by a wheel that is present on the aircraft but has no gear post. It is reported
        // and skipped before its null wheel pointer would be used.
        if (w >= posts)
        {
            CDebugInfo::errorMessage(AR::kAssert, true, true, __LINE__, AF::kGetAnimationState, "%s", AT::kAssert);
            continue;
        }
        const int32_t* surface = wheel->getTerrainProperties().m_aValues;
        // Wheels on water count neither towards the mean speed nor the roll. The sub kind excluded
        // further down suppresses the roll alone, so such a wheel still feeds the sound.
        if (surface[0] != kWaterSurface)
        {
            speeds += wheel->getGroundSpeed();
            ++counted;
        }
        if (w < kAnimationRollWheels && surface[0] != kWaterSurface && surface[1] != kNoRollSubKind)
        {
            // 10 m/s is 36 km/h and gives 0.36; from 100 km/h on the value stays 1. Anything below
            // 0.001 becomes exactly 0, so the test for a rolling wheel further down can compare
            // with 0.
            double roll = std::min(wheel->getGroundSpeed() * kRollScale, 1.0);
            m_Animation.wheelRoll[static_cast<size_t>(w)] = roll < kLeastRoll ? 0.0 : roll;
        }
    }
    const int32_t base = m_iContentType == kContentWW1 ? kWheelRollArgWW1 : kWheelRollArgWW2;
    uint32_t bits = 0;
    for (int32_t w = 0; w < m_nWheels && w < kAnimationRollWheels; ++w)
    {
        const double roll = m_Animation.wheelRoll[static_cast<size_t>(w)];
        animationArg_push_back(&list, base + w, static_cast<float>(roll), 4);
        if (roll > 0)
            bits |= 1u << (kStateWheelEffectBit + w);
    }
    // The mask covers four wheel bits, set or not, so a wheel that has stopped gets its bit
    // cleared while the other state bits stay as they are.
    const uint32_t mask = 0xFu << kStateWheelEffectBit;
    setCommandBits(CMD_PLANE_STATE_BITS, bits, mask, CMD_STATE);
    // The wheels' rolling sound follows their mean ground speed.
    m_SoundState.wheelRollSpeed = counted > 0 ? speeds / counted : 0.0;
}

void CPlane::animateGroundTrail()
{
    const double level = getGroundTrailLevel();
    setCommand(CMD_PLANE_GROUND_TRAIL, static_cast<float>(level), kGroundTrailFlags);
    // The level goes out as a command of its own, and this bit repeats it as a yes or no. Passing
    // 0 under the same mask clears the bit once the trail fades.
    setCommandBits(CMD_PLANE_STATE_BITS, level >= kLeastGroundTrail ? PLANE_STATE_GROUND_TRAIL : 0,
                   PLANE_STATE_GROUND_TRAIL, CMD_STATE);
}

void CPlane::animateVapour(TAnimationVals& list)
{
    // Close to the ground the load counts as 0, which switches the vapour off. The absolute value
    // lets a hard push produce it as well as a pull.
    const double n = getTrueAltitude() > kVapourHeight ? std::fabs(m_pAeroplane->getLoadFactor()) : 0.0;
    const double s = m_pDynamicBody ? kVapourSide * m_pDynamicBody->getRollRateRatio() : 0.0;
    double first = 0, second = 0;
    if (n > kVapourLoad)
    {
        const double v = std::min((n - kVapourLoad) / kVapourLoadRange, 1.0);
        first = second = v;
        // Rolling weakens one side and leaves the other at full strength; the sign of the roll
        // decides which. At load 5.5 v is 0.5, and with s at 0.35 the second value is 0.65 * 0.5 =
        // 0.325. The limit of 0.7 leaves the weaker side at least 0.3 of v.
        if (s > 0)
            second = (1 - std::min(s, kVapourSide)) * v;
        else if (s < 0)
            first = (std::max(s, -kVapourSide) + 1) * v;
    }
    m_Animation.vapour = {first, second};
    animationArg_push_back(&list, kVapourArgs[0], static_cast<float>(first), 0);
    animationArg_push_back(&list, kVapourArgs[1], static_cast<float>(second), 0);
}

void CPlane::smoothControls()
{
    const double factor = m_Config.smoothControlFactor;
    // The share of the way per tick. A factor no longer than one tick gives 1, which also covers a
    // factor of 0 that would otherwise divide by zero.
    const double k = factor > kAnimationTick ? kAnimationTick / factor : 1.0;
    const Kestrin::CControlSystem* controls = m_pAeroplane->getPointerToControlSystem();
    if (!controls)
        return;
    // Maps a control position from -1..1 to 0..1, so a centred control is 0.5.
    const auto half = [](double x) { return (x + 1) / 2; };
    m_Animation.pedals.step(half(controls->getPedalsPosition()), k);
    m_Animation.stickPitch.step(half(controls->getStickSignal(Kestrin::CControlSystem::CHANNEL_PITCH)), k);
    m_Animation.stickRoll.step(half(controls->getStickSignal(Kestrin::CControlSystem::CHANNEL_ROLL)), k);
}

void CPlane::animateHandGuns(TAnimationVals& list)
{
    const CBot* crew = getCrewMember();
    const CBotCharacter* figure = crew ? crew->getCharacter() : nullptr;
    if (!figure)
        return;
    animationArg_push_back(&list, kHandGunSelectedArg, figure->getSelectedHandGun() >= 0 ? 1.0f : 0.0f, 0);
    const int32_t count = figure->getHandGunCount();
    // The selection argument has already been sent at this point; a negative count leaves out just
    // the rounds.
    if (count < 0)
        return;
    // One argument past the last gun, which shows 0.
    for (int32_t i = 0; i <= count; ++i)
    {
        const double r = figure->getHandGunRounds(static_cast<int16_t>(i));
        const double c = figure->getHandGunStock(static_cast<int16_t>(i));
        animationArg_push_back(&list, kHandGunRoundsArg + i, static_cast<float>(handGunRoundsValue(r, c)), 0);
    }
}

// The two bits describe the end positions. A canopy on its way, at 0.5 for instance, sets neither,
// and the common mask clears whichever was set before.
void CPlane::animateCanopyBits()
{
    const double p = m_pAeroplane->getPointerToControlSystem()->getCanopyPosition();
    uint32_t bits = 0;
    if (p < 0.001)
        bits |= PLANE_STATE_COCKPIT_CLOSED;
    if (p > 0.999)
        bits |= PLANE_STATE_COCKPIT_OPEN;
    setCommandBits(CMD_PLANE_STATE_BITS, bits, PLANE_STATE_COCKPIT_CLOSED | PLANE_STATE_COCKPIT_OPEN, CMD_STATE);
}

void CPlane::animateDistantModel(TAnimationVals& list)
{
    // An argument number of 0 means the model has none for this effect, and nothing is sent.
    if (const int32_t id = getDetailArgId(1); id != 0)
        animationArg_push_back(&list, id, static_cast<float>(getCondensationTrailLevel()), 0);
    if (const int32_t id = getDetailArgId(0); id != 0)
        animationArg_push_back(&list, id, static_cast<float>(getFireEffectLevel()), 0);
}

void CPlane::animateCockpitHandGun(TAnimationVals& list)
{
    const CBot* crew = getCrewMember();
    const CBotCharacter* figure = crew ? crew->getCharacter() : nullptr;
    if (!figure)
        return;
    // With no gun selected an explicit 0 hides it. The next check instead returns without sending
    // a value.
    if (figure->getSelectedHandGun() < 0)
    {
        animationArg_push_back(&list, kCockpitHandGunArg, 0.0f, CMD_STATE);
        return;
    }
    if (!figure->isGunInClosedCockpit())
        return;
    const double open = getCanopyOpen();
    // While the canopy is nearly shut the value falls with the opening: 1 when closed, 0.6 at
    // 0.02. From 0.05 on it is held at 0, unless the figure's gun is flagged as always delegated.
    const double value =
        open >= kHandGunCanopyLimit && !figure->isGunAlwaysDelegated() ? 0.0 : 1.0 - kHandGunCanopyScale * open;
    animationArg_push_back(&list, kCockpitHandGunArg, static_cast<float>(value), CMD_STATE);
}
} // namespace SimulationSystem
