/*
 * Turns configuration and aim commands into a moving turret on a carrier. init reads the angle
 * limits, guns and ammunition, then re-expresses the yaw and pitch limits from the centre of their
 * range, and the aim code relies on that. Each update steps the siege and health, then, while the
 * weapons are alive, the guns, aim, cover and magazines. It ends in updateMount, which builds the
 * barrel rotation and pivot position that fillChildRenderState puts in the render record. The aim
 * commands are fractions of the half range, so 1 is the upper limit and -1 the lower.
 */
#include "vehicles/turrets/VehicleTurret.h"

#include "vehicles/AttachedVehicle.h"
#include "vehicles/StaticVehicle.h"
#include "vehicles/Vehicle.h"
#include "vehicles/turrets/VehicleTurretAILink.h"

#include "objects/Bot.h"
#include "objects/Controller.h"
#include "objects/Damage.h"
#include "objects/MissionLookup.h"
#include "objects/TypeCodes.h"

#include "platform/common/CfgReader.h"
#include "platform/core/LimitedInt.h"
#include "platform/math/Angles.h"
#include "platform/mission/Mission.h"
#include "platform/mission/PhysicsRandom.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

namespace SimulationSystem
{
namespace
{
constexpr float kAlive = 0.001f;

// A missing variable, or one without a first value, gives the default; otherwise the value is
// limited to low and high.
int32_t configInt(const CFGREADER& config, const char* name, int32_t def, int32_t low = -1000000,
                  int32_t high = 1000000)
{
    const CFGVARIABLE* var = config.GetVar(name);
    if (!var || var->AllVals < 1 || !var->apVal[0])
        return def;
    return core::limitedInt(var->apVal[0]->F, low, high, def);
}

// The first key of the chain that is present, else the default.
float firstOf(const CFGREADER& config, std::initializer_list<const char*> names, float def)
{
    // Presence decides, not the value: a first name set to 0 still hides the later ones.
    for (const char* name : names)
        if (config.GetVar(name))
            return config.GetVarFloat(name, def);
    return def;
}

// Row-vector rotations: about the side axis (z) by a, about the vertical
// (y) by a.
void rotationZ(float a, float m[9])
{
    // The rows are the images of the axes: a quarter turn takes x (1, 0, 0) to (0, 1, 0), so a
    // positive angle raises the barrel.
    const float c = std::cos(a), s = std::sin(a);
    const float r[9] = {c, s, 0, -s, c, 0, 0, 0, 1};
    std::copy(r, r + 9, m);
}

void rotationY(float a, float m[9])
{
    const float c = std::cos(a), s = std::sin(a);
    const float r[9] = {c, 0, -s, 0, 1, 0, s, 0, c};
    std::copy(r, r + 9, m);
}

// With row vectors a acts first and b second, so the order of the arguments matters.
void multiply3(const float a[9], const float b[9], float out[9])
{
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            out[row * 3 + col] =
                a[row * 3] * b[col] + a[row * 3 + 1] * b[3 + col] + a[row * 3 + 2] * b[6 + col];
}

// The unit quaternion (x, y, z, w) whose rotation matrix, as the body
// builds its transform from it, is m (rows of a 4x4).
void quaternionFromMount(const float* m, float q[4])
{
    const float m00 = m[0], m01 = m[1], m02 = m[2];
    const float m10 = m[4], m11 = m[5], m12 = m[6];
    const float m20 = m[8], m21 = m[9], m22 = m[10];
    const float trace = m00 + m11 + m22;
    // Each branch takes the root of a component that cannot be near 0 there, since the others are
    // divided by it. The identity has trace 3, so s = 4 and w = 1; a half turn about y has trace
    // -1 and m11 = 1, and ends in the third branch with y = 1.
    if (trace > 0)
    {
        const float s = std::sqrt(trace + 1) * 2;
        q[3] = 0.25f * s;
        q[0] = (m21 - m12) / s;
        q[1] = (m02 - m20) / s;
        q[2] = (m10 - m01) / s;
    }
    else if (m00 > m11 && m00 > m22)
    {
        const float s = std::sqrt(1 + m00 - m11 - m22) * 2;
        q[3] = (m21 - m12) / s;
        q[0] = 0.25f * s;
        q[1] = (m01 + m10) / s;
        q[2] = (m02 + m20) / s;
    }
    else if (m11 > m22)
    {
        const float s = std::sqrt(1 + m11 - m00 - m22) * 2;
        q[3] = (m02 - m20) / s;
        q[0] = (m01 + m10) / s;
        q[1] = 0.25f * s;
        q[2] = (m12 + m21) / s;
    }
    else
    {
        const float s = std::sqrt(1 + m22 - m00 - m11) * 2;
        q[3] = (m10 - m01) / s;
        q[0] = (m02 + m20) / s;
        q[1] = (m12 + m21) / s;
        q[2] = 0.25f * s;
    }
}
} // namespace

void SProgress::step(float dt)
{
    // Direction 0 holds the timer where it is. With time 5 and direction 1, a step of 0.5 s adds
    // 0.1 to the value; the clamp stops it at 0 and 1.
    if (direction != 0)
        timer += (direction > 0 ? 1.0f : -1.0f) * dt;
    timer = std::clamp(timer, 0.0f, std::max(time, 0.0f));
    if (time != 0)
        value = timer / time;
}

CVehicleTurret::CVehicleTurret(int32_t gid, uint32_t networkType, ISimulationHost* owner)
    : CControlled(gid, networkType, owner, GOT_VEHICLE_TURRET)
{
    setPositionValid(true);
    m_Args.yawArg = 1;
    m_Args.pitchArg = 1;
}

CVehicleTurret::~CVehicleTurret() = default;

// Reads one gun from its own block: the turret's configuration for the main gun, the gunCoaxial
// block for the coaxial one. The same names and defaults apply to both.
void CVehicleTurret::readGun(const CFGREADER& config, SGunFireState& gun, STurretGunAnimation& animation)
{
    gun.soundNumber = configInt(config, "SoundNumber", 1);
    gun.soundLooped = config.GetVarBoolean("IsSoundLooped", false);
    animation.fireArg = configInt(config, "FireArgumentNum", -1);
    animation.attackArg = configInt(config, "AttackAnimationArgNum", 0);
    animation.frameCount = configInt(config, "NumOfAnimations", 3, 0, 1000);
    animation.attackTime = config.GetVarFloat("AttackAnimationTime", 0.5f);
    animation.fireTime = config.GetVarFloat("FireAnimationTime", 0.5f);
    gun.burstSize = configInt(config, "NumBulletsInQueue", 1, 0, 100000);
    gun.burstRecharge = config.GetVarFloat("QueueRechargeTime", 1.0f);
    gun.roundInterval = config.GetVarFloat("BulletRechargeTime", 0.1f);
    gun.tracerPeriod = configInt(config, "VisibleTraceNum", 4, 0, 100000);
    gun.nextTracer = gun.tracerPeriod;
    gun.dispersionAngle = config.GetVarFloat("FireDispAngle", 0.0f) * Math::kRadiansPerDegreeF;
    gun.dispersionSpeed = config.GetVarFloat("FireDispSpeed", 0.0f);
    gun.muzzleCount = 0;
    // The variable may be repeated, one muzzle each time, up to kMaxMuzzles; entries with fewer
    // than 3 values are passed over.
    for (int i = 0; i < config.GetAllVars() && gun.muzzleCount < kMaxMuzzles; ++i)
    {
        const CFGVARIABLE* var = config.GetVar(i);
        if (!var || strcasecmp(var->Name, "MuzzleDisplacement") != 0 || var->AllVals < 3)
            continue;
        for (int k = 0; k < 3; ++k)
            gun.muzzles[gun.muzzleCount][k] = var->apVal[k]->F;
        ++gun.muzzleCount;
    }
    // At least one muzzle always results, by default 1 unit along the barrel.
    if (gun.muzzleCount == 0)
    {
        gun.muzzleCount = 1;
        gun.muzzles[0][0] = 1;
        gun.muzzles[0][1] = gun.muzzles[0][2] = 0;
    }
}

bool CVehicleTurret::init(CFGREADER* reader, const SObjectAttr& attributes)
{
    if (!CControlled::init(reader, attributes))
        return false;
    static CFGREADER empty;
    const CFGREADER& config = reader ? *reader : empty;

    m_fYawMin = config.GetVarFloat("AngleYawMin", 0) * Math::kRadiansPerDegreeF;
    m_fYawMax = config.GetVarFloat("AngleYawMax", 0) * Math::kRadiansPerDegreeF;
    m_fPitchMin = config.GetVarFloat("AnglePitchMin", 0) * Math::kRadiansPerDegreeF;
    m_fPitchMax = config.GetVarFloat("AnglePitchMax", 0) * Math::kRadiansPerDegreeF;
    // The limits may come in either order, while clamp needs the lower one first.
    m_fPitchDefault = std::clamp(config.GetVarFloat("AnglePitchDef", 0) * Math::kRadiansPerDegreeF, std::min(m_fPitchMin, m_fPitchMax),
                                 std::max(m_fPitchMin, m_fPitchMax));
    m_fYawDefault = config.GetVarFloat("AngleYawDef", 0) * Math::kRadiansPerDegreeF;
    m_bTurnParentForAim = config.GetVarBoolean("TurnParentForAim", false);
    m_bStopVehicleWhenPointing = config.GetVarBoolean("StopVehicleWhenPointing", false);
    config.GetVarFloatVector(m_PitchPoint, 3, "PitchPoint");
    m_fYawPointAngle = config.GetVarFloat("YawPointAngle", 0) * Math::kRadiansPerDegreeF;
    m_Args.yawArg = configInt(config, "YawArgNum", 1);
    m_Args.pitchArg = configInt(config, "PitchArgNum", 1);
    m_Args.yawMin = config.GetVarFloat("YawArgMin", 0);
    m_Args.yawMax = config.GetVarFloat("YawArgMax", 1);
    m_Args.pitchMin = config.GetVarFloat("PitchArgMin", 0);
    m_Args.pitchMax = config.GetVarFloat("PitchArgMax", 1);
    m_Args.pitchGranted = config.GetVarBoolean("PitchArgGranted", false);
    m_Args.siegeArg = configInt(config, "SiegeArgNum", -1);
    m_Siege.time = config.GetVarFloat("SiegeTime", 5);
    m_Args.coverArg = configInt(config, "CoverArgNum", -1);
    m_Cover.time = config.GetVarFloat("CoverTime", 5);
    m_iReservedMagazinesArg = configInt(config, "ReservedMagazinesArgNum", -1);
    m_fReloadMagazineTime = config.GetVarFloat("ReloadMagazineTime", 5);
    m_iMaxReservedMagazines = configInt(config, "MaxReservedMagazines", 0, 0, 1000000);
    m_iReservedMagazines = configInt(config, "ReservedMagazines", 0, 0, 1000000);
    m_Args.fireworksArg = configInt(config, "FireworksArgNum", -1);
    m_fMinInputFuse = config.GetVarFloat("minInputFuse", 0);
    m_bDebug = config.GetVarBoolean("Debug", false);
    m_fPitchSpeed = config.GetVarFloat("PitchAngularSpeed", 0) * Math::kRadiansPerDegreeF;
    m_fYawSpeed = config.GetVarFloat("YawAngularSpeed", 0) * Math::kRadiansPerDegreeF;
    readGun(config, m_Main, m_Animation[0]);
    m_fAIAimDelayModifier = config.GetVarFloat("AIAimDelayModifier", 1);
    m_fAIStartAimErrModifier = config.GetVarFloat("AIStartAimErrModifier", 1);
    // A configuration with only AttackDistance 1500 gets 1500 in all four entries, as each chain
    // starts or ends with it. getAttackDistance picks the entry: 1 for ground, 2 for naval, 3 for
    // air and 0 for the rest.
    m_fAttackDistance[0] = firstOf(config, {"AttackDistance", "AttackDistanceTrgGnd", "AttackDistanceTrgShip"}, 2500);
    m_fAttackDistance[1] = firstOf(config, {"AttackDistanceTrgGnd", "AttackDistanceTrgAir", "AttackDistance"}, 500);
    m_fAttackDistance[2] = firstOf(config, {"AttackDistanceTrgShip", "AttackDistanceTrgGnd", "AttackDistance"}, 2500);
    m_fAttackDistance[3] = firstOf(config, {"AttackDistanceTrgAir", "AttackDistanceTrgGnd", "AttackDistance"}, 500);

    // The coaxial gun has to be read before the ammunition below, whose time per round uses its
    // burst values.
    for (int i = 0; i < config.GetAllBlocks(); ++i)
    {
        const CFGREADER* block = config.GetBlock(i);
        if (!block || strcasecmp(block->GetName(), "gunCoaxial") != 0)
            continue;
        m_bCoaxialPresent = true;
        readGun(*block, m_Coaxial, m_Animation[1]);
        m_fSecondarySearchDistance = block->GetVarFloat("SecondarySearchDistance", 500);
    }
    for (int i = 0; i < config.GetAllBlocks(); ++i)
    {
        const CFGREADER* block = config.GetBlock(i);
        if (!block)
            continue;
        const bool main = strcasecmp(block->GetName(), "bullet") == 0;
        if (!main && strcasecmp(block->GetName(), "bulletCoaxial") != 0)
            continue;
        const SGunFireState& gun = main ? m_Main : m_Coaxial;
        SBulletKind kind;
        kind.stock = kind.roundsLeft = configInt(*block, "BulletsCount", 0, 0, 100000000);
        kind.startSpeed = block->GetVarFloat("StartBulletSpeed", 0);
        kind.realPhysics = block->GetVarBoolean("RealPhysicBullet", false);
        kind.explosionScript = limitedScriptPath(block->GetVarString("ExplosionScript", ""));
        kind.bulletScript = limitedScriptPath(block->GetVarString("BulletScript", ""));
        kind.targetingScript = limitedScriptPath(block->GetVarString("TargetingScript", ""));
        kind.priorityArmorMin = block->GetVarFloat("PriorityArmorMin", 0);
        kind.priorityArmorMax = block->GetVarFloat("PriorityArmorMax", 100);
        const float burst = static_cast<float>(std::max(gun.burstSize, 1));
        // The burst's recharge is spread over its rounds: 5 rounds at 0.1 s with a 2 s recharge
        // give (0.5 + 2) / 5 = 0.5 s each. A burst size of 0 counts as 1 to keep the division
        // valid.
        kind.timePerRound = (burst * gun.roundInterval + gun.burstRecharge) / burst;
        // The priority entry copies the strings, so it must be made before the kind is moved away
        // below.
        m_Ammunition.push_back(
            {kind.timePerRound, kind.priorityArmorMin, kind.priorityArmorMax, kind.bulletScript, kind.explosionScript});
        (main ? m_MainKinds : m_CoaxialKinds).push_back(std::move(kind));
    }

    // A range through the rear, then the centres and the half ranges.
    if (m_fYawMin > m_fYawMax)
        m_fYawMin -= Math::kTwoPiF;
    // The small margin absorbs rounding from degrees to radians, so -180 to 180 still counts as a
    // full circle and may turn through the rear.
    m_bFullCircle = std::abs(m_fYawMin) + std::abs(m_fYawMax) >= Math::kTwoPiF - 1e-5f;
    // A range of 150 to -150 degrees has become -210 to -150 by now: its centre is -180 and the
    // relative limits are -30 and 30.
    m_fYawCentre = (m_fYawMin + m_fYawMax) / 2;
    m_fRelYawMin = m_fYawMin - m_fYawCentre;
    m_fRelYawMax = m_fYawMax - m_fYawCentre;
    m_fPitchCentre = (m_fPitchMin + m_fPitchMax) / 2;
    m_fRelPitchMin = m_fPitchMin - m_fPitchCentre;
    m_fRelPitchMax = m_fPitchMax - m_fPitchCentre;
    m_fPitchDefault -= m_fPitchCentre;
    // The default yaw, like the pitch, becomes an angle from the centre: a
    // turn round lands it in a range through the rear, then it is held to
    // the limits.
    for (const float turn : {-Math::kTwoPiF, Math::kTwoPiF})
        if ((m_fYawDefault < m_fYawMin || m_fYawDefault > m_fYawMax) && m_fYawDefault + turn >= m_fYawMin &&
            m_fYawDefault + turn <= m_fYawMax)
            m_fYawDefault += turn;
    // For that same range a default of 170 has turned to -190, which leaves -10 from the centre.
    m_fYawDefault = std::clamp(m_fYawDefault, m_fYawMin, m_fYawMax) - m_fYawCentre;

    m_fMainTrigger = m_fCoaxialTrigger = 0;
    m_Main.timer = m_Coaxial.timer = 0;
    // Up to 15% comes off the recharge: 10 s with a draw of 0.5 gives 9.25 s. Both draws happen
    // even without a coaxial gun; dropping one would shift the mission's shared sequence for
    // whoever draws next.
    m_Main.currentRecharge = m_Main.burstRecharge * (1 - 0.15f * drawSharedRandom());
    m_Coaxial.currentRecharge = m_Coaxial.burstRecharge * (1 - 0.15f * drawSharedRandom());

    m_fPitch = std::clamp(m_fPitchDefault, m_fRelPitchMin, m_fRelPitchMax);
    // The command is set to match the starting angle; otherwise the first aim step could drive the
    // turret away from its default.
    resetPitchCommand();
    m_fYaw = std::clamp(m_fYawDefault, m_fRelYawMin, m_fRelYawMax);
    resetYawCommand();

    m_sOnShotLandScript = limitedScriptPath(config.GetVarString("OnShotLandScript", ""));
    m_sOnShotWaterScript = limitedScriptPath(config.GetVarString("OnShotWaterScript", ""));
    m_fOnShotEffectMaxHeight = config.GetVarFloat("OnShotEffectMaxHeight", -1);
    m_sDmgElementTurret = config.GetVarString("DmgElementTurret", "");
    m_sDmgElementGun = config.GetVarString("DmgElementGun", "");
    updateMount();
    return true;
}

// The command is a fraction of the half range: a default of 15 degrees in -30 to 30 gives 0.5. A
// turret that cannot turn has a half range of 0 and takes 0.
float CVehicleTurret::resetYawCommand()
{
    m_fYawCommand = m_fRelYawMax != 0 ? m_fYawDefault / m_fRelYawMax : 0;
    return m_fYawCommand;
}

float CVehicleTurret::resetPitchCommand()
{
    m_fPitchCommand = m_fRelPitchMax != 0 ? m_fPitchDefault / m_fRelPitchMax : 0;
    return m_fPitchCommand;
}

bool CVehicleTurret::hasAmmunition() const
{
    // Each kind may hold 100000000 rounds, so 22 full kinds would overflow a signed 32-bit sum.
    int64_t sum = 0;
    for (const SBulletKind& kind : m_MainKinds)
        sum += kind.roundsLeft;
    for (const SBulletKind& kind : m_CoaxialKinds)
        sum += kind.roundsLeft;
    return sum > 0;
}

float CVehicleTurret::getMainMuzzleSpeed() const
{
    return m_iMainKind >= 0 && m_iMainKind < static_cast<int32_t>(m_MainKinds.size())
               ? m_MainKinds[static_cast<size_t>(m_iMainKind)].startSpeed
               : 0.0f;
}

bool CVehicleTurret::isMainRealPhysic() const
{
    return m_iMainKind >= 0 && m_iMainKind < static_cast<int32_t>(m_MainKinds.size())
               ? m_MainKinds[static_cast<size_t>(m_iMainKind)].realPhysics
               : true;
}

float CVehicleTurret::getAttackDistance(int32_t objectType) const
{
    switch (getTargetCategory(objectType))
    {
    case TARGET_CATEGORY_GROUND: return m_fAttackDistance[1];
    case TARGET_CATEGORY_AIR: return m_fAttackDistance[3];
    case TARGET_CATEGORY_NAVAL: return m_fAttackDistance[2];
    default: return m_fAttackDistance[0];
    }
}

void CVehicleTurret::copyAmmunitionPriorities(std::vector<SAmmunitionEntry>& list) const
{
    if (&list != &m_Ammunition)
        list = m_Ammunition;
}

STurretPose CVehicleTurret::getPose() const
{
    STurretPose pose;
    pose.pitch = m_fPitch;
    pose.yaw = m_fYaw;
    pose.pitchLow = m_fRelPitchMin;
    pose.pitchHigh = m_fRelPitchMax;
    pose.yawLow = m_fRelYawMin;
    pose.yawHigh = m_fRelYawMax;
    pose.siege = m_Siege.value;
    pose.fireworks = m_fFireworksValue;
    pose.cover = m_Cover.value;
    return pose;
}

void CVehicleTurret::dropVehicleAILink()
{
    CBot* crew = getCrewMember();
    CController* controller = crew ? crew->getActiveController() : nullptr;
    if (auto* link = dynamic_cast<IVehicleTurretAILink*>(controller))
        link->clearVehicleAILink();
}

// The state is taken by reference, so each draw moves the mission's sequence on. The number and
// order of draws are therefore part of the simulation's result.
float CVehicleTurret::drawSharedRandom()
{
    ISimulationHost* host = getOwner();
    MissionManagerSpace::Mission* mission = runningMissionOf(host);
    static uint32_t s_uLocal = 0; // no mission: a sequence of this thread's own
    uint32_t& state = mission ? mission->getPhysicsRandom() : s_uLocal;
    return static_cast<float>(MissionManagerSpace::drawPhysicsRandom(state)) * 0x1p-31f;
}

// --- health, aim and the step ---

void CVehicleTurret::updateHealth()
{
    CPhysicsBody* carrier = getCarrier();
    if (auto* vehicle = dynamic_cast<CVehicle*>(carrier))
    {
        // The names are looked up once, on the first step with a vehicle as carrier, and the
        // pointers are kept after that. An empty name leaves null, and the vehicle's own turret or
        // gun health is used instead.
        if (!m_bElementsResolved)
        {
            m_bElementsResolved = true;
            auto named = [vehicle](const std::string& name) {
                return name.empty() ? nullptr : vehicle->findElement(name.c_str());
            };
            m_pTurretElement = named(m_sDmgElementTurret);
            m_pGunElement = named(m_sDmgElementGun);
        }
        m_fTurretHealth = m_pTurretElement ? m_pTurretElement->getElementHealth() : vehicle->getTurretHealth();
        m_fGunHealth = m_pGunElement ? m_pGunElement->getElementHealth() : vehicle->getGunHealth();
        return;
    }
    m_fTurretHealth = m_fGunHealth = damagePartHealth(carrier);
}

void CVehicleTurret::stepAim(float timeStep)
{
    // Damage slows the aim in proportion: a turret at health 0.5 turns at half the yaw rate. Once
    // either part is down to 0.001, both axes stop.
    float yawRate = m_fYawSpeed, pitchRate = m_fPitchSpeed;
    if (auto* vehicle = dynamic_cast<CVehicle*>(getCarrier()))
    {
        const float turret = vehicle->getTurretHealth(), gun = vehicle->getGunHealth();
        yawRate *= turret;
        pitchRate *= gun;
        if (turret <= kAlive || gun <= kAlive)
            yawRate = pitchRate = 0;
    }
    stepAimAt(timeStep, yawRate, pitchRate);
}

// A target is the command times the half range, so 0.5 with a half range of 30 degrees aims 15
// degrees from the centre. Each angle moves by at most rate times time, and min and max stop the
// step at the target, which prevents swinging past it.
void CVehicleTurret::stepAimAt(float timeStep, float yawRate, float pitchRate)
{
    m_fYawRate = yawRate;
    m_fPitchRate = pitchRate;
    const float h = std::abs(m_fRelYawMax);
    const float target = h * m_fYawCommand;
    const float step = yawRate * timeStep;
    if (!m_bFullCircle)
    {
        if (target > m_fYaw)
            m_fYaw = std::min(m_fYaw + step, target);
        else if (target < m_fYaw)
            m_fYaw = std::max(m_fYaw - step, target);
    }
    else if (target > m_fYaw)
    {
        // A full circle has two ways round. With h = 180, yaw -170 and target 170, the direct way
        // is 340 degrees and the way through the rear 10 + 10 = 20, so the yaw goes down; a step
        // of 15 to -185 comes back in at 175.
        if (target - m_fYaw > (h + m_fYaw) + (h - target))
        {
            m_fYaw -= step;
            if (m_fYaw < -h)
                m_fYaw = m_fYaw + h + h; // on from the top
        }
        else
            m_fYaw = std::min(m_fYaw + step, target);
    }
    else if (target < m_fYaw)
    {
        if (m_fYaw - target > (h - m_fYaw) + (h + target))
        {
            m_fYaw += step;
            if (m_fYaw > h)
                m_fYaw = m_fYaw - h - h; // on from the bottom
        }
        else
            m_fYaw = std::max(m_fYaw - step, target);
    }
    m_fYaw = std::clamp(m_fYaw, -h, h);

    const float pitchTarget = std::abs(m_fRelPitchMax) * m_fPitchCommand;
    const float pitchStep = pitchRate * timeStep;
    if (pitchTarget > m_fPitch)
        m_fPitch = std::min(m_fPitch + pitchStep, pitchTarget);
    else if (pitchTarget < m_fPitch)
        m_fPitch = std::max(m_fPitch - pitchStep, pitchTarget);
    m_fPitch = std::clamp(m_fPitch, m_fRelPitchMin, m_fRelPitchMax);
}

void CVehicleTurret::updateMount()
{
    // Pitch is applied first, about the turret's own side axis, then yaw turns the raised barrel;
    // the other order would tilt the barrel about an axis that does not follow the yaw.
    float pitch[9], yaw[9], rotation[9];
    // The centres go back on here, as the stored angles are relative to them.
    rotationZ(m_fPitch + m_fPitchCentre, pitch);
    rotationY(m_fYaw + m_fYawCentre, yaw);
    multiply3(pitch, yaw, rotation);
    std::fill(m_Mount, m_Mount + 16, 0.0f);
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            m_Mount[row * 4 + col] = rotation[row * 3 + col];
    m_Mount[15] = 1;
    // The pitch pivot swings round the yaw axis.
    float point[9], swing[9];
    // The yaw turns PitchPoint first, then the point angle tilts the result. When both angles are
    // 0 the pivot is PitchPoint itself.
    rotationZ(-m_fYawPointAngle, point);
    multiply3(yaw, point, swing);
    for (int col = 0; col < 3; ++col)
        m_ChildPosition[col] =
            m_PitchPoint[0] * swing[col] + m_PitchPoint[1] * swing[3 + col] + m_PitchPoint[2] * swing[6 + col];
}

void CVehicleTurret::fillChildRenderState(SBodyRenderRecord& record)
{
    CPhysicsBody::fillChildRenderState(record);
    for (int i = 0; i < 3; ++i)
        record.m_State.m_Position[i] = m_ChildPosition[i];
    quaternionFromMount(m_Mount, record.m_State.m_Orientation);
}

void CVehicleTurret::drawDebugLine()
{
    ISimulationHost* host = getOwner();
    if (!m_bDebug || !host)
        return;
    static const float kWhite[4] = {1, 1, 1, 1};
    const double* m = getWorldTransform();
    // Row 0 of the world transform is the barrel direction and elements 12 to 14 the origin, so
    // the line runs 100 units ahead.
    const double to[3] = {m[12] + 100 * m[0], m[13] + 100 * m[1], m[14] + 100 * m[2]};
    host->drawOutlineLine(m + 12, to, kWhite);
}

void CVehicleTurret::update(float timeStep)
{
    CControlled::update(timeStep);
    if (!getCrewMember())
        m_fMainTrigger = m_fCoaxialTrigger = 0;
    if (m_bSendInitialPacket)
    {
        sendShotPacket();
        m_bSendInitialPacket = false;
    }
    drawDebugLine();
    // The siege goes on even with the weapons destroyed; cover and magazines do not.
    m_Siege.step(timeStep);
    publishProgress(m_Siege.value);
    updateHealth();
    if (weaponsAlive())
    {
        // The guns step before the aim, so a round is fired before this step moves the barrel on.
        stepMainGun(timeStep);
        if (m_bCoaxialPresent)
            stepCoaxialGun(timeStep);
        stepAim(timeStep);
        m_Cover.step(timeStep);
        if (m_Args.coverArg >= 0)
            publishProgress(m_Cover.value); // a turret without a cover keeps showing its siege

        stepMagazines(timeStep);
    }
    // Runs after the aim and outside the check, so the mount matches the angles even when the
    // weapons are dead.
    updateMount();
    m_fSinceShotPacket += timeStep;
}
} // namespace SimulationSystem
