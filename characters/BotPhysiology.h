#pragma once
// The body of a crew member as the pilot feels it: pain from wounds and
// blasts, loss and return of consciousness, sustained high load, breathing
// air at altitude or from the vehicle's oxygen, exposure, and the limits of
// bailing out. The person hands it what it needs of itself every tick.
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

    // One tick: breathing supply, high load, pain, exposure, consciousness
    // and the GUI's unconscious message.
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
    void stepHighLoad(float dt);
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
    int32_t m_iLastErrorCode = 0;
    std::string m_sLastErrorFunction;
    std::string m_sLastError;
};
} // namespace SimulationSystem
