/*
 * Adapts the physics engine's gun and ammunition belts to the interfaces a turret's gun slot works
 * with. The maker reads a gun from its configuration block and wraps it in a model that owns it;
 * the model builds belts, which the slot owns and hands back for loading. The model keeps just a
 * plain pointer to the loaded belt, so that belt must outlive its use or be unloaded first. Each
 * simulation step drives the engine's gun with the last air temperature set, and the draw values
 * are then read from the gun's current action and phase.
 */
#include "simulation/TurretGunModel.h"

#include "aircraft/Plane.h"
#include "aircraft/PlaneGuns.h"

#include <algorithm>

namespace SimulationSystem
{
namespace
{
// The value a draw animation gives at a phase of one mode: its keys of that
// mode joined by straight lines, held beyond the first and the last.
double drawValue(const Kestrin::CGunDrawAnimation& animation, int32_t mode, double phase)
{
    const auto [before, after] = animation.keysAround(mode, phase);
    // Before the first key its value holds; a mode without keys gives 0.
    if (!before)
        return after ? after->value : 0.0;
    // Two keys at the same phase would make the division below divide by zero.
    if (!after || after->phase <= before->phase)
        return before->value;
    // With keys 0 at phase 0.2 and 1 at phase 0.6, phase 0.3 gives 0.1 / 0.4 = 0.25.
    return before->value + (after->value - before->value) * (phase - before->phase) / (after->phase - before->phase);
}
} // namespace

// The reserve counts the magazines beyond the first, so there is at least one even for a negative
// reserve.
CTurretKestrinBelt::CTurretKestrinBelt(std::unique_ptr<Kestrin::CAmmunitionBelt> belt, int32_t reserve, int32_t rounds)
    : m_pBelt(std::move(belt)), m_iMagazines(std::max(reserve, 0) + 1), m_iRounds(std::max(rounds, 0))
{
}

uint8_t CTurretKestrinBelt::getCartridgeStatus(int32_t element) const
{
    switch (m_pBelt->getCartridgeStatus(element))
    {
    case Kestrin::CARTRIDGE_LIVE:
        return TURRET_CARTRIDGE_LIVE;
    case Kestrin::CARTRIDGE_SPENT:
        return TURRET_CARTRIDGE_SPENT;
    default:
        return TURRET_CARTRIDGE_NONE;
    }
}

int32_t CTurretKestrinBelt::getMagazinesLeft() const
{
    // The magazine of the first live round and those after it.
    const int32_t stride = m_iRounds + 1;
    // A magazine spans its rounds plus one more element. With 3 magazines of 10 the stride is 11:
    // a first live round at element 10 leaves 3 magazines, at element 11 leaves 2. The min keeps
    // elements past the last magazine counted as part of it, so a live round never yields 0.
    for (int32_t e = 0; e < getNumberOfElements(); ++e)
        if (m_pBelt->getCartridgeStatus(e) == Kestrin::CARTRIDGE_LIVE)
            return m_iMagazines - std::min(e / stride, m_iMagazines - 1);
    return 0;
}

CTurretKestrinGunModel::CTurretKestrinGunModel(ISimulationHost* host, std::unique_ptr<Kestrin::CGun> gun)
    : m_pHost(host), m_pGun(std::move(gun))
{
    // The gun is dereferenced here, so it must not be null; makeTurretGunModel checks that
    // beforehand.
    const Kestrin::SGunPerformance& perf = m_pGun->getPerformance();
    m_Args.m_iSafetyLock = perf.safetyLockArg;
    m_Args.m_iTrigger = perf.triggerArg;
    m_Args.m_iFiringPin = perf.firingPinArg;
    m_Args.m_iAmmunitionMoving = perf.ammunitionMovingArg;
    m_Args.m_iRoundsInMagazine = perf.roundsInMagazineArg;
    m_Args.m_iHideAmmunition = perf.hideAmmunitionArg;
    m_Args.m_iAzimuthDeviation = perf.azimuthDeviationArg;
    m_Args.m_iElevationDeviation = perf.elevationDeviationArg;
    m_Args.m_iReLoading = perf.reloadingArg;
}

float CTurretKestrinGunModel::getBulletSpeed(const char* bulletConfig) const
{
    return static_cast<float>(CPlane::readBulletSpeed(m_pHost, m_pGun->getModelName().c_str(), bulletConfig));
}

bool CTurretKestrinGunModel::needReload() const
{
    // False without a belt and during a reload, so the slot is not asked again while one is under
    // way.
    return m_pLoaded && !m_pGun->isReloading() && m_pGun->getCartridgesInCurrentMagazine() < 1;
}

void CTurretKestrinGunModel::loadAmmunitionBelt(ITurretAmmunitionBelt* belt, int32_t start)
{
    // Only a belt this model built feeds the engine's gun.
    auto* own = dynamic_cast<CTurretKestrinBelt*>(belt);
    // The belt is remembered only when the engine accepts it with 0; otherwise the previous
    // pointer stays.
    if (own && m_pGun->loadAmmunitionBelt(&own->belt(), start) == 0)
        m_pLoaded = belt;
}

void CTurretKestrinGunModel::unLoadAmmunitionBelt()
{
    m_pGun->unloadAmmunitionBelt();
    m_pLoaded = nullptr;
}

void CTurretKestrinGunModel::setAirTemperatureAndDynamicPressure(double temperature, double pressure)
{
    (void)pressure;
    // A temperature of zero or below is ignored and the last one kept, at first 288.15.
    if (temperature > 0)
        m_dAirTemperature = temperature;
}

void CTurretKestrinGunModel::simulation(double dt)
{
    // What the gun releases is counted for this step alone.
    m_pGun->clearReleased();
    m_pGun->simulation(dt, m_dAirTemperature);
}

float CTurretKestrinGunModel::getCartridgesInMagazineArg(int32_t maxRounds, int32_t rounds) const
{
    // The cast avoids integer division: 5 of 20 rounds give 0.25, not 0. A magazine size of zero
    // gives 0.
    return maxRounds > 0 ? std::clamp(static_cast<float>(rounds) / static_cast<float>(maxRounds), 0.0f, 1.0f) : 0.0f;
}

float CTurretKestrinGunModel::getReLoadingValue() const
{
    return m_pGun->isReloading() ? static_cast<float>(m_pGun->getActionPhase()) : 0.0f;
}

int32_t CTurretKestrinGunModel::getDrawAnimations(const STurretGunDrawAnimation** out) const
{
    // Snapping is the mode when no other action runs; a reload takes precedence over both
    // cockings.
    int32_t mode = Kestrin::GUN_MODE_SNAPPING;
    if (m_pGun->isReloading())
        mode = Kestrin::GUN_MODE_RELOADING;
    else if (m_pGun->isMainManuallyCocking())
        mode = Kestrin::GUN_MODE_MAIN_MANUALLY_COCKING;
    else if (m_pGun->isReserveManuallyCocking())
        mode = Kestrin::GUN_MODE_RESERVE_MANUALLY_COCKING;
    const double phase = m_pGun->getActionPhase();
    // The buffer is reused, so the pointer handed out holds only until the next call.
    m_Draws.clear();
    for (int32_t i = 0; i < m_pGun->getGunDrawAnimationCount(); ++i)
    {
        const Kestrin::CGunDrawAnimation* animation = m_pGun->getGunDrawAnimation(i);
        if (!animation || animation->getDrawArgumentIdx() < 0)
            continue;
        STurretGunDrawAnimation draw;
        draw.m_iArg = animation->getDrawArgumentIdx();
        draw.m_fValue = static_cast<float>(drawValue(*animation, mode, phase));
        draw.m_bPeriodic = animation->isSmoothAsPeriodic();
        m_Draws.push_back(draw);
    }
    if (out)
        *out = m_Draws.data();
    return static_cast<int32_t>(m_Draws.size());
}

std::unique_ptr<ITurretAmmunitionBelt> CTurretKestrinGunModel::createBelt(double gage, int32_t reserve, int32_t rounds,
                                                                          int32_t misfires)
{
    std::unique_ptr<Kestrin::CAmmunitionBelt> belt;
    // The builder reports failure by leaving the belt null, which is passed on as no belt.
    buildAmmunitionBelt(gage, reserve, rounds, misfires, belt);
    if (!belt)
        return nullptr;
    return std::make_unique<CTurretKestrinBelt>(std::move(belt), reserve, rounds);
}

std::unique_ptr<ITurretGunModel> makeTurretGunModel(ISimulationHost* host, const CFGREADER* block)
{
    std::unique_ptr<Kestrin::CGun> gun;
    // The gun stays null when the block gives none, and then no model is made.
    CPlane::initGun(host, block, gun);
    if (!gun)
        return nullptr;
    return std::make_unique<CTurretKestrinGunModel>(host, std::move(gun));
}
} // namespace SimulationSystem
