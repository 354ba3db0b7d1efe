#pragma once
// The body of a crew member as the pilot feels it: pain from wounds and
// blasts, loss and return of consciousness, sustained high load, breathing
// air at altitude or from the vehicle's oxygen, exposure, and the limits of
// bailing out. The person hands it what it needs of itself every tick.
#include "platform/physics/Filters.h"

#include <cstdint>
#include <functional>
#include <string>

class CFGREADER;

namespace SimulationSystem
{
class ISimulationHost;

// What the person tells its physiology every tick.
struct SPhysiologyInput
{
    double load[3] = {0.0, 1.0, 0.0};            // g in the person's frame (x forward, y up, z right)
    double angularVelocity[3] = {0.0, 0.0, 0.0}; // rad/s in the person's frame
    float health = 1.0f;                         // the damage part's health 0..1
    bool alive = true;
    bool playerControlled = false;
    bool seated = false;              // in a controlled vehicle
    float vehicleOxygenSupply = 0.0f; // the vehicle's oxygen provider's supply (0: none)
    float exposureValue = 0.0f;       // the provider's exposure value (seated only)
    float exposureRiseRate = 0.0f;
    float exposureFallRate = 0.0f;
    double airPressure = 101325.0;     // Pa at the person
    double dynamicPressure = 0.0;      // Pa at the person
    // The aircraft the person's root body is (breathing runs only there).
    bool inAircraft = false;
    int32_t aircraftStateCode = 0;     // 2 suppresses the straining breath
    float seatAngle = 0.0f;            // rad; the load vector is turned by it when positive
    float antiGSuitPressure = 0.0f;
    bool antiGSuitActive = false;
    // The local player's input drives the person: the head's effects are written.
    bool localPlayerInput = false;
};

// Indices of the head's effect values the physiology writes.
enum EHeadEffect : int32_t
{
    EFFECT_GREY = 0,
    EFFECT_DARK = 1,
    EFFECT_RED = 2,
    EFFECT_BLUR_SHAKE = 3,
    EFFECT_TUNNEL = 4,
    EFFECT_PAIN = 5,
    EFFECT_BREATH_SOUND = 6,
    EFFECT_BREATH_VOLUME = 7,
    EFFECT_PAIN_FLASH = 8,
    EFFECT_PAIN_PEAK = 9,
};

// The fixed limits of a motion-sickness channel: the thresholds its swings
// pass, the cap of a swing's amplitude and the gains of each direction.
struct SSicknessLimits
{
    double lowerThreshold = 0.0, upperThreshold = 0.0;
    double amplitudeCap = 0.0;
    double gainFalling = 0.0, gainRising = 0.0;
};

// One motion-sickness channel: a filtered rate or load whose swings past
// its thresholds add sickness by how long each half swing took. It holds
// only what changes: the four channels of a person, stepped every tick,
// fill two lines, their limits being the same for every person.
struct SSicknessChannel
{
    bool falling = false; // following a falling signal
    double output = 0.0;  // the input through a first-order lag of 0.1 s
    double extreme = 0.0;
    double halfSwingTime = 0.0;

    // One step with the input; the sickness the swing adds (0 most steps).
    // outputGain keeps the lag's gain from step to step: the channels share
    // one, their lags having the one time constant.
    double step(double input, double dt, const SSicknessLimits& limits, Kestrin::CLagGain& outputGain);
};

class CBotPhysiology
{
public:
    // The random source: [0, 1). The engine's randomizer by default.
    using FRandom = std::function<float()>;

    CBotPhysiology();
    virtual ~CBotPhysiology() = default;

    // Reads "PainLOC", "Sickness", "Female", "AntiGSuit", "OxygenMaskType";
    // a null reader keeps the defaults and is reported. host may be null
    // (no GUI messages then).
    bool initPhysiology(const CFGREADER* reader, ISimulationHost* host);
    void setRandom(FRandom random) { m_Random = std::move(random); }
    void setSimplePhysiology(bool simple) { m_bSimplePhysiology = simple; }

    // One tick: breathing, high load, motion sickness, the g model (full or
    // simple), pain, exposure, consciousness, the head's effect values and
    // the GUI's unconscious message.
    void simulate(float dt, const SPhysiologyInput& input);

