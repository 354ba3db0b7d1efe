// Aiming the aircraft's guns: the convergence distance of the fixed guns,
// the aiming aid's choice of target, and the pilot's orders to the gunners
// of the turrets the aircraft carries.
#include "aircraft/GunnerOrders.h"
#include "aircraft/Plane.h"

#include "aircraft/PlaneMessages.h"

#include "ballistics/ProjectileParameters.h"

#include "objects/QuickVector.h"
#include "objects/SimulationHost.h"
#include "objects/TypeCodes.h"

#include "platform/input/ControlValue.h"
#include "platform/physics/Aeroplane.h"
#include "platform/physics/DebugInfo.h"
#include "platform/physics/DynamicBody.h"
#include "platform/physics/Kestrin.h"
#include "platform/physics/Terrain.h"

#include <algorithm>
#include <cmath>

namespace SimulationSystem
{
using Kestrin::CDebugInfo;

namespace
{
// Limits of the convergence distance. Their span, 950, is the divisor behind the byte scale below,
// so changing either limit means changing that scale too.
constexpr double kMinParallax = 50;
constexpr double kMaxParallax = 1000;
constexpr double kParallaxByteScale = 0.0010526315789473684; // 1 / 950
// The aiming aid looks 600 m ahead, within 45 degrees of the nose (the
// tangent of the single-precision quarter turn).
constexpr double kAimingRange2 = 360000;
constexpr double kAimingCone = 1.000000043711391;
// A country ID divided by this in integers gives its side: 101 and 199 both give 1, 205 gives 2,
// and IDs below 100 give 0, which the aiming aid treats as belonging to neither side.
constexpr int32_t kCountriesPerSide = 100;
// The AI's round leaves one tick after it asks (s).
constexpr double kAimLeadTick = 0.02;

// Aircraft, balloons and the ground and sea craft but physics platforms.
bool isAimingTargetType(int32_t type)
{
    if (type == GOT_PLANE || type == GOT_AEROSTAT)
        return true;
    return isGroundOrNavalVehicleType(type) && type != GOT_PHYS_PLATFORM;
}
} // namespace

// Out-of-range distances are reported but still applied after limiting, so the stored value stays
// within the two limits.
void CPlane::setParallaxDistance(double distance)
{
    // NaN is the one value that differs from itself. It is sent to the minimum here because
    // std::clamp would pass it through unchanged.
    const double limited = distance == distance ? std::clamp(distance, kMinParallax, kMaxParallax) : kMinParallax;
    // Written as a negated range test so that NaN, which fails both comparisons, is reported as
    // well.
    if (!(distance >= kMinParallax && distance <= kMaxParallax))
        CDebugInfo::errorMessage(PlaneResult::kOutOfRange, true, true, __LINE__, PlaneFunction::kSetParallaxDistance,
                                 PlaneText::kParallaxOutOfRange, kMinParallax, kMaxParallax, distance, limited,
                                 getModelName().c_str());
    m_dParallaxDistance = limited;
    m_bConvergenceDone = false;
    // The distance travels as a fraction of the range: 50 gives 0, 525 gives 475 / 950 = 0.5 and
    // 1000 gives 1. A network copy stores the value but issues no command.
    if (!isNetReplica())
        setCommandByte(CMD_PLANE_PAYLOAD, 1, static_cast<float>((limited - kMinParallax) * kParallaxByteScale), 2);
}

// Picks the nearest hostile target in the forward cone, then tries the guns in slot order until
// one has a firing solution. Returns the target's ID, or 0 if there is none. The ID is returned
// even when no gun can reach the target, so leadState is what tells whether a lead was found.
int32_t CPlane::aimingHelper()
{
    SAimingRecord& record = *m_AimingRecord;
    record.count = kPlaneGuns;
    record.leadState = 0;
    record.ownId = getGID();
    m_iAimingTarget = 0;
    ISimulationHost* host = getOwner();
    // Without a dynamic body the two own-position fields of the record keep their earlier values,
    // and no target is sought below.
    if (m_pDynamicBody)
    {
        const double* at = m_pDynamicBody->getPosition();
        const double forward[3] = {kNoseDistance, 0, 0};
        std::copy(at, at + 3, record.ownPosition);
        m_pDynamicBody->calcPosition_bcsByPosition_ocs(forward, record.nosePoint);
    }
    const CPhysicsBody* target = nullptr;
    if (m_bPlayerAboard && m_bAimingAid && m_pDynamicBody && host && host->getBodyList())
    {
        const int32_t ownSide = getAttr().m_CountryID / kCountriesPerSide;
        const CQuickVector<CPhysicsBody*>& bodies = *host->getBodyList();
        // The search radius shrinks to each accepted target, so the nearest one wins. The
        // comparison is strict: a body at exactly 600 m is left out, and of two at equal distance
        // the one met first, with the higher index, is kept.
        double best = kAimingRange2;
        for (int32_t i = static_cast<int32_t>(bodies.size()) - 1; i >= 0; --i)
        {
            const CPhysicsBody* body = bodies[static_cast<size_t>(i)];
            if (!body || body == this || !isAimingTargetType(body->getType()))
                continue;
            const int32_t side = body->getAttr().m_CountryID / kCountriesPerSide;
            // Both sides must be non-zero and different, so bodies without a side are not picked
            // and an aircraft without a side picks nothing.
            if (side == 0 || ownSide == 0 || side == ownSide)
                continue;
            double local[3];
            m_pDynamicBody->calcPosition_ocsByPosition_bcs(body->getPosition(), local);
            const double distance2 = local[0] * local[0] + local[1] * local[1] + local[2] * local[2];
            // Requiring a positive forward coordinate drops bodies abeam or behind, and also keeps
            // the division in the cone test from having a zero divisor.
            if (local[0] <= 0 || distance2 <= 1 || distance2 >= best)
                continue;
            // Compares squared tangents, which spares a square root. A body 400 m ahead and 300 m
            // aside gives 90000 / 160000 = 0.56 and passes; 300 m ahead and 400 m aside gives 1.78
            // and is dropped.
            if ((local[1] * local[1] + local[2] * local[2]) / (local[0] * local[0]) >= kAimingCone * kAimingCone)
                continue;
            best = distance2;
            target = body;
        }
    }
    auto clearEntry = [&record](size_t slot) {
        record.targetIds[slot] = 0;
        record.aimPoints[slot] = {0, 0, 0};
        record.targetVelocities[slot] = {0, 0, 0};
    };
    std::fill(std::begin(record.leadOffset), std::end(record.leadOffset), 0.0);
    int32_t slot = 0;
    if (target)
    {
        m_iAimingTarget = target->getGID();
        const double* present = target->getPosition();
        const TVec3f motion = target->getAbsVelocity();
        for (; slot < kPlaneGuns; ++slot)
        {
            const SPlaneGun& gun = m_aGuns[static_cast<size_t>(slot)];
            if (!gun.gun)
                continue;
            const size_t entry = static_cast<size_t>(slot);
            int32_t index = getGunAmmunitionIndex(slot);
            // An index of -1 quietly falls back to the first ammunition kind, while other invalid
            // values are reported before the same fallback.
            if (index < 0 || index >= kGunAmmunitionKinds)
            {
                if (index != -1)
                    CDebugInfo::errorMessage(PlaneResult::kAssert, true, true, __LINE__, PlaneFunction::kAimingHelper,
                                             "%s", PlaneText::kAssert);
                index = 0;
            }
            const std::string& bulletName = m_aGunAmmunition[static_cast<size_t>(index)].objects[0];
            const CFGREADER* config = bulletName.empty() ? nullptr : factoryConfig(host, bulletName.c_str());
            double point[3], start[3];
            bool solved = false;
            if (config && gun.itemPresent && gun.gun->getAmmunitionBelt() && gun.gun->getRoundsLeft() > 0)
            {
                Kestrin::BulletParameters params;
                readProjectileConfig(params, config);
                const double speed = readBulletSpeed(host, gun.modelName.c_str(), bulletName.c_str());
                // The muzzle position and starting velocity come from the gun's configured place
                // and the aircraft's nose direction, not from the posed gun that gunMuzzle uses.
                if (getGunMuzzleVelocity(slot, speed, point, start))
                {
                    const float velocity[3] = {static_cast<float>(start[0]), static_cast<float>(start[1]),
                                               static_cast<float>(start[2])};
                    double aim[3], predicted[3];
                    float time = 0;
                    solved = Kestrin::CBullet::AimToTarget(params, m_pTerrain[1].get(), point, velocity, present,
                                                           motion.data(), aim, predicted, &time,
                                                           static_cast<float>(kAimingMaxDistance));
                    if (solved)
                    {
                        // The lead in the target's axes (rows of its transform).
                        const double lead[3] = {predicted[0] - present[0], predicted[1] - present[1],
                                                predicted[2] - present[2]};
                        // Each component is the dot product of the world lead with one axis row.
                        // If the target's first row is (0, 0, 1), a world lead of (0, 0, 30) gives
                        // a first component of 30.
                        const double* axes = target->getWorldTransform();
                        for (int r = 0; r < 3; ++r)
                            record.leadOffset[r] =
                                lead[0] * axes[r * 4] + lead[1] * axes[r * 4 + 1] + lead[2] * axes[r * 4 + 2];
                        const double relative[3] = {aim[0] - record.ownPosition[0], aim[1] - record.ownPosition[1],
                                                    aim[2] - record.ownPosition[2]};
                        // The own position has already been subtracted, so only a rotation into
                        // the aircraft's axes is left; converting it as a position would remove
                        // the origin twice.
                        m_pDynamicBody->calcVector_ocsByVector_bcs(relative, record.aimPoints[entry].data());
                        record.targetIds[entry] = m_iAimingTarget;
                        record.targetVelocities[entry] = {motion[0], motion[1], motion[2]};
                        record.leadState = kLeadFound;
                    }
                }
            }
            if (solved)
            {
                // Steps past the solved entry before leaving, because the loop after this block
                // clears from slot onwards and would otherwise erase the solution.
                ++slot;
                break;
            }
            clearEntry(entry);
        }
    }
    // With no target slot is still 0, so the whole set of entries is cleared.
    for (; slot < kPlaneGuns; ++slot)
        clearEntry(static_cast<size_t>(slot));
    return m_iAimingTarget;
}

// Gives the world position and starting velocity of a round fired along the nose, the aircraft's
// own motion included. It fails just for a slot out of range, leaving the outputs untouched.
bool CPlane::getGunMuzzleVelocity(int32_t slot, double bulletSpeed, double point[3], double velocity[3]) const
{
    if (slot < 0 || slot >= kPlaneGuns)
        return false;
    const std::array<double, 3>& coord = m_Config.gunCoord[static_cast<size_t>(slot)];
    // The first two configured values are the offsets along the first two body axes; the offset
    // along the third is taken as 0.
    const double local[3] = {coord[0], coord[1], 0};
    if (!isNetReplica() && m_pDynamicBody)
    {
        const double forward[3] = {bulletSpeed, 0, 0};
        double along[3], airframe[3];
        m_pDynamicBody->calcPosition_bcsByPosition_ocs(local, point);
        m_pDynamicBody->calcVector_bcsByVector_ocs(forward, along);
        // Takes the world point computed two lines above, so that conversion has to come first.
        m_pDynamicBody->getPointVelocity(point, airframe);
        for (int i = 0; i < 3; ++i)
            velocity[i] = along[i] + airframe[i];
        return true;
    }
    // A network copy: the replicated transform (rows are the axes) and
    // linear velocity.
    const double* m = getWorldTransform();
    // The velocity may be null, which counts as standing still. This branch adds the linear
    // velocity alone, without a velocity for the gun's own point.
    const float* moving = getVelocity();
    for (int i = 0; i < 3; ++i)
    {
        // Elements 12 to 14 hold the origin. With unrotated axes, an origin of (100, 50, 0) and a
        // local offset of (2, 1, 0) give (102, 51, 0).
        point[i] = m[12 + i] + local[0] * m[i] + local[1] * m[4 + i] + local[2] * m[8 + i];
        velocity[i] = bulletSpeed * m[i] + (moving ? moving[i] : 0.0f);
    }
    return true;
}

// Finds the round a gun would fire and its speed, and is the gatekeeper for the three public
// queries below. Its checks on the slot, currentPosition, attachItem and the dynamic body are what
// let callers use gunMuzzle without repeating them. The outputs are written only on success.
bool CPlane::gunBullet(int32_t slot, bool first, Kestrin::BulletParameters& params, double& speed) const
{
    if (m_iPayloadVariant < 0 || m_iPayloadVariant >= kPayloadVariants || slot < 0 || slot >= kPlaneGuns)
        return false;
    const SPlaneGun& gun = m_aGuns[static_cast<size_t>(slot)];
    const int32_t index = getGunAmmunitionIndex(slot);
    // Unlike aimingHelper, an ammunition index of -1 is refused here and not replaced by the first
    // kind.
    if (!gun.gun || !gun.gun->getAmmunitionBelt() || gun.gun->getRoundsLeft() <= 0 || index < 0 ||
        index >= kGunAmmunitionKinds || !gun.currentPosition || gun.attachItem < 0 || gun.attachItem >= m_nItems ||
        !m_apItems || !(*m_apItems)[static_cast<size_t>(gun.attachItem)] || !m_pDynamicBody)
        return false;
    const SGunAmmunition& ammo = m_aGunAmmunition[static_cast<size_t>(index)];
    // Either the belt's first entry or the one at the gun's current belt pattern, which is clamped
    // so that it cannot index outside the array.
    const std::string& name =
        ammo.objects[first ? 0 : static_cast<size_t>(std::clamp(gun.beltPattern, 0, kBulletKinds - 1))];
    ISimulationHost* host = getOwner();
    const CFGREADER* config = name.empty() ? nullptr : factoryConfig(host, name.c_str());
    if (!config)
        return false;
    readProjectileConfig(params, config);
    // The configured speed is scaled by the gun's current coefficient: 800 with a coefficient of
    // 0.9 gives 720.
    speed = readBulletSpeed(host, gun.modelName.c_str(), name.c_str()) * gun.gun->getBulletSpeedReducingCoefficient();
    return true;
}

// Call it only after gunBullet has succeeded for the same gun, since currentPosition is
// dereferenced unchecked. The round's direction goes from the gun's axes to the item's and then to
// the world's, and the airframe's velocity is added last.
void CPlane::gunMuzzle(const SPlaneGun& gun, double speed, double position[3], double velocity[3]) const
{
    const Kestrin::CStaticObject& pose = gun.carriage ? gun.carriage->getGunPositionAndOrientation() : *gun.currentPosition;
    itemToWorld(gun.attachItem, pose.getPosition(), position);
    const double along_gun[3] = {speed, 0, 0};
    double along_ics[3], along[3], airframe[3];
    gun.currentPosition->calcVector_bcsByVector_ocs(along_gun, along_ics);
    itemVectorToWorld(gun.attachItem, along_ics, along);
    // Needs the world muzzle position filled in above, as the airframe's velocity is taken at that
    // point.
    pointVelocity(position, airframe);
    for (int i = 0; i < 3; ++i)
        velocity[i] = along[i] + airframe[i];
}

// Solves the lead for the payload variant's primary aiming gun. The aim output is a vector from
// the muzzle to the aiming point, not a world position. Both aim and bulletVelocity may be null,
// and no output changes when it returns false.
bool CPlane::aimGunsAtTarget(double timeLimit, double aim[3], double bulletVelocity[3], const double target[3],
                             const float targetVelocity[3], double& time, const float targetAcceleration[3])
{
    if (!getOwner() || m_iPayloadVariant < 0 || m_iPayloadVariant >= kPayloadVariants || !target || !targetVelocity)
        return false;
    const int32_t slot = m_Config.payloadVariants[static_cast<size_t>(m_iPayloadVariant)].primaryAimingGun;
    Kestrin::BulletParameters params;
    double speed = 0;
    if (!gunBullet(slot, true, params, speed))
        return false;
    double muzzle[3], start[3];
    gunMuzzle(m_aGuns[static_cast<size_t>(slot)], speed, muzzle, start);
    // The round leaves one tick from now.
    const double* own = m_pDynamicBody->getVelocity();
    // At 150 m/s this moves the muzzle 3 m along the flight path. The aim vector below is measured
    // from the shifted point.
    for (int i = 0; i < 3; ++i)
        muzzle[i] += own[i] * kAimLeadTick;
    const float velocity[3] = {static_cast<float>(start[0]), static_cast<float>(start[1]), static_cast<float>(start[2])};
    double point[3];
    float flight = 0;
    if (!Kestrin::CBullet::AimSpherical(params, muzzle, velocity, target, targetVelocity, targetAcceleration,
                                        static_cast<float>(timeLimit), point, &flight))
        return false;
    for (int i = 0; i < 3; ++i)
    {
        if (aim)
            aim[i] = point[i] - muzzle[i];
        if (bulletVelocity)
            bulletVelocity[i] = start[i];
    }
    time = flight;
    return true;
}

// Describes the gun in slot 0 with the round its belt pattern selects. If no round is available
// the caller gets a default state and no other sign of failure.
SGunMuzzleState& CPlane::getGunMuzzleState(SGunMuzzleState& out) const
{
    out = SGunMuzzleState();
    Kestrin::BulletParameters params;
    double speed = 0;
    if (gunBullet(0, false, params, speed))
        gunMuzzle(m_aGuns[0], speed, out.position, out.velocity);
    return out;
}

// Flight time of slot 0's first belt round over the given distance; time is written only on
// success.
bool CPlane::getGunBulletFlightTime(double distance, double& time) const
{
    Kestrin::BulletParameters params;
    double speed = 0;
    if (!gunBullet(0, true, params, speed))
        return false;
    double muzzle[3], start[3];
    gunMuzzle(m_aGuns[0], speed, muzzle, start);
    // The speed includes the airframe's motion, so a round of 800 fired straight ahead at 150
    // starts at 950.
    const double startSpeed = std::sqrt(start[0] * start[0] + start[1] * start[1] + start[2] * start[2]);
    float remaining = 0, flight = 0;
    if (!Kestrin::CBullet::BulletSpeedAndTime(params, static_cast<float>(startSpeed), static_cast<float>(distance),
                                              &remaining, &flight))
        return false;
    time = flight;
    return true;
}

void CPlane::gunnerOrdersControl()
{
    for (const SGunnerOrderControl& row : kGunnerOrderControls)
    {
        inputinterface::IControlValue* value = getControlValue(row.control);
        const uint8_t state = value ? value->get().state : 0;
        // Reacts to a new press, not to a held button: it must be down now and either have been up
        // before or carry press bits, which catches a release and fresh press between two reads. A
        // missing control reads as 0 and gives no order.
        const bool pressed = (state & inputinterface::BUTTON_DOWN) &&
                             (!(state & inputinterface::BUTTON_WAS_DOWN) || (state & inputinterface::BUTTON_PRESSES));
        if (!pressed)
            continue;
        sendGunnerOrder(row.code);
        // A negative indicator marks an order with no cockpit light, and a null radioKey below one
        // with no chat message.
        if (m_planeType == kGunnerIndicatorPlaneType && row.indicator >= 0 && m_pAeroplane)
            m_pAeroplane->getPointerToCockpitInstruments()->setGunnerOrderIndicator(row.indicator);
        if (row.radioKey && getOwner())
            getOwner()->sendChatMessage(getGID(), kChatToCrew, row.radioKey);
    }
}

// Passes one order to every turret controller found among the aircraft's direct children.
void CPlane::sendGunnerOrder(int32_t code)
{
    SGunnerCommand command;
    command.code = code;
    for (CControlled* child : getControlledChildren())
    {
        // Network copies are skipped, so an order reaches only turrets simulated on this machine.
        if (!child || child->isNetReplica() || child->getType() != GOT_VEHICLE_TURRET)
            continue;
        // The type code alone does not prove that the child takes orders; the cast gives null for
        // a turret without that interface.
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
