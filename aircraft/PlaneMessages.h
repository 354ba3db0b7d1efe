#pragma once
// The fault texts of the aircraft and the names of the operations that
// report them, in one table. Every report goes through the physics engine's
// error call with both flags set; the result codes are the engine's values.
#include <cstdint>

namespace SimulationSystem
{
namespace PlaneResult
{
constexpr int32_t kUnknownEntry = 1;  // a variable or block a reader does not know
constexpr int32_t kAssert = 2;        // a broken internal assumption
constexpr int32_t kNotExists = 5;     // an object to close or set up again is not there / already is
constexpr int32_t kGunData = 9;        // gun data that cannot be used
constexpr int32_t kNotInitialized = 12; // a part of the set-up that failed
constexpr int32_t kBlockCheck = 15;   // a block whose variables broke its table
constexpr int32_t kCalculationFailed = 15; // a computation without a usable result
constexpr int32_t kCountMismatch = 17; // a number of values or variables that breaks its rule
constexpr int32_t kParameterRefused = 18; // a parameter the kind does not have
constexpr int32_t kUnknownName = 19;  // a variable or internal block of a name the table does not know
constexpr int32_t kCannotCreate = 22; // an object that could not be made
constexpr int32_t kZeroVector = 14;   // a direction of zero length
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
constexpr const char kGetPointerToBlock[] = "SimulationSystem::CPlane::getPointerToBlock";
constexpr const char kCheckBlockVars[] = "checkBlockVars";
constexpr const char kCheckNumberOfVars[] = "checkNumberOfVars";
constexpr const char kCreateInternalBlockInfo[] = "createInternalBlockInfo";
constexpr const char kCloseInternalBlockInfo[] = "closeInternalBlockInfo";
constexpr const char kInitCockpit[] = "SimulationSystem::CPlane::initCockpit";
constexpr const char kCreateInstrument[] = "createInstrument";
constexpr const char kCreateIndicator[] = "createIndicator";
constexpr const char kInitFilterDescription[] = "initFilterSpecification";
constexpr const char kInitAdditionalElement[] = "SimulationSystem::CPlane::initAdditionalElement";
constexpr const char kInitControlSystemLinksDM[] = "SimulationSystem::CPlane::initControlSystemLinksDM";
constexpr const char kInitContentType[] = "SimulationSystem::CPlane::initContentType";
constexpr const char kInitEnginesAirWashData[] = "SimulationSystem::CPlane::initEnginesAirWashData";
constexpr const char kInitFFBPeriod[] = "SimulationSystem::CPlane::initFFB_updateRealTimePeriod";
constexpr const char kSetFFBPeriod[] = "SimulationSystem::CPlane::setFFB_updateRealTimePeriod";
constexpr const char kPropBlurInit[] = "SimulationSystem::CPlane::CPropBlurCalculator_forVR::init";
constexpr const char kPropBlurSpeed[] =
    "SimulationSystem::CPlane::CPropBlurCalculator_forVR::calcPropBlurRelativeRotationSpeed_default";
constexpr const char kPropBlurPhase[] = "SimulationSystem::CPlane::CPropBlurCalculator_forVR::calcPropBlurPhase";
constexpr const char kInitOilRadiators[] = "SimulationSystem::CPlane::initOilRadiators";
constexpr const char kInitWaterRadiators[] = "SimulationSystem::CPlane::initWaterRadiators";
constexpr const char kInitWheels[] = "SimulationSystem::CPlane::initWheels";
constexpr const char kInitPartsProtection[] = "SimulationSystem::CPlane::initPlanePartsProtection";
constexpr const char kGetPartProtection[] = "SimulationSystem::CPlane::getPlanePartProtection";
constexpr const char kGetModelName[] = "SimulationSystem::CPlane::getModelName";
constexpr const char kFuelSystemEffects[] = "SimulationSystem::CPlane::fuelSystemEffects";
constexpr const char kOldFuelSystemEffects[] = "SimulationSystem::CPlane::oldFuelSystemEffects";
constexpr const char kNewFuelSystemEffects[] = "SimulationSystem::CPlane::newFuelSystemEffects";
constexpr const char kCalcSideSlipRate[] = "SimulationSystem::CPlane::calcSideSlipRate";
constexpr const char kGetFuelCapacity[] = "SimulationSystem::CPlane::getFuelCapacity";
constexpr const char kGetFuelLeakTime[] = "SimulationSystem::CPlane::getFuelLeakRemainingTime";
constexpr const char kSetFuelCapacity[] = "SimulationSystem::CPlane::setFuelCapacity";
constexpr const char kSetEngineNegativeUse[] = "SimulationSystem::CPlane::setEngineNegativeUse";
constexpr const char kSetUnlimFuel[] = "SimulationSystem::CPlane::setUnlimFuel";
constexpr const char kFXAnimation[] = "SimulationSystem::CPlane::FX_animation";
constexpr const char kCalcTAS[] = "SimulationSystem::CPlane::calcTrueAirSpeedAndWindComponent";
constexpr const char kInitFuelSystem[] = "SimulationSystem::CPlane::initFuelSystem";
constexpr const char kInitNetFuelSystem[] = "SimulationSystem::CPlane::initNetFuelSystem";
constexpr const char kSetPositionByCollisionName[] = "SimulationSystem::CPlane::setPositionByCollisionName";
constexpr const char kSetPositionByEngine[] = "SimulationSystem::CPlane::setPositionByEngine";
constexpr const char kCreateTank[] = "createTank";
constexpr const char kCreateTankPort[] = "createTankPort";
constexpr const char kCreateOutPort[] = "createOutPort";
constexpr const char kCreatePressureSensor[] = "createPressureSensor";
constexpr const char kCreateFlowSensor[] = "createFlowSensor";
constexpr const char kCreateQuantitySensor[] = "createQuantitySensor";
constexpr const char kInitNetTank[] = "initNetTank";
constexpr const char kSetPayloadVariant[] = "SimulationSystem::CPlane::setPayloadVariant";
constexpr const char kSendBombDoorPosition[] = "SimulationSystem::CBombDoor::SendBombDoorPosition";
constexpr const char kCheckPayLoad[] = "SimulationSystem::CPlane::checkPayLoad";
constexpr const char kBombsControl[] = "SimulationSystem::CPlane::bombsControl";
constexpr const char kRocketsControl[] = "SimulationSystem::CPlane::rocketsControl";
constexpr const char kBombsThrowSimulation[] = "SimulationSystem::CPlane::bombsThrowSimulation";
constexpr const char kRocketsLaunchSimulation[] = "SimulationSystem::CPlane::rocketsLaunchSimulation";
constexpr const char kAttachDropFuelTank[] = "SimulationSystem::CPlane::attachDropFuelTank";
constexpr const char kDropFuelTank[] = "SimulationSystem::CPlane::dropFuelTank";
constexpr const char kSetWeaponInfo[] = "SimulationSystem::CPlane::setWeaponInfoToAeroplaneInstruments";
constexpr const char kSetupTelemetry[] = "SimulationSystem::CPlane::setupTelemetry";
constexpr const char kSetParallaxDistance[] = "SimulationSystem::CPlane::setParallaxDistance";
constexpr const char kInitGuns[] = "SimulationSystem::CPlane::initGuns";
constexpr const char kInitGun[] = "SimulationSystem::CPlane::initGun";
constexpr const char kInitGunAmmunitions[] = "SimulationSystem::CPlane::initGunAmmunitions";
constexpr const char kInitGunAmmunition[] = "SimulationSystem::CPlane::initGunAmmunition";
constexpr const char kInitGunsParallax[] = "SimulationSystem::CPlane::initGunsParallax";
constexpr const char kGunsMove[] = "SimulationSystem::CPlane::gunsMove";
constexpr const char kGunsControl[] = "SimulationSystem::CPlane::gunsControl";
constexpr const char kGunCockingCommand[] = "SimulationSystem::CPlane::gunCockingCommand";
constexpr const char kGunShot[] = "SimulationSystem::CPlane::gunShot";
constexpr const char kEjectCartridgeCase[] = "SimulationSystem::CPlane::ejectCartridgeCase";
constexpr const char kGunsMoving[] = "SimulationSystem::CPlane::gunsMoving";
constexpr const char kIncreaseBulletsCounter[] = "SimulationSystem::CPlane::increaseBulletsCounter";
constexpr const char kReadBulletSpeed[] = "SimulationSystem::CPlane::readBulletSpeed";
constexpr const char kGunLoading[] = "SimulationSystem::CPlane::gunLoading";
constexpr const char kSetAmmunitionMass[] = "SimulationSystem::CPlane::setAmmunitionMass";
constexpr const char kReleaseRoundMass[] = "SimulationSystem::CPlane::releaseRoundMass";
constexpr const char kGunsSwitchUnLimitedAmmo[] = "SimulationSystem::CPlane::gunsSwitchUnLimitedAmmo";
constexpr const char kCheckGunsExist[] = "SimulationSystem::CPlane::checkGunsExist";
constexpr const char kAimingHelper[] = "SimulationSystem::CPlane::aimingHelper";
constexpr const char kGunIndex[] = "SimulationSystem::CPlane::gunIndex";
// The tick and the controls.
constexpr const char kCheckPointers[] = "SimulationSystem::CPlane::checkPointers";
constexpr const char kKestrinObjectSimulate[] = "SimulationSystem::CPlane::KestrinObjectSimulate";
constexpr const char kDynamicsSimulation[] = "SimulationSystem::CPlane::dynamicsSimulation";
constexpr const char kCheckGroundCollision[] = "SimulationSystem::CPlane::checkGroundCollision";
constexpr const char kSetUnmaskLevel[] = "SimulationSystem::CPlane::setUnmaskLevel";
constexpr const char kDrawDebugForms[] = "SimulationSystem::CPlane::drawDebugForms";
constexpr const char kCheckReSetTrimmers[] = "SimulationSystem::CPlane::checkReSetTrimmersControl";
constexpr const char kAdjustableStabilizer[] = "SimulationSystem::CPlane::adjustableStabilizerControl";
constexpr const char kCheckInputAxesSettings[] = "SimulationSystem::CPlane::checkInputAxesSettings";
constexpr const char kMultiEnginesControl[] = "SimulationSystem::CPlane::multiEnginesControl";
constexpr const char kCheckEnginesStartUpStatus[] = "SimulationSystem::CPlane::checkEnginesStartUpStatus";
constexpr const char kSetPropsPitchDirectControl[] = "SimulationSystem::CPlane::setPropsPitchDirectControl";
constexpr const char kSetOilRadiatorsDirectControl[] = "SimulationSystem::CPlane::setOilRadiatorsDirectControl";
constexpr const char kSetWaterRadiatorsDirectControl[] = "SimulationSystem::CPlane::setWaterRadiatorsDirectControl";
constexpr const char kGetPointerToInputAxisController[] =
    "SimulationSystem::IEAC_controllersBank::getPointerToInputAxisController";
constexpr const char kAddExternalForce[] = "SimulationSystem::CPlane::addExternalForce";
constexpr const char kAddExternalMoment[] = "SimulationSystem::CPlane::addExternalMoment";
constexpr const char kSetExternalForces[] = "SimulationSystem::CPlane::setExternalForcesAndMoments";
constexpr const char kSetPhysicsRealism[] = "SimulationSystem::CPlane::setPhysicsRealism";
constexpr const char kSetAltimeterToNearestAirfield[] = "SimulationSystem::CPlane::setAltimeterToNearestAirfield";
} // namespace PlaneFunction

namespace PlaneText
{
constexpr const char kAssert[] = "ASSERTE!";
constexpr const char kInvalidParameters[] = "Invalalid parameters";
constexpr const char kInvalidCalculations[] = "Invalalid calculations";
constexpr const char kNoPlaneClass[] = "Error reading \"plane_class\" in CFG-file!";
constexpr const char kUnknownClass[] = "unknown";
constexpr const char kAirplaneNull[] = "The pointer to the Airplane is NULL!\n\nAirplane class name: \"%s\"";
constexpr const char kHealthWithoutAeroplane[] = "Error inside CPlane::calcHealth():\n\nthe pointer to the Aeroplane is NULL!";
constexpr const char kPlaneTypeOutOfRange[] = "Plane type is out of range: [1...%i]!\nm_planeType = %i";
constexpr const char kEngineOutOfRange[] =
    "The number of Engine is out of range: [1...%i]! numEngine = %i\nAirplane model name: \"%s\"";
// The rotor's number takes the place the first argument shows.
constexpr const char kRotorNotFound[] = "Rotor #%i of Engine %i not found!";
constexpr const char kPayloadOutOfRange[] =
    "Payload Variant is out of range: [0...%i]!\nPayloadVariant = %i and will be set to 0!\n\nAirplane model name: \"%s\"";
// Stores, bays and drop tanks.
constexpr const char kDropTankOtherPart[] = "DropTank can not belong to different Aircraft Parts!\n\n"
                                            "AttachToItem in the FuelSystem = %i\nConvex \"%s\" is on the Item with ID = %i";
constexpr const char kDropTankNull[] = "Can not access to DropFuelTank or its Specification:\none or more pointer(s) is "
                                       "NULL!!\niBombHolder = %i\nAirplane model name: \"%s\"";
constexpr const char kTankDescriptionNull[] = "TankSpecification is not initialized!\n\nGroup Name: %s\nTank inGroupID = %i";
constexpr const char kNoDropTank[] = "This BombHolder does not have a DropTank!\niBombHolder = %i\nAirplane model name: \"%s\"";
constexpr const char kBombHolderOutOfRange[] =
    "Input BombHolder index is out of range: [0...%i]!\niBombHolder = %i\nAirplane model name: \"%s\"";
// The cockpit's payload lists hold this many entries; more slots are not listed.
constexpr const char kPayloadListFull[] =
    "Too many payload slots for the cockpit's lists: only %i are listed!\n\nAirplane model name: \"%s\"";
// Telemetry set-up.
constexpr const char kOwnerNull[] = "The pointer to the Owner is NULL!";
constexpr const char kTelemetryEngines[] = "Only max %i Engines are supported here!\n\nAirplane model name: \"%s\"";
constexpr const char kTelemetryRotor[] =
    "Can not access to the Engine #%i Rotor: the pointer is NULL!\n\nAirplane model name: \"%s\"";
constexpr const char kTelemetryGunsNotReady[] = "Guns or PayloadVariant are not initialized!";
constexpr const char kTelemetryPayloadOutOfRange[] =
    "Payload Variant is out of range: [0...%i]!\nPayloadVariant = %i\nAirplane model name: \"%s\"";
constexpr const char kTelemetryGunNull[] =
    "The pointer to the Gun #%i or CurrentGunPositionAndOrientation_ics is NULL!\n\nAirplane model name: \"%s\"";
constexpr const char kTelemetryAmmunitionOutOfRange[] = "Ammunition Type is out of range: [-1...%i]!\nAmmunitionType = "
                                                        "%i\niGun = %i\nAirplane model name: \"%s\"";
constexpr const char kTelemetryNoGear[] = "Can not access to the Landing Gear: the pointer is NULL!\n\nAirplane model name: \"%s\"";
constexpr const char kTelemetryGears[] = "Only max %i Landing Gears are supported here!\n\nAirplane model name: \"%s\"";
constexpr const char kTelemetryNoPosts[] =
    "Can not access to the Landing Gear Posts: the pointer is NULL!\n\nAirplane model name: \"%s\"";
constexpr const char kTelemetryNoPost[] =
    "Can not access to the Landing Gear Post %i: the pointer is NULL!\n\nAirplane model name: \"%s\"";
constexpr const char kTelemetryNoWheel[] = "Can not find the Wheel for the Landing Gear Post %i!\n\nAirplane model name: \"%s\"";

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

// Data-file blocks: every text below that begins with "%s" takes the block
// path prefix (file name, then Block [B]->[L1=2]->[L2], then ":\n\n").
constexpr const char kPrefixFile[] = "File name:\n\"%s\"";
constexpr const char kConfigNull[] = "The pointer to the Config file is NULL!";
constexpr const char kBlockNumberNull[] = "%sThe pointer to the Block #%i is NULL!";
constexpr const char kBlocksFound[] = "File name:\n\"%s\"\n\nFound %i Blocks [%s]!";
constexpr const char kInternalBlockExists[] = "%sInternalBlock already exists!";
constexpr const char kCannotCreateBlockInfo[] = "%sCan not create a new SCFGBlockInfo!";
constexpr const char kInternalBlockMissing[] = "%sInternalBlock does not exist!";
constexpr const char kVariableNull[] = "%sThe pointer to the variable #%i is NULL!";
constexpr const char kUnknownVariable[] = "%sUnknown variable #%i found!\nVariable name: \"%s\"";
constexpr const char kParameterCount[] =
    "%sThe number of parameters of variable \"%s\" #%i is not equal to %i!\nThe number of parameters: %i";
constexpr const char kMinAboveMax[] = "%sThe Minimum number of variables \"%s\" is less than the Maximum number of "
                                      "these variables!\nMinimum number of variables: %i\nMaximum number of "
                                      "variables: %i";
constexpr const char kVariablesNotEqual[] = "%sThe number of variables \"%s\" is not equal to %i!\nNumber of "
                                            "variables: %i";
constexpr const char kVariablesOutOfRange[] = "%sThe number of variables \"%s\" is out of range: [%i...%i]!\nNumber "
                                              "of variables: %i";
constexpr const char kVariablesTooFew[] = "%sThe number of variables \"%s\" is less than allowed!\nNumber of "
                                          "variables: %i\nThere should be at least %i variable(s) \"%s\"";
constexpr const char kVariablesTooMany[] = "%sThe number of variables \"%s\" is more than allowed!\nNumber of "
                                           "variables: %i\nThere should be maximum %i variable(s) \"%s\"";

// Cockpit, instruments, indicators and filters.
constexpr const char kCockpitInstrumentsNull[] =
    "The pointer to the CockpitInstruments is NULL!\n\nAirplane model name: \"%s\"";
constexpr const char kInternalBlockNull[] = "%sThe pointer to the Internal Block #%i is NULL!";
constexpr const char kUnknownInternalBlock[] = "%sUnknown Internal Block #%i found!\nBlock name: \"%s\"";
constexpr const char kCockpitNotInitialized[] = "%sCockpit is not initialized!";
constexpr const char kUnknownFilterType[] = "%sUnknown Filter Type!\n\nFilter Type = %s";
constexpr const char kCannotCreateFilter[] = "%sCan not create a new Filter Specification!";
constexpr const char kFilterParameter[] = "%s%s Filter does not have a parameter %s!";

// Control-system links.
constexpr const char kControlSystemNull[] = "The pointer to the ControlSystem is NULL!\n\nAirplane model name: \"%s\"";
constexpr const char kLinksBlockNull[] = "File name:\n\"%s\"\n\nThe pointer to the Block [%s] is NULL!";
constexpr const char kLinksUnknownVariable[] = "File name:\n\"%s\"\n\nBlock [%s]:\n\nUnknown variable found!";
constexpr const char kLinksUnknownBlock[] =
    "File name:\n\"%s\"\n\nBlock [%s]:\n\nUnknown internal block found!\nBlock name: \"%s\"";
constexpr const char kLinksNoBlockName[] = "N/A";
constexpr const char kLinksSurfaceNull[] =
    "File name:\n\"%s\"\n\nBlock: [%s]\nControlSurface = \"%s\"\n\nThe pointer to the block is NULL!";
constexpr const char kLinksNegativeId[] = "File name:\n\"%s\"\n\nBlock: [%s]\nControlSurface = \"%s\"\n\nID < 0! (ID = %i)";
constexpr const char kLinksBadVariable[] = "File name:\n\"%s\"\n\nBlock: [%s]\nControlSurface: [%s=%i]\n\nUnknown or "
                                           "uncomlete variable found!\nString #%i";
constexpr const char kLinksNoConvex[] =
    "File name:\n\"%s\"\n\nBlock: [%s]\nControlSurface: [%s=%i]\n\nConvex \"%s\" does not exist!";
constexpr const char kLinksNegativeGroup[] =
    "File name:\n\"%s\"\n\nBlock: [%s]\nControlSurface: [%s=%i]\n\nGroupID < 0! (GroupID = %i)";
constexpr const char kLinksNegativeLine[] =
    "File name:\n\"%s\"\n\nBlock: [%s]\nControlSurface: [%s=%i]\n\nLineID < 0! (LineID = %i)";
constexpr const char kLinksNotAdded[] = "File name:\n\"%s\"\n\nBlock: [%s]\nControlSurface: [%s=%i]\n\nDamageable Link "
                                        "was not added to the Control System!\n\nString #%i:\nLink = %i, %i, \"%s\", "
                                        "%.1f, %.1f, %.1f";

// Type tables, settings and the propeller blur.
constexpr const char kUnknownPlaneType[] = "Unknoun plane type! m_planeType = %i";
constexpr const char kFFBOutOfRange[] = "Error inside CPlane::initFFB_updateRealTimePeriod():\n\nThe FFB updates "
                                        "frequency in \"startup.cfg\" file is out of range: [%.1f ... %.1f]!\n"
                                        "Frequency = %f and will be limited to %.1f!";
constexpr const char kFFBPeriodNotPositive[] = "Error inside CPlane::setFFB_updateRealTimePeriod(realTimePeriod):\n\n"
                                               "Real-time period should be > 0! realTimePeriod = %f";
constexpr const char kPropBlurInitialized[] = "PropBlurCalculator is allready initialized";

// Radiators.
constexpr const char kOilConfigNull[] = "The pointer to the CFG-file is NULL!";
constexpr const char kWaterConfigNull[] = "Error inside CPlane::initWaterRadiators(pCFG):\n\nthe pointer to the CFG-file "
                                          "is NULL!";
constexpr const char kWaterTypeOutOfRange[] = "Error inside CPlane::initWaterRadiators(pCFG):\n\nPlane type is out of "
                                              "range: [1...%i]!\nm_planeType = %i";

// Part protection.
constexpr const char kProtectionBlockNull[] = "The pointer to the Block [PlanePartProtection] is NULL!\n\nFile name: "
                                              "\"%s\"";
constexpr const char kProtectionDirectNegative[] = "File name:\n\"%s\"\n\nBlock [PlanePartProtection]:\nPartName = "
                                                   "\"%s\"\n\nDirectHitArmor < 0! (DirectHitArmor = %f)";
constexpr const char kProtectionSphereNegative[] = "File name:\n\"%s\"\n\nBlock [PlanePartProtection]:\nPartName = "
                                                   "\"%s\"\n\nSphereHitProtection < 0! (SphereHitProtection = %f)";
constexpr const char kProtectionUnknownVariable[] =
    "File name:\n\"%s\"\n\nBlock [PlanePartProtection]:\nPartName = \"%s\"\n\nUnknown variable found!";
constexpr const char kProtectionUnknownBlock[] =
    "File name:\n\"%s\"\n\nBlock [PlanePartProtection]:\nPartName = \"%s\"\n\nUnknown block found!";
constexpr const char kProtectionBoxNull[] = "File name:\n\"%s\"\n\nBlock [PlanePartProtection]:\nPartName = \"%s\"\n\n"
                                            "The pointer to the block [SphereHitProtectionBox] is NULL!";
constexpr const char kProtectionBoxDuplicate[] = "File name:\n\"%s\"\n\nBlock [PlanePartProtection]:\nPartName = "
                                                 "\"%s\"\n\nThe duplicate of block [SphereHitProtectionBox] is found!";
constexpr const char kProtectionBoxNegative[] =
    "File name:\n\"%s\"\n\nBlock [PlanePartProtection]/[SphereHitProtectionBox]:\nPartName = \"%s\"\n\n"
    "ExplosionHitProtectionBox[%i] < 0! (ExplosionHitProtectionBox[%i] = %f)";
constexpr const char kProtectionAngleOutOfRange[] =
    "File name:\n\"%s\"\n\nBlock [PlanePartProtection]/[SphereHitProtectionBox]:\nPartName = \"%s\"\n\n"
    "%s is out of range: [0...90] deg! (%s = %f)";
constexpr const char kProtectionBoxUnknownVariable[] =
    "File name:\n\"%s\"\n\nBlock [PlanePartProtection]/[SphereHitProtectionBox]:\nPartName = \"%s\"\n\n"
    "Unknown variable found!";
constexpr const char kProtectionNameNull[] = "Input pointer to sConvexName is NULL!\n\nAirplane model name: \"%s\"";
constexpr const char kProtectionBodyNull[] = "The pointer m_pBody == NULL!\n\nAirplane model name: \"%s\"";

// Fuel at run time.
constexpr const char kFuelSystemNull[] = "The pointer to the Fuel System is NULL!\n\nAirplane model name: \"%s\"";
constexpr const char kFuelTankItem[] = "Can not get the pointer to the Item for fuel tank %i!";
constexpr const char kInstrumentsNull[] = "Can not get the pointer to the Instruments!\n\nAirplane model name: \"%s\"";
constexpr const char kTooManyEffects[] = "Only maximum %i effects are supported here!";
constexpr const char kFXSwitchOutOfRange[] = "Input fSwitchTAS is out of range: [0 ... %f m/sec)!\n\nfSwitchTAS = %f m/sec";
constexpr const char kFXNegativeTAS[] = "Input fTAS < 0!\n\nfTAS = %f m/sec";
constexpr const char kFXIntensityOutOfRange[] = "Input fIntensity is out of range: [0...1]!\n\nfIntensity = %f";
constexpr const char kAtmosphereNull[] = "The pointer to the Atmosphere is NULL!\n\nAirplane model name: \"%s\"";
constexpr const char kPositionNull[] = "The pointer to the Position_acs is NULL!\n\nAirplane model name: \"%s\"";

// The fuel system's assembly.
constexpr const char kUnknownInternalBlockNamed[] = "%sUnknown Internal Block #%i found!\nInternal Block name: \"%s\"";
constexpr const char kFillingNotEven[] =
    "%sThe number of parameters of variable \"%s\" #%i is not even!\nThe number of parameters: %i";
constexpr const char kWrongData[] = "%sVariable \"%s\" #%i contains wrong data!";
constexpr const char kFuelSystemNotInitialized[] = "%sFuel System is not initialized!";
constexpr const char kPitotZero[] = "%sPitotDirection vector is zero!";
constexpr const char kOutDirectionZero[] = "%sOutDirection vector is zero!";
constexpr const char kVirtualTankKey[] = "%sVirtual Tank must not have %s!";
constexpr const char kNoConvex[] = "%sThis Aircraft does not have a Convex \"%s\"!";
constexpr const char kTankTwoParts[] = "%sA Tank can not belong to different Aircraft Parts!\n\nConvex \"%s\"is on the "
                                       "Item with ID = %i\nConvex \"%s\" is on the Item with ID = %i";
constexpr const char kTankAttachedElsewhere[] = "%sA Tank can not belong to different Aircraft Parts!\n\nAttachToItem = "
                                                "%i\nConvex \"%s\" is on the Item with ID = %i";
constexpr const char kTankWithoutConvex[] = "%sNon Virtual Tank must not have at least one %s!";
constexpr const char kUnknownFlowLimitation[] = "%sUnknown flow limitation type!\n\nCheck this text: \"%s\"";
constexpr const char kPartAlreadyDefined[] = "%sThe Aircraft Part #%i is already defined\nbut Input Convex \"%s\" belongs "
                                             "to another Aircraft Part #%i!";
constexpr const char kPositionDiffers[] =
    "%sObject position in Aircraft is already initialized and differ!\n\nInput Convex: \"%s\"\nAircraft Part: %i\n\n"
    "Input position in ACS: (%f, %f, %f)\nCalculated position in ICS: (%f, %f, %f)\nExisting position in ICS: (%f, %f, "
    "%f)";
constexpr const char kPositionAcsNull[] = "Input pointer to the Position_acs is NULL!";
constexpr const char kEngineNull[] = "%sThe pointer to the Engine #%i is NULL!";
constexpr const char kEngineItemNull[] = "%sThe pointer to the Aircraft Item with Engine #%i is NULL!";
constexpr const char kEnginePartDefined[] = "%sThe Aircraft Part #%i is already defined\nbut Engine #%i belongs to another "
                                            "Aircraft Part #%i!";
constexpr const char kEnginePositionDiffers[] =
    "%sObject position in Aircraft is already initialized and differ!\n\nInput EngineID: %i\nAircraft Part: %i\n\n"
    "Input position in ACS: (%f, %f, %f)\nCalculated position in ICS: (%f, %f, %f)\nExisting position in ICS: (%f, %f, "
    "%f)";
constexpr const char kUnknownText[] = "%sUnknown %s: \"%s\"!";
// Guns.
constexpr const char kGunNotInitialized[] = "Error inside CPlane::initGuns():\n\nThe Gun %i is not initialized properly!";
constexpr const char kGunIndexOutOfRange[] =
    "Gun index is out of range: [0...%i]!\nnumGun = %i\nAirplane model name: \"%s\"";
constexpr const char kGunPositionReplaced[] = "Error inside CPlane::initGun(*pGunBlock):\n\nNon NULL "
                                              "pCurrentGunPositionAndOrientation_ics detected and will be delete!\nGun idx = %i";
constexpr const char kGunPositionNotCreated[] =
    "Error inside CPlane::initGun(*pGunBlock):\n\nCurrentGunPositionAndOrientation_ics has not created!\nGun idx = %i";
constexpr const char kGunModelName[] = "Error inside CPlane::initGun(...):\n\nThe Gun model name not initialized!";
constexpr const char kNullArgument[] = "NULL pointer has found among the arguments of the function!";
constexpr const char kAmmunitionIndexOutOfRange[] =
    "iGunAmmunIdx is out of range: [0...%i]!\niGunAmmunIdx = %i\nnumGun = %i\nAirplane model name: \"%s\"";
constexpr const char kCaliberMismatch[] = "Bulets Caliber for Gun %i is not the same!\n\nAirplane model name: \"%s\"";
constexpr const char kParallaxNoPosition[] = "The pointer to the Gun %i current position and orientation (in the Item) "
                                             "is NULL!\n\nAirplane model name: \"%s\"";
constexpr const char kParallaxAmmunition[] =
    "iGunAmmunIdx of Gun %i is out of range: [0...%i]!\niGunAmmunIdx = %i\nAirplane model name: \"%s\"";
constexpr const char kParallaxNoTable[] = "Can not get the ballistics spreadsheet for bullet \"%s\"!\niGun %i\n"
                                          "iGunAmmunIdx = %i\nAirplane model name: \"%s\"";
constexpr const char kParallaxBehind[] =
    "Horizontal distance from Gun %i to the Target = %f meters!\n\nAirplane model name: \"%s\"";
constexpr const char kShotAmmunition[] = "Error inside CPlane::gunShot(...):\n\niGunAmmunIdx of Gun %i is out of range: "
                                         "[0...%i]!\niGunAmmunIdx = %i\nAirplane model name: \"%s\"";
constexpr const char kShotItemIndex[] = "Error inside CPlane::gunShot(...):\n\nThe Gun %i is not initialized properly!\n"
                                        "iAttachToItem is out of range: [0...%i]! iAttachToItem = %i\nAirplane model name: \"%s\"";
constexpr const char kShotItemNull[] =
    "Error inside CPlane::gunShot(...):\n\nThe pointer to the item %i is NULL!\n\nAirplane model name: \"%s\"";
constexpr const char kShotPositionNull[] = "Error inside CPlane::gunShot(...):\n\nThe pointer to the Gun %i current "
                                           "position and orientation (in the Item) is NULL!\n\nAirplane model name: \"%s\"";
constexpr const char kShotCarriageNull[] =
    "Error inside CPlane::gunShot(...):\n\nThe pointer to the Carriage of Gun %i is NULL!\n\nAirplane model name: \"%s\"";
constexpr const char kShotGunNull[] =
    "Error inside CPlane::gunShot(...):\n\nThe pointer to the Gun %i is NULL!\n\nAirplane model name: \"%s\"";
constexpr const char kShotBulletNotCreated[] = "Error inside CPlane::gunShot(...):\n\nBullet \"%s\" has not created!\n\n"
                                               "Airplane model name: \"%s\"\nGun %i\niGunAmmunIdx = %i";
constexpr const char kShotNoFactory[] = "Error inside CPlane::gunShot(...):\n\nThe pointer to the ObjectFactory is NULL!";
constexpr const char kShotNoBulletConfig[] = "Error inside CPlane::gunShot(...):\n\nCan not get parameters from cfg-file "
                                             "for bullet: \"%s\"!\nGun idx = %i\nAirplane model name: \"%s\"";
constexpr const char kCaseAmmunition[] = "Error inside CPlane::ejectCartridgeCase(...):\n\niGunAmmunIdx of Gun %i is out "
                                         "of range: [0...%i]!\niGunAmmunIdx = %i\nAirplane model name: \"%s\"";
constexpr const char kCaseItemIndex[] = "Error inside CPlane::ejectCartridgeCase(...):\n\nThe Gun %i is not initialized "
                                        "properly!\niAttachToItem is out of range: [0...%i]! iAttachToItem = %i\n"
                                        "Airplane model name: \"%s\"";
constexpr const char kCaseItemNull[] =
    "Error inside CPlane::ejectCartridgeCase(...):\n\nThe pointer to the item %i is NULL!\n\nAirplane model name: \"%s\"";
constexpr const char kCaseCarriageNull[] = "Error inside CPlane::ejectCartridgeCase(...):\n\nThe pointer to the Carriage "
                                           "of Gun %i is NULL!\n\nAirplane model name: \"%s\"";
constexpr const char kCaseNotCreated[] = "Error inside CPlane::ejectCartridgeCase(...):\n\nVisual cartridge case \"%s\" "
                                         "has not created!\n\nAirplane model name: \"%s\"\nGun %i\niGunAmmunIdx = %i";
constexpr const char kMovingItemIndex[] = "Error inside CPlane::gunsMoving(dTime):\n\nThe Gun %i is not initialized "
                                          "properly!\niAttachToItem is out of range: [0...%i]! iAttachToItem = %i\n"
                                          "Airplane model name: \"%s\"";
constexpr const char kMovingItemNull[] =
    "Error inside CPlane::gunsMoving(dTime):\n\nThe pointer to the item %i is NULL!\n\nAirplane model name: \"%s\"";
constexpr const char kMovingCarriageNull[] = "Error inside CPlane::gunsMoving(dTime):\n\nThe pointer to the Carriage of "
                                             "Gun %i is NULL!\n\nAirplane model name: \"%s\"";
constexpr const char kCounterAmmunition[] = "Error inside CPlane::increaseBulletsCounter(numGun):\n\niGunAmmunIdx of Gun "
                                            "%i is out of range: [0...%i]!\niGunAmmunIdx = %i\nAirplane model name: \"%s\"";
constexpr const char kLoadingGunNull[] = "The pointer to the Gun #%i is NULL!\n\nAirplane model name: \"%s\"";
constexpr const char kLoadingBeltExists[] = "Can not call initGunAmmunition(...) for the Gun #%i because the "
                                            "AmmunitionBelt is already initialized!\n\nAirplane model name: \"%s\"";
constexpr const char kAmmunitionItemOutOfRange[] = "iAmmunitionAttachToItem is out of range: [0...%i]!\n"
                                                   "iAmmunitionAttachToItem = %i\nnumGun = %i\nAirplane model name: \"%s\"";
constexpr const char kItemNull[] = "The pointer to the item %i is NULL!\n\nAirplane model name: \"%s\"";
constexpr const char kNoRounds[] =
    "Number of rounds in the Gun %i ammunition is <= 0\niRounds = %i\nAirplane model name: \"%s\"";
constexpr const char kNoAmmoMassAdded[] = "No ammo mass added!\n\nAirplane model name: \"%s\"";
constexpr const char kNoAmmoMassUnloaded[] = "No ammo mass unloaded!\n\nAirplane model name: \"%s\"";
constexpr const char kItemLost[] = "The item %i is lost!\n\nAirplane model name: \"%s\"";
constexpr const char kNoRoundMassReleased[] = "No round mass released!\n\nAirplane model name: \"%s\"";
constexpr const char kRoundsUsedUp[] =
    "There is no rounds any more in the Gun %i ammunition!\niRounds = %i\nAirplane model name: \"%s\"";
constexpr const char kSwitchBeltNull[] = "The pointer to the AmmunitionBelt of the Gun #%i is NULL!\n\nAirplane model "
                                         "name: \"%s\"";
constexpr const char kSwitchClearElement[] = "Error calling clearElement() for the AmmunitionBelt of the Gun #%i is "
                                             "NULL!\n\nAirplane model name: \"%s\"";
constexpr const char kSwitchLoadBelt[] = "Can not loadAmmunitionBelt of the Gun #%i is NULL!\n\nAirplane model name: \"%s\"";
constexpr const char kAeroplaneNull[] = "The pointer to the Aeroplane is NULL!";
constexpr const char kGunItemOutOfRange[] = "The Gun %i is not initialized properly!\n\nAirplane model name: \"%s\"";
constexpr const char kParallaxOutOfRange[] = "Error inside CPlane::setParallaxDistance(distance):\n\ndistance is out of "
                                             "range: [%.0f...%.0f] meters!\nDistance = %f and wil be limited to %.0f!\n\n"
                                             "Airplane model name: \"%s\"";
// The tick and the controls.
constexpr const char kNoControlSystem[] = "Can not get the pointer to the Control System!\n\nAirplane model name: \"%s\"";
constexpr const char kNoAECS[] = "Can not access to AECS of Engine #%i! The pointer to AECS is NULL!";
constexpr const char kItemOutOfRange[] = "Input iItemIdx is out of range: [0...%i]!\niItemIdx = %i";
constexpr const char kNoPartCollisions[] = "The pointer to the Part Collisions Info is NULL!";
constexpr const char kTooManyEngines[] = "Only max 4 engines are supported here!";
// Damage levels a mission command gives ("plane_class" first).
constexpr const char kDamageMinor[] = "%s - MINOR!\n";
constexpr const char kDamageMajor[] = "%s - MAJOR!\n";
constexpr const char kDamageKill[] = "%s - KILL!\n";
// Air data, state queries, equipment and wheel contact.
constexpr const char kAeroplaneOrInstrumentNull[] =
    "The pointer to the Aeroplane or is Instrument NULL!\n\nAirplane model name: \"%s\"";
constexpr const char kAeroplaneNullModel[] = "The pointer to the Aeroplane is NULL!\n\nAirplane model name: \"%s\"";
constexpr const char kDynamicBodyNull[] = "The pointer to the DynamicBody is NULL!\n\nAirplane model name: \"%s\"";
constexpr const char kAirscrewOutOfRange[] =
    "The number of Airscrew is out of range: [1...%i]! numAirscrew = %i\nAirplane model name: \"%s\"";
constexpr const char kMaterialUndefined[] = "The type of material is undefined!\n\nAirplane model name: \"%s\"";
} // namespace PlaneText

namespace PlaneFunction
{
constexpr const char kGetTAS[] = "SimulationSystem::CPlane::getTAS";
constexpr const char kGetEAS[] = "SimulationSystem::CPlane::getEAS";
constexpr const char kGetWind[] = "SimulationSystem::CPlane::getWind";
constexpr const char kGetTrueAirSpeedWcs[] = "SimulationSystem::CPlane::getTrueAirSpeed_wcs";
constexpr const char kGetTrueAirSpeedOcs[] = "SimulationSystem::CPlane::getTrueAirSpeed_ocs";
constexpr const char kGetWindSpeedWcs[] = "SimulationSystem::CPlane::getWindSpeed_wcs";
constexpr const char kGetWindSpeedOcs[] = "SimulationSystem::CPlane::getWindSpeed_ocs";
constexpr const char kGetEquivalentAirSpeedWcs[] = "SimulationSystem::CPlane::getEquivalentAirSpeed_wcs";
constexpr const char kGetTrueAltitude[] = "SimulationSystem::CPlane::getTrueAltitude";
constexpr const char kCalcTASByEAS[] = "SimulationSystem::CPlane::calcTAS";
constexpr const char kGetWorldState[] = "SimulationSystem::CPlane::getWorldState";
constexpr const char kGetPointerToAirscrew[] = "SimulationSystem::CPlane::getPointerToAirscrew";
constexpr const char kGetSurfaceType[] = "SimulationSystem::CPlane::getSurfaceType";
constexpr const char kRadioEquipmentSimulate[] = "SimulationSystem::CPlane::radioEquipmentSimulate";
constexpr const char kCheckWheelContact[] = "SimulationSystem::CPlane::checkWheelContact";
constexpr const char kSetPosition[] = "SimulationSystem::CPlane::setPosition";
constexpr const char kCalcSpeedOcs[] = "SimulationSystem::CPlane::calcSpeed_ocsByPosition_ocs";
} // namespace PlaneFunction
} // namespace SimulationSystem

// Ground trail, crew cues and small setters.
namespace SimulationSystem::PlaneFunction
{
constexpr const char kSetGroundTrail[] = "SimulationSystem::CPlane::setGroundTrail";
constexpr const char kCheckGlassesReason[] = "SimulationSystem::CPlane::checkReasonToPutOnProtectiveGlasses";
} // namespace SimulationSystem::PlaneFunction