    // pain = clamp(pain + increase); at full pain the added part is the
    // chance of fainting. A negative increase is refused and reported.
    void addPain(double painIncrease);
    // Unconscious for lossCount x a random time in the range; refused for a
    // negative or reversed range.
    void lossOfConsciousness(double timeMin, double timeMax);
    // Whether the person may leave the vehicle now: alive and conscious,
    // within the load limits and below the speed's dynamic pressure limit.
    virtual bool canBailOut() const;

    // The head's effect values (EHeadEffect indices, at least ten floats);
    // null: none are written.
    void bindHeadEffects(float* effects) { m_pHeadEffects = effects; }

    // Exactly while this holds the person is knocked out.
    bool isKnockedOut() const { return m_dConsciousnessLoss == 1.0; }
    double getConsciousnessLoss() const { return m_dConsciousnessLoss; }
    double getPain() const { return m_dPain; }
    double getPainPeak() const { return m_dPainPeak; }
    double getPainLevel() const { return m_dPainLevel; }
    double getOxygen() const { return m_dOxygen; }
    double getExposure() const { return m_dExposure; }
    double getUnconsciousTime() const { return m_dUnconsciousTime; }
    int32_t getLossCount() const { return m_iLossCount; }
    bool isHighG() const { return m_bHighG; }
    bool isFemale() const { return m_bFemale; }
    bool hasAntiGSuit() const { return m_bAntiGSuit; }
    bool isPainLossOfConsciousness() const { return m_bPainLossOfConsciousness; }
    bool isSicknessEnabled() const { return m_bSicknessEnabled; }
    int32_t getOxygenMaskType() const { return m_iOxygenMaskType; }
    bool isSimplePhysiology() const { return m_bSimplePhysiology; }
    // The visual field (1 = full) and the other outputs of the g model.
    double getFilterOutput() const { return m_Vision.getOutput(); }
    double getBrainFlow() const { return m_BrainFlow.getOutput(); }
    double getHeadPressure() const { return m_HeadPressure.getOutput(); }
    double getBloodPressure() const { return m_BloodPressure.getOutput(); }
    double getGReserve() const { return m_dGReserve; }
    double getRedout() const { return m_dRedout; }
    double getTunnelVision() const { return m_dTunnelVision; }
    double getSimpleLoad() const { return m_dSimpleLoad; }
    double getBreathingEffort() const { return m_dBreathingEffort; }
    // Blackout (positive) or redout (negative) warning, -1..1.
    double getGIndicator() const { return m_dGIndicator; }
    double getSickness() const { return m_dSickness; }
    void setSickness(double sickness) { m_dSickness = sickness; }
    // max(tunnel vision, clamp((sickness - 0.2) x 1.25)).
    double getDizziness() const;
    // The shape of the current breath, -1 (out) .. 1 (in).
    double getBreathEnvelope() const { return m_dBreathEnvelope; }
    double getBreathId() const { return m_dBreathId; }
    double getBreathVolume() const { return m_dBreathVolume; }
    double getBreathRate() const { return m_dBreathRate; }
    double getBreathTimer() const { return m_dBreathTimer; }
    int32_t getBreathIndex() const { return m_iBreathIndex; }
    bool isMaskBreathing() const { return m_bMaskBreathing; }
    const SSicknessChannel& getSicknessChannel(int i) const { return m_Sickness[i]; }
    // The seconds of the breath sample of that index (0..5).
    static double breathSampleLength(int32_t index);

    // The last refused call: its result code, function and text (code 0: none).
    int32_t getLastErrorCode() const { return m_iLastErrorCode; }
    const std::string& getLastErrorFunction() const { return m_sLastErrorFunction; }
    const std::string& getLastError() const { return m_sLastError; }

