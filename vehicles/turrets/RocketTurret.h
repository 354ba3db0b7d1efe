#pragma once
// The rocket launcher: an artillery turret that launches a salvo of visible
// rockets from the launch rails ("rocket" variables naming parts of its
// carrier's model). The damage comes from the artillery shell each launch
// queues; the rockets are batched effect items every peer starts from the
// body commands 104 to 107. A salvo, once started, goes on to its end
// without the trigger; reloads are counted ("BatchRocketLoads").
#include "vehicles/turrets/ExplosionTurret.h"

#include <string>
#include <vector>

namespace SimulationSystem
{
// Body commands of the launcher.
constexpr int32_t CMD_ROCKETS_LEFT = 104;
constexpr int32_t CMD_ROCKET_POSITION = 105; // bytes 0..2: position code; byte 3: slot fraction
constexpr int32_t CMD_ROCKET_VELOCITY = 106;
constexpr int32_t CMD_ROCKET_CARRIER_VELOCITY = 107;
constexpr int kRocketCountSlot = 31;

class CVehicleRocketTurret : public CVehicleExplosionTurret
{
public:
    static constexpr int32_t kMaxSlots = 64;
    static constexpr int32_t kItemSize = 120;

    struct SRocketSlot
    {
        float offset[3] = {0, 0, 0}; // in the frame of the part
        std::string part;
        bool loaded = true;
    };

    CVehicleRocketTurret(int32_t gid, uint32_t networkType, ISimulationHost* owner);

    bool init(CFGREADER* reader, const SObjectAttr& attributes) override;
    const char* getRuntimeClassName() const override { return "class SimulationSystem::CVehicleRocketTurret"; }
    void registerPackets() override;
    bool hasAmmunition() const override { return m_iRocketsLeft != 0 || m_iLoadsLeft != 0; }
    bool isMainBurstLoaded() const override;
    float getMainMuzzleSpeed() const override { return m_fRocketSpeed; }
    float getShellFlightTime() const override;
    void sendShotPacket() override;
    void stepMainGun(float timeStep) override;
    void fireMainRound() override;
    void updateReplicaImage(float timeStep) override;
    void update(float timeStep) override;

    // A visible rocket from the coded launch position and velocities.
    virtual void launchBatchRocket(const float positionCode[3], const float velocityCode[3],
                                   const float carrierVelocityCode[3]);
    // Builds the slots once, when the carrier has its model.
    void discoverRocketSlots();
    // The slot's world point; false without a carrier or the part.
    bool getRocketLaunchPose(int32_t slot, double point[3]);
    bool onRocketCountPacket(CNetPacket* packet);

    int32_t getSlotCount() const { return m_iSlotCount; }
    int32_t getRocketsLeft() const { return m_iRocketsLeft; }
    int32_t getLoadsLeft() const { return m_iLoadsLeft; }
    const std::vector<SRocketSlot>& getSlots() const { return m_Slots; }
    float getFireworksValue() const { return m_fFireworksValue; }

private:
    void publishFireworks();
    // The carrier's axes (rows) and position.
    bool carrierFrame(float axes[3][3], const double*& position) const;
    void newFireValue();

    std::vector<SRocketSlot> m_Slots;
    int32_t m_iSlotCount = -1;
    int32_t m_iRocketsLeft = 0;
    std::string m_sRocketConfig;
    float m_fRocketSpeed = 500;
    int32_t m_iLoadsLeft = 5;
};
} // namespace SimulationSystem
