#pragma once
// The automatic gearbox of a combustion drive: a control hub that parks and
// unparks, protects the engine against stalls, shifts up and down by the
// spin ratio with delays and timed shifts, shapes throttle and clutch, and
// on a skid-steered vehicle brakes the side that runs too fast.
#include "drivetrain/PhysHub.h"

namespace SimulationSystem
{
class CEngineCommon;

class CHubAuto : public TClonedDevice<CHubAuto, CPhysHub>
{
public:
    explicit CHubAuto(CPhysPlatform* platform) : TClonedDevice(platform) {}
    const char* getClassName() const override { return "CHubAuto"; }

    void init(CFGREADER* block) override;
    // The hub step, the slope, the first common engine's gearbox step, the
    // timed shift.
    void simulate(float dt) override;
    // Steering shrinks with the hub's damage: x (life + 1) / 2, 0 destroyed.
    void setInput(int32_t index, float value) override;
    // 0 raises the gear limit by one, 1 lowers it (to 1 at least).
    void changeGearLimit(int32_t direction) override;
    float getControlValue(int32_t kind, const CPhysDevice* device) const override;
    void setEngineStarted(bool started) override;
    bool isEngineWorking() const override;
    int32_t getGearLimit() const override { return m_iGearLimit; }
    // The first common engine that joins is the main engine.
    void addClient(CPhysDevice* device) override;
    uint32_t removeClient(CPhysDevice* device) override;

    virtual float getBrakesFor(const CPhysDevice* device) const;
    virtual void gearboxStep(CEngineCommon& engine);
    virtual void selectGear(float throttle, CEngineCommon& engine);

    bool isParked() const { return m_bParked; }
    float getClutch() const { return m_fClutch; }
    float getThrottleFactor() const { return m_fThrottleFactor; }
    int32_t getShiftCountdown() const { return m_iShiftCountdown; }
    int32_t getShiftDurationNow() const { return m_iShiftDurationNow; }
    float getGearboxLife() const { return m_fGearboxLife; }
    CEngineCommon* getMainEngine() const { return m_pMainEngine; }

protected:
    // The throttle map over steering and throttle.
    float throttleValue() const;
    float balanceValue() const;
    // A shift of +1 or -1 on the engine: at once, or timed; none with a
    // broken gearbox, at the end of the gear table or while a shift runs.
    void requestShift(CEngineCommon& engine, int32_t direction);
    void timersAfterUp();
    void timersAfterDown();
    // The shift rule of the automatic boxes at the spin ratio r (spin over
    // the maximum): up past the up ratio once its timer has run, down below
    // the down ratio, never past the gear limit; in reverse (throttle u < 0)
    // the same mirrored, and with reverseWhenSlow a forward gear goes on
    // down only below a ratio of 0.2.
    void shiftBySpin(float u, float r, CEngineCommon& engine, bool reverseWhenSlow);
    // The hub's axle side (a common-engine axle) brake rule.
    float sideBrakes(const CPhysDevice& device) const;
    // The largest feedback spin of the hub's axle sides.
    float fastestSide() const;

    bool m_bElectric = false; // the generator-electric drive's rules

    float m_ThrottleMap[3][3] = {};
    float m_BalanceMap[3][3] = {};
    float m_ShiftSpinRatio[2] = {0.75f, 0.3f};
    float m_ClutchReleaseSpeed[2] = {0.075f, 0.075f};
    int32_t m_ShiftDuration[2] = {25, 25};
    float m_fClutchOut = 0;
    float m_fClutch = 0;
    float m_fThrottleFactor = 1.0f;
    float m_fShiftSpin = 300.0f;
    float m_fParkOffThrottle = 0.5f;
    float m_fParkOffSpin = 1700.0f;
    float m_fStallSpin = 360.0f;
    float m_fClutchReleaseNow = 0.5f;
    float m_fGearboxLife = 1.0f;
    float m_fBalanceBrakes = 2.0f;
    int32_t m_iShiftCountdown = 0;
    int32_t m_iShiftHalf = 0;
    int32_t m_iShiftDirection = 1;
    int32_t m_iParkingGear = 1;
    int32_t m_iUpTimer = 0;
    int32_t m_iDownTimer = 0;
    int32_t m_iShiftDurationNow = 0;
    int32_t m_iGearLimit = 100;
    CEngineCommon* m_pShiftingEngine = nullptr; // a client, not owned
    CEngineCommon* m_pMainEngine = nullptr;     // a client, not owned
    int32_t m_UpDelays[2] = {0, 0};   // after an up shift, after a down shift
    int32_t m_DownDelays[2] = {0, 0}; // after a down shift, after an up shift
    bool m_bParked = true;
    bool m_bAutoBalance = true;
};
// The automatic gearbox of a generator-electric drive: the engine's own
// spin shifts it, stall protection only near neutral, the throttle follows
// the gear ratio, and the sides brake by their speed alone.
class CHubElectroAuto : public TClonedDevice<CHubElectroAuto, CHubAuto>
{
public:
    explicit CHubElectroAuto(CPhysPlatform* platform) : TClonedDevice(platform) { m_bElectric = true; }
    const char* getClassName() const override { return "CHubElectroAuto"; }
    void selectGear(float throttle, CEngineCommon& engine) override;
    float getBrakesFor(const CPhysDevice* device) const override;

private:
    float electricSideBrakes(const CPhysDevice& device) const;
};
} // namespace SimulationSystem
