#pragma once
// The combustion engine: a power-based torque curve with an idle throttle
// and a cut-off spin below which it stalls, a start sequence with reserve
// starts for broken wiring, friction that grows as the oil cools, a
// friction clutch that can lock, forward and reverse gear tables with
// gearbox and after-gearbox friction, overheating damage, and the split of
// its torque between its first two clients (the left and right axles of a
// skid-steered vehicle) by a balance. It is also the indicator set of the
// engine names and the collection of the axles it drives; the engine with
// its support systems and the generator engine derive from it.
#include "drivetrain/PhysEngine.h"
#include "drivetrain/PhysIndicators.h"

#include <array>
#include <vector>

namespace SimulationSystem
{
// The engine indicator ids, numbered from 1 in the order of the names
// "CEI_RPM, CEI_RPMPULSE, ..., CEI_GEN_CURRENT".
enum EEngineIndicator : int32_t
{
    CEI_RPM = 1,
    CEI_RPMPULSE,
    CEI_FUEL,
    CEI_OIL,
    CEI_OIL_P,
    CEI_OIL_T,
    CEI_COOLANT_T,
    CEI_COOLANT_BOIL,
    CEI_ENGINE_T,
    CEI_THROTTLE,
    CEI_CLUTCH,
    CEI_BRAKE,
    CEI_SPEED,
    CEI_IGNITION,
    CEI_AMBIENT_T,
    CEI_GEN_CURRENT,
};

// The engine indicator names, built once.
const TIndicatorNames& engineIndicatorNames();

class CEngineCommon : public TClonedDevice<CEngineCommon, CPhysEngine>, public CClientsCollection, public CPhysIndicators
{
public:
    // No brakes, the clutch engaged, not started, with a clutch.
    explicit CEngineCommon(CPhysPlatform* platform);

    // The engine part, then the keys of the torque curve, start sequence,
    // frictions, gears and control map, then the block's "indicator" lines.
    void init(CFGREADER* block) override;
    // The axles it drives forget it, then the device part.
    void uninit() override;
    void simulate(float dt) override;
    const char* getClassName() const override { return "CEngineCommon"; }
    float getSpindleTorque() const override { return m_fTorque * m_fGearRatio; }
    // Also needs fuel shown (CEI_FUEL above 0).
    bool canRun() const override;
    // Also needs the wiring intact or a reserve start left.
    bool canStart() const override;
    float getCurrentThrottle() const override { return m_fCurrentThrottle; }
    float getLoad() const override { return m_fLoad; }
    float getSpin() const override { return m_fSpin; }
    // No start or stop while a phase runs. Off at once, then the stopping
    // phase; on after the starting phase.
    bool setStarted(bool on) override;
    bool isStarting() const override { return m_iStartStopSteps > 0; }
    bool isStopping() const override { return m_iStartStopSteps < 0; }
    // The control map over the axes.
    float getAxesThrottle() const override;
    bool hasEngineArguments() const override { return true; }
    // The client's share x gear ratio; 0 for a device that is no client.
    virtual float getClientTorque(const CPhysDevice* client) const;

    // A zero share for each client that joins; the share leaves with it.
    void addClient(CPhysDevice* device) override;
    uint32_t removeClient(CPhysDevice* device) override;

    int16_t getGear() const { return m_iGear; }
    int16_t getForwardGearCount() const { return static_cast<int16_t>(m_GearsForward.size()); }
    int16_t getRearGearCount() const { return static_cast<int16_t>(m_GearsRear.size()); }
    // Negative: at least -(reverse count); else at most the forward count;
    // neutral keeps the ratio of gear 1.
    void setGear(int32_t gear);
    void shiftGear(int32_t delta) { setGear(m_iGear + delta); }
    // 0..1; blends the after-gearbox frictions. The platform sets it every step.
    void setSurfaceRoughness(float roughness) { m_fSurfaceRoughness = roughness; }
    float getSurfaceRoughness() const { return m_fSurfaceRoughness; }
    float getBalance() const { return m_fBalance; }
    float getFrictionAfterGearboxMin() const { return m_fFrictionAfterMin; }
    float getFrictionAfterGearboxMax() const { return m_fFrictionAfterMax; }
    float getMaxSpin() const { return m_fMaxSpin; }
    float getMaxTorque() const { return m_fMaxTorque; }
    float getInertia() const { return m_fInertia; }
    float getTorque() const { return m_fTorque; }
    float getClientShare(size_t client) const { return client < kMaxShares ? m_Shares[client] : 0.0f; }
    bool isClutchLocked() const { return m_bClutchLocked; }
    int32_t getReserveStarts() const { return m_iReserveStarts; }
    int32_t getStarterSteps() const { return m_iStarterSteps; }
    int32_t getStartStopSteps() const { return m_iStartStopSteps; }
    void setSpin(float spin) { m_fSpin = spin; }

    // The bilinear value of a 3x3 map (rows follow b from +1 to -1, columns
    // a from -1 to +1) in the quadrant of the signs of a and b.
    static float evaluateControlMap(const float map[3][3], float a, float b);
    static float signOf(float x) { return x >= 0.0f ? 1.0f : -1.0f; }

    using CPhysIndicators::init;

protected:
    // The wiring bit of the platform's state word.
    bool isWiringIntact() const;
    // The indicator step at the end of the engine step; the engine with its
    // systems fills the values here.
    virtual void updateIndicators(float dt) { CPhysIndicators::update(dt); }
    // The mean of a value over the clients that are engines; `none`
    // without one.
    float meanOverEngineClients(float (CPhysEngine::*value)() const, float none) const;

    static constexpr size_t kMaxShares = 16;
    std::array<float, kMaxShares> m_Shares{}; // parallel to the first 16 clients
    std::vector<float> m_GearsForward; // gear 1, 2, ...
    std::vector<float> m_GearsRear;    // gear -1, -2, ..., negative
    std::vector<float> m_GearboxFriction; // per forward gear, per rad/s
    int16_t m_iGear = 1;
    float m_Frictions[2] = {0, 0}; // stopped, working
    float m_fTorque = 0;
    float m_fBalance = 0.5f;
    float m_fMaxTorque = 12000;
    // The defaults of the keys, so that even an engine never configured
    // divides by no zero.
    float m_fMaxSpin = 500.0f * kRpmToSpin;
    float m_fIdleFraction = 0.6f;
    float m_fMaxPower = 100;
    float m_fMaxPowerSpin = 500.0f * kRpmToSpin;
    float m_fCurveDistortion = 1;
    float m_fFrictionAfterMin = 0.1f;
    float m_fFrictionAfterMax = 0.1f;
    float m_fSurfaceRoughness = 0;
    float m_fCurrentThrottle = 0;
    float m_fLoad = 0;
    float m_fBalanceSpeed = 0.02f;
    float m_fInertia = 12;
    float m_fColdFrictionK = 1;
    float m_fCutoffSpin = 300.0f * kRpmToSpin;
    float m_fSpinSmoothK = 1;
    float m_fSpin = 0;
    float m_fMaxEngineT = 200;
    float m_fTempDamageP = 0.1f;
    int32_t m_iStarterSteps = 0;
    int32_t m_iStartStopSteps = 0;
    int32_t m_iStartDuration = 75;
    int32_t m_iStartingDuration = 50;
    int32_t m_iStoppingDuration = 100;
    int32_t m_iReserveStarts = 0;
    bool m_bClutchLocked = false;
    float m_ControlMap[3][3] = {};
};
} // namespace SimulationSystem
