// The aircraft's data-file blocks and per-type systems: the cockpit, the
// control-system links, additional elements, the content type, the engines'
// air wash, the classic fuel tanks, the radiators, the starting sound
// variables, the part armour, and the two process-wide settings (the
// force-feedback period and the propeller blur of the VR view).
#include "aircraft/Plane.h"

#include "aircraft/CockpitBlocks.h"
#include "aircraft/ControlLinkBlocks.h"
#include "aircraft/DataFileBlocks.h"
#include "aircraft/NamedPlaneParts.h"
#include "aircraft/PlaneMessages.h"

#include "base/CommonRecord.h"

#include "platform/common/CfgReader.h"
#include "platform/physics/Aeroplane.h"
#include "platform/physics/AeroplaneType.h"
#include "platform/physics/ContentType.h"
#include "platform/physics/ControlSystem.h"
#include "platform/physics/DebugInfo.h"
#include "platform/physics/Filters.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace SimulationSystem
{
using Kestrin::CDebugInfo;

// Fills an aircraft's systems from two sources: the blocks of its configuration and tables looked
// up by aircraft type number. The air wash and wheel set-ups also turn to the physics engine's
// type data, the air wash when the table has no row and the wheels before the table is tried.
// Problems go to CDebugInfo and the set-up returns without throwing, so a caller of a void method
// sees only the unchanged or emptied members. Part protection works in two stages, a map read once
// and then queried by convex name. The force-feedback period and the blur calculator are shared by
// all aircraft and keep their first successful set-up.
CPlane::CFFBUpdatePeriod CPlane::s_FFBPeriod;

namespace
{
constexpr const char kFFBFrequencySetting[] = "force_feedback\\update_freq";
constexpr double kFFBDefaultFrequency = 10.0;
constexpr const char kPropBlurSetting[] = "graphics\\prop_blur_max_rpm_for_vr";
constexpr int kPropBlurDefaultRPM = 155;
// The two limits are 0.15 and 2 times the default of 155.
constexpr double kPropBlurMinRPM = 23.25;
constexpr double kPropBlurMaxRPM = 310;
constexpr double kPropBlurReferenceRPM = 200;
constexpr double kSecondsPerMinute = 60;
} // namespace

CFGREADER* CPlane::getPointerToBlock(const char* name) const
{
    return findTopLevelBlock(getConfig(), name);
}

void CPlane::initCockpit()
{
    if (!m_pAeroplane)
    {
        reportNoAeroplane(PlaneFunction::kInitCockpit, __LINE__);
        return;
    }
    readCockpit(getConfig(), m_pAeroplane->getPointerToCockpitInstruments(), getModelName().c_str());
}

// Needs both the aeroplane and its control system, and reports whichever is absent. An absent
// configuration is passed over without a report. The links are resolved against m_collisionMap, so
// that map has to be filled beforehand.
void CPlane::initControlSystemLinksDM()
{
    const char* const function = PlaneFunction::kInitControlSystemLinksDM;
    if (!m_pAeroplane)
    {
        reportNoAeroplane(function, __LINE__);
        return;
    }
    Kestrin::CControlSystem* controls = m_pAeroplane->getPointerToControlSystem();
    if (!controls)
    {
        CDebugInfo::errorMessage(PlaneResult::kNullPointer, true, true, __LINE__, function,
                                 PlaneText::kControlSystemNull, getModelName().c_str());
        return;
    }
    if (const CFGREADER* config = getConfig())
        readControlSystemLinks(*config, *controls, m_collisionMap);
}

// Writes only the fields the block names; the others keep what the caller put in out, so defaults
// belong there before the call. A variable that matches none of the four names is reported and the
// loop goes on with the next.
void CPlane::initAdditionalElement(const CFGREADER* block, Kestrin::SAdditionalElement& out) const
{
    const char* const function = PlaneFunction::kInitAdditionalElement;
    if (!block)
    {
        CDebugInfo::errorMessage(PlaneResult::kAssert, true, true, __LINE__, function, "%s", PlaneText::kAssert);
        return;
    }
    for (int32_t i = 0; i < block->GetAllVars(); ++i)
    {
        const CFGVARIABLE& var = *block->GetVar(i);
        // GetVarID gives 0 for a match. The number after the colon agrees with how many values the
        // branch reads, so the two must be changed together.
        if (block->GetVarID(i, "AttachToPart:1") == 0)
        {
            SPlanePart part;
            // A part name that is not found leaves m_iAttachPart as it was, without a report here.
            if (findPlanePart(getModelName().c_str(), m_collisionMap, var.apVal[0]->Text, part))
                out.m_iAttachPart = part.itemIdx;
        }
        else if (block->GetVarID(i, "Position:3") == 0)
            for (int c = 0; c < 3; ++c)
                out.m_Position[c] = var.apVal[c]->F;
        else if (block->GetVarID(i, "Mass:1") == 0)
            out.m_dMass = var.apVal[0]->F;
        else if (block->GetVarID(i, "CxaS:1") == 0)
            out.m_dCxaS = var.apVal[0]->F;
        else
            CDebugInfo::errorMessage(PlaneResult::kAssert, true, true, __LINE__, function, "%s", PlaneText::kAssert);
    }
}

// enginesEffects refuses to run while m_iContentType is 0 and treats 2 as a case of its own, so
// this has to come before the first effects step. Without an aeroplane the member is left alone
// and the report's result is returned.
int32_t CPlane::initContentType()
{
    if (!m_pAeroplane)
        return reportNoAeroplane(PlaneFunction::kInitContentType, __LINE__);
    m_iContentType = Kestrin::CContentType::getContentType(m_pAeroplane.get());
    return 0;
}

void CPlane::initEnginesAirWashData()
{
    initEngineAirWashTimers();
    // A record the type's row leaves alone keeps its radius of -1: it is
    // not set up, and the engine there gets no trails.
    SEngineAirWash rows[kMaxPlaneEngines];
    // The marker must be negative because 0 is a legal radius: a row with radius 0 is still copied
    // below and counts as set up.
    for (SEngineAirWash& row : rows)
        row.radius = -1;
    switch (getPlaneTypeAirWash(m_planeType, rows))
    {
    case PLANE_TYPE_ROW:
        for (size_t i = 0; i < static_cast<size_t>(kMaxPlaneEngines); ++i)
            if (rows[i].radius >= 0)
            {
                m_aAirWash[i] = rows[i];
                m_aEngineTrails[i].setUp = rows[i].radius;
            }
        return;
    case PLANE_TYPE_UNKNOWN:
        CDebugInfo::errorMessage(PlaneResult::kAssert, true, true, __LINE__, PlaneFunction::kInitEnginesAirWashData,
                                 PlaneText::kUnknownPlaneType, m_planeType);
        return;
    case PLANE_TYPE_NO_ROW:
        break;
    }
    // A type without a built-in row takes its propellers from the physics
    // engine's type data: the disc's radius at the engine's place.
    const Kestrin::SAeroplaneType* type = Kestrin::CAeroplaneTypes::instance().getType(m_planeType);
    if (!type)
        return;
    // Engines beyond kMaxPlaneEngines are dropped here, since both member arrays are indexed by
    // the same i.
    const size_t engines = std::min(type->engines.size(), static_cast<size_t>(kMaxPlaneEngines));
    for (size_t i = 0; i < engines; ++i)
    {
        const Kestrin::SEngineSpec& spec = type->engines[i];
        SEngineAirWash& wash = m_aAirWash[i];
        // Half the propeller's diameter, so 3.0 gives a radius of 1.5. An engine of another kind
        // gets 0, not -1, and is therefore still set up.
        wash.radius = spec.kind == Kestrin::ENGINE_PISTON ? 0.5 * spec.propDiameter : 0.0;
        for (int c = 0; c < 3; ++c)
            wash.position[c] = spec.position[c];
        m_aEngineTrails[i].setUp = wash.radius;
    }
}

void CPlane::initFuelTanks()
{
    getPlaneTypeFuelTanks(m_planeType, m_aFuelTanks);
}

// The flag is cleared first because only the built-in table is given it to set; an own type leaves
// it false. Both the type data and the named-part table must exist for the own-type path,
// otherwise the built-in table is asked. Any answer but a row is reported and leaves the aircraft
// with no wheels.
void CPlane::initWheels()
{
    m_bSpecialWheelSet = false;
    // Our own types (a physics type file and a named-part table of ours)
    // have wheels of their own; the built-in table serves the numbered
    // types it lists.
    const Kestrin::SAeroplaneType* own = Kestrin::CAeroplaneTypes::instance().getType(m_planeType);
    if (own && getNamedPlaneParts(m_planeType))
    {
        getOwnTypeWheels(*own, m_planeType, m_aWheels, m_nWheels);
        return;
    }
    if (getPlaneTypeWheels(m_planeType, m_aWheels, m_nWheels, m_bSpecialWheelSet) != PLANE_TYPE_ROW)
    {
        CDebugInfo::errorMessage(PlaneResult::kAssert, true, true, __LINE__, PlaneFunction::kInitWheels, "%s",
                                 PlaneText::kAssert);
        m_nWheels = 0;
    }
}

namespace
{
// A kind of radiator set up once, from the type's table (a type without
// one reported); text: the report of a missing configuration, typeText:
// that of the type.
void initRadiators(const CFGREADER* config, SPlaneRadiatorSite (&sites)[kPlaneRadiators],
                   std::array<std::vector<std::string>, kPlaneRadiators>& convexes, int32_t planeType,
                   bool (*table)(int32_t, SPlaneRadiator (&)[kPlaneRadiators]), const char* function,
                   const char* text, const char* typeText)
{
    if (!config)
    {
        CDebugInfo::errorMessage(PlaneResult::kNullPointer, true, true, __LINE__, function, "%s", text);
        return;
    }
    // One site with a part index of 0 or more means the table has already been applied, and a
    // repeated call changes nothing. A type whose sites all stay negative goes through the table
    // again on each call.
    if (std::any_of(std::begin(sites), std::end(sites), [](const SPlaneRadiatorSite& r) { return r.part >= 0; }))
        return;
    // The table writes whole records: the sites and their names as they
    // are, then apart again.
    SPlaneRadiator radiators[kPlaneRadiators];
    // The names are moved out, not copied, so convexes holds nothing dependable until the last
    // loop moves them back.
    for (size_t r = 0; r < kPlaneRadiators; ++r)
        radiators[r] = SPlaneRadiator{sites[r], std::move(convexes[r])};
    // No return on failure: the loop below still has to run, or the names moved out above would be
    // lost.
    if (!table(planeType, radiators))
        CDebugInfo::errorMessage(PlaneResult::kOutOfRange, true, true, __LINE__, function, typeText,
                                 Kestrin::CAeroplane::getPlaneTypesTotal(), planeType);
    for (size_t r = 0; r < kPlaneRadiators; ++r)
    {
        // Takes over the site part of the record alone; the names follow separately on the next
        // line.
        sites[r] = radiators[r];
        convexes[r] = std::move(radiators[r].convexNames);
    }
}
} // namespace

void CPlane::initOilRadiators(const CFGREADER* config)
{
    initRadiators(config, m_aOilRadiators, m_aOilRadiatorConvexes, m_planeType, &getPlaneTypeOilRadiators,
                  PlaneFunction::kInitOilRadiators, PlaneText::kOilConfigNull, PlaneText::kPlaneTypeOutOfRange);
}

void CPlane::initWaterRadiators(const CFGREADER* config)
{
    initRadiators(config, m_aWaterRadiators, m_aWaterRadiatorConvexes, m_planeType, &getPlaneTypeWaterRadiators,
                  PlaneFunction::kInitWaterRadiators, PlaneText::kWaterConfigNull, PlaneText::kWaterTypeOutOfRange);
}

void CPlane::initSound()
{
    // The base class goes first, so where it sets one of the same commands the value from the
    // table below is the one that remains.
    CControlled::initSound();
    int32_t count = 0;
    const SInitialSoundVariable* variables = getInitialSoundVariables(count);
    for (int32_t i = 0; i < count; ++i)
        setCommand(variables[i].id, variables[i].value, variables[i].flags);
}

void CPlane::initPlanePartsProtection()
{
    if (const CFGREADER* config = getConfig())
        readPlanePartsProtection(*config, m_partProtection);
}

// Picks one of three answers: without a direction the direct-hit armour, with a direction but no
// box the sphere value, and with a box a value worked out from the direction and the body's axes.
// A name not in the map gives 0 silently, which is also what every name gives before
// initPlanePartsProtection has run. A null name or a missing body gives 0 with a report.
float CPlane::getPlanePartProtection(const char* convexName, const float* direction) const
{
    const char* const function = PlaneFunction::kGetPartProtection;
    if (!convexName)
    {
        CDebugInfo::errorMessage(PlaneResult::kNullPointer, true, true, __LINE__, function,
                                 PlaneText::kProtectionNameNull, getModelName().c_str());
        return 0;
    }
    const auto found = m_partProtection.find(convexName);
    if (found == m_partProtection.end())
        return 0;
    const SPlanePartProtection& protection = found->second;
    if (!direction)
        return protection.DirectHitArmor;
    if (!protection.hasBox)
        return protection.SphereHitProtection;
    const CPhysicsBody* body = getBody();
    if (!body)
    {
        CDebugInfo::errorMessage(PlaneResult::kNullPointer, true, true, __LINE__, function,
                                 PlaneText::kProtectionBodyNull, getModelName().c_str());
        return 0;
    }
    // The axes are rows 0 to 2 of the body's world transform.
    const double* transform = body->getWorldTransform();
    // Rows start 4 elements apart, so elements 3, 7 and 11 are skipped.
    const double axes[3][3] = {{transform[0], transform[1], transform[2]},
                               {transform[4], transform[5], transform[6]},
                               {transform[8], transform[9], transform[10]}};
    return getBoxProtection(protection, direction, axes);
}

bool CPlane::initFFB_updateRealTimePeriod()
{
    return s_FFBPeriod.init();
}

// Reads the setting once: a positive period means it is done, and later changes of the setting are
// not picked up. Without common settings the frequency is 0 and passes through the same range
// check as a configured one. The default of 10, if within the limits, gives a period of 0.1 s.
bool CPlane::CFFBUpdatePeriod::init()
{
    if (m_dPeriod > 0)
        return true;
    const double frequency =
        g_pCommonSettings ? CCommonRecord<double>(kFFBFrequencySetting, kFFBDefaultFrequency).getValue() : 0.0;
    double limited = frequency;
    // Written as a negated range test so that a value that is not a number also lands here; every
    // comparison with it is false.
    if (!(frequency >= kMinFrequency && frequency <= kMaxFrequency))
    {
        // A frequency that is not a number takes the lower limit.
        limited = frequency > kMaxFrequency ? kMaxFrequency : kMinFrequency;
        CDebugInfo::errorMessage(PlaneResult::kOutOfRange, true, true, __LINE__, PlaneFunction::kInitFFBPeriod,
                                 PlaneText::kFFBOutOfRange, kMinFrequency, kMaxFrequency, frequency, limited);
    }
    setPeriod(1.0 / limited);
    return true;
}

bool CPlane::CFFBUpdatePeriod::setPeriod(double period)
{
    // The negated test also turns away a period that is not a number. A refused period leaves the
    // previous one in force.
    if (!(period > 0))
    {
        CDebugInfo::errorMessage(PlaneResult::kBadParameter, true, true, __LINE__, PlaneFunction::kSetFFBPeriod,
                                 PlaneText::kFFBPeriodNotPositive, period);
        return false;
    }
    m_dPeriod = period;
    return true;
}

// One calculator serves the whole process. It is built on the first call and is not set up by
// that: init has to be called on it separately.
CPlane::CPropBlurCalculator_forVR& CPlane::getPropBlurCalculator()
{
    static CPropBlurCalculator_forVR calculator;
    return calculator;
}

// Computes (|rpm| * A - B) to the power -P and gives it the sign of rpm. The base must be
// positive, so speeds too low for A and B are refused with an error and out set to 0.
int32_t CPlane::CPropBlurCalculator_forVR::calcPropBlurRelativeRotationSpeed_default(double rpm, double& out) const
{
    // A calculator not yet set up has no exponent.
    const double base = std::fabs(rpm) * m_dA - m_dB;
    if (!(base > 0) || !(m_dP > 0))
    {
        out = 0;
        return CDebugInfo::errorMessage(PlaneResult::kAssert, true, true, __LINE__, PlaneFunction::kPropBlurSpeed,
                                        "%s", PlaneText::kInvalidParameters);
    }
    // The negative exponent makes the result fall as rpm grows: with P = 0.5, a base of 4 gives
    // 0.5 and a base of 16 gives 0.25.
    const double speed = std::pow(base, -m_dP);
    out = rpm < 0 ? -speed : speed;
    return 0;
}

// Succeeds once; a further call returns an error and changes nothing. If the reference speed
// cannot be computed, m_bInitialized is not set, so the call may be repeated.
int32_t CPlane::CPropBlurCalculator_forVR::init()
{
    const char* const function = PlaneFunction::kPropBlurInit;
    if (m_bInitialized)
        return CDebugInfo::errorMessage(PlaneResult::kNotExists, true, true, __LINE__, function, "%s",
                                        PlaneText::kPropBlurInitialized);
    // These three must be set before the reference calculation below, which reads them.
    m_dA = kDefaultA;
    m_dB = kDefaultB;
    m_dP = kDefaultP;
    // Without common settings this is 0, which is not negative: the blur stays on and is limited
    // to 23.25.
    const int maxRPM = g_pCommonSettings ? CCommonRecord<int>(kPropBlurSetting, kPropBlurDefaultRPM).getValue() : 0;
    if (maxRPM < 0)
    {
        // A negative setting counts as a completed set-up with the blur marked not valid; m_dScale
        // is not written.
        m_bInitialized = 1;
        m_bValid = 0;
        return 0;
    }
    const double limited = Kestrin::CMathematics::limitValue(static_cast<double>(maxRPM), kPropBlurMinRPM, kPropBlurMaxRPM);
    double speed = 0;
    if (calcPropBlurRelativeRotationSpeed_default(kPropBlurReferenceRPM, speed) == 0 && speed > 0)
    {
        // Chosen so that the scale times the default curve at 200 rpm equals the limited setting
        // in turns per second. The default 155 makes that 155 / 60, about 2.58.
        m_dScale = (limited / kSecondsPerMinute) / speed;
        m_bInitialized = 1;
        m_bValid = 1;
        return 0;
    }
    return CDebugInfo::errorMessage(PlaneResult::kNotInitialized, true, true, __LINE__, function, "%s",
                                    PlaneText::kInvalidParameters);
}
} // namespace SimulationSystem
