/*
 * Collects what a fault report of the aircraft needs: a numeric result, the name of the operation
 * and a printf-style text. A reporting step picks one constant from each of PlaneResult,
 * PlaneFunction and PlaneText and supplies the arguments the text asks for, in the order of its
 * conversions. Long texts are joined at compile time from string macros, some from the included
 * header and some defined here and undefined again after their last use. Nothing checks the
 * arguments against a text here, so a changed conversion has to be followed at each place that
 * reports it.
 */
#pragma once
// The fault texts of the aircraft and the names of the operations that
// report them, in one table. Every report goes through the physics engine's
// error call with both flags set; the result codes are the engine's values.
#include "aircraft/PlaneTextParts.h"

#include <cstdint>

namespace SimulationSystem
{
namespace PlaneResult
{
constexpr int32_t kUnknownEntry = 1;  // a variable or block a reader does not know
constexpr int32_t kAssert = 2;        // a broken internal assumption
// One value serves two opposite cases, an object that is missing and one that is already there, so
// only the text that goes with it tells them apart.
constexpr int32_t kNotExists = 5;     // an object to close or set up again is not there / already is
constexpr int32_t kGunData = 9;        // gun data that cannot be used
constexpr int32_t kNotInitialized = 12; // a part of the set-up that failed
// Shares the value 15 with kCalculationFailed below. A switch over these constants cannot have a
// case for both, and a log that shows only the number cannot separate them.
constexpr int32_t kBlockCheck = 15;   // a block whose variables broke its table
constexpr int32_t kCalculationFailed = 15; // a computation without a usable result
constexpr int32_t kCountMismatch = 17; // a number of values or variables that breaks its rule
constexpr int32_t kParameterRefused = 18; // a parameter the kind does not have
constexpr int32_t kUnknownName = 19;  // a variable or internal block of a name the table does not know
constexpr int32_t kCannotCreate = 22; // an object that could not be made
constexpr int32_t kZeroVector = 14;   // a direction of zero length
// The list is not in numeric order, so look through the whole of it for a value before adding
// another constant.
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
// The method name is passed as a string literal, so the macro can join it to other literals while
// compiling. A const char pointer or a variable would not work in its place.
constexpr const char kInit[] = PLANE_METHOD("init");
constexpr const char kInitKestrin[] = PLANE_METHOD("initKestrin");
constexpr const char kInitEngines[] = PLANE_METHOD("initEnginespData");
constexpr const char kInitCollisionMap[] = PLANE_METHOD("initCollisionMap");
constexpr const char kGetPlanePart[] = PLANE_METHOD("getPlanePart");
// Written out in full because the operation is a constructor of another type, so the macro for the
// aircraft's methods does not fit it.
constexpr const char kNamedPart[] = "SimulationSystem::SNamedPlanePart::SNamedPlanePart";
constexpr const char kGetClassName[] = PLANE_METHOD("getClassName");
constexpr const char kCalcHealth[] = PLANE_METHOD("calcHealth");
constexpr const char kSetOptionsDamageable[] = PLANE_METHOD("setOptionsDamageable");
constexpr const char kSetMissionManagerDamageable[] = PLANE_METHOD("setMissionManagerDamageable");
constexpr const char kSetOptionsVulnerable[] = PLANE_METHOD("setOptionsVulnerable");
constexpr const char kSetMissionManagerVulnerable[] = PLANE_METHOD("setMissionManagerVulnerable");
constexpr const char kIsEngineExist[] = PLANE_METHOD("isEngineExist");
constexpr const char kSetHeadShake[] = PLANE_METHOD("setHeadShake");
constexpr const char kEngineAnimation[] = PLANE_METHOD("enginesAnimation");
constexpr const char kGetPointerToBlock[] = PLANE_METHOD("getPointerToBlock");
// The block helpers from here to closeInternalBlockInfo are reported by bare name, without a class
// in front. A search of the log for a class-qualified name will not find them.
constexpr const char kCheckBlockVars[] = "checkBlockVars";
constexpr const char kCheckNumberOfVars[] = "checkNumberOfVars";
constexpr const char kCreateInternalBlockInfo[] = "createInternalBlockInfo";
constexpr const char kCloseInternalBlockInfo[] = "closeInternalBlockInfo";
constexpr const char kInitCockpit[] = PLANE_METHOD("initCockpit");
constexpr const char kCreateInstrument[] = "createInstrument";
constexpr const char kCreateIndicator[] = "createIndicator";
constexpr const char kInitFilterDescription[] = "initFilterSpecification";
constexpr const char kInitAdditionalElement[] = PLANE_METHOD("initAdditionalElement");
constexpr const char kInitControlSystemLinksDM[] = PLANE_METHOD("initControlSystemLinksDM");
constexpr const char kInitContentType[] = PLANE_METHOD("initContentType");
constexpr const char kInitEnginesAirWashData[] = PLANE_METHOD("initEnginesAirWashData");
constexpr const char kInitFFBPeriod[] = PLANE_METHOD("initFFB_updateRealTimePeriod");
constexpr const char kSetFFBPeriod[] = PLANE_METHOD("setFFB_updateRealTimePeriod");
// The argument may itself hold a qualified name: here the nested class and its method go into the
// macro together, so the report shows the full path to the method.
constexpr const char kPropBlurInit[] = PLANE_METHOD("CPropBlurCalculator_forVR::init");
constexpr const char kPropBlurSpeed[] =
    PLANE_METHOD("CPropBlurCalculator_forVR::calcPropBlurRelativeRotationSpeed_default");
constexpr const char kPropBlurPhase[] = PLANE_METHOD("CPropBlurCalculator_forVR::calcPropBlurPhase");
constexpr const char kInitOilRadiators[] = PLANE_METHOD("initOilRadiators");
constexpr const char kInitWaterRadiators[] = PLANE_METHOD("initWaterRadiators");
constexpr const char kInitWheels[] = PLANE_METHOD("initWheels");
constexpr const char kInitPartsProtection[] = PLANE_METHOD("initPlanePartsProtection");
constexpr const char kGetPartProtection[] = PLANE_METHOD("getPlanePartProtection");
constexpr const char kGetModelName[] = PLANE_METHOD("getModelName");
constexpr const char kFuelSystemEffects[] = PLANE_METHOD("fuelSystemEffects");
constexpr const char kOldFuelSystemEffects[] = PLANE_METHOD("oldFuelSystemEffects");
constexpr const char kNewFuelSystemEffects[] = PLANE_METHOD("newFuelSystemEffects");
constexpr const char kCalcSideSlipRate[] = PLANE_METHOD("calcSideSlipRate");
constexpr const char kGetFuelCapacity[] = PLANE_METHOD("getFuelCapacity");
constexpr const char kGetFuelLeakTime[] = PLANE_METHOD("getFuelLeakRemainingTime");
constexpr const char kSetFuelCapacity[] = PLANE_METHOD("setFuelCapacity");
constexpr const char kSetEngineNegativeUse[] = PLANE_METHOD("setEngineNegativeUse");
constexpr const char kSetUnlimFuel[] = PLANE_METHOD("setUnlimFuel");
constexpr const char kFXAnimation[] = PLANE_METHOD("FX_animation");
// The constant and the reported name differ: this one reports calcTrueAirSpeedAndWindComponent,
// while the method reported as calcTAS is kCalcTASByEAS near the end of the header. Check the
// string, not the constant, when matching a log entry to code.
constexpr const char kCalcTAS[] = PLANE_METHOD("calcTrueAirSpeedAndWindComponent");
constexpr const char kInitFuelSystem[] = PLANE_METHOD("initFuelSystem");
constexpr const char kInitNetFuelSystem[] = PLANE_METHOD("initNetFuelSystem");
constexpr const char kSetPositionByCollisionName[] = PLANE_METHOD("setPositionByCollisionName");
constexpr const char kSetPositionByEngine[] = PLANE_METHOD("setPositionByEngine");
constexpr const char kCreateTank[] = "createTank";
constexpr const char kCreateTankPort[] = "createTankPort";
constexpr const char kCreateOutPort[] = "createOutPort";
constexpr const char kCreatePressureSensor[] = "createPressureSensor";
constexpr const char kCreateFlowSensor[] = "createFlowSensor";
constexpr const char kCreateQuantitySensor[] = "createQuantitySensor";
constexpr const char kInitNetTank[] = "initNetTank";
constexpr const char kSetPayloadVariant[] = PLANE_METHOD("setPayloadVariant");
// Belongs to the bomb door class and not to the aircraft, so its qualified name is spelled out.
constexpr const char kSendBombDoorPosition[] = "SimulationSystem::CBombDoor::SendBombDoorPosition";
constexpr const char kCheckPayLoad[] = PLANE_METHOD("checkPayLoad");
constexpr const char kBombsControl[] = PLANE_METHOD("bombsControl");
constexpr const char kRocketsControl[] = PLANE_METHOD("rocketsControl");
constexpr const char kBombsThrowSimulation[] = PLANE_METHOD("bombsThrowSimulation");
constexpr const char kRocketsLaunchSimulation[] = PLANE_METHOD("rocketsLaunchSimulation");
constexpr const char kAttachDropFuelTank[] = PLANE_METHOD("attachDropFuelTank");
constexpr const char kDropFuelTank[] = PLANE_METHOD("dropFuelTank");
constexpr const char kSetWeaponInfo[] = PLANE_METHOD("setWeaponInfoToAeroplaneInstruments");
constexpr const char kSetupTelemetry[] = PLANE_METHOD("setupTelemetry");
constexpr const char kSetParallaxDistance[] = PLANE_METHOD("setParallaxDistance");
constexpr const char kInitGuns[] = PLANE_METHOD("initGuns");
constexpr const char kInitGun[] = PLANE_METHOD("initGun");
constexpr const char kInitGunAmmunitions[] = PLANE_METHOD("initGunAmmunitions");
constexpr const char kInitGunAmmunition[] = PLANE_METHOD("initGunAmmunition");
constexpr const char kInitGunsParallax[] = PLANE_METHOD("initGunsParallax");
constexpr const char kGunsMove[] = PLANE_METHOD("gunsMove");
constexpr const char kGunsControl[] = PLANE_METHOD("gunsControl");
constexpr const char kGunCockingCommand[] = PLANE_METHOD("gunCockingCommand");
constexpr const char kGunShot[] = PLANE_METHOD("gunShot");
constexpr const char kEjectCartridgeCase[] = PLANE_METHOD("ejectCartridgeCase");
constexpr const char kGunsMoving[] = PLANE_METHOD("gunsMoving");
constexpr const char kIncreaseBulletsCounter[] = PLANE_METHOD("increaseBulletsCounter");
constexpr const char kReadBulletSpeed[] = PLANE_METHOD("readBulletSpeed");
constexpr const char kGunLoading[] = PLANE_METHOD("gunLoading");
constexpr const char kSetAmmunitionMass[] = PLANE_METHOD("setAmmunitionMass");
constexpr const char kReleaseRoundMass[] = PLANE_METHOD("releaseRoundMass");
constexpr const char kGunsSwitchUnLimitedAmmo[] = PLANE_METHOD("gunsSwitchUnLimitedAmmo");
constexpr const char kCheckGunsExist[] = PLANE_METHOD("checkGunsExist");
constexpr const char kAimingHelper[] = PLANE_METHOD("aimingHelper");
constexpr const char kGunIndex[] = PLANE_METHOD("gunIndex");
// The tick and the controls.
constexpr const char kCheckPointers[] = PLANE_METHOD("checkPointers");
constexpr const char kKestrinObjectSimulate[] = PLANE_METHOD("KestrinObjectSimulate");
constexpr const char kDynamicsSimulation[] = PLANE_METHOD("dynamicsSimulation");
constexpr const char kCheckGroundCollision[] = PLANE_METHOD("checkGroundCollision");
constexpr const char kSetUnmaskLevel[] = PLANE_METHOD("setUnmaskLevel");
constexpr const char kDrawDebugForms[] = PLANE_METHOD("drawDebugForms");
constexpr const char kCheckReSetTrimmers[] = PLANE_METHOD("checkReSetTrimmersControl");
constexpr const char kAdjustableStabilizer[] = PLANE_METHOD("adjustableStabilizerControl");
constexpr const char kCheckInputAxesSettings[] = PLANE_METHOD("checkInputAxesSettings");
constexpr const char kMultiEnginesControl[] = PLANE_METHOD("multiEnginesControl");
constexpr const char kCheckEnginesStartUpStatus[] = PLANE_METHOD("checkEnginesStartUpStatus");
constexpr const char kSetPropsPitchDirectControl[] = PLANE_METHOD("setPropsPitchDirectControl");
constexpr const char kSetOilRadiatorsDirectControl[] = PLANE_METHOD("setOilRadiatorsDirectControl");
constexpr const char kSetWaterRadiatorsDirectControl[] = PLANE_METHOD("setWaterRadiatorsDirectControl");
// The controllers bank is a class of its own, so this name too carries its own qualification
// instead of the aircraft's.
constexpr const char kGetPointerToInputAxisController[] =
    "SimulationSystem::IEAC_controllersBank::getPointerToInputAxisController";
constexpr const char kAddExternalForce[] = PLANE_METHOD("addExternalForce");
constexpr const char kAddExternalMoment[] = PLANE_METHOD("addExternalMoment");
constexpr const char kSetExternalForces[] = PLANE_METHOD("setExternalForcesAndMoments");
constexpr const char kSetPhysicsRealism[] = PLANE_METHOD("setPhysicsRealism");
constexpr const char kSetAltimeterToNearestAirfield[] = PLANE_METHOD("setAltimeterToNearestAirfield");
} // namespace PlaneFunction

namespace PlaneText
{
// Texts two families share: an aircraft type or a payload variant outside
// its range.
#define PLANE_TYPE_OUT_OF_RANGE "Plane type is out of range: [1...%i]!\nm_planeType = %i"
// A macro and not a constant, because only literals can be joined by placing them side by side. It
// supplies two integers, the highest variant and the variant given, and each user adds its own
// ending and the arguments that ending needs.
#define PLANE_PAYLOAD_OUT_OF_RANGE "Payload Variant is out of range: [0...%i]!\nPayloadVariant = %i"
constexpr const char kAssert[] = "ASSERTE!";
constexpr const char kInvalidParameters[] = "Invalalid parameters";
constexpr const char kInvalidCalculations[] = "Invalalid calculations";
constexpr const char kNoPlaneClass[] = "Error reading \"plane_class\" in CFG-file!";
constexpr const char kUnknownClass[] = "unknown";
constexpr const char kAirplaneNull[] = "The pointer to the Airplane is NULL!" PLANE_CLASS_NOTE;
constexpr const char kHealthWithoutAeroplane[] =
    PLANE_ERROR_INSIDE("calcHealth()") "the pointer to the Aeroplane is NULL!";
constexpr const char kPlaneTypeOutOfRange[] = PLANE_TYPE_OUT_OF_RANGE;
// The limit is inclusive and counting starts at 1, so pass the number of engines itself. For a
// request of engine 3 on a twin the arguments are 2, 3 and the model name.
constexpr const char kEngineOutOfRange[] =
    "The number of Engine is out of range: [1...%i]! numEngine = %i" PLANE_MODEL_LINE;
// The rotor's number takes the place the first argument shows.
constexpr const char kRotorNotFound[] = "Rotor #%i of Engine %i not found!";
// The text announces that the variant becomes 0, so it suits only a caller that then goes on with
// 0. kTelemetryPayloadOutOfRange has the same opening without that promise.
constexpr const char kPayloadOutOfRange[] = PLANE_PAYLOAD_OUT_OF_RANGE " and will be set to 0!" PLANE_MODEL_NOTE;
// Stores, bays and drop tanks.
constexpr const char kDropTankOtherPart[] = "DropTank can not belong to different Aircraft Parts!\n\n"
                                            "AttachToItem in the FuelSystem = %i\nConvex \"%s\" is on the Item with ID = %i";
constexpr const char kDropTankNull[] =
    "Can not access to DropFuelTank or its Specification:\none or more pointer(s) is NULL!!\niBombHolder = %i"
    PLANE_MODEL_LINE;
// The group comes as a name and the tank as a number within that group, so the number alone does
// not identify a tank.
constexpr const char kTankDescriptionNull[] = "TankSpecification is not initialized!\n\nGroup Name: %s\nTank inGroupID = %i";
constexpr const char kNoDropTank[] = "This BombHolder does not have a DropTank!\niBombHolder = %i" PLANE_MODEL_LINE;
constexpr const char kBombHolderOutOfRange[] =
    "Input BombHolder index is out of range: [0...%i]!\niBombHolder = %i" PLANE_MODEL_LINE;
// The cockpit's payload lists hold this many entries; more slots are not listed.
constexpr const char kPayloadListFull[] =
    "Too many payload slots for the cockpit's lists: only %i are listed!" PLANE_MODEL_NOTE;
// Telemetry set-up.
constexpr const char kOwnerNull[] = "The pointer to the Owner is NULL!";
// The supported maximum is an argument, so the caller can pass the constant that sizes its data
// and the text follows when that constant changes.
constexpr const char kTelemetryEngines[] = "Only max %i Engines are supported here!" PLANE_MODEL_NOTE;
constexpr const char kTelemetryRotor[] =
    "Can not access to the Engine #%i Rotor: the pointer is NULL!" PLANE_MODEL_NOTE;
constexpr const char kTelemetryGunsNotReady[] = "Guns or PayloadVariant are not initialized!";
constexpr const char kTelemetryPayloadOutOfRange[] = PLANE_PAYLOAD_OUT_OF_RANGE PLANE_MODEL_LINE;
constexpr const char kTelemetryGunNull[] =
    "The pointer to the Gun #%i or CurrentGunPositionAndOrientation_ics is NULL!" PLANE_MODEL_NOTE;
// The range begins at -1, so -1 must pass the check that leads to this report. The arguments are
// the highest type, the type given, the gun and the model; kAmmunitionTypeOutOfRange of the
// maintenance texts is this same string.
constexpr const char kTelemetryAmmunitionOutOfRange[] =
    "Ammunition Type is out of range: [-1...%i]!\nAmmunitionType = %i\niGun = %i" PLANE_MODEL_LINE;
constexpr const char kTelemetryNoGear[] = "Can not access to the Landing Gear: the pointer is NULL!" PLANE_MODEL_NOTE;
constexpr const char kTelemetryGears[] = "Only max %i Landing Gears are supported here!" PLANE_MODEL_NOTE;
constexpr const char kTelemetryNoPosts[] =
    "Can not access to the Landing Gear Posts: the pointer is NULL!" PLANE_MODEL_NOTE;
constexpr const char kTelemetryNoPost[] =
    "Can not access to the Landing Gear Post %i: the pointer is NULL!" PLANE_MODEL_NOTE;
constexpr const char kTelemetryNoWheel[] = "Can not find the Wheel for the Landing Gear Post %i!" PLANE_MODEL_NOTE;

constexpr const char kHitConvicesNull[] = "Pointer to the HitConvices is NULL!" PLANE_CLASS_NOTE;
constexpr const char kPartTypeOutOfRange[] = "PlaneType is out of range: [1...%i]! (m_planeType = %i)" PLANE_CLASS_NOTE;
// Takes the table's size first, then the class and the part name. The class line is written out
// here instead of using the note macro because the part name has to follow it.
constexpr const char kDuplicateInTable[] = "Duplicate of the same PlanePart Name found in the aaNamedPlaneParts[%i]!\n\n"
                                           "Airplane class name: \"%s\"\nPlanePart Name: \"%s\"";
// Unlike the duplicate report above, this one starts with the part name, then takes the table's
// size and the class. Mixing up the two orders would hand an integer to %s, which is undefined
// behaviour.
constexpr const char kMissingInTable[] =
    "PlanePart Name \"%s\"\nis present in the HitConvices\nbut not found in the aaNamedPlaneParts[%i]!"
    PLANE_CLASS_NOTE;
constexpr const char kDuplicateInHitConvices[] =
    "Duplicate of the same PlanePart Name found in the HitConvices!\n\nAirplane class name: \"%s\"\nPlanePart Name: \"%s\"";
// The counterpart of kMissingInTable: together they report a comparison of names in both
// directions, since a part can be in either list without being in the other. The argument order is
// the same for both.
constexpr const char kMissingInHitConvices[] =
    "PlanePart Name \"%s\"\nis present in the aaNamedPlaneParts[%i]\nbut not found in the HitConvices!"
    PLANE_CLASS_NOTE;
constexpr const char kConvexAbsent[] = "Convex \"%s\" is absent in the collision-map!" PLANE_MODEL_NOTE;
constexpr const char kConvexNull[] = "Input pointer to the Object Convex is NULL!";

// Data-file blocks: every text below that begins with "%s" takes the block
// path prefix (file name, then Block [B]->[L1=2]->[L2], then ":\n\n").
constexpr const char kPrefixFile[] = "File name:\n\"%s\"";
constexpr const char kConfigNull[] = "The pointer to the Config file is NULL!";
// The first argument is the finished path prefix and the block number comes second. A caller
// without a prefix still has to pass a string, which may be empty, to keep the number in its
// place.
constexpr const char kBlockNumberNull[] = "%sThe pointer to the Block #%i is NULL!";
constexpr const char kBlocksFound[] = PLANE_FILE_NAME "Found %i Blocks [%s]!";
constexpr const char kInternalBlockExists[] = "%sInternalBlock already exists!";
constexpr const char kCannotCreateBlockInfo[] = "%sCan not create a new SCFGBlockInfo!";
constexpr const char kInternalBlockMissing[] = "%sInternalBlock does not exist!";
constexpr const char kVariableNull[] = "%sThe pointer to the variable #%i is NULL!";
constexpr const char kUnknownVariable[] = "%sUnknown variable #%i found!\nVariable name: \"%s\"";
// After the prefix come the variable's name, its number, the count expected and the count found. A
// variable that needs 3 parameters and has 2 prints "is not equal to 3" and then 2; swapped counts
// would still compile and mislead the reader.
constexpr const char kParameterCount[] =
    "%sThe number of parameters of variable \"%s\" #%i is not equal to %i!\nThe number of parameters: %i";
constexpr const char kMinAboveMax[] = "%sThe Minimum number of variables \"%s\" is less than the Maximum number of "
                                      "these variables!\nMinimum number of variables: %i\nMaximum number of "
                                      "variables: %i";
// For a rule with one exact count. The expected number comes before the number found, as in
// kParameterCount.
constexpr const char kVariablesNotEqual[] = "%sThe number of variables \"%s\" is not equal to %i!\nNumber of "
                                            "variables: %i";
// For a rule with a lower and an upper limit, both inclusive: the prefix, the name, the two limits
// and last the count found. With limits 1 and 4 and five variables it prints [1...4] and then 5.
constexpr const char kVariablesOutOfRange[] = "%sThe number of variables \"%s\" is out of range: [%i...%i]!\nNumber "
                                              "of variables: %i";
// Here the count found comes before the limit, the reverse of the two texts above, and the
// variable's name is passed twice, second and last. That makes five arguments: prefix, name, count
// found, minimum, name.
constexpr const char kVariablesTooFew[] = "%sThe number of variables \"%s\" is less than allowed!\nNumber of "
                                          "variables: %i\nThere should be at least %i variable(s) \"%s\"";
// Takes the same five arguments as kVariablesTooFew, with the maximum in place of the minimum, so
// one caller can choose between the two formats and keep a single argument list.
constexpr const char kVariablesTooMany[] = "%sThe number of variables \"%s\" is more than allowed!\nNumber of "
                                           "variables: %i\nThere should be maximum %i variable(s) \"%s\"";

// Cockpit, instruments, indicators and filters.
constexpr const char kCockpitInstrumentsNull[] = "The pointer to the CockpitInstruments is NULL!" PLANE_MODEL_NOTE;
constexpr const char kInternalBlockNull[] = "%sThe pointer to the Internal Block #%i is NULL!";
constexpr const char kUnknownInternalBlock[] = "%sUnknown Internal Block #%i found!\nBlock name: \"%s\"";
constexpr const char kCockpitNotInitialized[] = "%sCockpit is not initialized!";
// The type is printed as text, so an unrecognised word from the data can be shown as it was
// written instead of as a number.
constexpr const char kUnknownFilterType[] = "%sUnknown Filter Type!\n\nFilter Type = %s";
constexpr const char kCannotCreateFilter[] = "%sCan not create a new Filter Specification!";
// Two strings stand side by side at the start: the path prefix and then the filter's name. The
// prefix has to bring its own line break, or the two run together.
constexpr const char kFilterParameter[] = "%s%s Filter does not have a parameter %s!";

// Control-system links.
constexpr const char kControlSystemNull[] = "The pointer to the ControlSystem is NULL!" PLANE_MODEL_NOTE;
constexpr const char kLinksBlockNull[] = PLANE_FILE_NAME "The pointer to the Block [%s] is NULL!";
constexpr const char kLinksUnknownVariable[] = PLANE_FILE_NAME "Block [%s]:\n\nUnknown variable found!";
constexpr const char kLinksUnknownBlock[] =
    PLANE_FILE_NAME "Block [%s]:\n\nUnknown internal block found!\nBlock name: \"%s\"";
// Holds no conversion, so it can fill the block name's %s in kLinksUnknownBlock when there is no
// name to show.
constexpr const char kLinksNoBlockName[] = "N/A";
constexpr const char kLinksSurfaceNull[] = PLANE_LINKS_SURFACE_NAMED "The pointer to the block is NULL!";
// Only negative identifiers are refused by this wording, so 0 counts as a valid ID. The same holds
// for the group and line identifiers below.
constexpr const char kLinksNegativeId[] = PLANE_LINKS_SURFACE_NAMED "ID < 0! (ID = %i)";
constexpr const char kLinksBadVariable[] = PLANE_LINKS_SURFACE "Unknown or uncomlete variable found!\nString #%i";
constexpr const char kLinksNoConvex[] = PLANE_LINKS_SURFACE "Convex \"%s\" does not exist!";
constexpr const char kLinksNegativeGroup[] = PLANE_LINKS_SURFACE "GroupID < 0! (GroupID = %i)";
constexpr const char kLinksNegativeLine[] = PLANE_LINKS_SURFACE "LineID < 0! (LineID = %i)";
// Echoes the link as it was read: the string's number, two integers, a name and three
// floating-point values. The values are rounded to one decimal, so 0.04 appears as 0.0 and two
// close values can look alike in the report.
constexpr const char kLinksNotAdded[] =
    PLANE_LINKS_SURFACE
    "Damageable Link was not added to the Control System!\n\nString #%i:\nLink = %i, %i, \"%s\", %.1f, %.1f, %.1f";

// Type tables, settings and the propeller blur.
constexpr const char kUnknownPlaneType[] = "Unknoun plane type! m_planeType = %i";
// The bounds and the value used instead are printed with one decimal, the value read with six. A
// frequency of 100.04 against a bound of 100 therefore shows as 100.040000 and not as the bound
// itself. The order is low bound, high bound, value read, value used.
constexpr const char kFFBOutOfRange[] =
    PLANE_ERROR_INSIDE("initFFB_updateRealTimePeriod()")
    "The FFB updates frequency in \"startup.cfg\" file is out of range: [%.1f ... %.1f]!\nFrequency = %f and "
    "will be limited to %.1f!";
// Zero is refused along with negative values, as the condition in the text is strictly greater
// than zero.
constexpr const char kFFBPeriodNotPositive[] =
    PLANE_ERROR_INSIDE("setFFB_updateRealTimePeriod(realTimePeriod)")
    "Real-time period should be > 0! realTimePeriod = %f";
constexpr const char kPropBlurInitialized[] = "PropBlurCalculator is allready initialized";

// Radiators.
constexpr const char kOilConfigNull[] = "The pointer to the CFG-file is NULL!";
constexpr const char kWaterConfigNull[] =
    PLANE_ERROR_INSIDE("initWaterRadiators(pCFG)") "the pointer to the CFG-file is NULL!";
// Two literals from macros are joined: the step that reports, then the shared range text. The
// highest type and the type given are the arguments of the second part.
constexpr const char kWaterTypeOutOfRange[] =
    PLANE_ERROR_INSIDE("initWaterRadiators(pCFG)") PLANE_TYPE_OUT_OF_RANGE;

// Part protection.
constexpr const char kProtectionBlockNull[] = "The pointer to the Block [PlanePartProtection] is NULL!\n\nFile name: "
                                              "\"%s\"";
// The limit is strict, so an armour value of 0 is accepted and only a negative one is reported.
constexpr const char kProtectionDirectNegative[] = PLANE_PROTECTION_PART "DirectHitArmor < 0! (DirectHitArmor = %f)";
constexpr const char kProtectionSphereNegative[] =
    PLANE_PROTECTION_PART "SphereHitProtection < 0! (SphereHitProtection = %f)";
constexpr const char kProtectionUnknownVariable[] = PLANE_PROTECTION_PART "Unknown variable found!";
constexpr const char kProtectionUnknownBlock[] = PLANE_PROTECTION_PART "Unknown block found!";
constexpr const char kProtectionBoxNull[] =
    PLANE_PROTECTION_PART "The pointer to the block [SphereHitProtectionBox] is NULL!";
// A part takes one such box, so a second block of the same kind is reported as a mistake in the
// data and not as a replacement for the first.
constexpr const char kProtectionBoxDuplicate[] =
    PLANE_PROTECTION_PART "The duplicate of block [SphereHitProtectionBox] is found!";
// The element's index is needed twice, once for the rule and once for the value shown. For element
// 2 holding -0.5 the arguments after those of the opening part are 2, 2 and -0.5.
constexpr const char kProtectionBoxNegative[] =
    PLANE_PROTECTION_BOX_PART "ExplosionHitProtectionBox[%i] < 0! (ExplosionHitProtectionBox[%i] = %f)";
// The variable's name is passed twice and then its value. The value must be in degrees when it is
// reported, also where the calculation works in radians, and both 0 and 90 are allowed.
constexpr const char kProtectionAngleOutOfRange[] =
    PLANE_PROTECTION_BOX_PART "%s is out of range: [0...90] deg! (%s = %f)";
constexpr const char kProtectionBoxUnknownVariable[] = PLANE_PROTECTION_BOX_PART "Unknown variable found!";
constexpr const char kProtectionNameNull[] = "Input pointer to sConvexName is NULL!" PLANE_MODEL_NOTE;
constexpr const char kProtectionBodyNull[] = "The pointer m_pBody == NULL!" PLANE_MODEL_NOTE;

// Fuel at run time.
constexpr const char kFuelSystemNull[] = "The pointer to the Fuel System is NULL!" PLANE_MODEL_NOTE;
constexpr const char kFuelTankItem[] = "Can not get the pointer to the Item for fuel tank %i!";
constexpr const char kInstrumentsNull[] = "Can not get the pointer to the Instruments!" PLANE_MODEL_NOTE;
constexpr const char kTooManyEffects[] = "Only maximum %i effects are supported here!";
// The closing round bracket marks a half-open range: 0 is allowed but the upper limit is not. With
// a limit of 50, a speed of exactly 50 m/sec is already out of range, so the matching check has to
// use >= at the top.
constexpr const char kFXSwitchOutOfRange[] = "Input fSwitchTAS is out of range: [0 ... %f m/sec)!\n\nfSwitchTAS = %f m/sec";
constexpr const char kFXNegativeTAS[] = "Input fTAS < 0!\n\nfTAS = %f m/sec";
constexpr const char kFXIntensityOutOfRange[] = "Input fIntensity is out of range: [0...1]!\n\nfIntensity = %f";
constexpr const char kAtmosphereNull[] = "The pointer to the Atmosphere is NULL!" PLANE_MODEL_NOTE;
constexpr const char kPositionNull[] = "The pointer to the Position_acs is NULL!" PLANE_MODEL_NOTE;

// The fuel system's assembly.
constexpr const char kUnknownInternalBlockNamed[] = "%sUnknown Internal Block #%i found!\nInternal Block name: \"%s\"";
// The parameters are read in pairs, so an odd count leaves the last one without its partner: 5
// parameters make two pairs and one left over. The arguments are the prefix, the name, the
// variable's number and the count.
constexpr const char kFillingNotEven[] =
    "%sThe number of parameters of variable \"%s\" #%i is not even!\nThe number of parameters: %i";
constexpr const char kWrongData[] = "%sVariable \"%s\" #%i contains wrong data!";
constexpr const char kFuelSystemNotInitialized[] = "%sFuel System is not initialized!";
// A zero vector has no direction and cannot be scaled to unit length, so it has to be caught
// before the direction is normalised.
constexpr const char kPitotZero[] = "%sPitotDirection vector is zero!";
constexpr const char kOutDirectionZero[] = "%sOutDirection vector is zero!";
// The last slot takes the name of the key that does not fit, so one text covers the different keys
// that are refused for a virtual tank.
constexpr const char kVirtualTankKey[] = "%sVirtual Tank must not have %s!";
constexpr const char kNoConvex[] = "%sThis Aircraft does not have a Convex \"%s\"!";
// Compares two convexes of one tank, so it takes a name and an item ID for each. The next text
// compares one convex with the item set by AttachToItem and therefore takes an ID before the name
// and ID pair.
constexpr const char kTankTwoParts[] = "%sA Tank can not belong to different Aircraft Parts!\n\nConvex \"%s\"is on the "
                                       "Item with ID = %i\nConvex \"%s\" is on the Item with ID = %i";
constexpr const char kTankAttachedElsewhere[] = "%sA Tank can not belong to different Aircraft Parts!\n\nAttachToItem = "
                                                "%i\nConvex \"%s\" is on the Item with ID = %i";
constexpr const char kTankWithoutConvex[] = "%sNon Virtual Tank must not have at least one %s!";
constexpr const char kUnknownFlowLimitation[] = "%sUnknown flow limitation type!\n\nCheck this text: \"%s\"";
// An object placed by a convex or by an engine: the part it belongs to, or
// the position it is given, against what its part already has.
#define PLANE_PART_DEFINED(object)                                                                                   \
    "%sThe Aircraft Part #%i is already defined\nbut " object " belongs to another Aircraft Part #%i!"
// The object's description is pasted into the middle and brings a conversion of its own, which
// takes the second argument. In total there are twelve: the prefix, the object, the part's number
// and three positions of three doubles each. The input is in ACS and the other two positions are
// in ICS, so they cannot be compared with the input directly.
#define PLANE_POSITION_DIFFERS(object)                                                                               \
    "%sObject position in Aircraft is already initialized and differ!\n\n" object "\nAircraft Part: %i\n\n"          \
    "Input position in ACS: (%f, %f, %f)\nCalculated position in ICS: (%f, %f, %f)\n"                                \
    "Existing position in ICS: (%f, %f, %f)"
// The object's own argument falls between the two part numbers: prefix, part already defined,
// convex name, part found.
constexpr const char kPartAlreadyDefined[] = PLANE_PART_DEFINED("Input Convex \"%s\"");
constexpr const char kPositionDiffers[] = PLANE_POSITION_DIFFERS("Input Convex: \"%s\"");
constexpr const char kPositionAcsNull[] = "Input pointer to the Position_acs is NULL!";
constexpr const char kEngineNull[] = "%sThe pointer to the Engine #%i is NULL!";
constexpr const char kEngineItemNull[] = "%sThe pointer to the Aircraft Item with Engine #%i is NULL!";
// Takes an integer where the convex form takes a string, so the two argument lists are not
// interchangeable. For engine 2, with part 3 defined and part 5 found, pass 3, 2 and 5 after the
// prefix.
constexpr const char kEnginePartDefined[] = PLANE_PART_DEFINED("Engine #%i");
// Its second argument is the engine's number, while kPositionDiffers expects a name there; the
// remaining ten are alike.
constexpr const char kEnginePositionDiffers[] = PLANE_POSITION_DIFFERS("Input EngineID: %i");
#undef PLANE_PART_DEFINED
#undef PLANE_POSITION_DIFFERS
// The middle slot says what sort of thing was not recognised and the last shows the text that was
// read.
constexpr const char kUnknownText[] = "%sUnknown %s: \"%s\"!";
// Guns. The texts several steps of the guns share, each opened by the step
// that reports it.
#define PLANE_GUN_NOT_READY "The Gun %i is not initialized properly!"
// Here the gun comes first, then the highest index, the index given and the model.
// kAmmunitionIndexOutOfRange below puts the gun third, and since the three are integers a wrong
// order compiles and prints wrong numbers.
#define PLANE_GUN_AMMUNITION_INDEX                                                                                   \
    "iGunAmmunIdx of Gun %i is out of range: [0...%i]!\niGunAmmunIdx = %i" PLANE_MODEL_LINE
// A macro inside a macro is expanded where it is used and not where it is defined.
// PLANE_GUN_NOT_READY must therefore stay defined until the last text that uses either of them,
// and the #undef lines have to stay below those texts.
#define PLANE_GUN_ITEM_INDEX                                                                                         \
    PLANE_GUN_NOT_READY "\niAttachToItem is out of range: [0...%i]! iAttachToItem = %i" PLANE_MODEL_LINE
#define PLANE_GUN_ITEM_NULL "The pointer to the item %i is NULL!" PLANE_MODEL_NOTE
#define PLANE_GUN_CARRIAGE_NULL "The pointer to the Carriage of Gun %i is NULL!" PLANE_MODEL_NOTE
#define PLANE_GUN_POSITION_NULL                                                                                      \
    "The pointer to the Gun %i current position and orientation (in the Item) is NULL!" PLANE_MODEL_NOTE
// A round that was not made: its name, the model, the gun and the ammunition.
#define PLANE_GUN_ROUND_LINES "\n\nAirplane model name: \"%s\"\nGun %i\niGunAmmunIdx = %i"
constexpr const char kGunNotInitialized[] = PLANE_ERROR_INSIDE("initGuns()") PLANE_GUN_NOT_READY;
constexpr const char kGunIndexOutOfRange[] = "Gun index is out of range: [0...%i]!\nnumGun = %i" PLANE_MODEL_LINE;
// The text says that the old object is deleted, so it belongs to a step that owns the object and
// frees it before storing a new one. Reporting without deleting would leak it.
constexpr const char kGunPositionReplaced[] =
    PLANE_ERROR_INSIDE("initGun(*pGunBlock)")
    "Non NULL pCurrentGunPositionAndOrientation_ics detected and will be delete!\nGun idx = %i";
constexpr const char kGunPositionNotCreated[] =
    PLANE_ERROR_INSIDE("initGun(*pGunBlock)") "CurrentGunPositionAndOrientation_ics has not created!\nGun idx = %i";
constexpr const char kGunModelName[] = PLANE_ERROR_INSIDE("initGun(...)") "The Gun model name not initialized!";
constexpr const char kNullArgument[] = "NULL pointer has found among the arguments of the function!";
// The order is highest index, index given, gun and model, unlike the texts built from
// PLANE_GUN_AMMUNITION_INDEX.
constexpr const char kAmmunitionIndexOutOfRange[] =
    "iGunAmmunIdx is out of range: [0...%i]!\niGunAmmunIdx = %i\nnumGun = %i" PLANE_MODEL_LINE;
constexpr const char kCaliberMismatch[] = "Bulets Caliber for Gun %i is not the same!" PLANE_MODEL_NOTE;
// Used without naming a step, unlike kShotPositionNull, which puts gunShot in front of the same
// words.
constexpr const char kParallaxNoPosition[] = PLANE_GUN_POSITION_NULL;
constexpr const char kParallaxAmmunition[] = PLANE_GUN_AMMUNITION_INDEX;
constexpr const char kParallaxNoTable[] =
    "Can not get the ballistics spreadsheet for bullet \"%s\"!\niGun %i\niGunAmmunIdx = %i" PLANE_MODEL_LINE;
constexpr const char kParallaxBehind[] = "Horizontal distance from Gun %i to the Target = %f meters!" PLANE_MODEL_NOTE;
constexpr const char kShotAmmunition[] = PLANE_ERROR_INSIDE("gunShot(...)") PLANE_GUN_AMMUNITION_INDEX;
constexpr const char kShotItemIndex[] = PLANE_ERROR_INSIDE("gunShot(...)") PLANE_GUN_ITEM_INDEX;
constexpr const char kShotItemNull[] = PLANE_ERROR_INSIDE("gunShot(...)") PLANE_GUN_ITEM_NULL;
constexpr const char kShotPositionNull[] = PLANE_ERROR_INSIDE("gunShot(...)") PLANE_GUN_POSITION_NULL;
constexpr const char kShotCarriageNull[] = PLANE_ERROR_INSIDE("gunShot(...)") PLANE_GUN_CARRIAGE_NULL;
constexpr const char kShotGunNull[] =
    PLANE_ERROR_INSIDE("gunShot(...)") "The pointer to the Gun %i is NULL!" PLANE_MODEL_NOTE;
// The shared round lines put the model in the middle: round name, model, gun, ammunition index.
// kShotNoBulletConfig ends with the model instead.
constexpr const char kShotBulletNotCreated[] =
    PLANE_ERROR_INSIDE("gunShot(...)")
    "Bullet \"%s\" has not created!" PLANE_GUN_ROUND_LINES;
constexpr const char kShotNoFactory[] = PLANE_ERROR_INSIDE("gunShot(...)") "The pointer to the ObjectFactory is NULL!";
constexpr const char kShotNoBulletConfig[] =
    PLANE_ERROR_INSIDE("gunShot(...)") "Can not get parameters from cfg-file for bullet: \"%s\"!\nGun idx = %i"
    PLANE_MODEL_LINE;
constexpr const char kCaseAmmunition[] = PLANE_ERROR_INSIDE("ejectCartridgeCase(...)") PLANE_GUN_AMMUNITION_INDEX;
constexpr const char kCaseItemIndex[] = PLANE_ERROR_INSIDE("ejectCartridgeCase(...)") PLANE_GUN_ITEM_INDEX;
constexpr const char kCaseItemNull[] = PLANE_ERROR_INSIDE("ejectCartridgeCase(...)") PLANE_GUN_ITEM_NULL;
constexpr const char kCaseCarriageNull[] = PLANE_ERROR_INSIDE("ejectCartridgeCase(...)") PLANE_GUN_CARRIAGE_NULL;
constexpr const char kCaseNotCreated[] =
    PLANE_ERROR_INSIDE("ejectCartridgeCase(...)")
    "Visual cartridge case \"%s\" has not created!" PLANE_GUN_ROUND_LINES;
constexpr const char kMovingItemIndex[] = PLANE_ERROR_INSIDE("gunsMoving(dTime)") PLANE_GUN_ITEM_INDEX;
constexpr const char kMovingItemNull[] = PLANE_ERROR_INSIDE("gunsMoving(dTime)") PLANE_GUN_ITEM_NULL;
constexpr const char kMovingCarriageNull[] = PLANE_ERROR_INSIDE("gunsMoving(dTime)") PLANE_GUN_CARRIAGE_NULL;
constexpr const char kCounterAmmunition[] =
    PLANE_ERROR_INSIDE("increaseBulletsCounter(numGun)") PLANE_GUN_AMMUNITION_INDEX;
// Also used by the maintenance texts under the name kGunNull, so a changed argument list must be
// followed by the reports there as well.
constexpr const char kLoadingGunNull[] = "The pointer to the Gun #%i is NULL!" PLANE_MODEL_NOTE;
// Setting up a belt is allowed once per gun; a second call is reported because the rounds already
// loaded would otherwise be replaced or counted twice.
constexpr const char kLoadingBeltExists[] =
    "Can not call initGunAmmunition(...) for the Gun #%i because the AmmunitionBelt is already initialized!"
    PLANE_MODEL_NOTE;
constexpr const char kAmmunitionItemOutOfRange[] =
    "iAmmunitionAttachToItem is out of range: [0...%i]!\niAmmunitionAttachToItem = %i\nnumGun = %i" PLANE_MODEL_LINE;
constexpr const char kItemNull[] = PLANE_GUN_ITEM_NULL;
// Zero rounds is refused here as well as a negative number. The gun comes first, then the number
// of rounds and the model.
constexpr const char kNoRounds[] = "Number of rounds in the Gun %i ammunition is <= 0\niRounds = %i" PLANE_MODEL_LINE;
constexpr const char kNoAmmoMassAdded[] = "No ammo mass added!" PLANE_MODEL_NOTE;
constexpr const char kNoAmmoMassUnloaded[] = "No ammo mass unloaded!" PLANE_MODEL_NOTE;
constexpr const char kItemLost[] = "The item %i is lost!" PLANE_MODEL_NOTE;
constexpr const char kNoRoundMassReleased[] = "No round mass released!" PLANE_MODEL_NOTE;
constexpr const char kRoundsUsedUp[] =
    "There is no rounds any more in the Gun %i ammunition!\niRounds = %i" PLANE_MODEL_LINE;
constexpr const char kSwitchBeltNull[] = "The pointer to the AmmunitionBelt of the Gun #%i is NULL!" PLANE_MODEL_NOTE;
constexpr const char kSwitchClearElement[] =
    "Error calling clearElement() for the AmmunitionBelt of the Gun #%i is NULL!" PLANE_MODEL_NOTE;
constexpr const char kSwitchLoadBelt[] = "Can not loadAmmunitionBelt of the Gun #%i is NULL!" PLANE_MODEL_NOTE;
constexpr const char kAeroplaneNull[] = "The pointer to the Aeroplane is NULL!";
// Starts with the same words as kGunNotInitialized but names no step and adds the model, so it
// needs the gun and the model where the other takes the gun.
constexpr const char kGunItemOutOfRange[] = PLANE_GUN_NOT_READY PLANE_MODEL_NOTE;
constexpr const char kParallaxOutOfRange[] =
    PLANE_ERROR_INSIDE("setParallaxDistance(distance)")
    "distance is out of range: [%.0f...%.0f] meters!\nDistance = %f and wil be limited to %.0f!" PLANE_MODEL_NOTE;
#undef PLANE_GUN_NOT_READY
#undef PLANE_GUN_AMMUNITION_INDEX
#undef PLANE_GUN_ITEM_INDEX
#undef PLANE_GUN_ITEM_NULL
#undef PLANE_GUN_CARRIAGE_NULL
#undef PLANE_GUN_POSITION_NULL
#undef PLANE_GUN_ROUND_LINES
// The tick and the controls.
constexpr const char kNoControlSystem[] = "Can not get the pointer to the Control System!" PLANE_MODEL_NOTE;
// Takes just the engine's number, while kAECSNull of the maintenance texts wants the model name
// before it, so the two cannot be exchanged without changing the arguments.
constexpr const char kNoAECS[] = "Can not access to AECS of Engine #%i! The pointer to AECS is NULL!";
constexpr const char kItemOutOfRange[] = "Input iItemIdx is out of range: [0...%i]!\niItemIdx = %i";
constexpr const char kNoPartCollisions[] = "The pointer to the Part Collisions Info is NULL!";
// The limit of 4 is part of the wording and not an argument, so it has to be edited by hand if the
// supported number of engines changes.
constexpr const char kTooManyEngines[] = "Only max 4 engines are supported here!";
// Damage levels a mission command gives ("plane_class" first).
constexpr const char kDamageMinor[] = "%s - MINOR!\n";
// Ends with its own line break, unlike the fault texts, so the caller should not add another.
constexpr const char kDamageMajor[] = "%s - MAJOR!\n";
constexpr const char kDamageKill[] = "%s - KILL!\n";
// Air data, state queries, equipment and wheel contact.
constexpr const char kAeroplaneOrInstrumentNull[] =
    "The pointer to the Aeroplane or is Instrument NULL!" PLANE_MODEL_NOTE;
constexpr const char kAeroplaneNullModel[] = "The pointer to the Aeroplane is NULL!" PLANE_MODEL_NOTE;
constexpr const char kDynamicBodyNull[] = "The pointer to the DynamicBody is NULL!" PLANE_MODEL_NOTE;
// Airscrews count from 1 like engines, so pass their number as the limit and not the last index.
constexpr const char kAirscrewOutOfRange[] =
    "The number of Airscrew is out of range: [1...%i]! numAirscrew = %i" PLANE_MODEL_LINE;
constexpr const char kMaterialUndefined[] = "The type of material is undefined!" PLANE_MODEL_NOTE;
#undef PLANE_TYPE_OUT_OF_RANGE
#undef PLANE_PAYLOAD_OUT_OF_RANGE
} // namespace PlaneText

namespace PlaneFunction
{
// Reopens the namespace of the operation names, so these constants join the earlier ones and a
// name already used above cannot be defined again.
constexpr const char kGetTAS[] = PLANE_METHOD("getTAS");
constexpr const char kGetEAS[] = PLANE_METHOD("getEAS");
constexpr const char kGetWind[] = PLANE_METHOD("getWind");
// The suffix is kept in the reported name because the same quantity has a _wcs and an _ocs method;
// without it a report could not tell which of the two failed.
constexpr const char kGetTrueAirSpeedWcs[] = PLANE_METHOD("getTrueAirSpeed_wcs");
constexpr const char kGetTrueAirSpeedOcs[] = PLANE_METHOD("getTrueAirSpeed_ocs");
constexpr const char kGetWindSpeedWcs[] = PLANE_METHOD("getWindSpeed_wcs");
constexpr const char kGetWindSpeedOcs[] = PLANE_METHOD("getWindSpeed_ocs");
constexpr const char kGetEquivalentAirSpeedWcs[] = PLANE_METHOD("getEquivalentAirSpeed_wcs");
constexpr const char kGetTrueAltitude[] = PLANE_METHOD("getTrueAltitude");
constexpr const char kCalcTASByEAS[] = PLANE_METHOD("calcTAS");
constexpr const char kGetWorldState[] = PLANE_METHOD("getWorldState");
constexpr const char kGetPointerToAirscrew[] = PLANE_METHOD("getPointerToAirscrew");
constexpr const char kGetSurfaceType[] = PLANE_METHOD("getSurfaceType");
constexpr const char kRadioEquipmentSimulate[] = PLANE_METHOD("radioEquipmentSimulate");
constexpr const char kCheckWheelContact[] = PLANE_METHOD("checkWheelContact");
constexpr const char kSetPosition[] = PLANE_METHOD("setPosition");
constexpr const char kCalcSpeedOcs[] = PLANE_METHOD("calcSpeed_ocsByPosition_ocs");
} // namespace PlaneFunction
} // namespace SimulationSystem

// Ground trail, crew cues and small setters.
namespace SimulationSystem::PlaneFunction
{
// The nested form reopens the same namespace once more and needs C++17. The #undef lines above
// cover only the macros defined in this header, so PLANE_METHOD is still available here.
constexpr const char kSetGroundTrail[] = PLANE_METHOD("setGroundTrail");
constexpr const char kCheckGlassesReason[] = PLANE_METHOD("checkReasonToPutOnProtectiveGlasses");
} // namespace SimulationSystem::PlaneFunction
