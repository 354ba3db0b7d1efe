// A network copy's drawing arguments fed from the owner's command bytes
// (exterior positions, gear legs, wheel and exterior effects, the vapour
// under load) and the copy's guns firing at the owner's rate.
#include "aircraft/Plane.h"

#include "aircraft/PlaneMessages.h"
#include "aircraft/PlaneNetCopyMessages.h"

#include "platform/physics/DebugInfo.h"
#include "platform/physics/Guns.h"
#include "platform/physics/Kestrin.h"

#include <algorithm>
#include <cmath>

namespace SimulationSystem
{
using Kestrin::CDebugInfo;

namespace
{
// Load factor from which the wings trail vapour, and the span to its full.
constexpr double kVapourLoad = 4;
// The weight grows linearly over this span: a load of 5.5 gives (5.5 - 4) / 3 = 0.5, and from 7
// upward it stays at 1.
constexpr double kVapourSpan = 3;
// Serves both as the factor on the roll component and as the limit of the product, so neither side
// is dimmed below 0.3 of the weight.
constexpr double kVapourRoll = 0.7;
constexpr double kPerStep = 50.00000111758712; // 1 / 0.02 s as the copy divides
// Least values of the wheel and exterior effect arguments while their bits are on.
constexpr float kWheelEffectLeast = 0.05f;
constexpr float kExteriorEffectLeast = 0.1f;
// The six flash groups' arguments, 10 apart.
constexpr int32_t kFlashGroupArgument = 60220;
} // namespace

// Writes an argument only when it is new or has moved by more than kNetArgumentChange since it was
// last written. The comparison is with the last written value, not the last received one, so a
// slow drift adds up until it is written instead of being lost. The first write carries
// ANIMVAL_NO_SMOOTH, as there is no earlier value to move from; later ones are linear.
void CPlane::writeNetByteArgument(TArgTable& args, int32_t id, double value)
{
    const auto found = m_NetByteArgs.find(id);
    const bool first = found == m_NetByteArgs.end();
    if (!first && std::fabs(value - found->second) <= kNetArgumentChange)
        return;
    args.findOrInsert(id) =
        SAnimationVal{id, static_cast<float>(value), 0.0f, first ? ANIMVAL_NO_SMOOTH : ANIMVAL_LINEAR, 0, 0};
    // Remembered only when written; storing skipped values too would let small steps pass
    // unnoticed for ever.
    m_NetByteArgs[id] = value;
}

// Spreads the owner's command bytes over the drawing arguments, four bytes to a command. A byte
// that getCommandByte does not deliver leaves its argument as it was.
void CPlane::netCopyByteArguments(TArgTable& args)
{
    struct SPairs
    {
        int32_t command;
        int32_t ids[4];
    };
    const SPairs pairs[] = {{CMD_PLANE_EXTERIOR_PAIRS, {12600, 12601, 12610, 12611}},
                            {CMD_PLANE_EXTERIOR_PAIRS + 1, {12620, 12621, 12630, 12631}},
                            {CMD_PLANE_EXTERIOR_PAIRS + 2, {12860, 12861, 12870, 12871}}};
    float byte = 0;
    for (const SPairs& p : pairs)
        for (int32_t b = 0; b < 4; ++b)
            if (getCommandByte(p.command, b, &byte))
            {
                writeNetByteArgument(args, p.ids[b], byte);
                // Bytes 0 and 1 share 12810, bytes 2 and 3 share 12811. Both bytes of a pair go
                // through the same remembered value, so when they differ by more than the
                // threshold the later one stands.
                if (m_iContentType == 2 && p.command == CMD_PLANE_EXTERIOR_PAIRS + 2)
                    writeNetByteArgument(args, b < 2 ? 12810 : 12811, byte);
            }
    // Legs go to 13300, 13310, 13320 and 13330, the same ids netCopyGearLegs reads back for types
    // 52 and 62.
    for (int32_t k = 0; k < 4; ++k)
        if (getCommandByte(CMD_PLANE_GEAR_LEGS, k, &byte))
            writeNetByteArgument(args, 13300 + 10 * k, byte);
    // Command k and byte b select the id: k = 2, b = 3 gives 13123.
    for (int32_t k = 0; k < 4; ++k)
        for (int32_t b = 0; b < 4; ++b)
            if (getCommandByte(CMD_PLANE_EXTERIOR + k, b, &byte))
                writeNetByteArgument(args, 13100 + 10 * k + b, byte);
}

// Turns each wheel's strut compression into a fraction of its travel and passes on the wheel's
// phase.
void CPlane::netCopyGearLegs(TArgTable& args)
{
    for (int32_t i = 0; i < m_nWheels; ++i)
    {
        const SPlaneWheel& wheel = m_aWheels[i];
        double compression = wheel.compression;
        // A negative compression is reported and then drawn as a fully extended strut, which keeps
        // the fraction from going below 0.
        if (compression < 0)
        {
            CDebugInfo::errorMessage(PlaneResult::kAssert, true, true, __LINE__, PlaneNetCopyFunction::kSetGearAnimation,
                                     "%s", PlaneText::kAssert);
            compression = 0;
        }
        const double maximum = wheel.strutTravel;
        // Compression 0.1 of a travel of 0.4 gives 0.25, and anything beyond the travel gives 1. A
        // strut without travel gives 0 and avoids the division by zero.
        double fraction = maximum > 0 ? std::min(compression, maximum) / maximum : 0;
        // For these types the strut is at least as compressed as the leg is away from 1: a leg
        // argument of 0.3 forces the fraction to 0.7 or more, while 1 leaves it alone. Without a
        // leg argument in the table the measured fraction stands.
        if (m_planeType == 52 || m_planeType == 62)
            if (const int at = args.findIndex(13300 + 10 * i); at >= 0)
                fraction = std::max(fraction, 1.0 - args.value(at).m_fValue);
        args.findOrInsert(13302 + 10 * i) =
            SAnimationVal{13302 + 10 * i, static_cast<float>(fraction), 0.0f, ANIMVAL_LINEAR, 0, 0};
        // Wheels are normally 10 apart. With content type 2 they are 1 apart, except for type 83,
        // whose wheels 0 to 3 use 13400, 13411, 13442 and 13453.
        int32_t phaseId = 13400 + 10 * i;
        if (m_iContentType == 2)
            phaseId = m_planeType == 83 ? (i < 2 ? 13400 + 11 * i : 13420 + 11 * i) : 13400 + i;
        args.findOrInsert(phaseId) = SAnimationVal{phaseId, static_cast<float>(wheel.phase), 0.0f, ANIMVAL_CYCLIC, 0, 0};
    }
}

void CPlane::netCopyEffectArguments(TArgTable& args)
{
    // Starts at 0 so that the effects read as off if the command leaves it unwritten.
    int32_t state = 0;
    getCommandI(CMD_PLANE_STATE_BITS, &state);
    const uint32_t bits = static_cast<uint32_t>(state);
    for (int32_t k = 0; k < std::min(m_nWheels, 4); ++k)
    {
        const int32_t id = (m_iContentType == 2 ? 45400 : 50400) + k;
        // Only arguments already in the table are changed; this method inserts none.
        if (args.findIndex(id) < 0)
            continue;
        const bool on = (bits >> (kStateWheelEffectBit + k)) & 1u;
        changeAnimationArg(args, id, on, on ? kWheelEffectLeast : 0.0f);
    }
    // One state bit drives two arguments, 10 apart: bit offset 1 switches both 63301 and 63311.
    for (int32_t k = 0; k < 3; ++k)
    {
        const bool on = (bits >> (kStateExteriorEffectBit + k)) & 1u;
        for (int32_t id : {63300 + k, 63310 + k})
            if (args.findIndex(id) >= 0)
                changeAnimationArg(args, id, on, on ? kExteriorEffectLeast : 0.0f);
    }
}

void CPlane::netCopyDetailArguments(TArgTable& args)
{
    // The distant model shows the trails by the second argument, the fires by the first.
    const double levels[2] = {getFireEffectLevel(), getCondensationTrailLevel()};
    for (int32_t i = 0; i < 2; ++i)
        if (const int32_t id = getDetailArgId(i); id != 0)
            args.findOrInsert(id) = SAnimationVal{id, static_cast<float>(levels[i]), 0.0f, 0, 0, 0};
}

void CPlane::netCopyGunArguments(TArgTable& args)
{
    for (const SPlaneGun& gun : m_aGuns)
        if (gun.carriage)
            if (const int32_t id = gun.carriage->getPerformance().gunPositionArg; id >= 0)
                args.findOrInsert(id) =
                    SAnimationVal{id, static_cast<float>(gun.carriage->getGunPositionArgument()), 0.0f, 0, 0, 0};
    for (int32_t g = 0; g < kFlashGroups; ++g)
    {
        const int32_t id = kFlashGroupArgument + 10 * g;
        args.findOrInsert(id) = SAnimationVal{id, static_cast<float>(getFlashIntensity(g)), 0.0f, 0, 0, 0};
    }
    args.findOrInsert(10) = SAnimationVal{10, 1.0f, 0.0f, 0, 0, 0};
}

// Estimates the load factor from the change of the body's vertical speed between two calls. It
// must therefore run once per copy step: a skipped or doubled call would falsify the difference
// that kPerStep scales.
void CPlane::netCopyVapour(TArgTable& args)
{
    const float* v_wcs = getVelocity();
    const float* w_wcs = getAngularVelocity();
    const double v[3] = {v_wcs[0], v_wcs[1], v_wcs[2]};
    const double w[3] = {w_wcs[0], w_wcs[1], w_wcs[2]};
    const double worldUp[3] = {0, 1, 0};
    double v_ocs[3], w_ocs[3], up[3];
    calcVector3D_ocsByVector3D_wcs(v, v_ocs);
    calcVector3D_ocsByVector3D_wcs(w, w_ocs);
    calcVector3D_ocsByVector3D_wcs(worldUp, up);
    const double a = (v_ocs[1] - m_dNetPreviousVerticalSpeed) * kPerStep;
    m_dNetPreviousVerticalSpeed = v_ocs[1];
    // Steady level flight gives |0 + 1| = 1, and an upward acceleration of 3 g gives 4, which is
    // still just short of vapour. The absolute value lets a strong negative load trail vapour too.
    const double load = std::fabs(a / Kestrin::g_SeaLevelGravitation + up[1]);
    double first = 0, second = 0;
    if (load > kVapourLoad)
    {
        const double weight = std::min((load - kVapourLoad) / kVapourSpan, 1.0);
        // The sign of the roll chooses which trail is dimmed. A component of 0.5 gives r = 0.35,
        // so the second trail keeps 0.65 of the weight and the first all of it.
        const double r = kVapourRoll * w_ocs[0];
        first = second = weight;
        if (r > 0)
            second = (1 - std::min(r, kVapourRoll)) * weight;
        else if (r < 0)
            first = (std::max(r, -kVapourRoll) + 1) * weight;
    }
    // Written at zero as well, or the last trail would stay in the table after the load drops.
    args.findOrInsert(50010) = SAnimationVal{50010, static_cast<float>(first), 0.0f, 0, 0, 0};
    args.findOrInsert(50011) = SAnimationVal{50011, static_cast<float>(second), 0.0f, 0, 0, 0};
}

// Settles the payload variant and convergence before moving or firing the guns, since both decide
// what there is to fire. Without the payload byte nothing further happens in this call.
void CPlane::netGunsSimulate(double dt)
{
    if (!isNetReplica() || !m_bNetGunsReady)
        return;
    float variantByte = 0, parallaxByte = 0;
    if (!getCommandByte(CMD_PLANE_PAYLOAD, 0, &variantByte))
        return;
    // Adding 0.5 before the truncation rounds to the nearest variant, so the byte's loss of
    // precision does not select the one below.
    const int32_t variant = static_cast<int32_t>(variantByte * kPayloadVariants + 0.5f);
    if (variant != m_iPayloadVariant)
    {
        setPayloadVariant(variant);
        m_bPayloadSet = m_iPayloadVariant >= 0;
        // A changed variant invalidates the old convergence, so the block below has to run again.
        m_bConvergenceDone = false;
    }
    if (!m_bConvergenceDone)
    {
        getCommandByte(CMD_PLANE_PAYLOAD, 1, &parallaxByte);
        // A byte value of 0 gives 50, 0.5 gives 525 and 1 gives 1000; an undelivered byte counts
        // as 0.
        setParallaxDistance(parallaxByte * 950.0 + 50.0);
        if (initGunsParallax() == PlaneResult::kGunData)
            return;
    }
    gunsMoving(dt);

    bool firing = false;
    // Entry 0 is left out: gun j has its flag in entry j + 1.
    for (int32_t entry = 1; entry < kGunStateEntries; ++entry)
        firing = firing || m_aNetGunFiring[static_cast<size_t>(entry)];
    if (firing)
    {
        // The owner repeats its entry every 5 s while it fires: a copy that
        // heard nothing for 10 s takes the firing as over.
        m_dNetFiringTimer += dt;
        // Only the local flag drops. The entries stay set and the timer keeps growing, so the guns
        // remain silent until one of them is reset.
        if (m_dNetFiringTimer > kNetFiringTimeout)
            firing = false;
    }
    else
        m_dNetFiringTimer = 0;

    for (int32_t j = 0; j < kPlaneGuns; ++j)
    {
        const SPlaneGun& gun = m_aGuns[static_cast<size_t>(j)];
        double& accumulator = m_aNetShotAccumulator[static_cast<size_t>(j)];
        double& rate = m_aNetGunRate[static_cast<size_t>(j)];
        if (!firing || !gun.taken || !m_aNetGunFiring[static_cast<size_t>(j) + 1])
        {
            // Back at zero, the accumulator lets the next burst begin with a round at once.
            accumulator = 0;
            rate = 0;
            continue;
        }
        float byte = 0;
        // A missing or zero byte falls back on the gun's own rate of fire.
        if (getCommandByte(CMD_PLANE_GUN_SHOT + j, 0, &byte) && byte > 0)
            rate = byte / kShotRateScale;
        else
            rate = gun.gun ? gun.gun->getRateOfFire() : 0;
        // The floor keeps a firing gun's rate positive, which the sound loop below takes as the
        // sign of firing.
        rate = std::max(rate, 1.0);
        // The first round at once, then one every 60 / rate seconds.
        accumulator += rate / 60.0 * dt;
        // At 600 rounds a minute and a step of 0.02 s each call adds 0.2. The first round leaves
        // -0.8, and five steps later, after 0.1 s, the sum is positive again. A call fires one
        // round at most.
        if (accumulator > 0)
        {
            accumulator -= 1;
            setNetAeroplanePositionAndOrientation();
            gunShot(j, dt);
            ejectCartridgeCase(j, false);
        }
    }
    // The copy's guns sound at the rates they fire here.
    refreshGunSoundRecords();
    // Has to follow the gun loop, which sets or clears the rates read here.
    for (size_t j = 0; j < m_SoundState.guns.size(); ++j)
    {
        m_SoundState.guns[j].rateOfFire = m_aNetGunRate[j];
        m_SoundState.guns[j].firing = m_aNetGunRate[j] > 0 ? 1 : 0;
    }
    setShootingExternalSound();
    setShootingInternalSound();
}
} // namespace SimulationSystem
