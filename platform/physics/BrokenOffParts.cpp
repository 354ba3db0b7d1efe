// Parts that come off an aeroplane: which part goes, the record it leaves
// with, and the model of the part itself (the released item alone, falling
// under gravity and drag, tumbling, sliding on the ground with friction).
#include "platform/physics/Aeroplane.h"

#include "platform/physics/Kestrin.h"

#include <algorithm>
#include <cmath>

namespace Kestrin
{
namespace
{
// A part's share of the empty mass is one item's, at least this (kg).
constexpr double kLeastPartMass = 1.0;
// Drag area of a tumbling part over its size squared, and its drag coefficient.
constexpr double kPartDragArea = 0.6;
// The part rests on the ground with its centre this share of its size above it.
constexpr double kPartRestHeight = 0.25;
// Sliding friction of a part on the ground, and how fast the ground stops its spin (1/s).
constexpr double kPartFriction = 0.6;
constexpr double kPartGroundSpinDamping = 5.0;
// Spin damping of the air (1/s).
constexpr double kPartAirSpinDamping = 0.3;
} // namespace

int32_t CAeroplane::getPartNumberForDisconnect() const
{
    if (m_iPartItem > 0 || !m_bTyped)
        return 0;
    return partsSummary().firstDestroyed;
}

bool CAeroplane::disconnectPart(int32_t part, SDebris& debris)
{
    if (m_iPartItem > 0 || !m_bTyped || part < 1 || part >= getNumberOfItems() || !m_ItemExists[part])
        return false;
    CItem& item = *m_OwnedItems[static_cast<size_t>(part)];
    m_ItemExists[part] = false;
    item.m_pReConnected = std::make_shared<bool>(false);
    debris = SDebris();
    const double* p = m_Body.getPosition();
    const double* rows = m_Body.getOrientation();
    const double* v = m_Body.getVelocity();
    const double* w = m_Body.getAngularVelocity();
    std::copy(p, p + 3, debris.m_Position);
    std::copy(rows, rows + 9, debris.m_Orientation);
    std::copy(v, v + 3, debris.m_Velocity);
    std::copy(w, w + 3, debris.m_AngularVelocity);
    debris.m_iCurrentItem = part;
    debris.m_nItems = getNumberOfItems();
    debris.m_pItem = &item;
    const double origin[3] = {0, 0, 0};
    item.calcPosition_wcsByPosition_ics(m_Body, origin, debris.m_ItemPosition);
    m_Body.getPointVelocity(debris.m_ItemPosition, debris.m_ItemVelocity);
    // One item's share of the airframe; the size grows with the cube root.
    const double share = 1.0 / std::max(1, getNumberOfItems());
    debris.m_dMass = std::max(m_pType->emptyMass * share, kLeastPartMass);
    debris.m_dContactDistance = 0.5 * m_pType->wingSpan * std::cbrt(share);
    debris.m_pReConnected = item.m_pReConnected;
    updateMass();
    return true;
}

double CAeroplane::getContactDistance() const
{
    return m_iPartItem > 0 ? m_dPartSize : 0.5 * m_pType->wingSpan;
}

int32_t CAeroplane::initBrokenOffPart(const SDebris& debris)
{
    const int32_t part = debris.m_iCurrentItem;
    if (part >= getNumberOfItems())
        return 20;
    m_iPartItem = part;
    m_dPartSize = debris.m_dContactDistance > 0 ? debris.m_dContactDistance : 0.5;
    const double still[3] = {0, 0, 0};
    m_Body = CDynamicBody();
    const double mass = debris.m_dMass > 0 ? debris.m_dMass : kLeastPartMass;
    m_Body.setMass(mass);
    const double moment = 0.4 * mass * m_dPartSize * m_dPartSize;
    const double inertia[3] = {moment, moment, moment};
    m_Body.setInertia(inertia);
    m_Body.setPosition(debris.m_Position);
    m_Body.setOrientation(debris.m_Orientation);
    m_Body.setVelocity(debris.m_Velocity);
    m_Body.setAngularVelocity(debris.m_AngularVelocity);
    for (size_t i = 0; i < m_Items.size(); ++i)
    {
        m_ItemExists[i] = static_cast<int32_t>(i) == part;
        m_Items[i]->setExternalForce_ocs(still);
        m_Items[i]->setExternalMoment_ocs(still);
    }
    m_OwnedItems[static_cast<size_t>(part)]->m_pReConnected = debris.m_pReConnected;
    // The engines that sat on the part go with it, cut from the fuel; the
    // others are not there.
    resetEngines();
    for (int32_t i = 0; i < getNumberOfEngines(); ++i)
        if (getEngineItemIndex(i) != part)
            m_Engines[static_cast<size_t>(i)].reset();
        else
        {
            m_Engines[static_cast<size_t>(i)]->disconnectFuelSystem();
            m_Engines[static_cast<size_t>(i)]->disconnectFuelPort();
        }
    m_Fuel.m_dCapacity = 0;
    m_Fuel.setFuel(0);
    putLife(1);
    m_dFire = 0;
    m_dTime = 0;
    m_dDust = 0;
    resetTimers(true);
    return 0;
}

void CAeroplane::brokenOffPartSimulation(double dt)
{
    const CEarth_Terrain& terrain = m_pTerrain ? *m_pTerrain : m_FlatGround;
    m_Wind = windAt(m_Body.getPositionVector());
    const Vec3 air = m_Body.getVelocityVector() - m_Wind;
    const double speed = air.length();
    m_dDynamicPressure = 0.5 * airDensity() * speed * speed;
    m_AirVelocity_ocs = m_Body.toBody(air);
    const double area = kPartDragArea * m_dPartSize * m_dPartSize;
    Vec3 force = speed > 0 ? m_AirVelocity_ocs * (-m_dDynamicPressure * area / speed) : Vec3(0, 0, 0);
    const Vec3 spin = m_Body.getAngularVelocityVector();
    Vec3 moment = spin * (-kPartAirSpinDamping * m_Body.getInertia()[0]);
    // What other bodies push the part with, for this step only.
    for (size_t i = 0; i < m_Items.size(); ++i)
    {
        const double* f = m_Items[i]->getExternalForce_ocs();
        const double* m = m_Items[i]->getExternalMoment_ocs();
        force += Vec3(f[0], f[1], f[2]);
        moment += Vec3(m[0], m[1], m[2]);
        m_Items[i]->setExternalForce_ocs(nullptr);
        m_Items[i]->setExternalMoment_ocs(nullptr);
    }
    m_Body.integrate(force, moment, dt);

    const double* p = m_Body.getPosition();
    const double rest = terrain.getGeneralSurfaceHeight(p[0], p[2]) + kPartRestHeight * m_dPartSize;
    const bool contact = p[1] <= rest;
    if (contact)
    {
        const double at[3] = {p[0], rest, p[2]};
        m_Body.setPosition(at);
        // The dust of the blow: the speed the part meets the ground with.
        updateDust(true);
        const double* v = m_Body.getVelocity();
        double slide[3] = {v[0], std::max(v[1], 0.0), v[2]};
        const double horizontal = std::hypot(slide[0], slide[2]);
        const double stop = kPartFriction * g_SeaLevelGravitation * dt;
        const double keep = horizontal > stop ? (horizontal - stop) / horizontal : 0.0;
        slide[0] *= keep;
        slide[2] *= keep;
        m_Body.setVelocity(slide);
        m_Body.setAngularVelocity(spin * std::max(0.0, 1.0 - kPartGroundSpinDamping * dt));
        m_dInContactTimer += dt;
        m_dInFlightTimer = 0;
    }
    else
    {
        m_dInFlightTimer += dt;
        m_dInContactTimer = 0;
        updateDust(false);
    }
    m_bInFlight = !contact;
    m_dTime += dt;
}
} // namespace Kestrin