    // The supply the air at that pressure gives (0..1): both 1 from 65780 Pa.
    static double airOxygenSupply(double pressure, bool simple);
    // The dynamic pressure limit of bailing out at that vertical load (Pa).
    static double bailOutPressureLimit(double verticalLoad);

private:
    void error(int32_t code, const char* function, std::string text);
    float random() const { return m_Random ? m_Random() : 0.0f; }
    void stepBreathing(float dt, const SPhysiologyInput& input);
    void startBreath(const SPhysiologyInput& input);
    void stepHighLoad(float dt);
    void stepSickness(float dt);
    void stepSimpleG(float dt, const SPhysiologyInput& input);
    void stepFullG(float dt, const SPhysiologyInput& input);
    void stepEffects(float dt, const SPhysiologyInput& input);
    void stepPain(float dt, float health);
    void stepExposure(float dt, const SPhysiologyInput& input);
    void stepConsciousness(float dt);
    void postGuiMessages(const SPhysiologyInput& input);

    ISimulationHost* m_pHost = nullptr;
    FRandom m_Random;
    bool m_bSimplePhysiology = false;
    bool m_bPainLossOfConsciousness = true;
    bool m_bSicknessEnabled = true;
    bool m_bFemale = false;
    bool m_bAntiGSuit = false;
    bool m_bHighG = false;
    bool m_bExposureLoss = false;
    bool m_bGuiUnconscious = false;
    int32_t m_iOxygenMaskType = 0;
    // The state canBailOut judges: the last tick's input.
    double m_adLoad[3] = {0.0, 1.0, 0.0};
    float m_fHealth = 1.0f;
    bool m_bAlive = true;
    bool m_bPlayerControlled = false;
    double m_dDynamicPressure = 0.0;
    double m_dLastHealth = 1.0;
    double m_dOxygen = 1.0;
    double m_dPain = 0.0;
    double m_dPainPeak = 0.0;
    double m_dPainLevel = 0.0;
    double m_dHighGTime = 0.0;
    double m_dConsciousnessLoss = 0.0;
    double m_dUnconsciousTime = 0.0;
    double m_dExposure = 0.0;
    int32_t m_iLossCount = 0;
    float* m_pHeadEffects = nullptr; // the head's, not owned
    // Breathing.
    bool m_bMaskBreathing = false;
    bool m_bBreathPhase = false;
    double m_dBreathingEffort = 0.0;
    double m_dBreathId = 0.0;
    double m_dBreathVolume = 0.0;
    double m_dBreathRate = 16.0;
    double m_dBreathTimer = 0.0;
    double m_dBreathEnvelope = 0.0;
    int32_t m_iBreathIndex = 0;
    // Motion sickness: roll rate, yaw rate, vertical load, lateral load.
    SSicknessChannel m_Sickness[4];
    Kestrin::CLagGain m_SicknessGain; // the four channels' lag
    double m_adAngularVelocity[3] = {0.0, 0.0, 0.0};
    double m_dSickness = 0.0;
    // The g model.
    Kestrin::CSimulatedRandomizer m_Randomizer;
    Kestrin::CSecondOrderFilter m_BloodPressure;
    Kestrin::CSecondOrderFilter m_NegativeG;
    Kestrin::CSecondOrderFilter m_HeadPressure;
    Kestrin::CSecondOrderFilter m_BrainFlow;
    Kestrin::CSecondOrderFilter m_Vision;
    double m_dGReserve = 120.0;
    double m_dAntiGPressure = 0.0;
    double m_dPressureTimeConstant = 60.0;
    double m_dPressureRate = 10.0;
    double m_dBrainOxygen = 1.0;
    double m_dSimpleLoad = 0.0;
    double m_dRecovery = 1.0;
    double m_dRedout = 0.0;
    double m_dGIndicator = 0.0;
    double m_dShake = 0.0;
    double m_dTunnelVision = 0.0;
    double m_dLastBrainFlow = 1.0;
    double m_dVisionHold = 1.0;
    double m_dEnduranceLoad = 1.0; // the endurance step's l: 0 while the load uses the reserve up
    // The gains of the g model's first-order lags, each kept from step to step.
    Kestrin::CLagGain m_AntiGPressureGain;
    Kestrin::CLagGain m_PressureTimeGain;
    Kestrin::CLagGain m_BrainOxygenGain;
    Kestrin::CLagGain m_RedoutGain;
    bool m_bBlackoutLoss = false;
    int32_t m_iLastErrorCode = 0;
    std::string m_sLastErrorFunction;
    std::string m_sLastError;
};
} // namespace SimulationSystem
