/*
 * Moves a balloon as one rigid body, with kinds that differ by a constant parameter set. Each step
 * finds the air drag, which shrinks as gas is lost, damps the spin, integrates the body and then
 * holds it at or above the terrain.
 */
#include "platform/physics/Aerostat.h"

#include "platform/physics/Kestrin.h"
#include "platform/physics/Terrain.h"

#include <algorithm>
#include <cmath>

namespace Kestrin
{
namespace
{
// Kinds of balloon. Weights leave the full envelope of the mission's
// volume a few hundred newtons of lift over its weight.
constexpr SAerostatParameters kCaquot{950.0, {40000.0, 90000.0, 90000.0}, 75.0, 0.45, 20000.0};
constexpr SAerostatParameters kDrachen{620.0, {15000.0, 60000.0, 60000.0}, 60.0, 0.8, 15000.0};
constexpr SAerostatParameters kM1Vla{380.0, {6000.0, 15000.0, 15000.0}, 40.0, 0.5, 8000.0};
// The share of the drag area an empty envelope keeps.
constexpr double kEmptyDragShare = 0.3;
} // namespace

CAerostat::CAerostat(const SAerostatParameters& parameters) : m_Parameters(parameters)
{
    m_Body.setMass(parameters.m_dMass);
    m_Body.setInertia(parameters.m_Inertia);
}

int32_t CAerostat::init(const SDebris& debris)
{
    CAeroplane::init(debris);
    m_fGasLife = 1.0f;
    m_fStructure = 1.0f;
    return 0;
}

double CAerostat::getDragArea() const
{
    // Half the gas gives 0.3 + 0.7 * 0.5 = 0.65 of the full area.
    return m_Parameters.m_dDragArea * (kEmptyDragShare + (1.0 - kEmptyDragShare) * m_fGasLife);
}

void CAerostat::simulation(double dt)
{
    // Also turns away NaN, and guards the divisions by dt below.
    if (!(dt > 0))
        return;
    const double* p = m_Body.getPosition();
    const double* v = m_Body.getVelocity();
    float wind[3] = {0, 0, 0};
    if (m_pAtmosphere)
        m_pAtmosphere->getWind(p, 10.0f, wind);
    const double air[3] = {v[0] - wind[0], v[1] - wind[1], v[2] - wind[2]};
    const double speed = std::sqrt(air[0] * air[0] + air[1] * air[1] + air[2] * air[2]);
    // This is drag per unit of air speed; multiplying by the air vector later supplies the second
    // factor of speed and the direction.
    const double q = 0.5 * CAtmosphere::calcSimpleAirDensity(p[1]) * m_Parameters.m_dDragCoefficient * getDragArea() * speed;
    const double weight = m_Body.getMass() * g_SeaLevelGravitation;
    double force[3] = {-q * air[0], -weight - q * air[1], -q * air[2]};
    // Drag must not turn the air speed around within one step.
    const double limit = m_Body.getMass() / dt;
    // At 950 kg and a step of 0.1 s the limit is 9500. A q of 12000 gets 2500 handed back, so drag
    // just cancels the air speed; the weight is untouched.
    if (q > limit)
        for (int i = 0; i < 3; ++i)
            force[i] += (q - limit) * air[i];
    const double* spin = m_Body.getAngularVelocity();
    double damping[3];
    for (int i = 0; i < 3; ++i)
    {
        // A torque of this size per unit of spin stops the rotation in exactly one step; more
        // would reverse it.
        const double most = m_Body.getInertia()[i] / dt;
        damping[i] = -std::min(m_Parameters.m_dSpinDamping, most) * spin[i];
    }
    m_Body.integrate(dt, force, damping);

    if (m_pTerrain)
    {
        const double ground = m_pTerrain->getGeneralSurfaceHeight(p[0], p[2]);
        // Reads p and v again after integrate, relying on them to point at the body's live state.
        if (p[1] < ground)
        {
            const double at[3] = {p[0], ground, p[2]};
            m_Body.setPosition(at);
            const double rest[3] = {v[0], std::max(v[1], 0.0), v[2]};
            m_Body.setVelocity(rest);
        }
    }
}

// A negative amount counts as 0, so repair never does damage.
void CAerostat::repair(float amount) { m_fStructure = std::clamp(m_fStructure + std::max(amount, 0.0f), 0.0f, 1.0f); }

void CAerostat::setGasLife(float life) { m_fGasLife = std::clamp(life, 0.0f, 1.0f); }

CAerostat_Caquot::CAerostat_Caquot() : CAerostat(kCaquot) {}
CAerostat_Drachen::CAerostat_Drachen() : CAerostat(kDrachen) {}
CAerostat_M1_VLA::CAerostat_M1_VLA() : CAerostat(kM1Vla) {}
} // namespace Kestrin
