// The aircraft's guns as its configuration gives them: the weapon modes of
// the loadout, each gun's block (carriage, gun, synchroniser, positions),
// the gun type files, the ammunition kinds and their belts, and the aiming
// of the fixed guns at the convergence point.
#include "aircraft/Plane.h"
#include "aircraft/PlaneAssert.h"

#include "aircraft/PlaneMessages.h"
#include "aircraft/SpeedUnits.h"

#include "ballistics/BallisticTable.h"
#include "ballistics/BatchHost.h"

#include "objects/PhysicsBody.h"
#include "objects/SimulationHost.h"

#include "platform/common/CfgReader.h"
#include "platform/core/LimitedInt.h"
#include "platform/math/Angles.h"
#include "platform/physics/Aeroplane.h"
#include "platform/physics/ContentType.h"
#include "platform/physics/DebugInfo.h"
#include "platform/physics/Kestrin.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace SimulationSystem
{
using Kestrin::CDebugInfo;

namespace
{
// Bit set in the aircraft's info flags by readWeaponMode when the first Cargo block has been
// loaded.
constexpr uint32_t kCargoInfoFlag = 0x100;
// Upper bound of PayloadAdditionalArg: 29999 is kept, 30000 is reported and becomes -1.
constexpr int32_t kMaxPayloadArg = 29999;
// GunType text that takes a slot without building a carriage or a gun for it.
constexpr const char kReserved[] = "Reserved";

// A key is the name and the number of values, as in "Gage:1", and a GetVarID of 0 counts as a
// match. The readers index apVal up to the number in the key they matched, so the two must be
// changed together.
bool is(const CFGREADER& block, int32_t i, const char* key)
{
    return block.GetVarID(i, key) == 0;
}

// Does not check how many values there are: callers match a ":3" key or ask GetVar for 3 values
// first. The scale turns file units into internal ones, so 90 with kRadiansPerDegree is stored as
// about 1.5708.
void read3(const CFGVARIABLE& var, double out[3], double scale = 1.0)
{
    for (int c = 0; c < 3; ++c)
        out[c] = var.apVal[c]->F * scale;
}

// The two-value counterpart of read3. It may also be given a longer array, as for the first two of
// three barrel cooling values, and then leaves the rest untouched.
void read2(const CFGVARIABLE& var, double out[2], double scale = 1.0)
{
    for (int c = 0; c < 2; ++c)
        out[c] = var.apVal[c]->F * scale;
}

// A range of two values in 0..1: each limited (reported), a second below
// the first sets both to 0 (reported).
void readRange(const CFGVARIABLE& var, double out[2], int32_t line)
{
    // The line passed in is the caller's, so a report points at the key being read. {0.2, 1.4}
    // comes out as {0.2, 1}, and {0.7, 0.3} as {0, 0}.
    for (int c = 0; c < 2; ++c)
    {
        double v = var.apVal[c]->F;
        if (v < 0 || v > 1)
        {
            reportPlaneAssert(PlaneFunction::kInitGun, line);
            v = std::clamp(v, 0.0, 1.0);
        }
        out[c] = v;
    }
    // The order is checked on the limited values: {1.5, 1.2} has already become {1, 1} here and is
    // kept.
    if (out[1] < out[0])
    {
        reportPlaneAssert(PlaneFunction::kInitGun, line);
        out[0] = out[1] = 0;
    }
}

// An argument index of at least -1 (lower: reported, -1).
int32_t argIndex(const CFGVARIABLE& var, int32_t line)
{
    // -1 passes without a report, being the default of the argument fields this fills; -2 is
    // reported and also gives -1.
    const int32_t v = core::limitedInt<int32_t>(var.apVal[0]->F);
    if (v < -1)
    {
        reportPlaneAssert(PlaneFunction::kInitGun, line);
        return -1;
    }
    return v;
}

// The keys of a gun block that describe the weapon itself.
void readGunBlockPerformance(const CFGREADER& block, Kestrin::SGunPerformance& perf)
{
    // The same block also holds the keys that readGunBlock takes, so a key unknown here is passed
    // over without a report. When a key is repeated, the last one wins.
    for (int32_t i = 0; i < block.GetAllVars(); ++i)
    {
        const CFGVARIABLE& var = *block.GetVar(i);
        // Worked out before the key is known, so a variable without values must not have its first
        // value touched; it reads as 0.
        const int32_t value = var.AllVals > 0 ? core::limitedInt<int32_t>(var.apVal[0]->F) : 0;
        if (is(block, i, "ReLoadingStagesTime:4"))
            for (int c = 0; c < 4; ++c)
                perf.reLoadingStagesTime[c] = var.apVal[c]->F;
        else if (is(block, i, "BarrelTemperatureDecreaseCorrectionData:3"))
        {
            read2(var, perf.barrelCoolingCorrection);
            // The third value is a speed in km/h, stored as the dynamic pressure 0.5 x density x v
            // squared. For example, 360 km/h is 100 m/s, which at a density of 1.225 gives 6125
            // Pa.
            const double v = var.apVal[2]->F / kMsToKmh;
            perf.barrelCoolingCorrection[2] = 0.5 * Kestrin::g_AirDensity * v * v;
        }
        else if (is(block, i, "CarriageAdditionalBulletDispertionAngle:2"))
            read2(var, perf.carriageAdditionalDispersion, Math::kRadiansPerDegree);
        else if (is(block, i, "SafetyLockPositionArgIdx:1"))
            perf.safetyLockArg = value;
        else if (is(block, i, "TriggerPositionArgIdx:1"))
            perf.triggerArg = value;
        else if (is(block, i, "FiringPinPositionArgIdx:1"))
            perf.firingPinArg = value;
        else if (is(block, i, "AmmunitionMovingArgIdx:1"))
            perf.ammunitionMovingArg = value;
        else if (is(block, i, "RoundsInMagazineArgIdx:1"))
            perf.roundsInMagazineArg = value;
        else if (is(block, i, "HideAmmunitionArgIdx:1"))
            perf.hideAmmunitionArg = value;
        else if (is(block, i, "ReLoadingArgIdx:1"))
            perf.reloadingArg = value;
        else if (is(block, i, "AzimuthDeviationArgIdx:1"))
            perf.azimuthDeviationArg = value;
        else if (is(block, i, "ElevationDeviationArgIdx:1"))
            perf.elevationDeviationArg = value;
        else if (is(block, i, "GunSoundsIdx:1"))
            perf.gunSoundsIdx = value;
        else if (is(block, i, "ShotSoundType:1"))
            perf.shotSoundType = value;
    }
}

// The keys of a gun type file.
bool readGunTypeFile(const CFGREADER& file, Kestrin::SGunPerformance& perf)
{
    // Becomes true once a Name that is not empty has been read. The caller reports a file without
    // one but still builds the gun.
    bool named = false;
    // The place of a text in this list is its row in firingPinKeys, and kMoveKeys does the same
    // for ammunitionMovingKeys. Both lists must keep the same order: revolver, main manual,
    // reserve manual, automatic.
    static const char* const kPinKeys[4] = {
        "FiringPinPositionKeysDuringRevolverCocking:2", "FiringPinPositionKeysDuringMainManuallyCocking:2",
        "FiringPinPositionKeysDuringReserveManuallyCocking:2", "FiringPinPositionKeysDuringAutoCocking:2"};
    static const char* const kMoveKeys[4] = {
        "AmmunitionMovingKeysDuringRevolverCocking:2", "AmmunitionMovingKeysDuringMainManuallyCocking:2",
        "AmmunitionMovingKeysDuringReserveManuallyCocking:2", "AmmunitionMovingKeysDuringAutoCocking:2"};
    // There is no revolver entry here, so index 0 means main manual cocking, whereas in the two
    // lists above it means revolver cocking.
    static const char* const kCaseKeys[3] = {"CartridgeCaseReleaseDuringMainManuallyCocking:1",
                                             "CartridgeCaseReleaseDuringReserveManuallyCocking:1",
                                             "CartridgeCaseReleaseDuringAutoCocking:1"};
    for (int32_t i = 0; i < file.GetAllVars(); ++i)
    {
        const CFGVARIABLE& var = *file.GetVar(i);
        // The first value as a number, 0 when there is none. Text and boolean keys take theirs
        // from the variable itself.
        const double f = var.AllVals > 0 ? var.apVal[0]->F : 0;
        if (is(file, i, "Name:1"))
        {
            perf.name = std::string(var.apVal[0]->Text).substr(0, kGunNameLength);
            named = !perf.name.empty();
        }
        else if (is(file, i, "Gage:1"))
            perf.gage = f;
        else if (is(file, i, "Mass:1"))
            perf.mass = f;
        else if (is(file, i, "MassPosition_inGunAxis:3"))
            read3(var, perf.massPosition);
        else if (is(file, i, "MOI_inGunAxis:6"))
            for (int c = 0; c < 6; ++c)
                perf.moi[c] = var.apVal[c]->F;
        else if (is(file, i, "SnappingTime:1"))
            perf.snappingTime = f;
        else if (is(file, i, "MainManuallyCockingTime:1"))
            perf.mainManuallyCockingTime = f;
        else if (is(file, i, "ReserveManuallyCockingTime:1"))
            perf.reserveManuallyCockingTime = f;
        else if (is(file, i, "AutoCockingTime:1"))
            perf.autoCockingTime = f;
        else if (is(file, i, "ShotAnimationPeriod:1"))
            perf.shotAnimationPeriod = f;
        else if (is(file, i, "ShotRate:1"))
            perf.shotRate = core::limitedInt<int32_t>(f);
        else if (is(file, i, "FireUnLockedSafetyLockPosition:1"))
            perf.fireUnLockedSafetyLockPosition = f;
        else if (is(file, i, "FireLockedSafetyLockPosition:1"))
            perf.fireLockedSafetyLockPosition = f;
        else if (is(file, i, "FireLockedMaxTriggerPosition:1"))
            perf.fireLockedMaxTriggerPosition = f;
        else if (is(file, i, "FireTriggerPosition:1"))
            perf.fireTriggerPosition = f;
        else if (is(file, i, "AmmunitionMovingIfCocked:1"))
            perf.ammunitionMovingIfCocked = var.apVal[0]->B;
        else if (is(file, i, "CockBeforeReload:1"))
            perf.cockBeforeReload = var.apVal[0]->B;
        else if (is(file, i, "MainCockingSoundAtAutoCocking:1"))
            perf.mainCockingSoundAtAutoCocking = var.apVal[0]->B;
        else if (is(file, i, "LoadersRequired:1"))
            perf.loadersRequired = var.apVal[0]->B;
        else if (is(file, i, "CartridgeCasesEjectionPosition:3"))
            read3(var, perf.ejectionPosition);
        else if (is(file, i, "CartridgeCasesEjectionSpeed:3"))
            read3(var, perf.ejectionSpeed);
        else if (is(file, i, "BarrelTemperatureIncreasePerShot:1"))
            perf.barrelTemperatureIncreasePerShot = f;
        else if (is(file, i, "BarrelTemperatureDecreaseCoefficient:1"))
            perf.barrelTemperatureDecreaseCoefficient = f;
        else if (is(file, i, "BulletDispertionAngleData:4"))
        {
            // The four values have different units: two angles in degrees stored as radians, then
            // a temperature made absolute by subtracting absolute zero (15 Celsius becomes 288.15
            // K), then a value kept as given.
            perf.bulletDispersionAngleData[0] = var.apVal[0]->F * Math::kRadiansPerDegree;
            perf.bulletDispersionAngleData[1] = var.apVal[1]->F * Math::kRadiansPerDegree;
            perf.bulletDispersionAngleData[2] = var.apVal[2]->F - Kestrin::g_AbsoluteNullTemperature;
            perf.bulletDispersionAngleData[3] = var.apVal[3]->F;
        }
        else if (is(file, i, "BulletSpeedReducingData:5"))
        {
            // All five values are copied as they are first; the second is a temperature and is
            // made absolute afterwards, so the correction has to follow the copy.
            for (int c = 0; c < 5; ++c)
                perf.bulletSpeedReducingData[c] = var.apVal[c]->F;
            perf.bulletSpeedReducingData[1] -= Kestrin::g_AbsoluteNullTemperature;
        }
        else if (is(file, i, "cockingPauseIfNoLoader:1"))
            perf.cockingPauseIfNoLoader = f;
        else if (is(file, i, "cockingArgPausePhase:1"))
            perf.cockingArgPausePhase = f;
        else
        {
            // The cocking keys come in families that differ by the cocking method, so they are
            // looked up in the lists. A key found in none of them is ignored without a report.
            for (int k = 0; k < 4; ++k)
            {
                if (is(file, i, kPinKeys[k]))
                    read2(var, perf.firingPinKeys[k]);
                if (is(file, i, kMoveKeys[k]))
                    read2(var, perf.ammunitionMovingKeys[k]);
            }
            // A loop of its own because this list has three entries, not four.
            for (int k = 0; k < 3; ++k)
                if (is(file, i, kCaseKeys[k]))
                    perf.caseReleasePhase[k] = f;
        }
    }
    return named;
}

// The gun modes a "GunMode" block may name; -1 for any other text.
int32_t gunModeOf(const char* text)
{
    // The index of a text is the gun mode number that is returned. The comparison is exact,
    // capitals included: "reloading" gives 4, "Reloading" gives -1.
    static const char* const kModes[] = {"snapping", "autococking", "mainmanuallycocking", "reservemanuallycocking",
                                         "reloading"};
    // Ties the list to the mode numbers: five texts serve modes 0 to 4, and the loop below runs up
    // to this last one.
    static_assert(Kestrin::GUN_MODE_RELOADING == 4);
    for (int32_t mode = 0; mode <= Kestrin::GUN_MODE_RELOADING; ++mode)
        if (std::strcmp(text, kModes[mode]) == 0)
            return mode;
    return -1;
}

// The "DrawAnimation" blocks of a gun type file into the gun.
void readDrawAnimations(const CFGREADER& file, Kestrin::CGun& gun)
{
    // Reports from here carry initGun's name, as do those of the other helpers that read a gun.
    const char* const function = PlaneFunction::kInitGun;
    for (int32_t b = 0; b < file.GetAllBlocks(); ++b)
    {
        const CFGREADER* block = file.GetBlock(b);
        if (!block)
        {
            reportPlaneAssert(function, __LINE__);
            continue;
        }
        // DrawAnimation is the one kind of top-level block a gun type file may hold; a different
        // one is reported and skipped.
        if (std::strcmp(block->GetName(), "DrawAnimation") != 0)
        {
            reportPlaneAssert(function, __LINE__);
            continue;
        }
        auto animation = std::make_unique<Kestrin::CGunDrawAnimation>();
        // This id is what a DrawAnimationArgIdx key of the gun block later refers to. An empty id
        // is reported without calling setID, and the animation is still filled and added.
        const char* id = block->GetParam();
        if (!*id || animation->setID(std::atoi(id)) != 0)
            reportPlaneAssert(function, __LINE__);
        for (int32_t i = 0; i < block->GetAllVars(); ++i)
        {
            const CFGVARIABLE& var = *block->GetVar(i);
            if (is(*block, i, "SmoothAsPeriodic:1"))
                animation->setSmoothAsPeriodic(var.apVal[0]->B);
            else if (is(*block, i, "RePlayIfCocked:1"))
                animation->setRePlayIfCocked(var.apVal[0]->B);
            else
                reportPlaneAssert(function, __LINE__);
        }
        for (int32_t m = 0; m < block->GetAllBlocks(); ++m)
        {
            const CFGREADER* modeBlock = block->GetBlock(m);
            if (!modeBlock || std::strcmp(modeBlock->GetName(), "GunMode") != 0)
            {
                reportPlaneAssert(function, __LINE__);
                continue;
            }
            // A block naming an unknown mode is dropped with its points and without a report,
            // unlike a block of the wrong name above.
            const int32_t mode = gunModeOf(modeBlock->GetParam());
            if (mode < 0)
                continue;
            for (int32_t i = 0; i < modeBlock->GetAllVars(); ++i)
            {
                if (!is(*modeBlock, i, "Point:2"))
                {
                    reportPlaneAssert(function, __LINE__);
                    continue;
                }
                const CFGVARIABLE& var = *modeBlock->GetVar(i);
                // Each point carries its mode, so the points of several GunMode blocks share one
                // animation. "Point" gives the phase first, then the value.
                Kestrin::SGunDrawAnimationPoint point;
                point.mode = mode;
                point.phase = var.apVal[0]->F;
                point.value = var.apVal[1]->F;
                if (animation->addPoint(point) != 0)
                    reportPlaneAssert(function, __LINE__);
            }
        }
        // Ownership passes to the gun here, which leaves the local pointer empty, so the settings
        // and points must have been added before.
        if (gun.addGunDrawAnimation(std::move(animation)) != 0)
            reportPlaneAssert(function, __LINE__);
    }
}

std::string limitedText(const char* text, size_t length)
{
    // Null gives an empty text, and a text within the length is returned whole.
    return std::string(text ? text : "").substr(0, length);
}

// A uniform draw in [0, 1).
double random01()
{
    return Kestrin::CRandomizer::instance().getRandom();
}
} // namespace

CFGREADER* factoryConfig(ISimulationHost* host, const char* path)
{
    // An empty path is an ordinary case: the unused bullet entries of an ammunition kind are empty
    // and come through here. Callers treat null as "no such file".
    if (!host || !path || !*path)
        return nullptr;
    // A host that is also an IBatchHost is asked for its own configuration first; when it has
    // none, the request falls through to the shared cache. The callers here read the result and do
    // not release it.
    if (auto* thread = dynamic_cast<IBatchHost*>(host))
        if (CFGREADER* config = thread->getBatchConfig(path))
            return config;
    return host->getCachedConfig(path);
}

// With 3 rounds and 2 reserves the belt has 3 + 2 x 4 = 11 elements: rounds at 0 to 2, a boundary
// at 3, rounds at 4 to 6, a boundary at 7, rounds at 8 to 10.
int32_t buildAmmunitionBelt(double caliber, int32_t reserves, int32_t rounds, int32_t misfires,
                            std::unique_ptr<Kestrin::CAmmunitionBelt>& belt)
{
    const char* const function = PlaneFunction::kInitGunAmmunition;
    if (belt)
        return CDebugInfo::errorMessage(PlaneResult::kNullPointer, true, true, __LINE__, function, "%s",
                                        PlaneText::kNullArgument);
    auto made = std::make_unique<Kestrin::CAmmunitionBelt>();
    // Multiplied in 64 bits so that a large belt can be compared with the limit: 100000 rounds and
    // 100000 reserves make 10000200000 elements, which is refused below.
    const int64_t count = static_cast<int64_t>(rounds) + static_cast<int64_t>(reserves) * (rounds + 1);
    // The range tests stand before init, so the count is narrowed to 32 bits only once it is known
    // to fit. On this path belt stays null.
    if (rounds < 0 || reserves < 0 || count > INT32_MAX || made->init(caliber, static_cast<int32_t>(count)) != 0)
        return CDebugInfo::errorMessage(PlaneResult::kCannotCreate, true, true, __LINE__, function, "%s",
                                        PlaneText::kAssert);
    // The misfiring rounds of each magazine, by round number from 1.
    std::vector<std::vector<bool>> misfiring(static_cast<size_t>(reserves) + 1,
                                             std::vector<bool>(static_cast<size_t>(rounds) + 1, false));
    // Without misfires or without rounds no random number is drawn, and the magazines stay free of
    // misfires.
    if (misfires >= 1 && rounds > 0)
        for (auto& magazine : misfiring)
        {
            // The number of misfires is itself drawn, from 0 to misfires with equal chance. With
            // misfires 2, a draw of 0.2 gives 0 and a draw of 0.7 gives 2; min keeps the result
            // within the limit.
            const int32_t f = std::min(misfires, static_cast<int32_t>(random01() * (misfires + 1)));
            // Round numbers run from 1, so entry 0 stays unused: of 20 rounds, a draw of 0.5 marks
            // round 11. The same round may be drawn twice, so a magazine can end up with fewer
            // than f misfires.
            for (int32_t k = 0; k < f; ++k)
                magazine[static_cast<size_t>(std::min(rounds, static_cast<int32_t>(random01() * rounds) + 1))] = true;
        }
    // A failing element does not stop the loading. The code of the last failure is what gets
    // returned.
    int32_t result = 0;
    for (int32_t m = 0; m <= reserves; ++m)
    {
        // Index of the magazine's first round; the element just before it is the boundary. For 3
        // rounds, magazine 2 starts at 8 and its boundary is at 7.
        const int32_t first = m == 0 ? 0 : m * (rounds + 1);
        if (m > 0 && made->loadElement(first - 1, Kestrin::BELT_ELEMENT_BOUNDARY, true, false) < 0)
            result = CDebugInfo::errorMessage(PlaneResult::kAssert, true, true, __LINE__, function, "%s", PlaneText::kAssert);
        // r counts from 0 while the misfire table counts rounds from 1, hence the + 1 in its
        // index.
        for (int32_t r = 0; r < rounds; ++r)
            if (made->loadElement(first + r, Kestrin::BELT_ELEMENT_ROUND, true,
                                  misfiring[static_cast<size_t>(m)][static_cast<size_t>(r) + 1]) < 0)
                result = CDebugInfo::errorMessage(PlaneResult::kAssert, true, true, __LINE__, function, "%s",
                                                  PlaneText::kAssert);
    }
    // The belt is handed over even when an element failed, so a fault code and a belt can come
    // back together. initGunAmmunition decides by whether the belt is there.
    belt = std::move(made);
    return result;
}

// Call this to change the payload: besides the choice itself, it renews what depends on it, namely
// the payload flag, the convergence and the command byte.
void CPlane::applyPayloadVariant(int32_t variant)
{
    // Must come first, because the lines below read m_iPayloadVariant.
    setPayloadVariant(variant);
    m_bPayloadSet = m_iPayloadVariant >= 0;
    // Another variant may bring other ammunition and so another firing table. Clearing the flag
    // lets initGunsParallax aim the fixed guns again; while it is set, that method returns at
    // once.
    m_bConvergenceDone = false;
    // The variant goes out as a fraction of kPayloadVariants: out of 128, variant 32 is sent as
    // 0.25. A negative variant is sent as 0.
    setCommandByte(CMD_PLANE_PAYLOAD, 0, static_cast<float>(std::max(m_iPayloadVariant, 0)) / kPayloadVariants, 2);
}

int32_t CPlane::getGunAmmunitionIndex(int32_t slot) const
{
    // A slot out of range gives the same quiet -1 as a slot without ammunition. The value from the
    // table is not checked here, so callers compare it with kGunAmmunitionKinds before using it as
    // an index.
    if (slot < 0 || slot >= kPlaneGuns)
        return -1;
    return m_aPayloadGunAmmunition[static_cast<size_t>(slot)];
}

// Changes just the choice and the table of ammunition per slot that getGunAmmunitionIndex reads;
// the flags and the command byte are left to applyPayloadVariant.
void CPlane::selectPayloadVariant(int32_t variant)
{
    m_iPayloadVariant = variant;
    // Any negative variant gives the table without ammunition. Any other is used directly as an
    // index, so it must lie within payloadVariants.
    m_aPayloadGunAmmunition = variant < 0 ? makeNoGunAmmunition()
                                          : m_Config.payloadVariants[static_cast<size_t>(variant)].gunAmmunition;
}

// The function and line are the caller's, so the report names the place that passed the bad slot.
// The caller has to stop by itself when this returns false.
bool CPlane::checkGunSlot(int32_t slot, const char* function, int32_t line) const
{
    if (slot >= 0 && slot < kPlaneGuns)
        return true;
    CDebugInfo::errorMessage(PlaneResult::kOutOfRange, true, true, line, function, PlaneText::kGunIndexOutOfRange,
                             kPlaneGuns - 1, slot, getModelName().c_str());
    return false;
}

// Null, an empty name and an unknown name all give -1 without a report. That lets initGun pass the
// empty default of a missing AmmunitionAttachToPart key straight in.
int32_t CPlane::partIndexOf(const char* name) const
{
    SPlanePart part;
    if (name && *name && findPlanePart(getModelName().c_str(), m_collisionMap, name, part))
        return part.itemIdx;
    return -1;
}

void CPlane::resetWeaponInstruments()
{
    // The order matters: the guns must exist before they are loaded, and the counters below are
    // summed from what the aeroplane carries afterwards. On a repeated call initGuns returns at
    // once when the guns are already set up.
    initGuns();
    loadGunsAmmunition();
    if (!m_pAeroplane)
        return;
    // The counters show what the aeroplane now carries.
    Kestrin::SInstruments* gauges = m_pAeroplane->getPointerToInstruments();
    int32_t rounds = 0;
    // Limited both by the number of guns in use and by the size of the array. Guns holding 500,
    // 500 and 60 rounds give a total of 1060.
    for (int32_t gun = 0; gun < gauges->gunCount && gun < Kestrin::SInstruments::MAX_GUNS; ++gun)
        rounds += gauges->gunRounds[gun];
    gauges->totalRounds = rounds;
}

void CPlane::initGuns()
{
    const char* const function = PlaneFunction::kInitGuns;
    CFGREADER* config = getConfig();
    // The guns are set up once. Without a configuration the flag stays false, so a later call can
    // still do the work.
    if (m_bGunsInitialised || !config)
        return;
    m_bGunsVisualize = config->GetVarBoolean("GunsVisualize", false);
    // The modes are read from the highest bit down, and initGun leaves a taken slot alone, so for
    // the same slot the gun of the higher mode wins. With mode bits 0x5, mode 2 is read first and
    // mode 0 only fills the slots it left free.
    for (int32_t bit = 31; bit >= 0; --bit)
    {
        if (!(m_uWeaponMode & (1u << bit)))
            continue;
        const CFGREADER* chosen = nullptr;
        for (int32_t i = 0; i < config->GetAllBlocks(); ++i)
        {
            const CFGREADER* block = config->GetBlock(i);
            // atoi reads an empty parameter as 0, so the emptiness test keeps a WeaponMode block
            // without a number from passing as mode 0.
            if (std::strcmp(block->GetName(), "WeaponMode") != 0 || std::atoi(block->GetParam()) != bit ||
                !*block->GetParam())
                continue;
            // The first block of a mode is used; a second one for the same mode is reported and
            // ignored.
            if (chosen)
                reportPlaneAssert(function, __LINE__);
            else
                chosen = block;
        }
        if (!chosen)
        {
            reportPlaneAssert(function, __LINE__);
            continue;
        }
        readWeaponMode(*chosen, static_cast<uint32_t>(bit));
    }
    for (int32_t j = 0; j < kPlaneGuns; ++j)
    {
        // Brings the taken mark into line with what was built, once all modes have been read.
        SPlaneGun& gun = m_aGuns[static_cast<size_t>(j)];
        const bool carriage = gun.carriage != nullptr, weapon = gun.gun != nullptr;
        if (gun.taken && !carriage && !weapon)
        {
            // This is the end of a "Reserved" slot: it was taken only to keep lower modes from
            // placing a gun there. Now it is released, and its groups are cleared so that it
            // belongs to none.
            gun.taken = false;
            gun.weaponGroups.fill(0);
        }
        else if (gun.taken && carriage != weapon)
            CDebugInfo::errorMessage(PlaneResult::kCannotCreate, true, true, __LINE__, function,
                                     PlaneText::kGunNotInitialized, j);
        else if (!gun.taken && (carriage || weapon))
        {
            // A slot holding a carriage or a gun without being marked is reported and then marked,
            // so that it is handled as a gun from here on.
            CDebugInfo::errorMessage(PlaneResult::kBlockCheck, true, true, __LINE__, function,
                                     PlaneText::kGunNotInitialized, j);
            gun.taken = true;
        }
        if (gun.taken)
            markGunSlotTaken(j);
        // A weapon group exists as soon as one taken slot belongs to it. This follows the release
        // above, so reserved slots do not bring a group into being.
        if (gun.taken)
            for (int32_t g = 0; g < kWeaponGroups; ++g)
                if (gun.weaponGroups[static_cast<size_t>(g)])
                    m_aGroups[static_cast<size_t>(g)].exists = true;
    }
    m_bGunsInitialised = true;
}

// The plain keys are read before the inner blocks. As the modes come in falling order, a key given
// by several modes ends with the value of the lowest one that is allowed to set it.
void CPlane::readWeaponMode(const CFGREADER& block, uint32_t bit)
{
    const char* const function = PlaneFunction::kInitGuns;
    for (int32_t i = 0; i < block.GetAllVars(); ++i)
    {
        const CFGVARIABLE& var = *block.GetVar(i);
        if (is(block, i, "PlaneModArg:1"))
        {
            // Mode 0 may not set this argument: it is read last and would overwrite the value of a
            // higher mode.
            if (bit == 0)
                continue;
            const int32_t value = core::limitedInt<int32_t>(var.apVal[0]->F);
            if (value < -1)
                reportPlaneAssert(function, __LINE__);
            // -1 is accepted and stored as 0 without a report; -2 is reported and also stored as
            // 0.
            m_iPlaneModArg = std::max(value, 0);
        }
        else if (is(block, i, "CargoUnloadTime:1"))
        {
            m_dCargoUnloadTime = var.apVal[0]->F;
            if (m_dCargoUnloadTime < 0)
            {
                reportPlaneAssert(function, __LINE__);
                m_dCargoUnloadTime = 0;
            }
        }
        else if (is(block, i, "PayloadAdditionalArg:1"))
        {
            m_iPayloadAdditionalArg = core::limitedInt<int32_t>(var.apVal[0]->F);
            // -1 is allowed and is also what a value outside the range becomes.
            if (m_iPayloadAdditionalArg < -1 || m_iPayloadAdditionalArg > kMaxPayloadArg)
            {
                reportPlaneAssert(function, __LINE__);
                m_iPayloadAdditionalArg = -1;
            }
        }
    }
    for (int32_t i = 0; i < block.GetAllBlocks(); ++i)
    {
        const CFGREADER* inner = block.GetBlock(i);
        if (std::strcmp(inner->GetName(), "Gun") == 0)
            initGun(inner);
        else if (std::strcmp(inner->GetName(), "AdditionalElement") == 0)
        {
            Kestrin::SAdditionalElement element;
            initAdditionalElement(inner, element);
            // Without an aeroplane nothing is attached and the failure is reported in the same way
            // as a refused element.
            if (!m_pAeroplane || m_pAeroplane->attachAdditionalElement(element) < 0)
                reportPlaneAssert(function, __LINE__);
        }
        else if (std::strcmp(inner->GetName(), "Cargo") == 0)
        {
            Kestrin::SAdditionalElement element;
            initAdditionalElement(inner, element);
            // A missing aeroplane is turned into an error result, so the tests below cover both
            // cases.
            const int32_t result = m_pAeroplane ? m_pAeroplane->loadCargo(element) : PlaneResult::kNullPointer;
            // The first cargo moves the state from 0 to 1 and sets the flag. A second one loaded
            // in state 1 matches neither branch and is accepted quietly. A failed load, or a state
            // other than 0 and 1, is reported.
            if (result == 0 && m_iCargoState == 0)
            {
                m_iCargoState = 1;
                setInfoFlags(getInfoFlags() | kCargoInfoFlag);
            }
            else if (result != 0 || m_iCargoState != 1)
                reportPlaneAssert(function, __LINE__);
        }
    }
}

// Sorts the keys of a gun block into the slot's record and the carriage's data. Keys of the weapon
// itself are passed over without a report, since readGunBlockPerformance reads them from the same
// block.
void CPlane::readGunBlock(const CFGREADER& block, SPlaneGun& gun, Kestrin::SCarriagePerformance& carriage,
                          bool& ejectionGiven)
{
    const char* const function = PlaneFunction::kInitGun;
    for (int32_t i = 0; i < block.GetAllVars(); ++i)
    {
        const CFGVARIABLE& var = *block.GetVar(i);
        const double f = var.AllVals > 0 ? var.apVal[0]->F : 0;
        const int32_t n = core::limitedInt<int32_t>(f);
        // Needed early by initGun: the ejection data is converted to the axes of this part, and
        // the carriage is attached to it. An unknown name gives -1.
        if (is(block, i, "AttachToPart:1"))
            gun.attachItem = partIndexOf(var.apVal[0]->Text);
        else if (is(block, i, "DamageConvex:1"))
            gun.damageConvex = limitedText(var.apVal[0]->Text, kGunNameLength);
        else if (is(block, i, "ProbabilityOfHit:1"))
        {
            gun.probabilityOfHit = f;
            // A probability outside 0 to 1 is reported and replaced by 0, not by the nearest
            // limit: 1.2 becomes 0.
            if (f < 0 || f > 1)
            {
                reportPlaneAssert(function, __LINE__);
                gun.probabilityOfHit = 0;
            }
        }
        else if (is(block, i, "CarriagePosition:3"))
            read3(var, carriage.position);
        else if (is(block, i, "CarriageYawPitchRoll:3"))
            read3(var, carriage.yawPitchRoll, Math::kRadiansPerDegree);
        else if (is(block, i, "CarriageMass:1"))
        {
            carriage.mass = f;
            if (f < 0)
                reportPlaneAssert(function, __LINE__);
        }
        else if (is(block, i, "CarriageMassPosition_inCarriageAxis:3"))
            read3(var, carriage.massPosition);
        else if (is(block, i, "CarriageMOI_inCarriageAxis:6"))
            for (int c = 0; c < 6; ++c)
                carriage.moi[c] = var.apVal[c]->F;
        else if (is(block, i, "CarriageCxaS:1"))
            carriage.cxaS = f;
        else if (is(block, i, "CarriageDragPosition:3"))
            read3(var, carriage.dragPosition);
        else if (is(block, i, "DefaultGunPosition:3"))
            read3(var, carriage.defaultGun.position);
        else if (is(block, i, "DefaultGunYawPitchRoll:3"))
            read3(var, carriage.defaultGun.yawPitchRoll, Math::kRadiansPerDegree);
        else if (is(block, i, "DefaultGunCxaS:1"))
            carriage.defaultGun.cxaS = f;
        else if (is(block, i, "DefaultGunDragPosition:3"))
            read3(var, carriage.defaultGun.dragPosition);
        else if (is(block, i, "GunPositionArgIdx:1"))
            carriage.gunPositionArg = n;
        else if (is(block, i, "GunPositionArgKeys:2"))
            read2(var, carriage.gunPositionArgKeys);
        else if (is(block, i, "GunMovingSoundIdx:1"))
            carriage.gunMovingSound = n;
        else if (is(block, i, "GunMovingTime:3"))
            read3(var, carriage.gunMovingTime);
        else if (is(block, i, "CockingPosition:2"))
            readRange(var, gun.cockingPosition, __LINE__);
        else if (is(block, i, "ReLoadingPosition:2"))
            readRange(var, gun.reloadingPosition, __LINE__);
        else if (is(block, i, "CartridgeCasesEjection:1"))
            gun.casesEjected = var.apVal[0]->B;
        else if (is(block, i, "CartridgeCasesEjectionPosition:3"))
        {
            read3(var, gun.ejectionPosition);
            // Either ejection key sets this, and initGun then converts both vectors. The one not
            // given keeps the value already in the record, zero by default.
            ejectionGiven = true;
        }
        else if (is(block, i, "CartridgeCasesEjectionSpeed:3"))
        {
            read3(var, gun.ejectionSpeed);
            ejectionGiven = true;
        }
        else if (is(block, i, "MaxReservedMagazines:1"))
        {
            gun.maxReservedMagazines = n;
            if (n < 0)
            {
                reportPlaneAssert(function, __LINE__);
                gun.maxReservedMagazines = 0;
            }
        }
        else if (is(block, i, "AfterServiceOperationDelay:1"))
            gun.afterServiceDelay = f;
        else if (is(block, i, "ReArmTime:1"))
        {
            gun.reArmTime = f;
            // A negative time is stored as -1, the field's default. A value within g_NQ of -1
            // counts as intended and is not reported; -5 is reported.
            if (f < 0)
            {
                if (std::fabs(f + 1) > Kestrin::g_NQ)
                    reportPlaneAssert(function, __LINE__);
                gun.reArmTime = -1;
            }
        }
        else if (is(block, i, "WeaponGroupCommon:1"))
            gun.weaponGroups[0] = var.apVal[0]->B;
        else if (is(block, i, "WeaponGroup1:1"))
            gun.weaponGroups[1] = var.apVal[0]->B;
        else if (is(block, i, "WeaponGroup2:1"))
            gun.weaponGroups[2] = var.apVal[0]->B;
        else if (is(block, i, "WeaponGroup3:1"))
            gun.weaponGroups[3] = var.apVal[0]->B;
        else if (is(block, i, "FireButtonArgIdx:1"))
            gun.fireButtonArg = n;
        else if (is(block, i, "CartridgesTotalArgIdx:1"))
            gun.cartridgesTotalArg = n;
        else if (is(block, i, "ReservedMagazinesArgIdx:1"))
            gun.reservedMagazinesArg = argIndex(var, __LINE__);
        else if (is(block, i, "FlashAnimationArgIdx:1"))
            gun.flashArg = argIndex(var, __LINE__);
        else if (is(block, i, "FlashAnimationGroup:1"))
        {
            gun.flashGroup = n;
            // Valid groups are 0 to kFlashGroups - 1, that is 0 to 5, and -1 stands for none.
            if (n < -1 || n >= kFlashGroups)
            {
                reportPlaneAssert(function, __LINE__);
                gun.flashGroup = -1;
            }
        }
        else if (is(block, i, "IsOnlyMechanicalManualCocking:1"))
            gun.mechanicalCockingOnly = var.apVal[0]->B;
        else if (is(block, i, "IsTwoManualCockingMethods:1"))
            gun.twoManualCockingMethods = var.apVal[0]->B;
        else if (is(block, i, "GunSoundsIdx:1"))
            gun.gunSoundsIdx = n;
        else if (is(block, i, "ShotSoundType:1"))
            gun.shotSoundType = n;
    }
}

// Builds a slot in a fixed order: block keys, carriage, additional positions, gun, current
// position, synchronisers, ammunition place. Later steps use what earlier ones made, so they
// cannot be reordered freely.
void CPlane::initGun(const CFGREADER* block)
{
    const char* const function = PlaneFunction::kInitGun;
    if (!block || !m_pAeroplane)
    {
        reportPlaneAssert(function, __LINE__);
        return;
    }
    const int32_t slot = std::atoi(block->GetParam());
    // atoi gives 0 for an empty parameter, so emptiness is tested separately to keep such a block
    // out of slot 0.
    if (slot < 0 || slot >= kPlaneGuns || !*block->GetParam())
    {
        CDebugInfo::errorMessage(PlaneResult::kOutOfRange, true, true, __LINE__, function,
                                 PlaneText::kGunIndexOutOfRange, kPlaneGuns - 1, slot, getModelName().c_str());
        return;
    }
    SPlaneGun& gun = m_aGuns[static_cast<size_t>(slot)];
    // Quiet on purpose of the mode order: a slot filled by a higher weapon mode, or reserved by
    // one, is not an error but simply keeps what it has.
    if (gun.taken)
        return;
    if (std::strcmp(block->GetVarString("GunType", ""), kReserved) == 0)
    {
        // Holds the slot against lower modes; the final pass of initGuns frees it again because it
        // has neither carriage nor gun.
        gun.taken = true;
        markGunSlotTaken(slot);
        return;
    }
    Kestrin::SCarriagePerformance carriage;
    bool ejectionGiven = false;
    readGunBlock(*block, gun, carriage, ejectionGiven);
    const int32_t part = gun.attachItem;
    // The block gives the ejection point and speed in aircraft axes, while the record keeps them
    // in the axes of the part. Without a part there is nothing to convert to, and the gun's own
    // data stays selected.
    if (ejectionGiven && part >= 0)
    {
        // The result goes to a buffer and is copied only on success, so a failed conversion leaves
        // the vector as the block gave it.
        double ics[3];
        if (m_pAeroplane->calcPosition_icsByPosition_acs(part, gun.ejectionPosition, ics) == 0)
            std::copy(ics, ics + 3, gun.ejectionPosition);
        if (m_pAeroplane->calcVector3D_icsByVector3D_acs(part, gun.ejectionSpeed, ics) == 0)
            std::copy(ics, ics + 3, gun.ejectionSpeed);
        gun.ejectionFromGunData = false;
    }
    if (gun.carriage)
        reportPlaneAssert(function, __LINE__);
    else
    {
        gun.carriage = std::make_unique<Kestrin::CCarriage>();
        // Marked before init and attachment, so the slot counts as taken even if one of them fails
        // and is reported.
        gun.taken = true;
        markGunSlotTaken(slot);
        if (gun.carriage->init(carriage, false) != 0)
            reportPlaneAssert(function, __LINE__);
        // The aeroplane is handed the raw pointer; the slot's record remains the owner of the
        // carriage.
        if (m_pAeroplane->attachCarriage(part, gun.carriage.get()) != 0)
            reportPlaneAssert(function, __LINE__);
    }
    // First pass over the inner blocks. Synchronizer blocks are let through without a report
    // because they need the gun, which does not exist yet; they are handled in the second pass
    // below.
    for (int32_t i = 0; i < block->GetAllBlocks(); ++i)
    {
        const CFGREADER* inner = block->GetBlock(i);
        if (std::strcmp(inner->GetName(), "AdditionalGunPosition") == 0)
        {
            Kestrin::SGunPosition position;
            position.stage = inner->GetVarInt("Stage", 0);
            if (const CFGVARIABLE* v = inner->GetVar("GunPosition", 3))
                read3(*v, position.position);
            if (const CFGVARIABLE* v = inner->GetVar("GunYawPitchRoll", 3))
                read3(*v, position.yawPitchRoll, Math::kRadiansPerDegree);
            position.cxaS = inner->GetVarFloat("GunCxaS", 0);
            if (const CFGVARIABLE* v = inner->GetVar("GunDragPosition", 3))
                read3(*v, position.dragPosition);
            // Positions must be in the carriage before its gun position is taken for
            // currentPosition further down.
            if (gun.carriage->addGunPosition(position) != 0)
                reportPlaneAssert(function, __LINE__);
        }
        else if (std::strcmp(inner->GetName(), "Synchronizer") != 0)
            reportPlaneAssert(function, __LINE__);
    }
    if (gun.gun)
        reportPlaneAssert(function, __LINE__);
    else
    {
        // May leave gun.gun empty when the gun type file cannot be found. The slot then has a
        // carriage but no gun, and initGuns reports it.
        initGun(getOwner(), block, gun.gun);
        if (gun.gun)
        {
            gun.modelName = gun.gun->getModelName();
            gun.gun->setElectroTrigger(block->GetVarBoolean("isElectroTrigger", false));
            // As with the carriage, the record keeps ownership and the carriage receives the raw
            // pointer.
            if (gun.carriage->attachGun(gun.gun.get()) != 0)
                reportPlaneAssert(function, __LINE__);
        }
    }
    if (gun.currentPosition)
    {
        CDebugInfo::errorMessage(PlaneResult::kBlockCheck, true, true, __LINE__, function,
                                 PlaneText::kGunPositionReplaced, slot);
        gun.currentPosition.reset();
    }
    // The slot gets a position record of its own, built from the carriage's. initGunsParallax
    // later turns this one and leaves the carriage's data alone.
    gun.currentPosition = std::make_unique<Kestrin::CStaticObject>(gun.carriage->getGunPositionAndOrientation());
    // Synchronisers, one engine each.
    for (int32_t i = 0; i < block->GetAllBlocks(); ++i)
    {
        const CFGREADER* inner = block->GetBlock(i);
        if (std::strcmp(inner->GetName(), "Synchronizer") != 0)
            continue;
        // Without a gun the engine is set to null as well, so the test below stops before it would
        // reach through the empty gun pointer.
        Kestrin::CEngine* engine = gun.gun ? m_pAeroplane->getPointerToEngine(std::atoi(inner->GetParam())) : nullptr;
        // A gun takes one synchroniser: a second Synchronizer block is reported and skipped, as is
        // one naming an engine that is not there.
        if (!engine || gun.gun->getSynchronizer())
        {
            reportPlaneAssert(function, __LINE__);
            continue;
        }
        Kestrin::CSynchronizer* sync = gun.gun->createSynchronizer();
        sync->setAirscrew(engine->getPointerToAirscrew());
        for (int32_t v = 0; v < inner->GetAllVars(); ++v)
        {
            const CFGVARIABLE& var = *inner->GetVar(v);
            if (is(*inner, v, "minRPM:1"))
            {
                if (sync->setMinRPM(var.apVal[0]->F) < 0)
                    reportPlaneAssert(function, __LINE__);
            }
            else if (is(*inner, v, "Point:2"))
            {
                // The first value is an angle in degrees and is stored in radians, so 180 becomes
                // about 3.1416; the second is passed on unchanged.
                if (sync->addSynchronizerPoint({var.apVal[0]->F * Math::kRadiansPerDegree, var.apVal[1]->F}) != 0)
                    reportPlaneAssert(function, __LINE__);
            }
            else
                reportPlaneAssert(function, __LINE__);
        }
    }
    gun.ammunitionItem = partIndexOf(block->GetVarString("AmmunitionAttachToPart", ""));
    // Both the position and a known part are needed, since the position is converted from aircraft
    // axes to the axes of that part. Otherwise the record keeps its default.
    if (const CFGVARIABLE* v = block->GetVar("AmmunitionPosition", 3); v && gun.ammunitionItem >= 0)
    {
        double acs[3];
        read3(*v, acs);
        m_pAeroplane->calcPosition_icsByPosition_acs(gun.ammunitionItem, acs, gun.ammunitionPosition);
    }
    // The gun's own ejection data is kept beside the block's, in separate fields;
    // ejectionFromGunData records which source was given.
    if (gun.gun)
        gun.gun->getCartridgeCasesEjectionData(gun.gunEjectionPosition, gun.gunEjectionSpeed);
}

// Depends on the host and the block alone, not on a slot or an aeroplane. The gun comes back
// through the last parameter, which must be empty on entry.
void CPlane::initGun(ISimulationHost* host, const CFGREADER* block, std::unique_ptr<Kestrin::CGun>& gun)
{
    const char* const function = PlaneFunction::kInitGun;
    if (!block || gun)
    {
        reportPlaneAssert(function, __LINE__);
        return;
    }
    Kestrin::SGunPerformance perf;
    // One record is filled from two sources, the carrier's block and the gun type file. The two
    // readers share no key, so neither overwrites the other.
    readGunBlockPerformance(*block, perf);
    const std::string type = limitedText(block->GetVarString("GunType", ""), kPlanePathLength);
    const CFGREADER* file = factoryConfig(host, type.c_str());
    // Leaves quietly with the gun still empty, so callers have to test the pointer.
    if (!file)
        return;
    if (!readGunTypeFile(*file, perf))
        CDebugInfo::errorMessage(PlaneResult::kGunData, true, true, __LINE__, function, "%s",
                                 PlaneText::kGunModelName);
    gun = std::make_unique<Kestrin::CGun>();
    if (gun->init(perf, 0, false) < 0)
        reportPlaneAssert(function, __LINE__);
    // Must come before the loop below, which looks the animations up in the gun by their ids.
    readDrawAnimations(*file, *gun);
    // The carrier's model arguments of the animations, by animation id.
    for (int32_t i = 0; i < block->GetAllVars(); ++i)
        if (is(*block, i, "DrawAnimationArgIdx:2"))
        {
            // The first value is the animation's id, the second the model argument: {2, 350} gives
            // animation 2 the argument 350. An id the gun does not have is skipped without a
            // report.
            const CFGVARIABLE& var = *block->GetVar(i);
            if (Kestrin::CGunDrawAnimation* animation =
                    gun->findGunDrawAnimation(core::limitedInt<int32_t>(var.apVal[0]->F)))
                animation->setDrawArgumentIdx(core::limitedInt<int32_t>(var.apVal[1]->F));
        }
}

int32_t CPlane::initGunAmmunitions()
{
    const char* const function = PlaneFunction::kInitGunAmmunitions;
    const CFGREADER* config = getConfig();
    if (!config)
    {
        reportPlaneAssert(function, __LINE__);
        return 0;
    }
    static const char* const kObjectKeys[kBulletKinds] = {"object0", "object1", "object2", "object3", "object4"};
    static const char* const kTargetKeys[kBulletKinds] = {"target0", "target1", "target2", "target3", "target4"};
    for (int32_t b = 0; b < config->GetAllBlocks(); ++b)
    {
        const CFGREADER* block = config->GetBlock(b);
        if (std::strcmp(block->GetName(), "GunAmmunition") != 0)
            continue;
        const int32_t index = std::atoi(block->GetParam());
        // A block without a number, with a number outside 0 to 15 or with one already read is
        // reported and skipped, so the first block of a kind wins.
        if (!*block->GetParam() || index < 0 || index >= kGunAmmunitionKinds ||
            m_aGunAmmunition[static_cast<size_t>(index)].initialised)
        {
            reportPlaneAssert(function, __LINE__);
            continue;
        }
        // Filled locally and moved into the table at the end.
        SGunAmmunition ammo;
        double expendable = 0;
        // Reads a whole number with a lower bound. A missing key gives the default; a value that
        // is too low is reported and raised, so RoundsInMagazine -5 becomes 0.
        auto atLeast = [&](const char* key, int32_t low, int32_t def) {
            const CFGVARIABLE* var = block->GetVar(key, 1);
            int32_t value = var ? core::limitedInt<int32_t>(var->apVal[0]->F) : def;
            if (value < low)
            {
                reportPlaneAssert(function, __LINE__);
                value = low;
            }
            return value;
        };
        if (const CFGVARIABLE* var = block->GetVar("ExpendableMass", 1))
            expendable = var->apVal[0]->F;
        if (const CFGVARIABLE* var = block->GetVar("ResidualMass", 1))
            ammo.residualMass = var->apVal[0]->F;
        if (expendable < 0 || ammo.residualMass < 0)
            reportPlaneAssert(function, __LINE__);
        // Negative masses have been reported above and count as 0, so the mass per round below
        // cannot turn negative.
        expendable = std::max(expendable, 0.0);
        ammo.residualMass = std::max(ammo.residualMass, 0.0);
        ammo.maxRoundsInMagazine = atLeast("MaxRoundsInMagazine", 1, 1);
        ammo.roundsInMagazine = atLeast("RoundsInMagazine", 0, 0);
        ammo.reservedMagazines = atLeast("ReservedMagazines", 0, 0);
        ammo.misfiresInMagazine = atLeast("maxMisFiresInMagazine", 0, 0);
        ammo.roundsWithOneTracer = atLeast("AmountRoundsWithOneTracer", 0, 0);
        ammo.initialised = true;
        for (int32_t k = 0; k < kBulletKinds; ++k)
        {
            const CFGVARIABLE* var = block->GetVar(kObjectKeys[k], 1);
            // The list ends at the first missing key: with object0, object1 and object3 given,
            // object3 is not read and entries 2 to 4 stay empty.
            if (!var)
                break;
            ammo.objects[static_cast<size_t>(k)] = limitedText(var->apVal[0]->Text, kAmmunitionPathLength);
        }
        // Read separately from the objects, so the two lists may differ in length; this one also
        // stops at the first gap.
        for (int32_t k = 0; k < kBulletKinds; ++k)
        {
            const CFGVARIABLE* var = block->GetVar(kTargetKeys[k], 1);
            if (!var)
                break;
            ammo.targets[static_cast<size_t>(k)] = limitedText(var->apVal[0]->Text, kAmmunitionPathLength);
        }
        ammo.bushConfig = limitedText(block->GetVarString("bushconfig", ammo.bushConfig.c_str()), kAmmunitionPathLength);
        // The reserves do not include the magazine in the gun, hence the + 1: 2 reserves of 500
        // make 1500 rounds. An expendable mass of 150 kg then gives 0.1 kg a round. Rounds without
        // mass and mass without rounds are both reported, and roundMass stays 0.
        const int64_t rounds = (static_cast<int64_t>(ammo.reservedMagazines) + 1) * ammo.roundsInMagazine;
        if (rounds > 0)
        {
            ammo.roundMass = expendable / static_cast<double>(rounds);
            if (ammo.roundMass == 0)
                reportPlaneAssert(function, __LINE__);
        }
        else if (expendable > 0)
            reportPlaneAssert(function, __LINE__);
        m_aGunAmmunition[static_cast<size_t>(index)] = std::move(ammo);
    }
    // The number of all blocks in the configuration, of whatever name, not the number of
    // ammunition kinds read.
    return config->GetAllBlocks();
}

int32_t CPlane::initGunAmmunition(int32_t slot, std::unique_ptr<Kestrin::CAmmunitionBelt>& belt)
{
    const char* const function = PlaneFunction::kInitGunAmmunition;
    if (!checkGunSlot(slot, function, __LINE__))
        return PlaneResult::kOutOfRange;
    if (belt)
        return CDebugInfo::errorMessage(PlaneResult::kNullPointer, true, true, __LINE__, function, "%s",
                                        PlaneText::kNullArgument);
    const int32_t index = getGunAmmunitionIndex(slot);
    // -1 means that the payload has no ammunition for this slot, which is a normal answer and not
    // reported. Other values outside the table are.
    if (index == -1)
        return PlaneResult::kNotExists;
    if (index < 0 || index >= kGunAmmunitionKinds)
        return CDebugInfo::errorMessage(PlaneResult::kOutOfRange, true, true, __LINE__, function,
                                        PlaneText::kAmmunitionIndexOutOfRange, kGunAmmunitionKinds - 1, index, slot,
                                        getModelName().c_str());
    const SGunAmmunition& ammo = m_aGunAmmunition[static_cast<size_t>(index)];
    // Taken from the first bullet that states a Gage; the others must agree within 0.001, or no
    // belt is built. Empty entries and files without a Gage are skipped, and if none gives one the
    // belt is built with 0.
    double caliber = 0;
    if (ISimulationHost* host = getOwner())
        for (const std::string& path : ammo.objects)
        {
            const CFGREADER* bullet = factoryConfig(host, path.c_str());
            const double gage = bullet ? bullet->GetVarFloat("Gage", 0) : 0;
            if (gage == 0)
                continue;
            if (caliber == 0)
                caliber = gage;
            else if (std::fabs(gage - caliber) > 0.001)
                return CDebugInfo::errorMessage(PlaneResult::kGunData, true, true, __LINE__, function,
                                                PlaneText::kCaliberMismatch, slot + 1, getModelName().c_str());
        }
    // m_bNoMisfires overrides the ammunition's own figure, and the builder then makes no random
    // draw.
    const int32_t built = buildAmmunitionBelt(caliber, ammo.reservedMagazines, ammo.roundsInMagazine,
                                              m_bNoMisfires ? 0 : ammo.misfiresInMagazine, belt);
    if (!belt)
        return built;
    SPlaneGun& gun = m_aGuns[static_cast<size_t>(slot)];
    // Starts the tracer count at a random place from 0 to t - 1, so guns with equal belts need not
    // show tracers in step. With t = 5 a draw of 0.5 starts at 2.
    if (const int32_t t = ammo.roundsWithOneTracer; t > 0)
    {
        gun.tracerCounter = static_cast<int32_t>(random01() * t);
        if (gun.tracerCounter >= t)
            gun.tracerCounter = 0;
    }
    // Comes after the belt has been built, so a slot whose belt failed does not get its ammunition
    // mass set here.
    setAmmunitionMass(slot, true);
    return 0;
}

int32_t CPlane::initGunsParallax()
{
    const char* const function = PlaneFunction::kInitGunsParallax;
    // Needs a chosen payload, because the ammunition decides the firing table, and does its work
    // once for each choice. applyPayloadVariant clears the flag to ask for another run.
    if (!m_bPayloadSet || m_bConvergenceDone)
        return PlaneResult::kNotExists;
    if (!m_pAeroplane)
        return reportNoAeroplane(function, __LINE__);
    for (int32_t slot = 0; slot < kPlaneGuns; ++slot)
    {
        SPlaneGun& gun = m_aGuns[static_cast<size_t>(slot)];
        // Guns on a movable carriage keep their position as it is; only fixed ones are turned to
        // the convergence point.
        if (!gun.taken || (gun.carriage && gun.carriage->isGunMovable()))
            continue;
        if (!gun.currentPosition)
        {
            CDebugInfo::errorMessage(PlaneResult::kNullPointer, true, true, __LINE__, function,
                                     PlaneText::kParallaxNoPosition, slot, getModelName().c_str());
            continue;
        }
        const int32_t index = getGunAmmunitionIndex(slot);
        // Unlike initGunAmmunition, this also reports -1: a fixed gun without ammunition has no
        // table to be aimed with and keeps its orientation.
        if (index < 0 || index >= kGunAmmunitionKinds)
        {
            CDebugInfo::errorMessage(PlaneResult::kNullPointer, true, true, __LINE__, function,
                                     PlaneText::kParallaxAmmunition, slot, kGunAmmunitionKinds - 1, index,
                                     getModelName().c_str());
            continue;
        }
        const SGunAmmunition& ammo = m_aGunAmmunition[static_cast<size_t>(index)];
        auto table = std::make_unique<CBallisticTable>();
        // Belt pattern k uses firing table k; the clamp keeps the index within 0 to 4.
        table->load(ammo.targets[static_cast<size_t>(std::clamp(gun.beltPattern, 0, kBulletKinds - 1))].c_str());
        if (gun.attachItem < 0 || gun.attachItem >= m_nItems || !m_apItems)
            continue;
        const Kestrin::CSimpleObject* frame = (*m_apItems)[static_cast<size_t>(gun.attachItem)];
        double acs[3];
        // The gun's position is held in the axes of its part and is brought into aircraft axes,
        // where the gunsight position is given.
        frame->calcPosition_bcsByPosition_ocs(gun.currentPosition->getPosition(), acs);
        // The convergence point lies m_dParallaxDistance ahead of the gunsight, at its height and
        // side. With the sight at 1.0, the gun at 1.5 and a distance of 400, the gun has 399.5 to
        // go forward.
        const double forward = m_Config.gunsightPosition[0] - acs[0] + m_dParallaxDistance;
        const double height = m_Config.gunsightPosition[1] - acs[1];
        const double side = m_Config.gunsightPosition[2] - acs[2];
        // The yaw below divides by this distance, so a point level with the gun or behind it is
        // reported and the gun left as it is.
        if (forward <= 0)
        {
            CDebugInfo::errorMessage(PlaneResult::kBlockCheck, true, true, __LINE__, function,
                                     PlaneText::kParallaxBehind, slot, forward, getModelName().c_str());
            continue;
        }
        // The table is asked for the horizontal distance and the height difference and answers in
        // degrees. When it has no answer, the gun is turned in yaw alone, with elevation 0.
        float elevation = 0, time = 0;
        if (!table->lookup(static_cast<float>(std::sqrt(forward * forward + side * side)), static_cast<float>(height),
                           elevation, time))
            elevation = 0;
        // A gun 2 m to the side with 400 m to go needs a yaw of atan(0.005), about 0.29 degrees.
        // Roll stays 0.
        const double ypr[3] = {std::atan(side / forward), elevation * Math::kRadiansPerDegree, 0};
        double rows_acs[9], rows_ics[9];
        Kestrin::orientationByYawPitchRoll(ypr, rows_acs);
        // The three rows are the gun's axes expressed in aircraft axes. Each is turned into the
        // axes of the part, because that is how currentPosition is kept.
        for (int r = 0; r < 3; ++r)
            frame->calcVector_ocsByVector_bcs(rows_acs + 3 * r, rows_ics + 3 * r);
        gun.currentPosition->setOrientation(rows_ics);
    }
    // Set even if some slots were skipped, so those are not tried again until the payload is
    // applied anew.
    m_bConvergenceDone = true;
    return 0;
}
} // namespace SimulationSystem
