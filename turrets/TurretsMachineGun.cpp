// The turret gun slot and its machine gun: configuration, ammunition sets
// and belts, loading, reloading and unloading, the limited and unlimited
// ammunition modes, the belt fill and the round counts.
#include "turrets/TurretsMachineGun.h"

#include "turrets/Turret.h"
#include "turrets/TurretIds.h"
#include "turrets/TurretMath.h"

#include "ballistics/BallisticTable.h"

#include "collision/Convex.h"
#include "collision/ShapeSet.h"

#include "objects/SimulationHost.h"

#include "platform/common/CfgReader.h"
#include "platform/core/LimitedInt.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace SimulationSystem
{
namespace
{
// Process-wide and null until something sets it. While it is null, a machine gun's init leaves the
// gun without a model, so nearly every method below tests m_pModel.
TTurretGunModelMaker g_pModelMaker = nullptr;

// Rows of a yaw (about y), pitch (about z) and roll (about x) turn: the x row
// points where yaw and pitch point.
void rotationByYawPitchRoll(double yaw, double pitch, double roll, float out[9])
{
    // The nine floats are three rows of three. With all angles zero they form the identity. A yaw
    // of 90 degrees with no pitch makes the x row (0, 0, -1), so positive yaw turns x toward
    // negative z.
    const double cy = std::cos(yaw), sy = std::sin(yaw);
    const double cp = std::cos(pitch), sp = std::sin(pitch);
    const double cr = std::cos(roll), sr = std::sin(roll);
    const double x[3] = {cp * cy, sp, -cp * sy};
    const double y0[3] = {-sp * cy, cp, sp * sy};
    const double z0[3] = {sy, 0, cy};
    for (int i = 0; i < 3; ++i)
    {
        out[i] = static_cast<float>(x[i]);
        // Roll mixes only the y and z rows, which are already turned by yaw and pitch, so it
        // cannot change where the x row points.
        out[3 + i] = static_cast<float>(cr * y0[i] + sr * z0[i]);
        out[6 + i] = static_cast<float>(-sr * y0[i] + cr * z0[i]);
    }
}
} // namespace

void setTurretGunModelMaker(TTurretGunModelMaker maker)
{
    g_pModelMaker = maker;
}

TTurretGunModelMaker getTurretGunModelMaker()
{
    return g_pModelMaker;
}

std::unique_ptr<CTurretsGun> makeTurretMachineGun()
{
    return std::make_unique<CTurretsMachineGun>();
}

// --- the base slot ---

bool CTurretsGun::init(const CFGREADER* block, CTurret* turret, int32_t index)
{
    // Index and owner are stored before the null test, so they are set even when init reports
    // failure for a missing block.
    m_iGunIndex = index;
    m_pOwner = turret;
    if (!block)
        return false;
    readDoubleValues(block, "Displacement", m_Displacement, 3);
    m_iAnimationCount = block->GetVarInt("NumOfAnimations", 4);
    m_iSoundNumber = block->GetVarInt("SoundNumber", 1);
    char convex[64] = {};
    block->GetVarString(convex, sizeof(convex), "Convex", "");
    m_sConvex = convex;
    // The index stays -1 when no name is given, there is no turret or shape set, or the set has no
    // part of that name.
    m_iConvexIndex = -1;
    if (!m_sConvex.empty() && turret)
        if (const Collision::CShapeSet* shapes = turret->getActiveShapeSet())
            if (const Collision::CConvex* part = shapes->findPart(m_sConvex))
                m_iConvexIndex = part->getPartIndex();
    m_fDamageProp = block->GetVarFloat("DamageProp", 0.0f);
    m_bUnloadIfSwitched = block->GetVarBoolean("unloadIfSwitched", false);
    m_bAC = block->GetVarBoolean("AC", true);
    m_bMG = block->GetVarBoolean("MG", false);
    m_bLimitAmmo = 1;
    m_iCurrentAnimation = 1;
    clearAnimation();
    m_bAnimationRunning = 0;
    m_fHoldTime = 0;
    m_bFiredEvent = 0;
    return true;
}

void CTurretsGun::clearAnimation()
{
    m_fFireValue = m_fCockingValue = m_fFirePhase = m_fCockingPhase = 0;
}

// Writes an unrotated matrix whose translation, elements 12 to 14, is the configured displacement.
void CTurretsGun::getMountMatrix(double out[16]) const
{
    static const double kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    std::copy(kIdentity, kIdentity + 16, out);
    std::copy(m_Displacement, m_Displacement + 3, out + 12);
}

void CTurretsGun::setMountMatrix(const double matrix[16])
{
    std::copy(matrix, matrix + 16, m_Mount);
}

// Unlimited mode answers true for any n. Limited mode counts the current set in full and compares
// strictly, so n = 0 asks for at least one round.
bool CTurretsGun::hasRoundsBeyond(int32_t n) const
{
    return !isLimitAmmo() || getRounds(true, getCurrentAmmunitionSet()) > n;
}

void CTurretsGun::setAnimArgIds(const SGunAnimation& ids)
{
    m_AnimIds = ids;
}

// Reading the event clears it, so one shot is reported to a single caller; a second call before
// the next shot gets false.
bool CTurretsGun::takeFiredEvent()
{
    const bool fired = m_bFiredEvent != 0;
    m_bFiredEvent = 0;
    return fired;
}

void CTurretsGun::clearFireEvents()
{
    m_bFiredEvent = 0;
    m_bCycleActive = 0;
}

// Entries are keyed by argument number, so a later write to the same number replaces the earlier
// one. The fire argument is written even without an owner; the cocking and sight arguments need
// one.
void CTurretsGun::collectAnimArgs(TTurretArgMap& map)
{
    map[m_AnimIds.m_iFireArg] = SAnimationVal{m_AnimIds.m_iFireArg, m_fFireValue, 0, 0, 0, 0};
    if (!m_pOwner)
        return;
    map[m_AnimIds.m_iCockingArg] = SAnimationVal{m_AnimIds.m_iCockingArg, m_fCockingValue, 0, 0, 0, 0};
    const int32_t sightArg = getGunSightTypeArg();
    if (sightArg > 0)
        map[sightArg] = SAnimationVal{sightArg, getGunSightTypeArgValue(), 0, 0, 0, 0};
}

// --- ammunition sets ---

void STurretAmmunitionSet::read(const CFGREADER* block, const float sightOffset[3], ISimulationHost* host)
{
    m_iMaxReserveMagazines = block->GetVarInt("MaxReservedMagazines", 0);
    m_iReserveMagazines = block->GetVarInt("ReservedMagazines", 0);
    m_iRoundsPerMagazine = block->GetVarInt("RoundsInMagazine", 100);
    // Without its own entry the maximum follows the rounds per magazine: a block giving only
    // RoundsInMagazine = 250 gets a maximum of 250, not 100.
    m_iMaxRoundsPerMagazine =
        block->GetVar("MaxRoundsInMagazine") ? block->GetVarInt("MaxRoundsInMagazine", 100) : m_iRoundsPerMagazine;
    m_iMisfiresPerMagazine = block->GetVarInt("MaxMisFiresInMagazine", 0);
    m_iRoundsPerTracer = block->GetVarInt("AmountRoundsWithOneTracer", 1);
    m_fGunSightTypeArgValue = block->GetVarFloat("GunSightTypeArgValue", -1.0f);
    m_iShellType = 1;
    m_BulletConfigs.clear();
    // The key may appear several times in a block, so every variable is walked instead of looked
    // up by name. Paths keep the order of the block.
    for (int i = 0; i < block->GetAllVars(); ++i)
    {
        const CFGVARIABLE* var = block->GetVar(i);
        if (!var || strcasecmp(var->Name, "bulletconfig") != 0)
            continue;
        const char* text = var->AllVals > 0 && var->apVal[0]->Text ? var->apVal[0]->Text : "";
        // An entry without text is kept as an empty path, so code that opens these files has to
        // skip empty strings, as createBelt does.
        m_BulletConfigs.emplace_back(text);
        // The shell type comes from the last configuration the host could supply. With no host, or
        // none found, it stays 1.
        if (*text && host)
            if (const CFGREADER* config = host->getCachedConfig(text))
                m_iShellType = config->GetVarInt("shellType", 1);
    }
    char parallax[260] = {};
    block->GetVarString(parallax, sizeof(parallax), "ParallaxConfig", "");
    m_ParallaxConfigs.assign(1, parallax);
    static const float kIdentity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    // The identity is set first because a set without a parallax table returns early, and a set
    // that is read again must not keep its old rotation.
    std::copy(kIdentity, kIdentity + 9, m_ParallaxRotation);
    if (!*parallax)
        return;
    const double x = sightOffset[0], y = sightOffset[1], z = sightOffset[2];
    // The minus sign matches the x row above, whose z part is -cos(pitch) * sin(yaw). For an
    // offset of x = 150, z = 1.5 the yaw is about -0.01 radians and the row leans toward positive
    // z, at the target point. The zero test avoids dividing by x = 0.
    const double yaw = x != 0 ? -std::atan(z / x) : 0.0;
    CBallisticTable table;
    float elevation = 0, time = 0;
    table.load(parallax);
    // The table is asked for the level distance, sqrt(x * x + z * z), and the height y. If it has
    // no answer, elevation is forced to 0 and only the yaw remains.
    if (!table.lookup(static_cast<float>(std::sqrt(x * x + z * z)), static_cast<float>(y), elevation, time))
        elevation = 0;
    // Elevation is in degrees and its sign is flipped: 2 degrees becomes a pitch of about -0.035
    // radians, which tips the x row downward.
    const double pitch = -static_cast<double>(elevation) * M_PI / 180.0;
    rotationByYawPitchRoll(yaw, pitch, 0, m_ParallaxRotation);
}

// --- the machine gun ---

CTurretsMachineGun::~CTurretsMachineGun()
{
    // The belts belong to this gun's vectors, while the model works on a raw pointer to one of
    // them. Unloading here happens while model and belt both still exist.
    if (m_pModel)
        m_pModel->unLoadAmmunitionBelt();
}

// Null without a turret, so callers must test it before use.
ISimulationHost* CTurretsMachineGun::host() const
{
    return m_pOwner ? m_pOwner->getOwner() : nullptr;
}

bool CTurretsMachineGun::init(const CFGREADER* block, CTurret* turret, int32_t index)
{
    if (!CTurretsGun::init(block, turret, index))
        return false;
    if (const TTurretGunModelMaker maker = getTurretGunModelMaker())
        m_pModel = maker(host(), block);
    // A gun without a model still counts as initialised. It keeps the member defaults, because
    // everything below, including the fire command setup, is skipped.
    if (!m_pModel)
        return true;
    m_iReserveMagazinesArg = block->GetVarInt("ReservedMagazinesArgIdx", 3);
    m_iCartridgesTotalArg = block->GetVarInt("CartridgesTotalArgIdx", 1);
    m_iMaxRoundsTotal = block->GetVarInt("MaxRoundsTotal", 1);
    m_fPoisoningForce = block->GetVarFloat("PoisoningForce", 0.0f);
    m_fParallaxDistance = block->GetVarFloat("ParallaxDistance", 150.0f);
    m_iGunSightTypeArg = block->GetVarInt("GunSightTypeArg", -1);
    m_bNeedChatMsgs = block->GetVarBoolean("NeedChatMsgs", true);
    m_bShowAutoReloading = block->GetVarBoolean("ShowAutoReloading", false);
    // Fewer than five values leave all six parameters as they were. A missing sixth copies the
    // fifth, so the spread then decays at speed as it does at rest.
    if (const CFGVARIABLE* deviation = block->GetVar("Deviation"); deviation && deviation->AllVals >= 5)
    {
        for (int i = 0; i < 5; ++i)
            m_DeviationParams[i] = deviation->apVal[i]->F;
        m_DeviationParams[5] = deviation->AllVals >= 6 ? deviation->apVal[5]->F : m_DeviationParams[4];
    }
    readFloatValues(block, "GunsightPosition", m_GunsightPosition, 3);
    readDoubleValues(block, "BushCoord", m_BushCoord, 3);
    readDoubleValues(block, "BushSpeed", m_BushSpeed, 3);
    char group[64] = {};
    block->GetVarString(group, sizeof(group), "DGroup", "");
    // A null group is normal: damage is then read from the model instead, and wasHitRecently
    // answers false.
    m_pDamageGroup = *group && turret ? turret->findByName(group) : nullptr;
    char bush[kMaxBushConfig + 1] = {};
    block->GetVarString(bush, sizeof(bush), "BushConfig", "");
    m_sBushConfig = bush;
    m_iSavedBeltPosition = 0;
    m_iBulletCursor = 0;

    // A claimed rate of at least 1 round a minute gives the period between
    // rounds; below that the shot animation period is the firing period
    // (seconds). A gun with neither never cycles.
    const double rate = m_pModel->getClaimedRateOfFire();
    const double shotPeriod = m_pModel->getShotAnimationPeriod();
    // A rate of 600 rounds a minute gives 0.1 seconds. The finite tests keep an infinite or NaN
    // rate from becoming a period.
    const double period = rate >= 1 && std::isfinite(rate) ? 60.0 / rate
                          : shotPeriod > 0 && std::isfinite(shotPeriod) ? shotPeriod
                                                                         : 0.0;
    if (period > 0)
    {
        // The fire duration is the length of the shot animation and may differ from the firing
        // period, which sets the spacing of rounds.
        m_fFireDuration = static_cast<float>(shotPeriod);
        m_fCockingDuration = static_cast<float>(m_pModel->getAutoCockingTime());
        m_fFiringPeriod = static_cast<float>(period);
    }
    // Each gun of the turret has its own fire command, offset by its index, and it starts at 0.
    if (turret)
        turret->setCommand(CMD_TURRET_GUN_FIRE + index, 0.0f, kGunFireCommandFlags);
    return true;
}

// Null means either an index out of range or a set whose belt could not be made, so one test
// covers both.
ITurretAmmunitionBelt* CTurretsMachineGun::getLimitedBelt(int32_t set) const
{
    return set >= 0 && set < static_cast<int32_t>(m_LimitedBelts.size()) ? m_LimitedBelts[set].get() : nullptr;
}

ITurretAmmunitionBelt* CTurretsMachineGun::getUnlimitedBelt(int32_t set) const
{
    return set >= 0 && set < static_cast<int32_t>(m_UnlimitedBelts.size()) ? m_UnlimitedBelts[set].get() : nullptr;
}

// Fills the slot only if it is empty. A caller that wants a fresh belt must destroy the old one
// first, otherwise this call leaves it in place.
void CTurretsMachineGun::createBelt(std::unique_ptr<ITurretAmmunitionBelt>& entry, const STurretAmmunitionSet& set)
{
    forgetModelRest();
    if (entry || !m_pModel)
        return;
    // Every round of a belt has one gage: configurations that disagree by
    // more than 0.001 get no belt.
    double gage = 0;
    bool found = false;
    if (ISimulationHost* h = host())
        for (const std::string& path : set.m_BulletConfigs)
        {
            if (path.empty())
                continue;
            const CFGREADER* config = h->getCachedConfig(path.c_str());
            if (!config)
                continue;
            const double g = config->GetVarFloat("Gage", 0.0f);
            // The flag is separate from the value so that a first gage of 0 still counts. Later
            // ones are compared with the first: 7.62 and 7.6205 agree, while 7.62 and 7.7 leave
            // the slot empty. With no readable configuration the gage stays 0 and the belt is
            // still requested.
            if (!found)
            {
                gage = g;
                found = true;
            }
            else if (std::fabs(g - gage) > 0.001)
                return;
        }
    entry = m_pModel->createBelt(gage, set.m_iReserveMagazines, set.m_iRoundsPerMagazine, set.m_iMisfiresPerMagazine);
}

void CTurretsMachineGun::loadAmmoConfig(const CFGREADER* const* blocks, int32_t count)
{
    forgetModelRest();
    // The model must let go of its belt before the vectors below are cleared, or it would keep a
    // pointer to freed memory.
    if (m_pModel && m_pModel->getLoadedBelt())
        m_pModel->unLoadAmmunitionBelt();
    m_LimitedBelts.clear();
    m_UnlimitedBelts.clear();
    m_Sets.clear();
    // The aim point lies the parallax distance ahead of the sight, measured from the gun's
    // displacement. A sight at (1, 0.5, 0), a distance of 150 and a displacement of (2, 0.2, 0)
    // give (149, 0.3, 0).
    const float offset[3] = {
        m_GunsightPosition[0] + m_fParallaxDistance - static_cast<float>(m_Displacement[0]),
        m_GunsightPosition[1] - static_cast<float>(m_Displacement[1]),
        m_GunsightPosition[2] - static_cast<float>(m_Displacement[2]),
    };
    for (int32_t i = 0; i < count; ++i)
    {
        // Null blocks take no index, so set numbers can differ from block numbers: blocks A, null,
        // B become sets 0 and 1.
        if (!blocks[i])
            continue;
        m_Sets.emplace_back();
        m_Sets.back().read(blocks[i], offset, host());
    }
    m_iCurrentSet = 0;
    // Each set adds one slot to both belt vectors, even when createBelt leaves it null. This keeps
    // one index valid across the sets and both kinds of belt, which the code below relies on.
    for (const STurretAmmunitionSet& set : m_Sets)
    {
        m_LimitedBelts.emplace_back();
        createBelt(m_LimitedBelts.back(), set);
        m_UnlimitedBelts.emplace_back();
        createBelt(m_UnlimitedBelts.back(), set);
    }
    m_iBulletCursor = 0;
    TBelts& belts = activeBelts();
    if (m_pModel && !belts.empty() && belts[0])
        m_pModel->loadAmmunitionBelt(belts[0].get(), 0);
}

void CTurretsMachineGun::setAmmunitionSet(int32_t index)
{
    forgetModelRest();
    index = std::max(index, 0);
    // A negative or too large index selects set 0 instead of being refused. The reload that
    // follows swaps the belt in the model.
    m_iCurrentSet = index < static_cast<int32_t>(m_LimitedBelts.size()) &&
                            index < static_cast<int32_t>(m_UnlimitedBelts.size())
                        ? index
                        : 0;
    reload();
}

void CTurretsMachineGun::nextAmmunitionSet()
{
    forgetModelRest();
    const TBelts& belts = activeBelts();
    if (belts.size() < 2)
        return;
    // Wraps at the end: with three sets the order is 0, 1, 2, 0. With fewer than two nothing
    // happens, not even a reload.
    m_iCurrentSet = m_iCurrentSet + 1 >= static_cast<int32_t>(belts.size()) ? 0 : m_iCurrentSet + 1;
    reload();
}

// Handles two cases: if the model holds a belt other than the current set's, it swaps belts; if it
// already holds the right one, it only orders cocking. Set changes rely on the first case.
void CTurretsMachineGun::reload()
{
    forgetModelRest();
    if (!m_pModel)
        return;
    ITurretAmmunitionBelt* loaded = m_pModel->getLoadedBelt();
    if (m_bLimitAmmo)
    {
        if (m_LimitedBelts.empty())
            return;
        ITurretAmmunitionBelt* belt = getLimitedBelt(m_iCurrentSet);
        // A limited belt resumes after the elements already used, so switching sets back and forth
        // does not restore rounds. A used-up belt is not loaded, which leaves the model with none.
        if (loaded != belt)
        {
            if (loaded)
                m_pModel->unLoadAmmunitionBelt();
            if (belt && belt->getElementsUsed() < belt->getNumberOfElements())
                m_pModel->loadAmmunitionBelt(belt, belt->getElementsUsed());
            return;
        }
        // Also reached when both pointers are null, in which case there is nothing to cock.
        if (belt)
            m_pModel->setCockingTimeCommand(0);
        return;
    }
    if (m_UnlimitedBelts.empty())
        return;
    std::unique_ptr<ITurretAmmunitionBelt>& entry = m_UnlimitedBelts[static_cast<size_t>(
        std::min<int32_t>(m_iCurrentSet, static_cast<int32_t>(m_UnlimitedBelts.size()) - 1))];
    // An unlimited belt newly put in is loaded from position 0, unlike a limited one, which
    // continues where it stopped.
    if (loaded != entry.get())
    {
        if (loaded)
            m_pModel->unLoadAmmunitionBelt();
        if (entry)
            m_pModel->loadAmmunitionBelt(entry.get(), 0);
        return;
    }
    if (!entry)
        return;
    // The belt is remade only in mode 0 with no rounds left; otherwise it is kept and the gun is
    // cocked.
    if (m_pModel->getMode() != 0 || entry->getRoundsLeft() > 0)
    {
        m_pModel->setCockingTimeCommand(0);
        return;
    }
    // An endless belt that ran empty is made anew.
    m_pModel->unLoadAmmunitionBelt();
    // The order matters: the model has released the belt, so it can be freed, and the slot must be
    // empty for createBelt to fill it.
    destroyBelt(entry);
    createBelt(entry, m_Sets[static_cast<size_t>(m_iCurrentSet)]);
    if (entry)
        m_pModel->loadAmmunitionBelt(entry.get(), 0);
}

void CTurretsMachineGun::unloadCommand()
{
    forgetModelRest();
    if (!m_pModel)
        return;
    // In unlimited mode a missing or empty belt is replaced first, so the unload command finds a
    // full belt where one can be made. Limited mode sends the command with whatever is loaded.
    if (!m_bLimitAmmo && m_iCurrentSet < static_cast<int32_t>(m_UnlimitedBelts.size()))
    {
        const ITurretAmmunitionBelt* loaded = m_pModel->getLoadedBelt();
        if (!loaded || loaded->getRoundsLeft() < 1)
        {
            if (loaded)
                m_pModel->unLoadAmmunitionBelt();
            std::unique_ptr<ITurretAmmunitionBelt>& entry = m_UnlimitedBelts[static_cast<size_t>(m_iCurrentSet)];
            destroyBelt(entry);
            createBelt(entry, m_Sets[static_cast<size_t>(m_iCurrentSet)]);
            if (entry)
                m_pModel->loadAmmunitionBelt(entry.get(), 0);
        }
    }
    m_pModel->unLoadCommand();
}

void CTurretsMachineGun::setLimitAmmo(bool on)
{
    forgetModelRest();
    // Asking for the mode already in force does nothing, so the loaded belt and the saved position
    // are kept.
    if ((m_bLimitAmmo != 0) == on)
        return;
    // The position is saved only when leaving limited mode, and must be read before the unload
    // below. Coming back, the limited belt resumes there, so rounds fired in unlimited mode cost
    // it nothing.
    if (!on && m_pModel)
        m_iSavedBeltPosition = std::max(m_pModel->getLoadedBelt() ? m_pModel->getCurrentBeltPosition() : 0, 0);
    if (m_pModel)
        m_pModel->unLoadAmmunitionBelt();
    m_bLimitAmmo = on;
    if (!m_pModel)
        return;
    if (on)
    {
        if (ITurretAmmunitionBelt* belt = getLimitedBelt(m_iCurrentSet))
            m_pModel->loadAmmunitionBelt(belt, m_iSavedBeltPosition);
        return;
    }
    if (m_iCurrentSet >= static_cast<int32_t>(m_UnlimitedBelts.size()))
        return;
    std::unique_ptr<ITurretAmmunitionBelt>& entry = m_UnlimitedBelts[static_cast<size_t>(m_iCurrentSet)];
    // The unlimited belt must have a live cartridge where firing will continue. If that one is
    // spent, the belt is made again.
    if (!entry || entry->getCartridgeStatus(std::max(m_iSavedBeltPosition, 1)) < TURRET_CARTRIDGE_LIVE)
    {
        destroyBelt(entry);
        createBelt(entry, m_Sets[static_cast<size_t>(m_iCurrentSet)]);
        if (!entry)
            return;
    }
    // Elements before the saved position are emptied so the belt matches the limited one it
    // replaces. A saved position of 5 clears elements 1 to 4.
    for (int32_t i = 1; i < m_iSavedBeltPosition; ++i)
        entry->clearElement(i);
    m_pModel->loadAmmunitionBelt(entry.get(), m_iSavedBeltPosition);
}

// Can only take rounds away: a belt already used beyond the requested fill is left as it is.
// Unlimited mode ignores the call.
void CTurretsMachineGun::setBeltFill(float fraction, int32_t set)
{
    forgetModelRest();
    if (!m_bLimitAmmo || !m_pModel)
        return;
    ITurretAmmunitionBelt* belt = getLimitedBelt(set);
    if (!belt)
        return;
    fraction = std::clamp(fraction, 0.0f, 1.0f);
    // Turns the fraction into elements to use up. For 100 elements and a fraction of 0.5 this is
    // 101 * 0.5 + 0.5 = 51, so elements 0 to 50 are cleared. A fraction of 0 gives more than the
    // belt holds, hence the second bound in the loop.
    int32_t used = core::limitedInt<int32_t>((belt->getNumberOfElements() + 1) * (1.0 - fraction) + 0.5);
    if (belt->getElementsUsed() < used)
        for (int32_t i = 0; i < used && i < belt->getNumberOfElements(); ++i)
            belt->clearElement(i);
    else
        used = belt->getElementsUsed();
    // If the model is working on this very belt, it is loaded again so that the model starts from
    // the new position.
    if (m_pModel->getLoadedBelt() == belt)
    {
        m_pModel->unLoadAmmunitionBelt();
        m_pModel->loadAmmunitionBelt(belt, used);
    }
}

// A negative set means the current one. Without full, 20 rounds are held back and the result stops
// at 0: 120 rounds count as 100, and 15 count as 0.
int32_t CTurretsMachineGun::getRounds(bool full, int32_t set) const
{
    if (set < 0)
        set = m_iCurrentSet;
    if (set + 1 > static_cast<int32_t>(m_Sets.size()))
        return 0;
    const TBelts& belts = activeBelts();
    const ITurretAmmunitionBelt* belt = set < static_cast<int32_t>(belts.size()) ? belts[set].get() : nullptr;
    const int32_t n = belt ? std::max(belt->getRoundsLeft(), 0) : 0;
    return full ? n : std::max(n - 20, 0);
}

bool CTurretsMachineGun::hasRoundsBeyond(int32_t n) const
{
    return CTurretsGun::hasRoundsBeyond(n);
}

int32_t CTurretsMachineGun::getBeltLength() const
{
    // Measures the first set's belt in the active mode, not the current set's, and counts all
    // elements, used or not.
    const TBelts& belts = activeBelts();
    return !belts.empty() && belts[0] ? belts[0]->getNumberOfElements() : 0;
}

int32_t CTurretsMachineGun::getMagazineCapacity() const
{
    // Limited capacity comes from the first set's configuration and does not shrink with firing: 3
    // reserve magazines of 100 rounds give (3 + 1) * 100 = 400.
    if (m_bLimitAmmo)
        return m_Sets.empty() ? 0 : (m_Sets[0].m_iReserveMagazines + 1) * m_Sets[0].m_iRoundsPerMagazine;
    return !m_UnlimitedBelts.empty() && m_UnlimitedBelts[0] ? m_UnlimitedBelts[0]->getNumberOfElements() : 0;
}

int32_t CTurretsMachineGun::getRoundsInMagazine(int32_t set) const
{
    return set >= 0 && set < static_cast<int32_t>(m_Sets.size()) ? m_Sets[set].m_iRoundsPerMagazine : 0;
}

bool CTurretsMachineGun::isMagazineEmpty() const
{
    // No model or no loaded belt counts as empty.
    return !m_pModel || !m_pModel->getLoadedBelt() || m_pModel->getCartridgesInCurrentMagazine() < 1;
}

int32_t CTurretsMachineGun::getRoundsFired(int32_t set) const
{
    // Reads the limited belt even in unlimited mode. Here a negative set does not mean the current
    // one: it yields -1, as does a missing belt or model.
    const ITurretAmmunitionBelt* belt = getLimitedBelt(set);
    return m_pModel && belt ? belt->getElementsUsed() : -1;
}

int32_t CTurretsMachineGun::getShellType(int32_t set) const
{
    // As in getRounds, a negative set means the current one; a set past the end gives 0.
    if (set < 0)
        set = m_iCurrentSet;
    return set < static_cast<int32_t>(m_Sets.size()) ? m_Sets[set].m_iShellType : 0;
}

std::string CTurretsMachineGun::getBulletConfig(int32_t set) const
{
    // Unlike getShellType, a negative set gives an empty string here.
    if (set < 0 || set >= static_cast<int32_t>(m_Sets.size()) || m_Sets[set].m_BulletConfigs.empty())
        return {};
    return m_Sets[set].m_BulletConfigs[0];
}

std::string CTurretsMachineGun::getFirstBulletConfig() const
{
    return getBulletConfig(0);
}

std::string CTurretsMachineGun::getParallaxConfig(int32_t set) const
{
    if (set < 0 || set >= static_cast<int32_t>(m_Sets.size()) || m_Sets[set].m_ParallaxConfigs.empty())
        return {};
    return m_Sets[set].m_ParallaxConfigs[0];
}

float CTurretsMachineGun::getGunSightTypeArgValue() const
{
    return m_iCurrentSet >= 0 && m_iCurrentSet < static_cast<int32_t>(m_Sets.size())
               ? m_Sets[static_cast<size_t>(m_iCurrentSet)].m_fGunSightTypeArgValue
               : -1.0f;
}

// --- the model's answers ---

void CTurretsMachineGun::setCannonTrigger(bool on)
{
    if (m_bAC && m_pModel)
    {
        // The sign carries the direction: positive pulls the trigger, negative releases it. This
        // and setMachineGunTrigger drive the same model trigger, so a gun with both flags set
        // obeys whichever was called last.
        m_pModel->setTriggerMoveTimeCommand(on ? 0.1 : -0.1);
        m_bTriggerPulled = on;
    }
}

void CTurretsMachineGun::setMachineGunTrigger(bool on)
{
    if (m_bMG && m_pModel)
    {
        m_pModel->setTriggerMoveTimeCommand(on ? 0.1 : -0.1);
        m_bTriggerPulled = on;
    }
}

void CTurretsMachineGun::setSafetyLock(bool on)
{
    if (m_pModel)
        m_pModel->setSafetyLockMoveTimeCommand(on ? 0.2 : -0.2);
}

bool CTurretsMachineGun::isSafetyLockOn() const
{
    // Reads back the sign of the command given by setSafetyLock, not the lock's actual position,
    // so the answer changes as soon as the command does. Zero counts as on.
    return m_pModel && m_pModel->getSafetyLockMoveTimeCommand() >= 0;
}

void CTurretsMachineGun::fireOnce()
{
    // Starts the cycle from its beginning, even if one is already running.
    m_bCycleActive = 1;
    m_fCycleElapsed = 0;
}

void CTurretsMachineGun::applyDamage(float amount)
{
    forgetModelRest();
    if (m_pModel)
        m_pModel->applyDamage(amount);
}

void CTurretsMachineGun::repair(float amount)
{
    forgetModelRest();
    if (m_pModel)
        m_pModel->repair(amount);
}

void CTurretsMachineGun::setDamage(float amount)
{
    forgetModelRest();
    if (!m_pModel)
        return;
    // Repairing first makes the amount replace earlier damage instead of adding to it.
    m_pModel->repair(1.0f);
    m_pModel->applyDamage(amount);
}

float CTurretsMachineGun::getDamage() const
{
    // The damage group takes precedence over the model. A life of 0.75 reads as damage 0.25.
    if (m_pDamageGroup)
        return 1.0f - m_pDamageGroup->getLife();
    return m_pModel ? 1.0f - m_pModel->getLife() : 0.0f;
}

bool CTurretsMachineGun::wasHitRecently() const
{
    if (!m_pDamageGroup || !m_pDamageGroup->m_pOwner)
        return false;
    return m_pDamageGroup->m_pOwner->getBodyTicks() - m_pDamageGroup->m_iStampTick < kRecentHitTicks;
}

bool CTurretsMachineGun::isReloading() const
{
    if (!m_pModel)
        return false;
    // Automatic cocking counts as reloading only when the configuration asks for it to be shown;
    // the manual kinds count regardless.
    return m_pModel->isMainManuallyCocking() || m_pModel->isReserveManuallyCocking() || m_pModel->isReLoading() ||
           (m_pModel->isAutoCocking() && m_bShowAutoReloading);
}

bool CTurretsMachineGun::isReadyForFire() const
{
    return m_pModel && m_pModel->isReadyForFire();
}

float CTurretsMachineGun::getBarrelTemperature() const
{
    return m_pModel ? static_cast<float>(m_pModel->getBarrelTemperature()) : 0.0f;
}

bool CTurretsMachineGun::needsReloadNow() const
{
    // With the firing pin past 0.5 the answer is no, unless the recocking animation is running.
    // canReload has the same gate, while needsReload leaves it out and can be true earlier.
    if (!m_pModel || (m_pModel->getFiringPinPosition() > 0.5 && !m_pModel->isReCockingAnimation()))
        return false;
    return m_pModel->needReload() || m_pModel->getMode() >= 3;
}

bool CTurretsMachineGun::canReload() const
{
    if (!m_pModel || (m_pModel->getFiringPinPosition() > 0.5 && !m_pModel->isReCockingAnimation()))
        return false;
    return m_pModel->canReload();
}

bool CTurretsMachineGun::needsReload() const
{
    return m_pModel && (m_pModel->needReload() || m_pModel->getMode() > 2);
}

int32_t CTurretsMachineGun::getReleasedBullets() const
{
    return m_pModel ? m_pModel->getReleasedBullets() : 0;
}

bool CTurretsMachineGun::isSnappingSound() const
{
    return m_pModel && m_pModel->isSnappingSound();
}

bool CTurretsMachineGun::isMainCockingSound() const
{
    return m_pModel && m_pModel->isMainCockingSound();
}

bool CTurretsMachineGun::isLoadingAmmunitionSound() const
{
    return m_pModel && m_pModel->isLoadingAmmunitionSound();
}

bool CTurretsMachineGun::isUnloadingAmmunitionSound() const
{
    return m_pModel && m_pModel->isUnLoadingAmmunitionSound();
}

bool CTurretsMachineGun::isIdle() const
{
    if (!m_pModel)
        return true;
    // The order decides: a misfire makes the gun busy even if the model also reports ready.
    if (m_pModel->isMisFire())
        return false;
    if (m_pModel->isReadyForFire())
        return true;
    const ITurretAmmunitionBelt* belt = m_pModel->getLoadedBelt();
    // A gun that is not ready is still idle when no belt is loaded or the belt has run out, since
    // no round is left to wait for.
    return !(belt && belt->getRoundsLeft() > 0);
}
} // namespace SimulationSystem
