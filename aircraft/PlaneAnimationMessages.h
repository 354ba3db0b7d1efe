#pragma once
// The texts, reporting function names and result codes of the aircraft's
// animation collection and of its gun and ammunition-counter animation.
#include "aircraft/PlaneMessages.h"
#include "aircraft/PlaneTextParts.h"

#include <cstdint>

namespace SimulationSystem
{
namespace PlaneAnimationFunction
{
constexpr const char kGetAnimationState[] = PLANE_METHOD("getAnimationState");
constexpr const char kPushBack[] = PLANE_METHOD("animationArg_push_back");
constexpr const char kGunsAnimation[] = PLANE_METHOD("gunsAnimation");
constexpr const char kCylindricalCounter[] = PLANE_METHOD("cylindricalAmmoCounterAnimation");
} // namespace PlaneAnimationFunction

// The aircraft's result codes, and two of the animation's own.
namespace PlaneAnimationResult
{
constexpr int32_t kAssert = PlaneResult::kAssert;
constexpr int32_t kNotInitialized = 9;
constexpr int32_t kDivideByZero = 15;
constexpr int32_t kNullPointer = PlaneResult::kNullPointer;
constexpr int32_t kBadArgument = PlaneResult::kBadParameter;
constexpr int32_t kOutOfRange = PlaneResult::kOutOfRange;
} // namespace PlaneAnimationResult

namespace PlaneAnimationText
{
inline constexpr const auto& kAssert = PlaneText::kAssert;
inline constexpr const auto& kAirplaneNull = PlaneText::kAirplaneNull;
constexpr const char kContentType[] = "The content type is not initialized!" PLANE_MODEL_NOTE;
constexpr const char kOilSystemNull[] = "Can not get the pointer to the OilSystem of Engine #%i!" PLANE_MODEL_NOTE;
constexpr const char kCounterArgument[] =
    "Error in CPlane::cylindricalAmmoCounterAnimation() method: invalid function argument";
constexpr const char kCounterAmmunition[] =
    "Error in CPlane::cylindricalAmmoCounterAnimation() method: invalid gun ammunition";
constexpr const char kCounterSize[] =
    "Error in CPlane::cylindricalAmmoCounterAnimation() method: divide by zero, invalid counter size";
} // namespace PlaneAnimationText
} // namespace SimulationSystem
