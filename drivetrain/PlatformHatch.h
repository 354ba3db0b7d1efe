#pragma once
// The crew hatch and the driver's window of a physical platform, and the
// powder gas of its own guns. The hatch opens and closes on the player's
// controls, for bail-out, by itself for an AI crew, and on a tank shuts the
// window while the main gun is in action. Firing fills the crew compartment
// with gas unless it is ventilated; the crew's physiology asks how fast the
// crew is poisoned or recovers.
#include "objects/OxygenProvider.h"

#include <cstdint>

class CFGREADER;

namespace SimulationSystem
{
class CPhysPlatform;

class CPlatformHatch
{
public:
    explicit CPlatformHatch(CPhysPlatform* platform) : m_pPlatform(platform) {}
    virtual ~CPlatformHatch() = default;

    // "HatchTime", "WindowTime" (1 s, at least 0.01), "FixedHatch",
    // "FixedWindow"; the directions follow the platform's openings.
    virtual void init(CFGREADER* config);
    // The vehicle AI's hatch command (1 open, 0 close): only stored.
    virtual void setOpenRequest(uint8_t flag) { m_bOpenRequest = flag; }
    // Whether the platform's main gun holds the window shut: true with
    // inAction set when the platform is a tank that closes its window for
    // the gun (its gun off its demanded direction by 1 degree or more, or
    // tracking a target); false when no gun of that kind is aboard.
    virtual bool isMainGunInAction(bool& inAction) const
    {
        inAction = false;
        return false;
    }
    void simulate(float dt);

    float getHatchDirection() const { return m_fHatchDirection; }
    float getWindowDirection() const { return m_fWindowDirection; }
    bool isWindowLocked() const { return m_bWindowLocked != 0; }
    bool isHoldOpen() const { return m_bHoldOpen != 0; }
    uint8_t getOpenRequest() const { return m_bOpenRequest; }
    int32_t getUnlockTick() const { return m_iUnlockTick; }

private:
    void updateWindowLock();

    CPhysPlatform* m_pPlatform; // the owner, not owned
    float m_fHatchDirection = 1.0f;
    float m_fWindowDirection = 1.0f;
    float m_fHatchTime = 1.0f;
    float m_fWindowTime = 1.0f;
    uint8_t m_bFixedWindow = 0;
    uint8_t m_bWindowLocked = 0;
    uint8_t m_bFixedHatch = 0;
    int32_t m_iUnlockTick = -1; // -1 never locked yet, 0 the lock runs
    uint8_t m_bOpenRequest = 0;
    uint8_t m_bHoldOpen = 0;
};

class CPlatformPoisoningProvider : public virtual COxygenProvider
{
public:
    static constexpr int32_t kMaxHatches = 7;

    // The owner when it is a platform; "GunGasPoisoning": poisoning speed,
    // seconds per force, recovery speed, engine ventilates, electrics
    // ventilate [, hatch sites ...].
    void init(CPhysicsBody* owner, CFGREADER* reader) override;
    // 1 while the gas bit of the platform's state is set, else minus the ventilation.
    float getGasConcentration() override;
    float getPoisoningRate() override { return m_fPoisoningSpeed; }
    float getRecoveryRate() override { return getVentilation() * m_fRecoverySpeed; }
    // 1 with a working engine or the electrics when they ventilate, 0.5
    // with a listed hatch open, else 0.25; 0 without a platform.
    float getVentilation() override;
    // A shot of that force fills the compartment for force x seconds per
    // force, unless it is ventilated; the seconds set (0 when none).
    int32_t addGasEmission(const void* source, float force) override;
    // The gas runs out (at once when ventilated); the state's gas bit follows.
    virtual void simulate(float dt);

    float getGasTimer() const { return m_fGasTimer; }
    float getSecondsPerForce() const { return m_fSecondsPerForce; }

private:
    CPhysPlatform* m_pGasPlatform = nullptr; // the owner, not owned
    float m_fGasTimer = 0;
    float m_fSecondsPerForce = 10.0f;
    float m_fPoisoningSpeed = 0.05f;
    float m_fRecoverySpeed = 0.05f;
    uint8_t m_bEngineVentilates = 0;
    uint8_t m_bElectricsVentilate = 0;
    uint8_t m_iHatchCount = 0;
    int32_t m_Hatches[kMaxHatches] = {};
};
} // namespace SimulationSystem
