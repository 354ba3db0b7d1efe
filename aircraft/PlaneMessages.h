#pragma once
// The fault texts of the aircraft and the names of the operations that
// report them, in one table. Every report goes through the physics engine's
// error call with both flags set; the result codes are the engine's values.
#include <cstdint>

namespace SimulationSystem
{
namespace PlaneResult
{
constexpr int32_t kAssert = 2;        // a broken internal assumption
constexpr int32_t kNullPointer = 16;  // an object that must exist does not
constexpr int32_t kBadParameter = 20; // an input that breaks a rule
constexpr int32_t kOutOfRange = 21;   // an input outside its range
constexpr int32_t kNotFound = 24;     // a name with no counterpart
constexpr int32_t kAbsent = 25;       // a look-up key that is not there
constexpr int32_t kDuplicate = 26;    // a name given twice
constexpr int32_t kConfigKey = 28;    // a configuration key that must be there
} // namespace PlaneResult

// A setter that takes a factor in 0..1 refuses any other with this result.
constexpr int32_t kRefusedFactor = -2;

namespace PlaneFunction
{
constexpr const char kInit[] = "SimulationSystem::CPlane::init";
constexpr const char kInitKestrin[] = "SimulationSystem::CPlane::initKestrin";
constexpr const char kInitEngines[] = "SimulationSystem::CPlane::initEnginespData";
constexpr const char kInitCollisionMap[] = "SimulationSystem::CPlane::initCollisionMap";
constexpr const char kGetPlanePart[] = "SimulationSystem::CPlane::getPlanePart";
constexpr const char kNamedPart[] = "SimulationSystem::SNamedPlanePart::SNamedPlanePart";
constexpr const char kGetClassName[] = "SimulationSystem::CPlane::getClassName";
constexpr const char kCalcHealth[] = "SimulationSystem::CPlane::calcHealth";
constexpr const char kSetOptionsDamageable[] = "SimulationSystem::CPlane::setOptionsDamageable";
constexpr const char kSetMissionManagerDamageable[] = "SimulationSystem::CPlane::setMissionManagerDamageable";
constexpr const char kSetOptionsVulnerable[] = "SimulationSystem::CPlane::setOptionsVulnerable";
constexpr const char kSetMissionManagerVulnerable[] = "SimulationSystem::CPlane::setMissionManagerVulnerable";
constexpr const char kIsEngineExist[] = "SimulationSystem::CPlane::isEngineExist";
constexpr const char kSetHeadShake[] = "SimulationSystem::CPlane::setHeadShake";
constexpr const char kEngineAnimation[] = "SimulationSystem::CPlane::enginesAnimation";
constexpr const char kSetPayloadVariant[] = "SimulationSystem::CPlane::setPayloadVariant";
constexpr const char kSetParallaxDistance[] = "SimulationSystem::CPlane::setParallaxDistance";
} // namespace PlaneFunction

namespace PlaneText
{
constexpr const char kAssert[] = "ASSERTE!";
constexpr const char kInvalidParameters[] = "Invalalid parameters";
constexpr const char kNoPlaneClass[] = "Error reading \"plane_class\" in CFG-file!";
constexpr const char kUnknownClass[] = "unknown";
constexpr const char kAirplaneNull[] = "The pointer to the Airplane is NULL!\n\nAirplane class name: \"%s\"";
constexpr const char kHealthWithoutAeroplane[] = "Error inside CPlane::calcHealth():\n\nthe pointer to the Aeroplane is NULL!";
constexpr const char kPlaneTypeOutOfRange[] = "Plane type is out of range: [1...%i]!\nm_planeType = %i";
constexpr const char kEngineOutOfRange[] =
    "The number of Engine is out of range: [1...%i]! numEngine = %i\nAirplane model name: \"%s\"";
// The rotor's number takes the place the first argument shows.
constexpr const char kRotorNotFound[] = "Rotor #%i of Engine %i not found!";
constexpr const char kPayloadOutOfRange[] = "Payload variant %i is out of range: [0...%i]!";
constexpr const char kParallaxOutOfRange[] = "Gunsight convergence %.1f m is out of range: [50...1000]!";

constexpr const char kHitConvicesNull[] = "Pointer to the HitConvices is NULL!\n\nAirplane class name: \"%s\"";
constexpr const char kPartTypeOutOfRange[] =
    "PlaneType is out of range: [1...%i]! (m_planeType = %i)\n\nAirplane class name: \"%s\"";
constexpr const char kDuplicateInTable[] = "Duplicate of the same PlanePart Name found in the aaNamedPlaneParts[%i]!\n\n"
                                           "Airplane class name: \"%s\"\nPlanePart Name: \"%s\"";
constexpr const char kMissingInTable[] = "PlanePart Name \"%s\"\nis present in the HitConvices\nbut not found in the "
                                         "aaNamedPlaneParts[%i]!\n\nAirplane class name: \"%s\"";
constexpr const char kDuplicateInHitConvices[] =
    "Duplicate of the same PlanePart Name found in the HitConvices!\n\nAirplane class name: \"%s\"\nPlanePart Name: \"%s\"";
constexpr const char kMissingInHitConvices[] = "PlanePart Name \"%s\"\nis present in the aaNamedPlaneParts[%i]\nbut not "
                                               "found in the HitConvices!\n\nAirplane class name: \"%s\"";
constexpr const char kConvexAbsent[] = "Convex \"%s\" is absent in the collision-map!\n\nAirplane model name: \"%s\"";
constexpr const char kConvexNull[] = "Input pointer to the Object Convex is NULL!";
} // namespace PlaneText
} // namespace SimulationSystem
