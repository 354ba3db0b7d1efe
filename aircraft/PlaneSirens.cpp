// The aircraft's two sirens: the aeroplane's air-driven impellers, their
// rotor animation values and what the other peers see of them.
#include "aircraft/Plane.h"

#include "aircraft/PlaneNetCopyMessages.h"

#include "platform/physics/Aeroplane.h"
#include "platform/physics/Filters.h"
#include "platform/physics/Impeller.h"
#include "platform/physics/Kestrin.h"

namespace SimulationSystem
{
namespace
{
// A siren runs from above 3 RPM and stops below 2.
constexpr double kSirenStartRPM = 3;
constexpr double kSirenStopRPM = 2;
// The rotor flickers 35 times a second between its blur bands.
constexpr double kFlickerPeriod = 1.0 / 35.0;
constexpr double kBlurValue = 0.5;
// The rotor's speed is shown against 130 turns a second.
constexpr double kFullTurnsPerSecond = 130;
} // namespace

// Starts both records afresh, each rotor at its own random phase. The later steps use the pointer
// kept here and do not ask the aeroplane again, so a different aeroplane's sirens are reached only
// through another call.
void CPlane::bindSirens()
{
    bool bound = false;
    for (int32_t k = 0; k < 2; ++k)
    {
        SSirenRecord& record = m_aSirens[static_cast<size_t>(k)];
        record = SSirenRecord();
        record.siren = m_pAeroplane ? m_pAeroplane->getPointerToSiren(k + 1) : nullptr;
        record.phase = Kestrin::CRandomizer::instance().getRandom();
        bound = bound || record.siren;
    }
    markSerial(SERIAL_SIRENS, bound);
}

// Needs a bound siren and a current rpm in the record; both callers see to that first.
void CPlane::turnSiren(SSirenRecord& record, double dt)
{
    // A blade count of 0 or less is taken as 1, which keeps the division below from failing.
    const double blades = record.siren->getCount() > 0 ? record.siren->getCount() : 1;
    record.phase += record.rpm / (blades * Kestrin::g_RotationSpeedToRPM * Kestrin::g_Pi2) * dt;
    Kestrin::CMathematics::reduceToRange(record.phase, 1.0, true);
    record.flicker += dt;
    Kestrin::CMathematics::reduceToRange(record.flicker, kFlickerPeriod, true);
    const double lower = record.siren->getLowerBlurSpeed();
    const double upper = record.siren->getUpperBlurSpeed();
    // The share of each flicker period shown blurred grows with the speed between the two bands.
    // With bands at 100 and 200, 150 RPM gives 0.5: blurred for the first half of the period,
    // clear for the second. The division is reached only when rpm lies strictly between the bands,
    // so equal bands never divide by zero.
    const bool blurred = record.rpm > lower &&
                         (record.rpm >= upper || (record.rpm - lower) / (upper - lower) * kFlickerPeriod > record.flicker);
    record.blur = blurred ? kBlurValue : 0.0;
    record.normalisedSpeed =
        Kestrin::CMathematics::limitValue(record.rpm / Kestrin::g_RotationSpeedToRPM / kFullTurnsPerSecond, 0.0, 1.0);
}

void CPlane::simulateSirens(double dt)
{
    for (int32_t k = 0; k < 2; ++k)
    {
        SSirenRecord& record = m_aSirens[static_cast<size_t>(k)];
        if (!record.siren)
            continue;
        // Between 2 and 3 RPM the running flag keeps its value: at 2.5 a siren slowing down still
        // runs, and one spinning up does not yet. This stops the flag from chattering around a
        // single limit.
        record.rpm = record.siren->getRPM();
        if (record.rpm > kSirenStartRPM)
            record.running = true;
        else if (record.rpm < kSirenStopRPM)
            record.running = false;
        turnSiren(record, dt);
        const uint32_t bit = PLANE_STATE_SIREN_1 << k;
        setCommandBits(CMD_PLANE_STATE_BITS, record.running ? bit : 0, bit, CMD_STATE);
        // The peers hear the speed with a little noise (0..1 RPM), so that two sirens never beat.
        setCommand(CMD_PLANE_SIREN_SPEED + k,
                   static_cast<float>(record.rpm + Kestrin::CRandomizer::instance().getRandom()), kSirenSpeedFlags);
    }
}

// A copy takes the running flag from the published bit instead of applying the RPM limits, since
// the received speed carries noise. It still needs its own siren object for the blade count and
// blur bands.
void CPlane::netCopySirens(TArgTable& args)
{
    int32_t state = 0;
    getCommandI(CMD_PLANE_STATE_BITS, &state);
    for (int32_t k = 0; k < 2; ++k)
    {
        SSirenRecord& record = m_aSirens[static_cast<size_t>(k)];
        record.running = (static_cast<uint32_t>(state) & (PLANE_STATE_SIREN_1 << k)) != 0;
        double speed = record.rpm;
        getNetFloat(CMD_PLANE_SIREN_SPEED + k, speed);
        record.rpm = speed;
        // A stopped siren loses its blur and shown speed but keeps its phase, so the rotor rests
        // where it was.
        if (record.running && record.siren)
            turnSiren(record, kNetStep);
        else
            record.blur = record.normalisedSpeed = 0;
        // The first siren writes its phase to 20001 and its blur to 20002, the second to 20003 and
        // 20004.
        args.findOrInsert(20001 + 2 * k) = SAnimationVal{20001 + 2 * k, static_cast<float>(record.phase), 0.0f, 0, 0, 0};
        args.findOrInsert(20002 + 2 * k) = SAnimationVal{20002 + 2 * k, static_cast<float>(record.blur), 0.0f, 0, 0, 0};
    }
}
} // namespace SimulationSystem
