/*
 * Supplies the error reports about broken-off fragments with operation names and printf-style
 * formats, and the fragment code with the path of its debris particle. A report pairs a name from
 * one namespace with a text from the other. Everything is constant, so there is no state and no
 * order of use. The placeholders of a format must agree in number, order and type with the
 * arguments at each call.
 */
#pragma once
// The texts, operation names and paths of the broken-off fragments.
#include "aircraft/PlaneMessages.h"
#include "aircraft/PlaneTextParts.h"
namespace SimulationSystem
{
namespace FragmentFunction
{
// This operation and the next are CPlane methods, so their names come from the aircraft's macro,
// while the others spell out the fragment class.
constexpr const char kCreateAeroplaneFragments[] = PLANE_METHOD("createAeroplaneFragments");
constexpr const char kCreateInitData[] = PLANE_METHOD("createAeroplaneFragmentsInitData");
constexpr const char kSimulate[] = "SimulationSystem::CAeroplaneFragment::simulate";
constexpr const char kAnimationInit[] = "SimulationSystem::CAeroplaneFragment::animationInit";
constexpr const char kGetAnimationState[] = "SimulationSystem::CAeroplaneFragment::getAnimationState";
constexpr const char kCollisionSimulate[] = "SimulationSystem::CAeroplaneFragment::collisionSimulate";
constexpr const char kDecreaseFX[] = "SimulationSystem::CAeroplaneFragment::decreaseFX";
constexpr const char kDecreaseEffects[] = "SimulationSystem::CAeroplaneFragment::decreaseEngineFX";
constexpr const char kTrueAirSpeed[] = "SimulationSystem::CAeroplaneFragment::calcTrueAirSpeedAndWindComponent";
constexpr const char kGetWorldState[] = "SimulationSystem::CAeroplaneFragment::getWorldState";
// Reported from propellerStrikes when a propeller's engine number has no effects entry.
constexpr const char kDamageAirscrew[] = "SimulationSystem::CAeroplaneFragment::damageAirscrew";
constexpr const char kCollisionByAirscrew[] = "SimulationSystem::CAeroplaneFragment::collisionByAirscrew";
} // namespace FragmentFunction

namespace FragmentText
{
// A reference to the aircraft's own array, not a copy, so a change to that text shows in the
// fragment reports too.
inline constexpr const auto& kAssert = PlaneText::kAssert;
constexpr const char kCannotCreateRecord[] = "Can not create SAeroplaneFragment!";
inline constexpr const auto& kAeroplaneNull = PlaneText::kAeroplaneNull;
constexpr const char kBaseItemNull[] = "The pointer to the BaseItem is NULL!\n\nFragment of airplane model name: \"%s\"";
constexpr const char kDynamicBodyNullModel[] =
    "The pointer to the DynamicBody is NULL!\n\nFragment of airplane model name: \"%s\"";
constexpr const char kDynamicBodyNull[] = "The pointer to DynamicBody is NULL!";
constexpr const char kAtmosphereNull[] =
    "The pointer to the Atmosphere is NULL!\n\nFragment of airplane model name: \"%s\"";
constexpr const char kUnknownEffect[] = "Unknown type of effect!\n\nArgIdx = %i\n\nFragment of airplane model name: \"%s\"";
constexpr const char kShutOffTimeNegative[] =
    "Input fShutOffTime < 0!\n\nfShutOffTime = %f\n\nFragment of airplane model name: \"%s\"";
constexpr const char kTimeNegative[] = "Input dTime < 0!\n\ndTime = %f\n\nFragment of airplane model name: \"%s\"";
constexpr const char kSwitchTASNegative[] =
    "Input fSwitchTAS < 0!\n\nfSwitchTAS = %f m/sec\n\nFragment of airplane model name: \"%s\"";
constexpr const char kIntensityNegative[] =
    "Input rIntensity < 0.0!\n\nrIntensity = %f\n\nFragment of airplane model name: \"%s\"";
constexpr const char kUnknownModel[] = "unknown";
// Takes the engine count first, then the number found: 2 engines and number 3 print "[1...2]!
// numAirscrew = 3".
constexpr const char kAirscrewOutOfRange[] = "The number of Airscrew is out of range: [1...%i]! numAirscrew = %i";
// The first argument is the last valid index, not the count: 12 items and index 12 print
// "[0...11]!" and "item = 12".
constexpr const char kItemOutOfRange[] =
    "The Item Idx is out of range: [0...%i]!\nitem = %i\n\nFragment of airplane model name: \"%s\"";
constexpr const char kItemNull[] = "The pointer to the Item is NULL!\nitem = %i\n\nFragment of airplane model name: \"%s\"";
} // namespace FragmentText

// The debris particle a fragment throws.
constexpr const char kFragmentParticlePath[] = "LuaScripts\\WorldObjects\\Trash\\BatchTrashPlane.txt";
} // namespace SimulationSystem
