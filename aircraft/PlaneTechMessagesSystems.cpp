// The cockpit messages of the airframe's controls and switches: flaps, air
// brakes, trimmers and the stabiliser with their linkages, bomb doors and
// fuse, the radio, formation lights and canopy, and the one-shot reports of
// cut control lines and leaking tanks.
#include "aircraft/Plane.h"

#include "aircraft/PlaneTechMessageIds.h"

#include "platform/physics/Aeroplane.h"
#include "platform/physics/CockpitInstruments.h"
#include "platform/physics/ControlSystem.h"
#include "platform/physics/Damage.h"
#include "platform/physics/Instruments.h"
#include "platform/physics/LandingGear.h"
#include "platform/physics/PipelineSystem.h"
#include "platform/physics/StoresRelease.h"

#include <cmath>

namespace SimulationSystem
{
namespace
{
using Kestrin::CControlSystem;

// Trimmers and the radio volume read a hair over a hundred, so that a
// full travel reads 100.
constexpr double kTrimmerPercent = 100.1;
// A notch counts as reached within this distance on either side: with a notch at 0.2, a position
// of 0.21 matches and 0.23 does not.
constexpr double kNotchTolerance = 0.02;
// Flaps motion as remembered: 0 none, 1 down, 2 up.
constexpr int32_t kFlapsDown = 1;
constexpr int32_t kFlapsUp = 2;

// The linkage channel of each trimmer and of the stabiliser.
constexpr int32_t kTrimmerLinkage[3] = {3, 4, 5};
// These numbers index the same damage query as the trimmers' channels,
// getControlLinkageChannelDamageStatus, so they must not overlap with 3, 4 and 5.
constexpr int32_t kStabilizerLinkage = 7;
constexpr int32_t kAirBrakesLinkage = 8;
constexpr int32_t kFlapsLinkage = 6;
// Tail wheel states 1 free, 2 steered, 3 locking, 4 locked, and their values.
constexpr int32_t kTailWheelFree = 1;
constexpr int32_t kTailWheelLocked = 4;
// Indexed by state - 1, since the states start at 1: free posts 0.0 and locked posts 1.0.
constexpr float kTailWheelValues[4] = {0.0f, 0.25f, 0.75f, 1.0f};

// Selects the types whose flaps position is posted as a percentage. No type here also has notches
// in flapsNotch, so a type gets the percentage or the notch, not both.
bool reportsFlapsPosition(int32_t type)
{
    return isOneOf(type, {1,  2,  6,  7,  8,  10, 11, 12, 13, 14, 15, 16, 18, 21, 23, 25, 26, 29, 30, 31,
                          33, 34, 35, 52, 53, 55, 57, 58, 62, 63, 64, 66, 71, 75, 81});
}
} // namespace

// Returns the index of the notch the flaps stand in, or -1 between notches. The id is written only
// for types that have notches and is left alone otherwise, so the caller must set it to 0 first
// and can then tell "no notches" from "between notches".
int32_t flapsNotch(int32_t type, double position, int32_t& id)
{
    double notches[6] = {};
    int32_t n = 0;
    if (isOneOf(type, {54, 65}))
    {
        id = TechId::kFlapsNotch6;
        // The loop counter is also the notch count: it ends at 6, with notches at 0, 0.2, 0.4,
        // 0.6, 0.8 and 1.
        for (n = 0; n < 6; ++n)
            notches[n] = 0.2 * n;
    }
    else if (isOneOf(type, {4, 9, 19, 24, 37, 56, 68, 80}))
    {
        id = TechId::kFlapsNotch3;
        // The outer notches are the ends of the travel; the middle one depends on the type. With
        // 0.224, positions from about 0.204 to 0.244 read as notch 1.
        const double middle = type == 4 ? 0.625 : isOneOf(type, {19, 80}) ? 0.5 : 0.224;
        notches[0] = 0;
        notches[1] = middle;
        notches[2] = 1;
        n = 3;
    }
    else
        return -1;
    // The notches lie at least 0.2 apart, so their tolerance windows cannot overlap and the first
    // match is the sole one.
    for (int32_t i = 0; i < n; ++i)
        if (std::fabs(position - notches[i]) <= kNotchTolerance)
            return i;
    return -1;
}

// Fills ids with the message of each formation light and returns how many there are, 0 for a type
// without a row. The position in ids is the light's index in getFormationLights, so the order
// within a row matters: for type 31 the fourth light posts message 515.
int32_t formationLightIds(int32_t type, int32_t ids[4])
{
    struct SRow
    {
        std::initializer_list<int32_t> types;
        std::initializer_list<int32_t> ids;
    };
    static const SRow kRows[] = {
        {{28, 36, 63}, {515, 516}},
        {{67}, {518, 519}},
        {{30}, {517}},
        {{31, 62}, {518, 519, 520, 515}},
        {{52, 54, 57, 58, 71}, {518, 519, 520}},
        {{65}, {518, 519, 520, 521}},
    };
    for (const SRow& row : kRows)
        if (isOneOf(type, row.types))
        {
            // The longest rows hold four ids, which is the size of the caller's array; a longer
            // row needs a larger array here and in cockpitSwitchMessages.
            int32_t n = 0;
            for (int32_t id : row.ids)
                ids[n++] = id;
            return n;
        }
    return 0;
}

// Posts a message the first time its condition holds. The latch is kept per message id and is not
// cleared here, so a condition that ends and returns stays silent, and two conditions sharing an
// id would share one report.
void CPlane::oneShotReport(int32_t id, bool condition)
{
    uint8_t& latch = m_TechChat->latches[static_cast<size_t>(id)];
    if (!condition || latch)
        return;
    latch = 1;
    postTechMessage(id, 1.0f);
}

// Posts a whole number whenever it differs from the one remembered under the same id, then
// remembers it. Callers convert to an integer first, so movements smaller than one unit cause no
// message.
void CPlane::valueReport(int32_t id, int32_t value)
{
    int32_t& memory = m_TechChat->values[static_cast<size_t>(id)];
    if (memory != value)
        postTechMessage(id, static_cast<float>(value));
    memory = value;
}

void CPlane::controlSystemMessages()
{
    // The tail wheel: a castor wheel can be locked, at once in this model;
    // no tail wheel of this model is steered.
    if (const Kestrin::CLandingGear* gear = m_pAeroplane->getPointerToLandingGear())
    {
        // One castor wheel on any post is enough; without one the state stays free whatever the
        // lock command says.
        bool lockable = false;
        for (const Kestrin::CGearPost& post : gear->getGearPosts())
            lockable = lockable || post.getPointerToWheel()->getSpec().castor;
        const int32_t state = lockable && gear->getTailWheelLockCommand() ? kTailWheelLocked : kTailWheelFree;
        int32_t& memory = m_TechChat->values[static_cast<size_t>(TechId::kTailWheel)];
        // A remembered -1 means no state has been seen yet: the first pass just stores the state,
        // so the player gets no message for the position the aircraft starts in.
        if (memory != -1 && memory != state)
            postTechMessage(TechId::kTailWheel, kTailWheelValues[state - 1]);
        memory = state;
    }
    CControlSystem* controls = m_pAeroplane->getPointerToControlSystem();
    if (!controls)
        return;
    SPlaneTechChat& memory = *m_TechChat;
    const double lever = controls->getFlapsPositionCommand();
    const double flaps = controls->getFlapsPosition();
    // The flaps run towards their lever: 1 down, -1 up, 0 at rest.
    const int32_t command = lever > flaps ? 1 : lever < flaps ? -1 : 0;
    if (controls->isFlaps())
    {
        // Remembers the direction last announced, so a run of the flaps is posted once. With the
        // lever at 1 and the flaps at 0.3, the first pass posts 1.0 and later ones nothing; from
        // 0.999 on the motion falls back to 0, and the next run is announced again.
        int32_t& motion = memory.values[static_cast<size_t>(TechId::kFlapsMotion)];
        if (m_planeType == 12)
            changeReport(TechId::kFlapsMotion, lever > 0.5 ? 3 : 2);
        else if (command == 1 && flaps < 0.999)
        {
            if (motion != kFlapsDown)
                postTechMessage(TechId::kFlapsMotion, 1.0f);
            motion = kFlapsDown;
        }
        else if (command == -1 && flaps > 0.001)
        {
            if (motion != kFlapsUp)
                postTechMessage(TechId::kFlapsMotion, 0.0f);
            motion = kFlapsUp;
        }
        else
            motion = 0;
        if (m_planeType == 17)
            changeReport(TechId::kFlapsLever, techPercent(lever));
        // Most listed types report while the flaps are running; types 12, 29 and 57 are checked on
        // every pass. Type 11 shows the lever's position instead of the flaps'.
        if (reportsFlapsPosition(m_planeType) && (command != 0 || isOneOf(m_planeType, {12, 29, 57})))
            changeReport(TechId::kFlapsPosition, techPercent(m_planeType == 11 ? lever : flaps));
        int32_t notchId = 0;
        const int32_t percent = techPercent(flaps);
        const int32_t notch = flapsNotch(m_planeType, flaps, notchId);
        if (notchId != 0)
        {
            // The memory holds the percentage, not the notch. A message needs both a changed
            // percentage and a position inside a notch's window, so flaps creeping through one
            // window can post the same notch more than once. The first pass, with -1 remembered,
            // just stores.
            int32_t& remembered = memory.values[static_cast<size_t>(notchId)];
            if (remembered != -1 && remembered != percent && notch >= 0)
                postTechMessage(notchId, static_cast<float>(notch));
            remembered = percent;
        }
    }

    // Four values are posted: 0 in, 0.25 moving in, 0.75 moving out, 1 out. A full cycle gives
    // 0.75, 1, 0.25, 0. Brakes that are neither at the commanded end nor moving correctly keep the
    // last value, and a cut linkage stops these messages altogether.
    if (controls->isAirBrakes() && !controls->getControlLinkageChannelDamageStatus(kAirBrakesLinkage))
    {
        const double position = controls->getAirBrakesPosition();
        double state = memory.airBrakes;
        if (controls->getAirBrakesCommand())
            state = position >= 1 ? 1.0 : controls->isAirBrakesCorrectMovement() ? 0.75 : state;
        else
            state = position <= 0 ? 0.0 : controls->isAirBrakesCorrectMovement() ? 0.25 : state;
        if (state != memory.airBrakes)
        {
            memory.airBrakes = state;
            postTechMessage(TechId::kAirBrakes, static_cast<float>(state));
        }
    }
    // Kept apart from the block above, which is skipped as soon as the linkage is cut and so could
    // not report it.
    if (controls->isAirBrakes())
        oneShotReport(TechId::kAirBrakesLinkage, controls->getControlLinkageChannelDamageStatus(kAirBrakesLinkage));

    // The control system's mode code is not part of this model.
    for (int32_t t = 0; t < 3; ++t)
    {
        const auto channel = static_cast<CControlSystem::CONTROL_CHANEL>(t);
        // The ids run in pairs, the trimmer's value and then its linkage. The cast drops the
        // fraction, so the hair over a hundred also helps between the ends: 0.29 times 100 can
        // come out just under 29 and read 28, while 0.29 times 100.1 is 29.03 and reads 29.
        valueReport(TechId::kTrimmer + 2 * t, static_cast<int32_t>(controls->getTrimmer(channel) * kTrimmerPercent));
        oneShotReport(TechId::kTrimmer + 2 * t + 1, controls->getControlLinkageChannelDamageStatus(kTrimmerLinkage[t]));
    }
    valueReport(TechId::kStabilizer, static_cast<int32_t>(controls->getAdjustableStabilizerControl() * kTrimmerPercent));
    oneShotReport(TechId::kStabilizerLinkage, controls->getControlLinkageChannelDamageStatus(kStabilizerLinkage));

    const Kestrin::CStoresRelease* release = m_pAeroplane->getPointerToStoresRelease();
    if (release && isOneOf(m_planeType, {7, 10, 19, 21, 26, 30, 59, 75, 80}))
        switchReport(TechId::kBombDoors, release->getBombDoorsFlag());
    const Kestrin::SInstruments* instruments = m_pAeroplane->getPointerToInstruments();
    // The fuse is reported only while the instruments count bombs aboard; a fuse position below
    // 0.5 counts as on.
    if (release && instruments && instruments->bombs != 0 && m_planeType != 12)
        switchReport(TechId::kBombFuse, release->getBombExplosionFusePosition() < 0.5);
    // The altimeter's setting and the contact altimeter are not part of this model.
    Kestrin::CCockpitInstruments* cockpit = m_pAeroplane->getPointerToCockpitInstruments();
    if (cockpit)
    {
        const Kestrin::CRadioReceiver* radio = cockpit->getPointerToRadioReceiver();
        // The volume depends on the ambient radio sound being enabled; the channel below is
        // reported either way.
        if (m_bRadioAmbientSound)
            changeReport(TechId::kRadioVolume, static_cast<int32_t>(radio->getVolume() * kTrimmerPercent));
        changeReport(TechId::kRadioChannel, radio->getChannel());
    }
}

void CPlane::cockpitSwitchMessages()
{
    // The aeroplane's exterior state values are not part of this model.
    const CControlSystem* controls = m_pAeroplane->getPointerToControlSystem();
    if (!controls)
        return;
    int32_t ids[4] = {};
    const int32_t lights = formationLightIds(m_planeType, ids);
    // Light n belongs to ids[n]; a brightness above 0.5 counts as switched on.
    for (int32_t n = 0; n < lights; ++n)
        switchReport(ids[n], controls->getFormationLights(n) > 0.5);
    switchReport(TechId::kCanopyOpen, controls->getOpenCanopyCommand());
    // Nor is a canopy that cannot be opened.
    switchReport(TechId::kBombControl, m_Stores->smokeSwitch);
}

void CPlane::damageMessages()
{
    if (const CControlSystem* controls = m_pAeroplane->getPointerToControlSystem())
    {
        // For aileron, elevator and rudder the surface constant serves as the linkage channel too;
        // the flaps have their own channel number.
        auto linkage = [&](int32_t id, int32_t channel) {
            oneShotReport(id, controls->getControlLinkageChannelDamageStatus(channel));
        };
        auto surface = [&](int32_t id, int32_t kind, int32_t side) {
            oneShotReport(id, controls->getControlSurfaceDamageStatus(kind, side));
        };
        linkage(TechId::kAileronLinkage, CControlSystem::SURFACE_AILERON);
        // These types report the left and right aileron under separate ids; the others post one
        // aileron message, taken from side 0.
        if (isOneOf(m_planeType, {7, 15, 21, 25, 57, 59}))
        {
            surface(TechId::kLeftAileron2, CControlSystem::SURFACE_AILERON, 0);
            surface(TechId::kRightAileron2, CControlSystem::SURFACE_AILERON, 1);
        }
        else
            surface(TechId::kAileron, CControlSystem::SURFACE_AILERON, 0);
        linkage(TechId::kElevatorLinkage, CControlSystem::SURFACE_ELEVATOR);
        // Both halves share one message, so damage to the second half after the first is not
        // announced again.
        oneShotReport(TechId::kElevator, controls->getControlSurfaceDamageStatus(CControlSystem::SURFACE_ELEVATOR, 0) ||
                                             controls->getControlSurfaceDamageStatus(CControlSystem::SURFACE_ELEVATOR, 1));
        linkage(TechId::kRudderLinkage, CControlSystem::SURFACE_RUDDER);
        surface(TechId::kRudderLeft, CControlSystem::SURFACE_RUDDER, 0);
        surface(TechId::kRudderRight, CControlSystem::SURFACE_RUDDER, 1);
        linkage(TechId::kFlapsLinkage, kFlapsLinkage);
    }
    // Fuel tank leaks: once per classic tank, or every pass while a pipeline
    // tank is damaged.
    if (m_pAeroplane->getPointerToFuelSystem())
    {
        // The mark is kept per tank while the message is common to them, so two holed tanks give
        // two posts. A negative part number excludes the tank.
        for (int32_t t = 0; t < kClassicFuelTanks; ++t)
        {
            const SClassicFuelTank& tank = m_aFuelTanks[t];
            uint8_t& posted = m_TechChat->tankLeaks[static_cast<size_t>(t)];
            if (tank.part >= 0 && tank.holes > 0 && !posted)
            {
                posted = 1;
                postTechMessage(TechId::kFuelTankLeak, 1.0f);
            }
        }
    }
    else if (const Kestrin::CPipelineSystem* pipeline = m_pAeroplane->getPointerToPipelineFuelSystem())
    {
        // A pipeline tank is damaged while it leaks; the flight tips take the mark.
        if (pipeline->getLeak() > 0)
        {
            postTechMessage(TechId::kFuelTankLeak, 1.0f);
            m_FlightTips->pipelineTankDamaged = true;
        }
    }
    else
    {
        double quantity = 0, capacity = 0;
        techChatFuel(quantity, capacity); // reports the missing system
    }
}
void CPlane::oxygenMessages()
{
    // The oxygen system's damage and its pressure are not part of this model.
    if (const Kestrin::COxygenSystem* oxygen = m_pAeroplane->getPointerToOxygenSystem())
        switchReport(TechId::kOxygenValve, oxygen->getOxygenValve() > 0);
}
} // namespace SimulationSystem
