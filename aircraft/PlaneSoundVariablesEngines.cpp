// The engines' sound variables: start, running, RPM, load and manifold
// pressure, the cylinder pulses, turbojet stalls, damage, fire, the
// turbosupercharger, the starter and the propeller of engines 1..3.
#include "aircraft/Plane.h"

#include "aircraft/PlaneAnimationMessages.h"
#include "aircraft/PlaneMessages.h"
#include "aircraft/PlaneNetCopyMessages.h"
#include "aircraft/PlaneSoundMessages.h"
#include "aircraft/PlaneSoundVariables.h"

#include "platform/physics/DebugInfo.h"
#include "platform/physics/Kestrin.h"

#include <algorithm>
#include <cmath>

namespace SimulationSystem
{
using Kestrin::CDebugInfo;
namespace E = EngineSound;

namespace
{
// The engine types with their own RPM scale and range, and the one that
// publishes its ignition mode instead of its RPM.
constexpr int32_t kSlowRPMTypes[] = {55, 78};
constexpr int32_t kIgnitionType = 69;
constexpr double kSlowRPMScale = 0.3;
constexpr double kRPMRangeWW1 = 2500, kRPMRangeSlow = 3000, kRPMRange = 3500;
// The ignition mode picks a band 0.25 wide and the RPM moves the value inside it. Mode 1 at 1200
// RPM gives (3 - 1) * 0.25 + 0.2 = 0.7; at 3000 RPM the RPM part is held at 0.249, so the sum
// stops at 0.749 and cannot reach 0.75, where mode 0 begins.
constexpr double kIgnitionStep = 0.25, kIgnitionModes = 3, kIgnitionRPM = 6000, kIgnitionRPMLimit = 0.249;
constexpr double kPropellerRangeWW1 = 1600, kPropellerRange = 3500;
constexpr double kPropellerThreshold = 1;         // RPM
constexpr double kTurboThreshold = 60;            // RPM
constexpr double kTurboLimit = 29999.999;         // RPM
constexpr double kFireSpeedLimit = 59.999;        // m/s
// Subtracted from a range so that a capped value stays just below its end: 3600 RPM in a range of
// 3500 is published as 3499.999.
constexpr double kRangeMargin = 0.001;
constexpr int32_t kContentWW1 = 2;

// Whether engine n has variables; an engine beyond the third reports the
// step that would have written them.
bool hasEngineSlot(int32_t engine, const char* step)
{
    // Only the upper end is tested, so callers must pass engine numbers from 1 up. A false result
    // means the write has to be skipped; the error has already been reported here.
    if (engine <= kSoundEngines)
        return true;
    CDebugInfo::errorMessage(PlaneResult::kOutOfRange, true, true, __LINE__, SoundFunction::kSetEnginesSound, "%s",
                             step);
    return false;
}

// A sound heard outside and, while a player flies, in the cockpit: its two
// switches with their values (an internal value id of 0: none) and the
// texts of its steps.
struct SSoundPair
{
    // Each id is called with the engine number to give that engine's variable, and its member
    // first tells whether the id exists at all.
    SEngineSoundId externalSwitch, externalValue, internalSwitch, internalValue;
    const char *externalOn, *internalOn, *internalOff, *bothOff;
};
constexpr SSoundPair kStartPair{E::kStartExternal,       E::kStartExternalVolume,  E::kStartInternal,
                                E::kStartInternalVolume, SoundText::kStartExternalOn, SoundText::kStartInternalOn,
                                SoundText::kStartInternalOff, SoundText::kStartBothOff};
constexpr SSoundPair kEnginePair{E::kExternal,         E::kExternalVolume,           E::kInternal,
                                 E::kInternalVolume,   SoundText::kEngineExternalOn, SoundText::kEngineInternalOn,
                                 SoundText::kEngineInternalOff, SoundText::kEngineBothOff};
// The turbosupercharger has no internal value, so in the cockpit only its switch is written; its
// RPM goes to the external value alone.
constexpr SSoundPair kTurboPair{E::kTurboExternal, E::kTurboRPM,                E::kTurboInternal,
                                {0, 0},            SoundText::kTurboExternalOn, SoundText::kTurboInternalOn,
                                SoundText::kTurboInternalOff, SoundText::kTurboBothOff};
constexpr SSoundPair kStarterPair{E::kStarterExternal,       E::kStarterExternalVolume,      E::kStarterInternal,
                                  E::kStarterInternalVolume, SoundText::kStarterExternalOn, SoundText::kStarterInternalOn,
                                  SoundText::kStarterInternalOff, SoundText::kStarterBothOff};
// The starter's start has no text of its own for both sounds off.
constexpr SSoundPair kStarterStartPair{E::kStarterStartExternal,       E::kStarterStartExternalVolume,
                                       E::kStarterStartInternal,       E::kStarterStartInternalVolume,
                                       SoundText::kStarterStartExternalOn, SoundText::kStarterStartInternalOn,
                                       SoundText::kStarterStartInternalOff, SoundText::kStarterStartInternalOff};

// The pair on with value, or off; whether it is on.
bool publishPair(CPlane& body, int32_t engine, const SSoundPair& pair, bool on, double value, bool player)
{
    // Going off writes both switches under one range check and leaves the values as they were,
    // since they are written again when the sound next comes on.
    if (!on)
    {
        if (hasEngineSlot(engine, pair.bothOff))
        {
            SoundWrite::toSwitch(body, pair.externalSwitch(engine), false);
            SoundWrite::toSwitch(body, pair.internalSwitch(engine), false);
        }
        // The result reflects the on argument and not whether anything was written. An engine
        // without variables can still yield true, so callers check the slot again before writing
        // further values.
        return false;
    }
    if (hasEngineSlot(engine, pair.externalOn))
    {
        SoundWrite::toSwitch(body, pair.externalSwitch(engine), true);
        SoundWrite::toValue(body, pair.externalValue(engine), value);
    }
    // Without a player the internal switch is actively written off while the external sound goes
    // on; otherwise a cockpit sound switched on earlier would stay on after the player has gone.
    if (player)
    {
        if (hasEngineSlot(engine, pair.internalOn))
        {
            SoundWrite::toSwitch(body, pair.internalSwitch(engine), true);
            if (pair.internalValue.first)
                SoundWrite::toValue(body, pair.internalValue(engine), value);
        }
    }
    else if (hasEngineSlot(engine, pair.internalOff))
        SoundWrite::toSwitch(body, pair.internalSwitch(engine), false);
    return true;
}

// A pending toggled trigger is consumed: cleared, its bit flipped and, for
// an engine with variables, its value written (to a second id too); the
// value, or 0 when nothing was pending.
float publishToggled(CPlane& body, int32_t engine, uint8_t& event, uint8_t& toggle, SEngineSoundId id,
                     SEngineSoundId second, const char* step)
{
    if (!event)
        return 0;
    // The event is cleared before the range check, so an engine without variables does not keep it
    // pending and report the same trigger again on the next pass.
    event = 0;
    if (!hasEngineSlot(engine, step))
    {
        // The bit is flipped by hand here because the call below, which otherwise takes care of
        // the toggle, is not reached.
        toggle = toggle ? 0 : 1;
        return 0;
    }
    return SoundWrite::toToggledTrigger(body, toggle, id(engine), second.first ? second(engine) : 0);
}

double volume(double level)
{
    // Only the top is limited; a negative level passes through unchanged. The switched volumes are
    // compared with kSoundThreshold before they are used, but the propeller pitch and the starter
    // RPM are not.
    return std::min(level, kSoundVolumeLimit);
}
} // namespace

int32_t CPlane::setEnginesSound()
{
    // With the content type still 0 nothing is published, because the RPM and propeller ranges
    // below are chosen by it.
    if (m_iContentType == 0)
        return CDebugInfo::errorMessage(PlaneAnimationResult::kNotInitialized, true, true, __LINE__,
                                        SoundFunction::kSetEnginesSound, "%s",
                                        PlaneNetCopyText::kContentTypeNotInitialized);
    const bool player = isPlayerPresent() != 0;
    // Engines count from 1 and their sound records from 0, so engine 1 uses engines[0]. The
    // smaller of the two counts bounds the loop, and with no engines it does not run.
    for (int32_t engine = 1; engine <= std::min(m_nEngines, kMaxPlaneEngines); ++engine)
        publishEngineSound(engine, m_SoundState.engines[static_cast<size_t>(engine - 1)], player);
    return 0;
}

void CPlane::publishEngineSound(int32_t n, SPlaneEngineSound& s, bool player)
{
    CPlane& body = *this;
    publishPair(body, n, kStartPair, s.startVolume > kSoundThreshold, volume(s.startVolume), player);
    // RPM, load and manifold pressure are written only while the engine sound is on; in silence
    // their variables are not touched.
    if (publishPair(body, n, kEnginePair, s.engineVolume > kSoundThreshold, volume(s.engineVolume), player))
    {
        const double rpm = std::fabs(s.rpm);
        if (m_planeType == kIgnitionType)
        {
            // The ignition variable has no engine number, so engine 1 alone writes it; further
            // engines would overwrite its value.
            if (n == 1)
                SoundWrite::toValue(body, E::kIgnition,
                                    (kIgnitionModes - s.ignitionMode) * kIgnitionStep +
                                        std::min(rpm / kIgnitionRPM, kIgnitionRPMLimit));
        }
        else if (hasEngineSlot(n, SoundText::kRPMSetting))
        {
            const bool slow = std::find(std::begin(kSlowRPMTypes), std::end(kSlowRPMTypes), m_planeType) !=
                              std::end(kSlowRPMTypes);
            // The first-world-war range takes precedence over the slow one, yet a slow type keeps
            // its scale in either case. Outside that content a slow type at 9000 RPM gives 9000 *
            // 0.3 = 2700, and from 10000 RPM up it is held at 2999.999.
            const double range = m_iContentType == kContentWW1 ? kRPMRangeWW1 : slow ? kRPMRangeSlow : kRPMRange;
            SoundWrite::toValue(body, E::kRPM(n), std::min(rpm * (slow ? kSlowRPMScale : 1.0), range - kRangeMargin));
        }
        if (hasEngineSlot(n, SoundText::kLoadSetting))
            SoundWrite::toValue(body, E::kLoad(n), s.load);
        // Published as a ratio to g_AirPressure, so a manifold at exactly that pressure reads 1.
        if (hasEngineSlot(n, SoundText::kManifoldSetting))
            SoundWrite::toValue(body, E::kManifoldPressure(n), s.manifoldPressure / Kestrin::g_AirPressure);
    }

    // The cylinder pulses are the rotation clock's two streams.
    SEngineRotation& clock = getEngineRotation(n);
    // The streams are taken by reference because publishing consumes them: the event and toggle
    // changed below are the clock's own.
    SEnginePulseStream& suction = clock.streams[0];
    SEnginePulseStream& exhaust = clock.streams[1];
    // The value accompanies only those pulses whose trigger value came out positive. The 0
    // returned for no pending pulse, or for an engine without variables, skips it as well.
    if (publishToggled(body, n, suction.event, suction.toggle, E::kSuction, {0, 0}, SoundText::kSuction) > 0)
        SoundWrite::toValue(body, E::kSuctionValue(n), kSoundVolumeLimit);
    if (publishToggled(body, n, exhaust.event, exhaust.toggle, E::kExhaust, {0, 0}, SoundText::kExhaust) > 0)
        SoundWrite::toValue(body, E::kExhaustValue(n), kSoundVolumeLimit);
    // One stall drives two variables from a single flip of the toggle, so the two cannot get out
    // of step.
    publishToggled(body, n, s.stall.event, s.stall.toggle, E::kStall, E::kStallSecond, SoundText::kStall);

    // Damage and detonation share one switch. Either one turns it on and then both volumes are
    // written, so the quieter one does not keep a level from an earlier pass.
    if (s.damageVolume > kSoundThreshold || s.detonationVolume > kSoundThreshold)
    {
        if (hasEngineSlot(n, SoundText::kDamageOn))
            SoundWrite::toSwitch(body, E::kDamage(n), true);
        if (hasEngineSlot(n, SoundText::kDamageVolume))
            SoundWrite::toValue(body, E::kDamageVolume(n), volume(s.damageVolume));
        if (hasEngineSlot(n, SoundText::kDetonationVolume))
            SoundWrite::toValue(body, E::kDetonationVolume(n), volume(s.detonationVolume));
    }
    else if (hasEngineSlot(n, SoundText::kDamageOff))
        SoundWrite::toSwitch(body, E::kDamage(n), false);

    // Fire is compared with 0 and not with kSoundThreshold, so even the faintest fire switches its
    // sound on.
    if (s.fireLevel > 0)
    {
        if (hasEngineSlot(n, SoundText::kFireOn))
        {
            SoundWrite::toSwitch(body, E::kFire(n), true);
            SoundWrite::toValue(body, E::kFireLevel(n), volume(s.fireLevel));
        }
        if (hasEngineSlot(n, SoundText::kFireSpeed))
        {
            // The speed is that of the aircraft, so every burning engine gets the same figure; at
            // 120 m/s it is held at 59.999.
            SoundWrite::toValue(body, E::kFireSpeed(n), std::min(SoundWrite::centreSpeed(body), kFireSpeedLimit));
        }
    }
    else if (hasEngineSlot(n, SoundText::kFireOff))
        SoundWrite::toSwitch(body, E::kFire(n), false);

    // The sign is dropped first, so the direction of rotation does not matter. Exactly 60 RPM is
    // still off, as the comparison in the next call is strict.
    const double turbo = std::min(std::fabs(s.turboRPM), kTurboLimit);
    publishPair(body, n, kTurboPair, turbo > kTurboThreshold, turbo, player);
    // publishPair stands first because it must run on each pass, also to switch the sound off. The
    // slot check reports an error when it fails, so it is made only when there is a starter RPM to
    // write.
    if (publishPair(body, n, kStarterPair, s.starterVolume > kSoundThreshold, volume(s.starterVolume), player) &&
        hasEngineSlot(n, SoundText::kStarterRPM))
        SoundWrite::toValue(body, E::kStarterRPM(n), volume(s.starterRPM));
    publishPair(body, n, kStarterStartPair, s.starterStartVolume > kSoundThreshold, volume(s.starterStartVolume),
                player);

    // The internal clutch sounds what the external one does, for a player.
    const bool clutchEvent = s.clutch.event != 0;
    // publishToggled clears the event, which is why clutchEvent was read before this call.
    const float clutch =
        publishToggled(body, n, s.clutch.event, s.clutch.toggle, E::kClutchExternal, {0, 0}, SoundText::kClutchExternal);
    // The internal variable takes the value already returned for the external one. Consuming the
    // trigger a second time would find no event and give 0.
    if (clutchEvent && player && hasEngineSlot(n, SoundText::kClutchInternal))
        setSoundVariable(E::kClutchInternal(n), clutch);

    const double range = m_iContentType == kContentWW1 ? kPropellerRangeWW1 : kPropellerRange;
    // First-world-war propellers are held at 1599.999 RPM and the others at 3499.999, so the
    // threshold below is compared with the limited figure.
    const double propeller = std::min(std::fabs(s.propellerRPM), range - kRangeMargin);
    if (propeller > kPropellerThreshold)
    {
        if (hasEngineSlot(n, SoundText::kPropOn))
        {
            SoundWrite::toSwitch(body, E::kPropeller(n), true);
            SoundWrite::toValue(body, E::kPropellerRPM(n), propeller);
        }
        if (hasEngineSlot(n, SoundText::kPropPitch))
            SoundWrite::toValue(body, E::kPropellerPitch(n), volume(s.propellerPitch));
    }
    else if (hasEngineSlot(n, SoundText::kPropOff))
        SoundWrite::toSwitch(body, E::kPropeller(n), false);
}
} // namespace SimulationSystem
