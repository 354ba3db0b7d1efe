/*
 * Builds the sound publication's operation names and error texts as constant character arrays,
 * joined from string literals by the preprocessor, so nothing is assembled at run time. Shared
 * wording comes from the macros of PlaneTextParts.h, while local macros add the endings common to
 * a group of texts and are undefined after use. The gun texts are format strings that need
 * arguments; the engine and propeller texts are complete as they stand.
 */
#pragma once
// The texts and operation names of the aircraft's sound publication (the
// content-type and assertion texts are the aircraft's common ones).
#include "aircraft/PlaneTextParts.h"

#include <cstdint>

namespace SimulationSystem
{
namespace SoundFunction
{
// SoundFunction is also opened by PlaneSoundCollectionMessages.h, which puts kSetSound in it, so a
// name added here must not repeat that one.
constexpr const char kPrepareSoundArguments[] = PLANE_METHOD("prepareSoundArguments");
constexpr const char kSetEnginesSound[] = PLANE_METHOD("setEnginesSound");
// The error texts below spell this method's name and the next one's again as separate literals, so
// a rename has to be made in both places.
constexpr const char kSetShootingExternalSound[] = PLANE_METHOD("setShootingExternalSound");
constexpr const char kSetShootingInternalSound[] = PLANE_METHOD("setShootingInternalSound");
constexpr const char kAllSoundsMute[] = PLANE_METHOD("allSoundsMute");
} // namespace SoundFunction

namespace SoundText
{
// A shooting gun whose sound index (named) is outside its range.
#define PLANE_SOUND_GUN_TEXT(index) "Gun %i is shooting but " index " is out of range [0...%i]!\nGunSoundsIdx = %i"
// Expects three int arguments in the order of the text: the gun, the upper end of the range and
// the index value. The macro pastes the index name between two literals, so it must itself be a
// literal and not a variable.
constexpr const char kShotTypeOutOfRange[] =
    PLANE_ERROR_INSIDE("setShootingExternalSound(...)") PLANE_SOUND_GUN_TEXT("ShotSoundType");
// Takes the same three arguments in the same order as the text above.
constexpr const char kGunIndexOutOfRange[] =
    PLANE_ERROR_INSIDE("setShootingInternalSound(...)") PLANE_SOUND_GUN_TEXT("GunSoundsIdx");
#undef PLANE_SOUND_GUN_TEXT

// A step of an engine beyond the third, which has no sound variables.
#define PLANE_SOUND_ENGINES_TEXT(step) step "\nOnly max 3 engines are supported here!"
// Differs from the engine macro only in its noun. The limit of 3 is part of both literals, so a
// change in the number of published engines must be made here by hand as well.
#define PLANE_SOUND_PROPS_TEXT(step) step "\nOnly max 3 props are supported here!"
// Expands to the step, a line break and the limit sentence. The starting sound has four steps:
// external on, internal on, internal off and both off; no text covers switching off the external
// sound alone.
constexpr const char kStartExternalOn[] = PLANE_SOUND_ENGINES_TEXT("Engine starting external sound ON.");
constexpr const char kStartInternalOn[] = PLANE_SOUND_ENGINES_TEXT("Engine starting internal sound ON.");
constexpr const char kStartInternalOff[] = PLANE_SOUND_ENGINES_TEXT("Engine starting internal sound OFF.");
constexpr const char kStartBothOff[] = PLANE_SOUND_ENGINES_TEXT("Engine starting internal and external sounds OFF.");
// The running engine's sound has the same four steps as the starting sound.
constexpr const char kEngineExternalOn[] = PLANE_SOUND_ENGINES_TEXT("Engine external sound ON.");
constexpr const char kEngineInternalOn[] = PLANE_SOUND_ENGINES_TEXT("Engine internal sound ON.");
constexpr const char kEngineInternalOff[] = PLANE_SOUND_ENGINES_TEXT("Engine internal sound OFF.");
constexpr const char kEngineBothOff[] = PLANE_SOUND_ENGINES_TEXT("Engine internal and external sounds OFF.");
// The RPM, load and manifold pressure texts match values SPlaneEngineSound keeps for each engine.
constexpr const char kRPMSetting[] = PLANE_SOUND_ENGINES_TEXT("Engine RPM setting.");
constexpr const char kLoadSetting[] = PLANE_SOUND_ENGINES_TEXT("Engine load setting.");
constexpr const char kManifoldSetting[] = PLANE_SOUND_ENGINES_TEXT("Engine manifold pressure setting.");
// Suction and exhaust are pulses, so each has a single text and no on or off pair.
constexpr const char kSuction[] = PLANE_SOUND_ENGINES_TEXT("Engine cylinders suction sound.");
constexpr const char kExhaust[] = PLANE_SOUND_ENGINES_TEXT("Engine cylinders exhaust sound.");
// A stall is a toggled trigger in SPlaneEngineSound, an event with no off step.
constexpr const char kStall[] = PLANE_SOUND_ENGINES_TEXT("TurboJetEngine stall sound.");
// Damage has on and off steps besides its volume; detonation has a volume text only.
constexpr const char kDamageOn[] = PLANE_SOUND_ENGINES_TEXT("Engine damage sound ON.");
constexpr const char kDamageOff[] = PLANE_SOUND_ENGINES_TEXT("Engine damage sound OFF.");
constexpr const char kDamageVolume[] = PLANE_SOUND_ENGINES_TEXT("Engine damage sound volume setting.");
constexpr const char kDetonationVolume[] = PLANE_SOUND_ENGINES_TEXT("Engine detonation sound volume setting.");
constexpr const char kFireOn[] = PLANE_SOUND_ENGINES_TEXT("Engine fire sound ON.");
constexpr const char kFireSpeed[] = PLANE_SOUND_ENGINES_TEXT("Engine fire speed setting.");
constexpr const char kFireOff[] = PLANE_SOUND_ENGINES_TEXT("Engine fire sound OFF.");
// The turbosupercharger repeats the four steps of the engine sound.
constexpr const char kTurboExternalOn[] = PLANE_SOUND_ENGINES_TEXT("Engine TurboSupercharger external sound ON.");
constexpr const char kTurboInternalOn[] = PLANE_SOUND_ENGINES_TEXT("Engine TurboSupercharger internal sound ON.");
constexpr const char kTurboInternalOff[] = PLANE_SOUND_ENGINES_TEXT("Engine TurboSupercharger internal sound OFF.");
constexpr const char kTurboBothOff[] =
    PLANE_SOUND_ENGINES_TEXT("Engine TurboSupercharger internal and external sound OFF.");
constexpr const char kStarterExternalOn[] = PLANE_SOUND_ENGINES_TEXT("Engine starter external sound ON.");
constexpr const char kStarterInternalOn[] = PLANE_SOUND_ENGINES_TEXT("Engine starter internal sound ON.");
constexpr const char kStarterInternalOff[] = PLANE_SOUND_ENGINES_TEXT("Engine starter internal sound OFF.");
constexpr const char kStarterRPM[] = PLANE_SOUND_ENGINES_TEXT("Engine starter RPM setting.");
constexpr const char kStarterBothOff[] =
    PLANE_SOUND_ENGINES_TEXT("Engine TurboSupercharger starter and external sound OFF.");
// The starter's start sound is worded apart from the starter's running sound above and has its own
// volume in SPlaneEngineSound.
constexpr const char kStarterStartExternalOn[] = PLANE_SOUND_ENGINES_TEXT("Engine starter start external sound ON.");
constexpr const char kStarterStartInternalOn[] = PLANE_SOUND_ENGINES_TEXT("Engine starter start internal sound ON.");
constexpr const char kStarterStartInternalOff[] =
    PLANE_SOUND_ENGINES_TEXT("Engine starter start internal sound OFF.");
// The clutch is a toggled trigger like the stall, but with one text for outside and one for the
// cockpit.
constexpr const char kClutchExternal[] = PLANE_SOUND_ENGINES_TEXT("Engine starter clutch external sound.");
constexpr const char kClutchInternal[] = PLANE_SOUND_ENGINES_TEXT("Engine starter clutch internal sound.");
// The propeller steps make no split between external and internal sound.
constexpr const char kPropOn[] = PLANE_SOUND_PROPS_TEXT("Prop sound ON.");
constexpr const char kPropPitch[] = PLANE_SOUND_PROPS_TEXT("Prop pitch setting.");
constexpr const char kPropOff[] = PLANE_SOUND_PROPS_TEXT("Prop sound OFF.");
#undef PLANE_SOUND_ENGINES_TEXT
#undef PLANE_SOUND_PROPS_TEXT
} // namespace SoundText
} // namespace SimulationSystem
