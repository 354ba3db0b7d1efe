#pragma once
// The control hub: the device between the driver's inputs and the engines.
// A device names its hub with "ControlHub" and becomes one of its clients;
// the platform writes steering and throttle into the hub every step and
// passes the gear-limit commands on; the engines ask it for their throttle,
// brakes, clutch and balance. This is the base; its gearboxes derive from it.
#include "drivetrain/PhysDevice.h"

namespace SimulationSystem
{
// The hubs' notice to the player: the hub's damage grew by a tenth.
constexpr int32_t GUI_HUB_DAMAGED = 682;

// Kinds of CPhysHub::getControlValue.
constexpr int32_t HUB_VALUE_THROTTLE = 0;
constexpr int32_t HUB_VALUE_BRAKES = 1;
constexpr int32_t HUB_VALUE_CLUTCH = 2;
constexpr int32_t HUB_VALUE_BALANCE = 3; // negative: automatic balance

// The rows prefix0 .. prefix2 of a 3x3 map; the map is zeroed first and a
// row is taken only from a key with more than two values.
void readControlMapRows(const CFGREADER* block, const char* prefix, float map[3][3]);
// Seconds of a configuration to steps of 0.02 s (x 50 + 0.5, truncated).
int32_t secondsToSteps(float seconds);

class CPhysHub : public CPhysDevice, public CClientsCollection
{
public:
    static constexpr int32_t kInputs = 4; // [0] steering, [1] throttle, each -1..1

    explicit CPhysHub(CPhysPlatform* platform) : CPhysDevice(platform) {}

    // Every client forgets the hub, then the device part.
    void uninit() override;
    // The device step; then, while the platform is player-driven, notice 682
    // each time the damage group's life falls by a tenth.
    void simulate(float dt) override;

    // An index outside 0..3 is ignored (reads 0).
    virtual void setInput(int32_t index, float value);
    virtual float getInput(int32_t index) const;
    // 0 raises the gear limit, 1 lowers it; nothing here.
    virtual void changeGearLimit(int32_t direction) { (void)direction; }
    virtual float getControlValue(int32_t kind, const CPhysDevice* device) const
    {
        (void)kind;
        (void)device;
        return 0.0f;
    }
    virtual void setEngineStarted(bool started) { (void)started; }
    virtual bool isEngineWorking() const { return false; }
    virtual int32_t getGearLimit() const { return 0; }

    int32_t getLastDamageTenths() const { return m_iLastDamageTenths; }

private:
    float m_Inputs[kInputs] = {0, 0, 0, 0};
    int32_t m_iLastDamageTenths = 10;
};
} // namespace SimulationSystem
