// Aiming the aircraft's guns: the convergence distance of the fixed guns,
// the aiming aid's choice of target, and the pilot's orders to the gunners
// of the turrets the aircraft carries.
#include "aircraft/GunnerOrders.h"
#include "aircraft/Plane.h"

#include "aircraft/PlaneMessages.h"

#include "objects/QuickVector.h"
#include "objects/SimulationHost.h"
#include "objects/TypeCodes.h"

#include "platform/input/ControlValue.h"
#include "platform/physics/Aeroplane.h"
#include "platform/physics/DebugInfo.h"

#include <algorithm>

namespace SimulationSystem
{
using Kestrin::CDebugInfo;

namespace
{
constexpr double kMinParallax = 50;
constexpr double kMaxParallax = 1000;
constexpr double kParallaxByteScale = 0.0010526315789473684; // 1 / 950
// The aiming aid looks 600 m ahead, within 45 degrees of the nose (the
// tangent of the single-precision quarter turn).
constexpr double kAimingRange2 = 360000;
constexpr double kAimingCone = 1.000000043711391;
constexpr int32_t kCountriesPerSide = 100;

bool isAimingTargetType(int32_t type)
{
    switch (type)
    {
    case GOT_PLANE:
    case GOT_AEROSTAT:
    case GOT_VEHICLE:
    case GOT_SHIP:
    case GOT_TANK:
    case GOT_STATIC_VEHICLE:
    case GOT_SUBMARINE:
        return true;
    default:
        return false;
    }
}
} // namespace

void CPlane::setParallaxDistance(double distance)
{
    const double limited = std::clamp(distance, kMinParallax, kMaxParallax);
    if (!(distance >= kMinParallax && distance <= kMaxParallax))
        CDebugInfo::errorMessage(PlaneResult::kOutOfRange, true, true, __LINE__, PlaneFunction::kSetParallaxDistance,
                                 PlaneText::kParallaxOutOfRange, kMinParallax, kMaxParallax, distance, limited,
                                 getModelName().c_str());
    m_dParallaxDistance = limited;
    m_bConvergenceDone = false;
    if (!isNetReplica())
        setCommandByte(CMD_PLANE_PAYLOAD, 1, static_cast<float>((limited - kMinParallax) * kParallaxByteScale), 2);
}

int32_t CPlane::aimingHelper()
{
    m_iAimingTarget = 0;
    ISimulationHost* host = getOwner();
    if (!m_bPlayerAboard || !m_bAimingAid || !m_pDynamicBody || !host || !host->getBodyList())
        return 0;
    const int32_t ownSide = getAttr().m_CountryID / kCountriesPerSide;
    const CQuickVector<CPhysicsBody*>& bodies = *host->getBodyList();
    double best = kAimingRange2;
    for (int32_t i = static_cast<int32_t>(bodies.size()) - 1; i >= 0; --i)
    {
        const CPhysicsBody* body = bodies[static_cast<size_t>(i)];
        if (!body || body == this || !isAimingTargetType(body->getType()))
            continue;
        const int32_t side = body->getAttr().m_CountryID / kCountriesPerSide;
        if (side == 0 || ownSide == 0 || side == ownSide)
            continue;
        double local[3];
        m_pDynamicBody->calcPosition_ocsByPosition_bcs(body->getPosition(), local);
        const double distance2 = local[0] * local[0] + local[1] * local[1] + local[2] * local[2];
        if (local[0] <= 0 || distance2 <= 1 || distance2 >= best)
            continue;
        if ((local[1] * local[1] + local[2] * local[2]) / (local[0] * local[0]) >= kAimingCone * kAimingCone)
            continue;
        best = distance2;
        m_iAimingTarget = body->getGID();
    }
    return m_iAimingTarget;
}

void CPlane::gunnerOrdersControl()
{
    for (const SGunnerOrderControl& row : kGunnerOrderControls)
    {
        inputinterface::IControlValue* value = getControlValue(row.control);
        const uint8_t state = value ? value->get().state : 0;
        const bool pressed = (state & inputinterface::BUTTON_DOWN) &&
                             (!(state & inputinterface::BUTTON_WAS_DOWN) || (state & inputinterface::BUTTON_PRESSES));
        if (!pressed)
            continue;
        sendGunnerOrder(row.code);
        if (m_planeType == kGunnerIndicatorPlaneType && row.indicator >= 0 && m_pAeroplane)
            m_pAeroplane->getPointerToCockpitInstruments()->setGunnerOrderIndicator(row.indicator);
        if (row.radioKey && getOwner())
            getOwner()->sendChatMessage(getGID(), kChatToCrew, row.radioKey);
    }
}

void CPlane::sendGunnerOrder(int32_t code)
{
    SGunnerCommand command;
    command.code = code;
    for (CControlled* child : getControlledChildren())
    {
        if (!child || child->isNetReplica() || child->getType() != GOT_VEHICLE_TURRET)
            continue;
        auto* turret = dynamic_cast<IGunnerOrderTurret*>(child);
        if (!turret)
            continue;
        for (int32_t i = 0; i < turret->getGunnerControllerCount(); ++i)
            if (IGunnerOrderController* controller = turret->getGunnerController(i);
                controller && controller->getServedType() == GOT_VEHICLE_TURRET)
                controller->handleCommand(command);
    }
}
} // namespace SimulationSystem
