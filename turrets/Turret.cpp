// The turret object: construction, the configuration reader, damage and
// the air its crew breathes.
#include "turrets/Turret.h"

#include "turrets/TurretMath.h"

#include "characters/BotBody.h"

#include "objects/TypeCodes.h"

#include "world/TrashMotion.h"

#include "base/CommonRecord.h"

#include "platform/common/CfgReader.h"
#include "platform/math/Angles.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace SimulationSystem
{
namespace
{

// A random rate in (0.002, 0.004] from the mission's physics random state.
float drawRandomRate(ISimulationHost* host)
{
    const int32_t r = static_cast<int32_t>(drawPhysicsRandom(host));
    return 0.003f - static_cast<float>(r) * 4.656613e-13f;
}
} // namespace

CTurret::CTurret(int32_t gid, uint32_t networkType, ISimulationHost* owner, int32_t typeCode)
    : CControlled(gid, networkType, owner, typeCode), m_pReloader(std::make_unique<STurretReloader>(this)),
      m_RadioSpeaker(this)
{
    registerFunction("SpawnTrash", new CDirectFunc<CTurret, bool, int32_t>(this, &CTurret::spawnTrash));
}

CTurret::CTurret(int32_t gid, uint32_t configHash, ISimulationHost* owner)
    : CTurret(gid, configHash, owner, GOT_VEHICLE_TURRET)
{
}

CTurret::~CTurret() = default;

bool CTurret::init(CFGREADER* reader, const SObjectAttr& attributes)
{
    if (!reader)
        return CControlled::init(reader, attributes);
    char script[kMaxTargetingScript] = {};
    reader->GetVarString(script, sizeof(script), "TargetingScript", "");
    m_sTargetingScript = script;
    float limits[2] = {45, 45};
    reader->GetVarFloatVector(limits, 2, "AimAngleLimit");
    m_AimAngleLimit[0] = limits[0] * Math::kRadiansPerDegreeF;
    m_AimAngleLimit[1] = limits[1] * Math::kRadiansPerDegreeF;
    m_AimAngleLimit[2] = m_AimAngleLimit[0];
    m_iDefaultGun = m_iCurrentGun = reader->GetVarInt("defaultgun", -1);
    m_bKillChildrenOnParentDeath = reader->GetVarBoolean("KillChildObjectsOnParentDeath", false);
    m_bTurnParentForAim = reader->GetVarBoolean("TurnParentForAim", false);
    m_bDirectControl = reader->GetVarBoolean("directcontrol", false);
    m_bIsLoader = reader->GetVarBoolean("IsLoader", false);
    readCanopyAndWindow(reader);

    if (!CControlled::init(reader, attributes))
        return false;
    CDamageGroups::init(reader, this);
    CVisorController::init(reader, this);
    bindMovementGroups(this);
    CTacticalCodeAnimator::init(reader, this);
    CCrewEjector::init(reader, this);

    m_iCurrentPosition = -1;
    m_iCrewAnimatorIndex = 0;
    if (reader->GetVarInt("CopyPosAttachID", -1) < 0)
        m_bLocalPosRot = reader->GetVarBoolean("LocalPosRot", false);
    m_iSelfPoweredArg = reader->GetVarInt("SelfPoweredArg", 0);
    readPositions(reader);
    readGuns(reader);
    for (const auto& position : m_Positions)
    {
        m_PositionGunAnimations[position->getIndex()] = position->m_GunAnimations;
        for (const STurretJoint& joint : position->m_Joints)
            if (joint.m_bHaveSelfPowered)
                m_bHasSelfPowered = 1;
    }
    // Sound numbers 1 and 2: running, speed and manual from 390 and 393.
    for (int32_t row = 0; row < kJointSoundNumbers; ++row)
    {
        m_JointSoundCommands[row].number = row + 1;
        for (int i = 0; i < 3; ++i)
            m_JointSoundCommands[row].commands[i] = 390 + 3 * row + i;
    }

    m_iDamageArg = reader->GetVarInt("DamageArg", 0);
    m_fMaxDamageArgValue = reader->GetVarFloat("maxDamageArgValue", 1.0f);
    m_SightPoint[0] = m_SightPoint[1] = m_SightPoint[2] = 0;
    readDoubleValues(reader, "SightPos", m_SightPoint, 3);
    m_fDirectAimPower = reader->GetVarFloat("DirectAimPower", 3.0f);
    m_fDirectAimSpeed = reader->GetVarFloat("DirectAimSpeed", 1.0f) * 0.1f;
    m_bPositionWrap = reader->GetVarBoolean("TurretPosWrap", true);
    m_fPositionChangeTime = reader->GetVarFloat("PositionChangeTime", 1.0f);
    m_bFreezeOnReload = reader->GetVarBoolean("FreezeOnReload", true);
    m_bNoAimingWhenOpened = reader->GetVarBoolean("NoAimingWhenOpened", false);
    m_bNoAimingWhenClosed = reader->GetVarBoolean("NoAimingWhenClosed", false);
    m_bStopIfAimingProhibited = reader->GetVarBoolean("StopIfAimingProhibited", false);
    m_bAimingRay = reader->GetVarBoolean("AimingRay", false);
    m_bAutoRecharge = reader->GetVarBoolean("AutoRecharge", false);
    m_bNoAimIfGunsDamaged = reader->GetVarBoolean("NoAimIfGunsDamaged", false);
    m_bDenyDisabledTurretCamera = reader->GetVarBoolean("DenyDisabledTurretCamera", false);
    setNoVisorCameraWhenOpened(reader->GetVarBoolean("NoVisorCameraWhenOpened", false));

    m_pReloader->m_bAutoRecharge = m_bAutoRecharge;
    m_pReloader->m_iGunFilter = -1;
    m_pReloader->reload();
    m_pReloader->m_iGunFilter = static_cast<int16_t>(m_iCurrentGun);

    m_fChangeProgress = 0;
    m_iPendingPosition = -1;
    m_bReturnToIdle = m_bReturnToDefault = 0;
    if (m_bHasIdlePosition)
        m_bReturnToIdle = 1;
    else
        m_bReturnToDefault = m_bHasDefaultPosition;
    m_fRandomAccumulator = 0;
    m_RandomRates[0] = drawRandomRate(getOwner());
    m_RandomRates[1] = drawRandomRate(getOwner());

    const SCFGList sectorPattern("SectorLimits:4");
    for (int i = 0; i < reader->GetAllVars(); ++i)
    {
        const CFGVARIABLE* var = reader->GetVar(i);
        if (reader->GetVarID(i, sectorPattern) < 0)
            continue;
        std::array<float, 4> limit{};
        for (int k = 0; k < 4; ++k)
            limit[k] = var->apVal[k]->F * Math::kRadiansPerDegreeF;
        m_SectorLimits.push_back(limit);
    }
    m_bSwapSectorAxes = reader->GetVarBoolean("SwapSectorAxes", false);

    readServices(reader);
    // The gun comes loaded: ammunition set 0 into every gun (a neighbour,
    // a tank platform's choice say, may load another later).
    selectAmmunitionSet(0);
    CTrashSpawner::init(reader);
    readDeviators(reader);
    m_uTurretType = static_cast<uint8_t>(reader->GetVarInt("TurretType", 0));
    markSerial(SERIAL_RADIO_CREW,
               m_uTurretType >= TURRET_TYPE_RADIO_RELOAD_FIRST && m_uTurretType <= TURRET_TYPE_RADIO_RELOAD_LAST);
    m_fStandDuration = std::clamp(reader->GetVarFloat("StandDuration", 2.0f), 0.1f, 60.0f);
    m_fSitDuration = std::clamp(reader->GetVarFloat("SitDuration", 4.0f), 0.1f, 60.0f);
    m_fPreEjectDuration = std::clamp(reader->GetVarFloat("PreEjectDuration", 1.0f), 0.1f, 60.0f);
    readAttackDistances(reader);
    float gas[2];
    if (readFloatValues(reader, "GunGasPoisoning", gas, 2))
    {
        m_GunGasPoisoning[0] = gas[0];
        m_GunGasPoisoning[1] = gas[1];
    }
    readSights(reader);
    float reArm = 0;
    if (reader->GetVarFloatVector(&reArm, 1, "ReArmTime") && reArm > 0)
        m_fReArmRate = 1.0f / reArm;
    m_fAIAimDelayModifier = reader->GetVarFloat("AIAimDelayModifier", 1.0f);
    m_fAIStartAimErrModifier = reader->GetVarFloat("AIStartAimErrModifier", 1.0f);
    m_InputSettings.m_iDirectControl = CCommonRecord<int>("input\\turrets_dc", 0).getValue();
    m_InputSettings.m_fAngleLimit = CCommonRecord<float>("input\\turrets_angle_limit", 0.0f).getValue();
    float timeout = 0;
    // Ticks held in an int: a timeout beyond about 500 days is cut there.
    if (reader->GetVarFloatVector(&timeout, 1, "DefaultTimeout") && !std::isnan(timeout))
        m_iDefaultTimeout = static_cast<int32_t>(std::clamp(timeout * 50.0f, -2.0e9f, 2.0e9f));
    return true;
}

void CTurret::readCanopyAndWindow(const CFGREADER* reader)
{
    m_Canopy.m_pOwner = this;
    m_Canopy.m_bAutomatic = reader->GetVarBoolean("AutoCanopy", true);
    m_Canopy.m_fTime = reader->GetVarFloat("canopytime", 2.0f);
    m_Canopy.m_fParentCockpitOpen = reader->GetVarFloat("ParentCockpitOpenValue", 0.95f);
    m_Canopy.m_fRemoveDelay = reader->GetVarFloat("CanopyRemoveTimeDelay", -1.0f);
    m_Canopy.m_iLockSoundMask = reader->GetVarInt("canopyLockSoundMask", 9);
    m_Canopy.m_bFixed = reader->GetVarBoolean("FixedHatch", false);
    const bool canopyOpen = reader->GetVarBoolean("CanopyOpenByDefault", false);
    m_Canopy.m_bOpenRequest = canopyOpen;
    m_Canopy.m_fOpen = m_Canopy.m_fPrevious = canopyOpen ? 1.0f : 0.0f;

    m_Window.m_pOwner = this;
    m_Window.m_bAutomatic = reader->GetVarBoolean("AutoWindow", true);
    m_Window.m_bAlignOpen = reader->GetVarBoolean("WindowOpenByDefault", false);
    m_Window.m_bOpenRequest = m_Window.m_bAlignOpen;
    m_Window.m_fOpen = m_Window.m_fPrevious = m_Window.m_bAlignOpen ? 1.0f : 0.0f;
    m_Window.m_fTime = reader->GetVarFloat("windowtime", 2.0f);
    m_Window.m_iLockSoundMask = reader->GetVarInt("windowLockSoundMask", 9);
    m_Window.m_bFixed = reader->GetVarBoolean("FixedWindow", false);
}

void CTurret::readPositions(const CFGREADER* reader)
{
    bool foundIdle = false;
    bool becameCurrent = false;
    for (int i = 0; i < reader->GetAllBlocks(); ++i)
    {
        const CFGREADER* block = reader->GetBlock(i);
        if (strcasecmp(block->GetName(), "TurretsPos") != 0)
            continue;
        auto position = std::make_unique<STurretPosition>(this);
        const int32_t index = static_cast<int32_t>(m_Positions.size());
        m_Positions.push_back(std::move(position));
        STurretPosition& p = *m_Positions.back();
        p.read(block);
        if (p.m_bDefaultPos)
        {
            m_bHasDefaultPosition = 1;
            if (!foundIdle)
            {
                m_iCurrentPosition = index;
                m_iCrewAnimatorIndex = p.m_iBotAnimatorIndex;
                becameCurrent = true;
            }
        }
        if (p.m_bIdlePos)
        {
            m_bHasIdlePosition = 1;
            foundIdle = true;
            m_iCurrentPosition = index;
            m_iCrewAnimatorIndex = p.m_iBotAnimatorIndex;
            becameCurrent = true;
        }
        m_PositionGuns[index];
    }
    if (!becameCurrent)
    {
        m_iCurrentPosition = static_cast<int32_t>(m_Positions.size()) - 1;
        if (m_iCurrentPosition >= 0)
            m_iCrewAnimatorIndex = m_Positions.back()->m_iBotAnimatorIndex;
    }
}

void CTurret::readGuns(const CFGREADER* reader)
{
    if (!m_Guns.empty())
        return;
    const TTurretGunMaker maker = getTurretGunMaker();
    if (!maker)
        return;
    for (int i = 0; i < reader->GetAllBlocks(); ++i)
    {
        const CFGREADER* block = reader->GetBlock(i);
        if (strcasecmp(block->GetName(), "TurretsGun") != 0)
            continue;
        std::unique_ptr<CTurretsGun> gun = maker();
        if (!gun)
            continue;
        const int32_t index = static_cast<int32_t>(m_Guns.size());
        gun->init(block, this, index);
        m_Guns.push_back(std::move(gun));
        if (const CFGVARIABLE* linked = block->GetVar("LinkedTurretPos"))
        {
            for (int k = 0; k < linked->AllVals; ++k)
            {
                const auto it = m_PositionGuns.find(linked->apVal[k]->I);
                if (it != m_PositionGuns.end())
                    it->second.push_back(index);
            }
        }
        else
        {
            for (auto& entry : m_PositionGuns)
                entry.second.push_back(index);
        }
    }
}

void CTurret::readAttackDistances(const CFGREADER* reader)
{
    const bool hasGeneric = reader->GetVar("AttackDistance") != nullptr;
    const bool hasGround = reader->GetVar("AttackDistanceTrgGnd") != nullptr;
    const bool hasAir = reader->GetVar("AttackDistanceTrgAir") != nullptr;
    m_fAttackDistance = reader->GetVarFloat(hasGeneric ? "AttackDistance" : "AttackDistanceTrgGnd", 2500.0f);
    m_fAttackDistanceGround = reader->GetVarFloat(
        hasGround ? "AttackDistanceTrgGnd" : (hasAir ? "AttackDistanceTrgAir" : "AttackDistance"), 500.0f);
    m_fAttackDistanceAir = reader->GetVarFloat(
        hasAir ? "AttackDistanceTrgAir" : (hasGround ? "AttackDistanceTrgGnd" : "AttackDistance"), 500.0f);
}

bool CTurret::uninit()
{
    CDamageGroups::uninit();
    CVisorController::clearOwner();
    CTacticalCodeAnimator::release();
    m_pSignalFlares.reset();
    markFlares();
    return CControlled::uninit();
}

} // namespace SimulationSystem
