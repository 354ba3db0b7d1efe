#pragma once
// The small bodies that mark a viewpoint on a gun turret or a vehicle: a
// gunner's sight (`CTurretCamera`) or a vision slot (`CVisorCamera`), and
// the carrier part that lists a host's visor cameras. The turret and visor
// views of the camera manager take such a body as their target.
#include "objects/PhysicsBody.h"

#include <cstdint>
#include <vector>

class CFGREADER;

namespace SimulationSystem
{
class CVisorCamera;
class CVisorCameraCarrier;

// The turret a turret camera sits on, as the turret view asks it.
class ITurretCameraMount
{
public:
    virtual ~ITurretCameraMount() = default;
    // The turret's sight may not be looked through now.
    virtual bool isTurretCameraDenied() = 0;
    // The current sight holds the look on its line (true without sights).
    virtual bool isSightLookLocked() const { return false; }
    // The current sight is looked through with one eye.
    virtual bool isSightSingleEye() const { return false; }
    // The current sight's frame in the turret's frame (4 x 4, rows, the
    // translation in the fourth row); false without a current sight.
    virtual bool getCurrentSightFrame(float frame[16]) const
    {
        (void)frame;
        return false;
    }
};

class CTurretCamera : public CPhysicsBody
{
public:
    CTurretCamera(int32_t gid, uint32_t networkType, ISimulationHost* owner, int32_t typeCode);
    // As the object factory builds it (GOT_TURRETCAMERA).
    CTurretCamera(int32_t gid, uint32_t configHash, ISimulationHost* owner);
    const char* getRuntimeClassName() const override { return "class SimulationSystem::CTurretCamera"; }

    // "MinimumFOVGrad" (20), "MaximumFOVGrad" (120) in degrees, stored in
    // radians, "RotationEnabled" and "FollowTurretSight" (true), then the
    // body's keys.
    bool init(CFGREADER* reader, const SObjectAttr& attributes) override;
    // The viewpoint sends nothing of its own.
    void registerPackets() override {}
    // With "FollowTurretSight", the pose of the turret's current sight in
    // the attach site's frame.
    void fillChildRenderState(SBodyRenderRecord& record) override;

    // The turret link: the parent when it is a turret.
    void setParent(CPhysicsBody* parent) override;
    void clearParent() override;
    // The crew's sight zoom control (282 of controller type 8) through its
    // response; valid false and 0 without one.
    virtual float getZoomInput(bool& valid) const;
    // The turret's current sight locks the look; false without a turret.
    virtual bool isLookLocked() const;
    // The single-eye flag of the turret's current sight; valid false (and
    // false) without a turret. rightEyeAim: the sight is aimed with the
    // right eye.
    virtual bool getEyeSettings(bool& valid, bool& rightEyeAim) const;
    ITurretCameraMount* getMount() const { return m_pMount; }

    float getMinimumFov() const { return m_fMinimumFov; }
    float getMaximumFov() const { return m_fMaximumFov; }
    bool isRotationEnabled() const { return m_bRotationEnabled; }
    bool followsTurretSight() const { return m_bFollowTurretSight; }

protected:
    // The zoom control of the host's crew bot for that controller type.
    static float readCrewZoom(const CPhysicsBody* host, int32_t controllerType, bool& valid);

private:
    ITurretCameraMount* m_pMount = nullptr; // the parent, not owned
    float m_fMinimumFov = 0.34906584f;
    float m_fMaximumFov = 2.0943952f;
    bool m_bRotationEnabled = true;
    bool m_bFollowTurretSight = true;
};

class CVisorCamera : public CTurretCamera
{
public:
    // As the object factory builds it (GOT_VISORCAMERA).
    CVisorCamera(int32_t gid, uint32_t configHash, ISimulationHost* owner);
    const char* getRuntimeClassName() const override { return "class SimulationSystem::CVisorCamera"; }
    // "HMDSingleEye" (true), then the turret camera's keys.
    bool init(CFGREADER* reader, const SObjectAttr& attributes) override;
    bool isHmdSingleEye() const { return m_bHmdSingleEye; }
    // The carrier link besides the turret link.
    void setParent(CPhysicsBody* parent) override;
    void clearParent() override;
    // A visor never follows a sight.
    void fillChildRenderState(SBodyRenderRecord& record) override { CPhysicsBody::fillChildRenderState(record); }
    // The carrier's crew zoom (controller type 37), else the turret's.
    float getZoomInput(bool& valid) const override;
    // The carrier's look lock; false without one.
    bool isLookLocked() const override;
    // Always valid, aimed with the right eye, "HMDSingleEye".
    bool getEyeSettings(bool& valid, bool& rightEyeAim) const override;
    CVisorCameraCarrier* getCarrier() const { return m_pCarrier; }

private:
    bool m_bHmdSingleEye = true;
    CVisorCameraCarrier* m_pCarrier = nullptr; // the parent, not owned
};

// A host part (turrets, platform vehicles) listing its visor cameras in
// attach order; the cameras are not owned.
class CVisorCameraCarrier
{
public:
    CVisorCameraCarrier() = default;
    virtual ~CVisorCameraCarrier() = default;

    void addVisorCamera(CVisorCamera* camera) { m_VisorCameras.push_back(camera); }
    // Removes the first occurrence, keeping the order.
    void removeVisorCamera(const CPhysicsBody* camera);
    // 1-based place of the body in the list; 0 when it is not listed.
    int32_t findVisorIndex(const CPhysicsBody* body) const;
    // The camera after current; the first when current is null or not
    // listed; null after the last and for an empty list.
    CVisorCamera* nextVisorCamera(const CPhysicsBody* current) const;
    // "NoVisorCameraWhenOpened" (true); nothing without a configuration.
    void readCarrierConfig(const CFGREADER* config);

    // What the host decides: enable each camera for its own crew, deny the
    // view, lock the looking about.
    virtual void updateVisorCameras() {}
    virtual bool isVisorViewDenied() { return false; }
    virtual bool isLookLocked() { return false; }

    const std::vector<CVisorCamera*>& getVisorCameras() const { return m_VisorCameras; }
    bool isNoVisorCameraWhenOpened() const { return m_bNoVisorCameraWhenOpened; }
    void setNoVisorCameraWhenOpened(bool on) { m_bNoVisorCameraWhenOpened = on; }

private:
    std::vector<CVisorCamera*> m_VisorCameras;
    bool m_bNoVisorCameraWhenOpened = true;
};
} // namespace SimulationSystem
