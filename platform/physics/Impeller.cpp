/*
 * Each step eases the RPM towards a target chosen afresh from the airflow.
 */
#include "platform/physics/Impeller.h"

#include "platform/physics/Filters.h"

namespace Kestrin
{
void CImpeller::simulation(double dt, double airspeed)
{
    // Reversed airflow also gives 0; 100 m/s at 40 gives 4000.
    const double target = m_bEngaged && airspeed > 0 ? m_Spec.rpmPerSpeed * airspeed : 0.0;
    CAperiodicFilter::aperiodicIncrement(m_dRPM, target, m_Spec.lag, dt);
    if (m_dRPM < 0)
        m_dRPM = 0;
}
} // namespace Kestrin
