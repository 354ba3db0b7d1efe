// The network copy of an aircraft another peer owns: its physics aeroplane
// for looks and guns, its guns, its hiding and showing, the owner's flight
// put on its aeroplane and the signal flares on both sides.
#include "aircraft/Plane.h"

#include "aircraft/DataFileBlocks.h"
#include "aircraft/PlaneMessages.h"
#include "aircraft/PlaneNetCopyMessages.h"

#include "world/SignalFlares.h"

#include "objects/Bot.h"

#include "platform/common/CfgReader.h"
#include "platform/physics/Aeroplane.h"
#include "platform/physics/DebugInfo.h"
#include "platform/physics/DynamicBody.h"

#include <bit>
#include <cmath>
#include <cstring>

namespace SimulationSystem
{
using Kestrin::CDebugInfo;

namespace
{
// The copy's first tick prunes the cockpit images.
constexpr int32_t kFirstTick = 1;
} // namespace

// Reads the command's 32 bits as a float. On false, out is left untouched, so a caller can preset
// a default and ignore the result.
bool CPlane::getNetFloat(int32_t id, double& out) const
{
    int32_t bits = 0;
    if (!getCommandI(id, &bits))
        return false;
    // A value that is no number leaves the copy's value as it was.
    const float value = std::bit_cast<float>(bits);
    if (!std::isfinite(value))
        return false;
    out = static_cast<double>(value);
    return true;
}

// The base class update is reached only through preProcessNetworkData, so an aircraft that is no
// replica does nothing here. The delay is dropped and the base gets 0.
void CPlane::networkUpdate(float timeStep, float delay)
{
    preProcessNetworkData(timeStep);
    (void)delay;
}

// On failure m_pAeroplane stays null, which makes preProcessNetworkData stop for this tick and try
// the creation again on the next one.
void CPlane::netCopyCreateAeroplane()
{
    m_pAeroplane.reset(Kestrin::CAeroplane::createAeroplane(m_planeType));
    if (!m_pAeroplane)
    {
        CDebugInfo::errorMessage(PlaneResult::kCannotCreate, true, true, __LINE__,
                                 PlaneNetCopyFunction::kPreProcessNetworkData, PlaneNetCopyText::kAirplaneNotCreated,
                                 getPlaneClassName().c_str());
        return;
    }
    m_pAeroplane->init(Kestrin::SDebris());
    initContentType();
    // The body comes from the aeroplane just created and has to be fetched again if that is ever
    // replaced. It is tested separately for null in setNetAeroplanePositionAndOrientation.
    m_pDynamicBody = m_pAeroplane->getPointerToDynamicBody();
    bindAeroplaneItems();
    m_pAeroplane->setTerrain(m_pTerrain[0].get());
    m_pAeroplane->setAtmosphere(m_pAtmosphere);
    checkEnginesExist();
    bindSirens();
}

// Builds the copy in stages over as many ticks as the owner's commands need: aeroplane, then guns,
// then fuel system, then equipment. Each stage has its own flag or pointer, so it is done once and
// later ticks pass it by.
void CPlane::preProcessNetworkData(double dt)
{
    if (!isNetReplica())
        return;
    CControlled::networkUpdate(static_cast<float>(dt), 0.0f);
    if (!m_pAeroplane)
    {
        netCopyCreateAeroplane();
        if (!m_pAeroplane)
            return;
    }
    int32_t mode = 0;
    // Guns wait for the owner's weapon mode, because initNetGuns hands m_uWeaponMode to the
    // aeroplane. Once the guns are ready the command is no longer read here.
    if (!m_bNetGunsReady && getCommandI(CMD_PLANE_WEAPON_MODE, &mode))
    {
        m_uWeaponMode = static_cast<uint32_t>(mode);
        initNetGuns();
    }
    if (getBodyTicks() == kFirstTick)
        pruneCockpitImage();
    // While the copy is hidden, its equipment timer, wheels and flares stand still. The flag is
    // cleared in receiveNetArguments.
    if (m_bNetHidden || !m_bNetGunsReady)
        return;

    if (!m_bNetFuelSystemDone)
    {
        // Set before the block is looked up, so an aircraft without the block is not searched
        // again every tick.
        m_bNetFuelSystemDone = true;
        if (getPointerToBlock("FUEL_SYSTEM"))
        {
            m_bNetFuelSystemBlock = true;
            initNetFuelSystem();
        }
    }

    // A local person of the player's kind in one of the copy's crew sites.
    m_bNetLocalCrew = false;
    // The flag is worked out afresh each tick, so it drops as soon as the person leaves. Being a
    // child is not enough: the attach site must also be a key of the crew site map.
    for (const auto& [child, info] : getChildren())
    {
        const auto* bot = dynamic_cast<const CBot*>(child);
        if (bot && !bot->isNetReplica() && bot->isPlayerControlled() &&
            getCrewSiteMap().count(static_cast<uint16_t>(info.m_iAttachSiteID)) != 0)
            m_bNetLocalCrew = true;
    }

    int32_t bits = 0;
    // Only the arrival of both commands matters here; the values read into bits are not used.
    if (!m_bNetEquipmentStarted && getCommandI(CMD_PLANE_STATE_BITS, &bits) && getCommandI(CMD_PLANE_ENGINE_BITS, &bits))
    {
        m_bNetEquipmentStarted = true;
        startNetCrewCues();
    }
    if (m_bNetEquipmentStarted)
    {
        protectiveGlassesStep(dt);
        stepEquipmentTimer(dt);
    }

    netCopyWheels(dt);
    netCopyFlares(dt);
}

// Turns the wheels locally from their rolling rate, since contact is checked on this side as well.
void CPlane::netCopyWheels(double dt)
{
    const double up[3] = {0, 1, 0};
    for (int32_t i = 0; i < m_nWheels; ++i)
    {
        SPlaneWheel& wheel = m_aWheels[i];
        wheel.contactTimer += dt;
        double normal[3] = {0, 0, 1}, velocity[3] = {0, 1, 0};
        checkWheelContact(static_cast<uint32_t>(i), wheel.posExtended, up, normal, velocity);
        // The phase counts turns, not radians, and floor keeps it from 0 up to 1. At two turns a
        // second and dt 0.02 it gains 0.04, so 0.98 becomes 1.02 and then 0.02; a wheel rolling
        // backwards wraps from -0.25 to 0.75.
        wheel.phase += wheel.rollingRate / (2 * M_PI) * dt;
        wheel.phase -= std::floor(wheel.phase);
        // Off the ground it runs down to rest.
        if (!wheel.inContact)
        {
            const double slowing = wheel.deceleration * dt;
            // Stops at zero instead of swinging past it, in either direction. With a slowing of
            // 0.5, a rate of -2 becomes -1.5 and a rate of -0.3 becomes 0.
            wheel.rollingRate = std::fabs(wheel.rollingRate) <= slowing ? 0 : wheel.rollingRate - std::copysign(slowing, wheel.rollingRate);
        }
    }
}

void CPlane::netCopyFlares(double dt)
{
    // The lock counts down two ticks per tick on a copy.
    if (m_pSignalFlares)
    {
        m_pSignalFlares->tick();
        m_pSignalFlares->tick();
    }
    double command = 0;
    // The owner sends at most launch 99 of colour 3: anything above is no flare.
    if (!getNetFloat(CMD_PLANE_FLARE, command) || !(command > 0.5) || command >= kFlareLaunchNumbers * 10)
        return;
    // The value packs launch number * 10 + colour + 1, and the added fraction rounds it before
    // truncation. 73 gives launch 7 and colour 2.
    const int32_t n = static_cast<int32_t>(command + 0.5555);
    // The command keeps its value between launches and is read every tick, so without this test
    // one order would fire a flare on each tick.
    if (n / 10 == m_iNetFlareNumber)
        return;
    // Stored before the launch is tried, so a refused launch is not repeated. The launched count
    // grows only on success.
    m_iNetFlareNumber = static_cast<int16_t>(n / 10);
    if (launchSignalFlare(dt, n % 10 - 1))
        ++m_iNetFlaresLaunched;
}

// Serves both sides: the owner fires and then publishes the launch, while a copy fires in answer
// to the published command.
bool CPlane::launchSignalFlare(double dt, int32_t colour)
{
    const CPhysicsBody* pilot = getCrewMember();
    if (!pilot && isNetReplica())
        pilot = this; // a copy's crew is the owner's
    if (!pilot || !m_pSignalFlares)
        return false;
    const double* m = getWorldTransform();
    const TVec3f velocity = getAbsVelocity();
    double position[3];
    float direction[3];
    for (int c = 0; c < 3; ++c)
    {
        double along = 0, at = 0;
        for (int r = 0; r < 3; ++r)
        {
            // The transform's rows hold the aircraft's axes, four values apart. Only the rotation
            // is applied here; the translation comes in with getPosition below.
            at += static_cast<double>(m_Config.flarePos[r]) * static_cast<float>(m[r * 4 + c]);
            along += static_cast<double>(m_Config.flareDir[r]) * static_cast<float>(m[r * 4 + c]);
        }
        direction[c] = static_cast<float>(along);
        // The start point is led by one tick of the carrier's motion, 2 units at speed 100 and dt
        // 0.02, and pushed out by half the direction vector.
        position[c] = getPosition()[c] + at + static_cast<double>(velocity[c]) * dt + 0.5 * along;
    }
    const float carrier[3] = {velocity[0], velocity[1], velocity[2]};
    // The copies launch their own flares from command 2060: the item is
    // never replicated.
    if (!m_pSignalFlares->launch(colour, getOwner(), position, direction, carrier, 1, false))
        return false;
    // A copy stops here: counting and sending belong to the owner, and a copy doing so would
    // answer the order with another one.
    if (isNetReplica())
        return true;
    m_iFlareCounter = static_cast<int16_t>((m_iFlareCounter + 1) % kFlareLaunchNumbers);
    // The colour is sent plus one, so launch number 0 with colour 0 still goes out as 1 and passes
    // the receiver's test for more than 0.5.
    setCommand(CMD_PLANE_FLARE, static_cast<float>(m_iFlareCounter * 10 + colour + 1), 2);
    setCommandValue(CMD_PLANE_FLARES_LAUNCHED,
                    static_cast<uint32_t>(getCommandOrDefault(CMD_PLANE_FLARES_LAUNCHED, 0) + 1), 2);
    return true;
}

// Repeated calls do nothing. The mode is given to the aeroplane before initGuns runs, so
// m_uWeaponMode must already hold the owner's value.
void CPlane::initNetGuns()
{
    if (m_bNetGunsReady)
        return;
    if (m_pAeroplane)
        m_pAeroplane->setWeaponMode(m_uWeaponMode);
    initGuns();
    m_bNetGunsReady = true;
}

// Puts the replicated flight state on the physics body at most once for each pass of
// receiveNetArguments, which clears the flag. Returns 0 when applied, kNotExists when already done
// and kNullPointer when a part is absent.
int32_t CPlane::setNetAeroplanePositionAndOrientation()
{
    const char* const function = PlaneNetCopyFunction::kSetNetPosition;
    if (m_bNetPositionApplied)
        return PlaneResult::kNotExists;
    if (!m_pAeroplane)
    {
        reportNoAeroplane(function, __LINE__);
        return PlaneResult::kNullPointer;
    }
    if (!m_pDynamicBody)
    {
        CDebugInfo::errorMessage(PlaneResult::kNullPointer, true, true, __LINE__, function, PlaneText::kDynamicBodyNull,
                                 getModelName().c_str());
        return PlaneResult::kNullPointer;
    }
    if (!m_pAeroplane->getPointerToBaseItem())
    {
        CDebugInfo::errorMessage(PlaneResult::kNullPointer, true, true, __LINE__, function,
                                 PlaneNetCopyText::kBaseItemNull, getModelName().c_str());
        return PlaneResult::kNullPointer;
    }
    const double* m = getWorldTransform();
    m_pDynamicBody->setPosition(getPosition());
    // Takes the 3 by 3 rotation out of the transform by skipping the fourth value of each row.
    const double rows[9] = {m[0], m[1], m[2], m[4], m[5], m[6], m[8], m[9], m[10]};
    m_pDynamicBody->setOrientation(rows);
    const float* v = getVelocity();
    const double velocity[3] = {v[0], v[1], v[2]};
    m_pDynamicBody->setVelocity(velocity);
    const float* w = getAngularVelocity();
    const double spin_wcs[3] = {w[0], w[1], w[2]};
    double spin[3];
    // Unlike the linear velocity, the spin is converted by the body before being set. Keep this
    // after setOrientation, so that the body already has the new attitude.
    m_pDynamicBody->calcVector_ocsByVector_bcs(spin_wcs, spin);
    m_pDynamicBody->setAngularVelocity(spin);
    m_bNetPositionApplied = true;
    return 0;
}

// Acts once per hiding: effects are stopped and their arguments forced to zero without smoothing,
// so they go out at once. The next valid pass of receiveNetArguments clears the flag and allows
// another hiding.
void CPlane::temporaryHideNetworkPlane(TArgTable& args)
{
    if (m_bNetHidden)
        return;
    if (m_iContentType == 0 && !m_pAeroplane)
    {
        CDebugInfo::errorMessage(PlaneResult::kNotInitialized, true, true, __LINE__, PlaneNetCopyFunction::kTemporaryHide,
                                 "%s", PlaneNetCopyText::kContentTypeNotInitialized);
        return;
    }
    m_bNetHidden = true;
    stopAllEffects();
    auto off = [&](int32_t id) {
        // A negative id means there is no such argument and is skipped. An existing entry is
        // overwritten.
        if (id >= 0)
            args.findOrInsert(id) = SAnimationVal{id, 0.0f, 0.0f, ANIMVAL_NO_SMOOTH, 0, 0};
    };
    for (const auto& [id, effect] : m_fuelEffects)
        off(id);
    for (const SClassicFuelTank& tank : m_aFuelTanks)
    {
        off(tank.commandIds[0]);
        off(tank.commandIds[1]);
    }
    const bool content2 = m_iContentType == 2;
    // Argument numbers depend on the content type. For engine index 1, type 2 clears 47002, 47003
    // and 45301; other types clear 57002, 57012, 57003, 57013, 57051, 57061 and 50301. Both clear
    // 14231 and 14236.
    for (int32_t l = 0; l < m_nEngines && l < kNetEngines; ++l)
    {
        if (content2)
        {
            off(47000 + 2 * l);
            off(47001 + 2 * l);
        }
        else
            for (int32_t id : {57000 + 2 * l, 57010 + 2 * l, 57001 + 2 * l, 57011 + 2 * l, 57050 + l, 57060 + l})
                off(id);
        off((content2 ? 45300 : 50300) + l);
        off(14131 + 100 * l);
        off(14136 + 100 * l);
    }
    for (const SPlaneRadiatorSite& radiator : m_aOilRadiators)
        off(radiator.effectCommandId);
    for (const SPlaneRadiatorSite& radiator : m_aWaterRadiators)
        off(radiator.effectCommandId);
    off(50010);
    off(50011);
}

// Shows the copy in two steps: state 0 waits for gear data, 1 means it was found, and the
// following call lets queries see the aircraft and moves to 2, which is final here.
void CPlane::netCopyShow(const TArgTable& args)
{
    if (m_iNetShowState == 1)
    {
        m_iNetShowState = 2;
        setSkipInQueries(false);
        return;
    }
    int32_t legs = 0;
    if (m_iNetShowState != 0 || !getCommandI(CMD_PLANE_GEAR_LEGS, &legs))
        return;
    const bool content2 = m_iContentType == 2;
    // One gear entry in the table is enough. Type 2 looks through 10210 to 10273; the others start
    // at 10200, 10300 and 10400, each with seven tens of four numbers.
    for (int32_t a = 0; a < (content2 ? 1 : 3); ++a)
        for (int32_t b = 0; b < 7; ++b)
            for (int32_t c = 0; c < 4; ++c)
                if (args.findIndex((content2 ? 10210 : 10200 + 100 * a) + 10 * b + c) >= 0)
                {
                    m_iNetShowState = 1;
                    return;
                }
}

void CPlane::collectAnimArgs(TArgTable& table)
{
    if (!isNetReplica())
    {
        CControlled::collectAnimArgs(table);
        return;
    }
    receiveNetArguments(table);
}

// Runs the base collection first and then lets the copy's own steps add to or overwrite the table.
// Nothing after the hiding check runs until preProcessNetworkData has made the aeroplane and the
// guns.
void CPlane::receiveNetArguments(TArgTable& args)
{
    // Stays zero if the command has not come, which reads as on the ground with no cockpit bit
    // set.
    int32_t state = 0;
    getCommandI(CMD_PLANE_STATE_BITS, &state);
    m_bNetToggle20s = (static_cast<uint32_t>(state) & PLANE_STATE_TOGGLE_20S) != 0;
    CControlled::collectAnimArgs(args);
    CTacticalCodeAnimator::update(args);
    if (!isPositionValid() || !m_bNetGunsReady || !m_pAeroplane)
    {
        temporaryHideNetworkPlane(args);
        return;
    }
    m_bNetHidden = false;
    m_pAeroplane->setAllItemsInSystem(false);
    m_bNetPositionApplied = false;
    m_pAeroplane->checkNetItemsConfiguration();
    netCopyDamage(args);

    explosionTimerSimulate(kNetStep);

    const bool inFlight = (static_cast<uint32_t>(state) & 1u) != 0;
    m_bNetOnGround = !inFlight;
    // The filter moves the value gradually between 0 and 1, so rotation prediction does not jump
    // when the flight bit changes.
    Kestrin::CLinearFilter::linearIncrement(m_dNetInFlight, inFlight ? 1.0 : 0.0, 1.0 / kNetInFlightRate, kNetStep);
    setRotPredict(static_cast<float>(std::clamp(m_dNetInFlight, 0.0, 1.0)));

    int32_t radio = 0;
    // Each of these fields keeps its last value while its command is absent.
    if (getCommandI(CMD_PLANE_CALL_SIGN, &radio))
        m_aNetRadio[0] = static_cast<uint16_t>(radio);
    if (getCommandI(CMD_PLANE_CALL_NUMBER, &radio))
        m_aNetRadio[1] = static_cast<uint16_t>(radio);
    if (getCommandI(CMD_PLANE_CALL_BYTE, &radio))
        m_uCallByte = static_cast<uint8_t>(radio);

    netCopyEngines(args);
    setEnginesAirWashData(kNetStep);
    setEnginesCondensationTrailsData(kNetStep);
    netCopySmokeGenerators();
    netCopySirens(args);
    netCopyByteArguments(args);
    netCopyGearLegs(args);

    // The cockpit: closed 0, fully open 1, else as it was.
    const uint32_t bits = static_cast<uint32_t>(state);
    // If both bits are set, closed wins.
    if (bits & (PLANE_STATE_COCKPIT_CLOSED | PLANE_STATE_COCKPIT_OPEN))
    {
        const double value = (bits & PLANE_STATE_COCKPIT_CLOSED) ? 0.0 : 1.0;
        // A negative stored state means none has been shown yet: the first value is set at once,
        // and later changes are interpolated.
        const uint16_t flags = m_dNetCockpitState < 0 ? ANIMVAL_NO_SMOOTH : ANIMVAL_LINEAR;
        for (int32_t k = 0; k < 100; ++k)
            args.findOrInsert(22001 + 10 * k) = SAnimationVal{22001 + 10 * k, static_cast<float>(value), 0.0f, flags, 0, 0};
        m_dNetCockpitState = value;
    }

    // The bomb-bay doors as the owner shows them.
    for (int32_t bay = 0; bay < 4; ++bay)
        if (const int i = args.findIndex(22004 + 100 * bay); i >= 0)
            m_BombDoor.setPosition(bay, args.value(i).m_fValue);

    // Called after netCopyGearLegs because it searches the table for gear entries.
    netCopyShow(args);

    if (const int i = args.findIndex(1); i >= 0)
    {
        SAnimationVal& entry = args.value(i);
        entry.m_fPrevValue = entry.m_fValue;
        // Argument 1 is snapped to fully on or off, while the previous value keeps the unsnapped
        // figure: 0.95 gives previous 0.95 and value 0.
        entry.m_fValue = entry.m_fValue >= 0.9996f ? 1.0f : 0.0f;
    }

    netCopyEffects(args);
    netCopyDetailArguments(args);
    netCopyEffectArguments(args);
    netCopyGunArguments(args);
    netCopyVapour(args);
    // A negative argument number or payload variant means there is nothing to show; otherwise the
    // variant must be a valid index into payloadVariants.
    if (m_Config.ammunitionArg >= 0 && m_Config.ammunitionArg < 30000 && m_iPayloadVariant >= 0)
        setAnimationArg(m_Config.ammunitionArg,
                        m_Config.payloadVariants[static_cast<size_t>(m_iPayloadVariant)].animationVal);
    setNetSound(args);
}

// The base update runs for every aircraft, but gun and flash simulation only for a copy that is
// not hidden.
void CPlane::updateReplicaImage(float timeStep)
{
    CControlled::updateReplicaImage(timeStep);
    if (!isNetReplica() || m_bNetHidden)
        return;
    netGunsSimulate(timeStep);
    gunsFlashSimulate(timeStep);
}
} // namespace SimulationSystem
