/*
 * Advances a hull's motion one step at a time from the forces gathered since the previous step.
 * loadConfig comes first, as it fills the mass, moments, buoyancy points and probes the rest works
 * with. Forces are then added, each split into a world push and a torque in hull axes, and step
 * spends both sums and clears them. The inverse orientation must follow the orientation, so code
 * that writes the axes has to finish with refreshInverse, or addForce would turn its torques by an
 * old attitude.
 */
#include "vehicles/ships/Platform.h"

#include "vehicles/ships/ShipIds.h"

#include "objects/SimulationHost.h"

#include "platform/common/CfgReader.h"
#include "platform/math/Transform.h"
#include "platform/mission/Mission.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace SimulationSystem
{
namespace
{
// Rows a := r x rows, r 3 x 3 row by row, on the first three rows of m.
void turnRows(double* m, const double r[9])
{
    // Each new row mixes all three old rows, so the result is built aside and copied back when
    // complete.
    double out[9];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            out[i * 3 + j] = r[i * 3] * m[j] + r[i * 3 + 1] * m[4 + j] + r[i * 3 + 2] * m[8 + j];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            m[i * 4 + j] = out[i * 3 + j];
}

// The turn of the rows by angle a about their own axis k (right-handed).
void turnAbout(double* m, int k, double a)
{
    const double c = std::cos(a);
    const double s = std::sin(a);
    // The other two axes follow k cyclically, which keeps the turn right-handed. For k = 1 a
    // positive angle swings forward toward minus side, so a positive rate about up lowers the
    // heading that setPlatformHeading takes.
    const int i = (k + 1) % 3;
    const int j = (k + 2) % 3;
    double r[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0};
    r[k * 3 + k] = 1;
    r[i * 3 + i] = c;
    r[i * 3 + j] = s;
    r[j * 3 + i] = -s;
    r[j * 3 + j] = c;
    turnRows(m, r);
}
} // namespace

// in and out must be different arrays, because entries of in are still read after the first
// entries of out are written.
bool invertMatrix3(double out[9], const double in[9])
{
    const double c00 = in[4] * in[8] - in[5] * in[7];
    const double c01 = in[5] * in[6] - in[3] * in[8];
    const double c02 = in[3] * in[7] - in[4] * in[6];
    const double det = in[0] * c00 + in[1] * c01 + in[2] * c02;
    if (!(std::fabs(det) >= static_cast<double>(std::numeric_limits<float>::min())))
        return false;
    const double k = 1.0 / det;
    out[0] = c00 * k;
    out[1] = (in[2] * in[7] - in[1] * in[8]) * k;
    out[2] = (in[1] * in[5] - in[2] * in[4]) * k;
    out[3] = c01 * k;
    out[4] = (in[0] * in[8] - in[2] * in[6]) * k;
    out[5] = (in[2] * in[3] - in[0] * in[5]) * k;
    out[6] = c02 * k;
    out[7] = (in[1] * in[6] - in[0] * in[7]) * k;
    out[8] = (in[0] * in[4] - in[1] * in[3]) * k;
    return true;
}

CPlatform::CPlatform()
{
    Math::setIdentity4(m_Orientation);
    Math::setIdentity4(m_InverseOrientation);
}

void CPlatform::loadConfig(const CFGREADER* config)
{
    if (config)
    {
        m_fAngularDamping = std::clamp(config->GetVarFloat("Cang", 2.0f), 0.0f, kMaxAngularDamping);
        m_fLength = config->GetVarFloat("length", 5.0f);
        m_fHeight = config->GetVarFloat("height", 5.0f);
        m_fWidth = config->GetVarFloat("width", 5.0f);
        m_fMass = config->GetVarFloat("mass", 100.0f);
    }
    // The clamp lets a NaN through, and only a NaN differs from itself; it becomes no damping.
    if (!(m_fAngularDamping == m_fAngularDamping))
        m_fAngularDamping = 0;
    // The array already holds these derived moments when axisInertion is looked up. With the
    // defaults of 5 m and 100 kg, t is 10 and they come to about 2083, 417 and 521.
    const float t = std::max(2 * m_fHeight, m_fWidth);
    m_Inertia[0] = (m_fWidth * m_fWidth + t * t) * m_fMass / 6;
    m_Inertia[1] = (m_fWidth * m_fWidth + m_fLength * m_fLength) * m_fMass / 12;
    m_Inertia[2] = (m_fLength * m_fLength + t * t) * m_fMass / 24;
    if (config)
        config->GetVarFloatVector(m_Inertia, 3, "axisInertion");

    m_Points.clear();
    m_fTotalVolume = 0;
    // The count is bounded before it sizes the vector. A point that is missing or has fewer than
    // six values keeps its slot with zero volume, so later points keep their index.
    const int count = config ? std::clamp(config->GetVarInt("TotalPoints", 0), 0, 4096) : 0;
    m_Points.resize(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
    {
        char name[32];
        std::snprintf(name, sizeof name, "point%d", i);
        const CFGVARIABLE* var = config->GetVar(name);
        if (!var || var->AllVals < 6)
            continue;
        SBuoyancyPoint& point = m_Points[static_cast<size_t>(i)];
        for (int k = 0; k < 3; ++k)
            point.local[k] = point.rest[k] = var->apVal[k]->F;
        point.volume = point.configuredVolume = std::max(var->apVal[3]->F, 0.0f);
        point.floodingRate = var->apVal[4]->F;
        point.sinkingRate = var->apVal[5]->F;
        m_fTotalVolume += point.volume;
    }
    // Shares need the finished total, hence the second loop. Volumes 30 and 10 with a mass of 100
    // give 75 and 25; a total of 0 gives shares of 0.
    for (SBuoyancyPoint& point : m_Points)
        point.massShare = m_fTotalVolume > 0 ? point.configuredVolume / m_fTotalVolume * m_fMass : 0.0f;

    const float l = m_fLength, h = m_fHeight, w = m_fWidth;
    const float probes[PROBE_COUNT][3] = {
        {0.4f * l, -0.8f * h, 0}, {0, -0.8f * h, 0.4f * w}, {-0.4f * l, -0.8f * h, 0}, {0, -0.8f * h, -0.4f * w}, {0, 2 * h, 0}};
    for (int i = 0; i < PROBE_COUNT; ++i)
    {
        m_Probes[i] = SGroundProbe();
        std::copy(probes[i], probes[i] + 3, m_Probes[i].local);
        m_Probes[i].tracker.surfaceKind = GROUND_BED;
    }
}

void CPlatform::step(float dt)
{
    // The factor is applied before and after the torque, so old spin is damped twice and spin
    // added in this step once. With Cang 2 and dt 0.02 it is 0.96, and old spin keeps about 0.92.
    // At the largest damping it stays positive for dt below 1 / 49.9 s.
    const float damping = 1.0f - m_fAngularDamping * dt;
    for (float& w : m_AngularVelocity)
        w *= damping;
    for (int i = 0; i < 3; ++i)
    {
        m_Velocity[i] += static_cast<float>(m_Force[i] * dt / m_fMass);
        if (m_Inertia[i] > 0)
            m_AngularVelocity[i] += static_cast<float>(m_Torque[i] * dt / m_Inertia[i]);
    }
    for (float& w : m_AngularVelocity)
        w *= damping;
    for (int i = 0; i < 3; ++i)
        m_Position[i] += m_Velocity[i] * dt;
    // Each turn acts on rows the previous one has moved, and turns about different axes do not
    // commute, so another order would give another attitude.
    turnAbout(m_Orientation, 0, dt * m_AngularVelocity[0]);
    turnAbout(m_Orientation, 2, dt * m_AngularVelocity[2]);
    turnAbout(m_Orientation, 1, dt * m_AngularVelocity[1]);
    refreshInverse();
    clearAccumulators();
}

// Takes a true inverse rather than a transpose, so the result also fits rows that repeated turns
// have drifted from unit length or right angles.
void CPlatform::refreshInverse()
{
    double in[9], out[9];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            in[i * 3 + j] = m_Orientation[i * 4 + j];
    Math::setIdentity4(m_InverseOrientation);
    const double* from = invertMatrix3(out, in) ? out : in;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            m_InverseOrientation[i * 4 + j] = from[i * 3 + j];
}

void CPlatform::clearAccumulators()
{
    std::fill(m_Force, m_Force + 3, 0.0);
    std::fill(m_Torque, m_Torque + 3, 0.0);
}

void CPlatform::toWorldVector(const double local[3], double out[3]) const
{
    for (int j = 0; j < 3; ++j)
        out[j] = local[0] * m_Orientation[j] + local[1] * m_Orientation[4 + j] + local[2] * m_Orientation[8 + j];
}

void CPlatform::toWorld(const double local[3], double out[3]) const
{
    toWorldVector(local, out);
    for (int j = 0; j < 3; ++j)
        out[j] += m_Position[j];
}

void CPlatform::toLocalVector(const double world[3], double out[3]) const
{
    // Rows are the hull axes: v_local = v_world x inverse (row-vector form).
    for (int j = 0; j < 3; ++j)
        out[j] = world[0] * m_InverseOrientation[j] + world[1] * m_InverseOrientation[4 + j] +
                 world[2] * m_InverseOrientation[8 + j];
}

void CPlatform::worldAngularVelocity(double out[3]) const
{
    const double local[3] = {m_AngularVelocity[0], m_AngularVelocity[1], m_AngularVelocity[2]};
    toWorldVector(local, out);
}

// Adds w x r, both in world axes, to the body's velocity. On a level hull at heading 0, turning at
// 0.1 rad/s about up, a point 50 m ahead gains 5 m/s toward -z.
void CPlatform::velocityAt(const double point[3], double out[3]) const
{
    double w[3];
    worldAngularVelocity(w);
    const double r[3] = {point[0] - m_Position[0], point[1] - m_Position[1], point[2] - m_Position[2]};
    out[0] = m_Velocity[0] + w[1] * r[2] - w[2] * r[1];
    out[1] = m_Velocity[1] + w[2] * r[0] - w[0] * r[2];
    out[2] = m_Velocity[2] + w[0] * r[1] - w[1] * r[0];
}

// Force and lever are turned into hull axes for the torque because the moments of inertia are
// given there. On a level hull, 10 N upward at 2 m ahead adds 20 to m_Torque[2].
void CPlatform::addForce(const double force[3], const double point[3])
{
    for (int i = 0; i < 3; ++i)
        m_Force[i] += force[i];
    const double lever[3] = {point[0] - m_Position[0], point[1] - m_Position[1], point[2] - m_Position[2]};
    double f[3], r[3];
    toLocalVector(force, f);
    toLocalVector(lever, r);
    m_Torque[0] += r[1] * f[2] - r[2] * f[1];
    m_Torque[1] += r[2] * f[0] - r[0] * f[2];
    m_Torque[2] += r[0] * f[1] - r[1] * f[0];
}

// point is measured from the body position along the hull axes, so the torque needs no turning and
// only the force goes to world axes.
void CPlatform::addLocalForce(const double force[3], const double point[3])
{
    double f[3];
    toWorldVector(force, f);
    for (int i = 0; i < 3; ++i)
        m_Force[i] += f[i];
    m_Torque[0] += point[1] * force[2] - point[2] * force[1];
    m_Torque[1] += point[2] * force[0] - point[0] * force[2];
    m_Torque[2] += point[0] * force[1] - point[1] * force[0];
}

void CPlatform::setPlatformPosition(const double position[3]) { std::copy(position, position + 3, m_Position); }

void CPlatform::setPlatformHeading(double angle)
{
    Math::setIdentity4(m_Orientation);
    const double c = std::cos(angle), s = std::sin(angle);
    // Forward turns from +x toward +z for a growing heading.
    m_Orientation[0] = c;
    m_Orientation[2] = s;
    m_Orientation[8] = -s;
    m_Orientation[10] = c;
    refreshInverse();
}

void CPlatform::setAxes(const double f[3], const double u[3], const double s[3])
{
    for (int j = 0; j < 3; ++j)
    {
        m_Orientation[j] = f[j];
        m_Orientation[4 + j] = u[j];
        m_Orientation[8 + j] = s[j];
    }
    refreshInverse();
}

void CPlatform::getTransform(double out[16]) const
{
    std::copy(m_Orientation, m_Orientation + 16, out);
    out[12] = m_Position[0];
    out[13] = m_Position[1];
    out[14] = m_Position[2];
    out[15] = 1;
}

void CPlatform::updateGroundProbes(float dt, ISimulationHost* host, const double transform[16])
{
    if (!m_pProbeLandscape && host && host->getMissionManager())
        m_pProbeLandscape = host->getMissionManager()->getDBLandscape();
    if (!m_pProbeLandscape)
        return;
    for (SGroundProbe& probe : m_Probes)
    {
        double p[3];
        for (int j = 0; j < 3; ++j)
            p[j] = probe.local[0] * transform[j] + probe.local[1] * transform[4 + j] + probe.local[2] * transform[8 + j] +
                   transform[12 + j];
        bindTerrainProbe(probe.tracker, m_pProbeLandscape, host);
        // A probe not yet placed has its tracker set to the current point first, so that it starts
        // from where the hull is.
        if (probe.normal[0] == 0 && probe.normal[1] == 0 && probe.normal[2] == 0)
            resetTerrainProbe(probe.tracker, p[0], p[1], p[2], GROUND_BED);
        float plane[4];
        stepTerrainProbe(probe.tracker, dt, p[0], p[1], p[2], plane, true);
        std::copy(p, p + 3, probe.world);
        std::copy(probe.tracker.plane, probe.tracker.plane + 4, probe.normal);
        probe.groundHeight = probe.tracker.height;
        // With the ground at 10 m, a probe at 11 m still counts as contact and one at 11.1 m does
        // not.
        probe.noContact = p[1] > probe.groundHeight + 1.0 ? 1 : 0;
    }
}

// Relies on the enum order, with the top probe last and left out. Before the first probe update
// the answer is false, since noContact starts at 1.
bool CPlatform::isTouchingGround() const
{
    for (int i = PROBE_BOW; i <= PROBE_BEAM_MINUS; ++i)
        if (!m_Probes[i].noContact)
            return true;
    return false;
}
} // namespace SimulationSystem
