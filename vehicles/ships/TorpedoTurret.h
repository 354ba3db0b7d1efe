#pragma once
// The torpedo turret of ships: a vehicle turret with up to 16 tubes, each
// holding a real torpedo attached to the turret. A launch pushes the
// torpedo out of its tube along the tube's push range with constant
// acceleration until it reaches its leave speed, then releases it as a free
// body with the carrier's velocity and the course the torpedo AI set.
// Launches are at least 15 s apart; tubes reload one by one (unlimited
// ammunition) or from reserved magazines. The base turret's aim, siege,
// cover and animations remain; its gun cycle and round are replaced.
#include "vehicles/turrets/VehicleTurret.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace SimulationSystem
{
class CAttachedObject;
class CShip;

// Body commands of the torpedo turret.
constexpr int32_t CMD_TORPEDO_LAUNCH = 100;     // 0.5 + a little at a launch above water
constexpr int32_t CMD_TORPEDO_LOADED = 103;     // loaded count + a little
constexpr int32_t CMD_TORPEDO_LOADED_NOW = 104; // loaded count
constexpr int32_t CMD_TORPEDO_LAUNCH_POS = 105; // launch position code, bytes 0..2
constexpr int32_t CMD_TORPEDO_LAUNCH_VEL = 106; // launch velocity code, bytes 0..2

struct STorpedoTube
{
    enum EState : int32_t
    {
        EMPTY = 0,
        LOADED = 1,
        LAUNCHING = 2,
    };
    int32_t state = EMPTY;
    int32_t attachSite = 20;
    float offset[3] = {0, 0, 0};
    float direction[3] = {1, 0, 0};
    float rotation = 0; // rad
    float pushRange[3] = {0, 0, 0};
    float attachPos[3] = {0, 0, 0};
    float reloadTime = 3;
    float reloadTimer = 0.01f;
    CAttachedObject* torpedo = nullptr; // a child of the turret while in the tube
    std::string convex;
    int32_t throwSoundType = 0;
    std::string partName;
    float pushSpeed = 0;
    float pushed = 0;
    float leaveSpeed = 17;
    uint8_t loaded = 0;
    int32_t fireArg = -1;
    bool hidden = false; // from camera-target cycling
};

class CVehicleTorpedoTurret : public CVehicleTurret
{
public:
    static constexpr int kMaxTubes = 16;
    static constexpr float kLaunchSpacing = 15.0f; // s between launches

    CVehicleTorpedoTurret(int32_t gid, uint32_t networkType, ISimulationHost* owner);
    ~CVehicleTorpedoTurret() override;
    const char* getRuntimeClassName() const override { return "class SimulationSystem::CVehicleTorpedoTurret"; }

    bool init(CFGREADER* reader, const SObjectAttr& attributes) override;
    bool uninit() override;
    void update(float timeStep) override;
    void updateReplicaImage(float timeStep) override;
    bool hasAmmunition() const override;
    float getMainMuzzleSpeed() const override { return m_fBatchRocketSpeed; }
    void stepMainGun(float timeStep) override;
    void fireMainRound() override;
    void stepMagazines(float timeStep) override;

    // Tubes named by the carrier's "rocket" variables, once.
    void discoverTorpedoTubes();
    // The turret's world axes (rows) and the tube's world point.
    void getTubeLaunchPose(const STorpedoTube& tube, double axes[9], double point[3]) const;
    void stepTorpedoTubes(float dt);
    // For the torpedo AI.
    float getTorpedoSpeed() const;
    float nearestYawLimit(float angle) const;
    void setCourse(const double course[3]);
    float getMinAttackDistance() const { return m_fMinAttackDistance; }
    float getApproxTurnRadius() const { return m_fApproxTurnRadius; }

    const STorpedoTube& getTube(int i) const { return m_Tubes[i]; }
    int32_t getTubeCount() const { return m_iTubeCount; }
    int32_t getLoadedCount() const { return m_iLoadedCount; }
    float getSinceLastLaunch() const { return m_fSinceLaunch; }
    int32_t getRocketLoads() const { return m_iBatchRocketLoads; }
    const std::vector<std::pair<float, float>>& getYawLimits() const { return m_YawLimits; }
    const std::string& getTorpedoConfig() const { return m_sTorpedoConfig; }

private:
    bool loadTube(STorpedoTube& tube);
    void poseInTube(STorpedoTube& tube);
    void pushTube(STorpedoTube& tube, float dt);
    void releaseTube(STorpedoTube& tube);
    bool isUnlimited() const;
    CShip* carrierShip() const;
    bool secondLineOfFireClear();
    void countLoaded();

    STorpedoTube m_Tubes[kMaxTubes];
    int32_t m_iTubeCount = -1; // -1 until the tubes are discovered
    int32_t m_iConfiguredTubes = 0;
    int32_t m_iLoadedCount = 0;
    std::string m_sTorpedoConfig;
    float m_fBatchRocketSpeed = 500;
    int32_t m_iBatchRocketLoads = 5;
    float m_fLeaveSpeed = 17;
    float m_fMinAttackDistance = 1500;
    float m_fApproxTurnRadius = 50;
    std::vector<std::pair<float, float>> m_YawLimits; // degrees
    double m_Course[3] = {0, 0, 0};
    float m_fSinceLaunch = 0;
};
} // namespace SimulationSystem
