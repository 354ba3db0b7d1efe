// The gains of the AI pilot's regulators: taxiing gains on the ground,
// flight gains scheduled by calibrated airspeed in the air.
#include "ai/plane/pilot/PlaneAI.h"

#include "aircraft/Plane.h"

namespace AI
{
using namespace SimulationSystem;

namespace
{
// Taxiing gains below this height (m), flight gains again above the other.
constexpr double kTaxiingHeight = 3;
constexpr double kFlightHeight = 7;
} // namespace

void CPlaneAI::applyGainRecords(const SPlaneAIProfile::SGains* records)
{
    using P = SPlaneAIProfile;
    const struct
    {
        ERegulator regulator;
        P::EAxis axis;
    } axes[] = {{REG_ROLL, P::AXIS_ROLL}, {REG_PITCH, P::AXIS_PITCH}, {REG_YAW, P::AXIS_YAW}, {REG_SPEED, P::AXIS_SPEED}};
    for (const auto& a : axes)
        m_aRegulators[a.regulator].setGains(records[a.axis].kp, records[a.axis].ki, records[a.axis].kd);
}

void CPlaneAI::updateRegulatorGains()
{
    SPlaneAIProfile* p = m_pProfile.get();
    const CPlane* aircraft = getAircraft();
    if (!p || !aircraft)
        return;
    using P = SPlaneAIProfile;
    const float cas = getCAS();
    const double height = getOwnHeight();
    const float speedError = m_aRegulators[REG_SPEED].getLastError();
    if (!m_bGroundGains)
    {
        if (height < kTaxiingHeight && cas < p->switch2TaxiingPIDSpeed && speedError < p->switch2TaxiingPIDSpeed)
        {
            m_bGroundGains = true;
            applyGainRecords(p->taxiingGains);
            p->pitchLead = p->taxiingGains[P::AXIS_PITCH].lead;
            p->rollLead = p->taxiingGains[P::AXIS_ROLL].lead;
            p->yawLead = p->taxiingGains[P::AXIS_YAW].lead;
            p->speedLead = p->taxiingGains[P::AXIS_SPEED].lead;
            return;
        }
        // A table of fewer than two points leaves its axis as it is.
        const struct
        {
            ERegulator regulator;
            const TCurve4* table;
            float* lead;
        } axes[] = {{REG_ROLL, &p->rollTable, &p->rollLead},
                    {REG_PITCH, m_bVerticalSpeedMode ? &p->pitchVyTable : &p->pitchTable, &p->pitchLead},
                    {REG_YAW, &p->yawTable, &p->yawLead},
                    {REG_SPEED, &p->speedTable, &p->speedLead}};
        for (const auto& a : axes)
        {
            if (getCurvePointCount(*a.table) < 2)
                continue;
            float gains[4];
            interpolateCurve4(*a.table, cas, gains);
            m_aRegulators[a.regulator].setGains(gains[0], gains[1], gains[2]);
            *a.lead = gains[3];
        }
        return;
    }
    if ((height > kFlightHeight || !m_bTaxiing) && cas > p->taxiingPIDSpeed && speedError > p->taxiingPIDSpeed)
    {
        m_bGroundGains = false;
        applyGainRecords(p->flightGains);
    }
}
} // namespace AI
