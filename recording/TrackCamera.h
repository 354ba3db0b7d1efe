#pragma once
// The playback camera: the body the camera system shows a camera track
// through. It copies the pose, field of view and first-person flag its
// tracker read; a move of more than 5 m in one tick is a jump (a cut to
// another view), marked with bits 0x24 of its image attribute word, after
// which it looks again for the head object it sits in (a bot head, turret
// or visor camera within 0.5 m on each axis), which gets the player focus
// while the camera has it.
#include <cstdint>

#include "cameras/RecordedCamera.h"

#include "objects/PhysicsBody.h"

namespace SimulationSystem
{
class CCameraTracker;

constexpr uint16_t TRACK_CAMERA_JUMP_BITS = 0x24;
constexpr uint16_t TRACK_CAMERA_IMAGE_ATTR = 9;

class CTrackCamera : public CPhysicsBody, public IRecordedCamera
{
public:
    CTrackCamera(int32_t gid, uint32_t configHash, ISimulationHost* owner);
    ~CTrackCamera() override;

    void registerPackets() override {}
    void setPlayerFocus(bool focus) override;
    void update(float timeStep) override;
    void fillRootRenderState(SBodyRenderRecord& record) override;
    void fillChildRenderState(SBodyRenderRecord& record) override { fillRootRenderState(record); }
    const char* getRuntimeClassName() const override { return "class SimulationSystem::CTrackCamera"; }

    void setTracker(CCameraTracker* tracker) { m_pTracker = tracker; }
    CCameraTracker* getTracker() const { return m_pTracker; }
    float getFieldOfView() const { return m_fFieldOfView; }
    uint8_t isFirstPerson() const { return m_uFirstPerson; }
    // What the track view reads.
    float getRecordedFov() const override { return m_fFieldOfView; }
    bool isRecordedFirstPerson() const override { return m_uFirstPerson != 0; }
    const double* getCameraPosition() const { return m_position; }
    const float* getCameraOrientation() const { return m_orientation; }
    int32_t getHeadObjectId() const { return m_iHeadObjectId; }
    // The camera's own image attribute word (starts at 9).
    uint16_t getImageAttributeWord() const { return m_uImageAttr; }
    bool hasJumped() const { return m_bJumped; }

private:
    void findHeadObject();
    void releaseHeadObject();

    CCameraTracker* m_pTracker = nullptr; // not owned
    int32_t m_iHeadObjectId = -1;
    double m_position[3] = {0, 0, 0};
    float m_orientation[4] = {0, 0, 0, 1};
    float m_fFieldOfView = 0;
    uint8_t m_uFirstPerson = 0;
    bool m_bJumped = true;
    uint16_t m_uImageAttr = TRACK_CAMERA_IMAGE_ATTR;
};
} // namespace SimulationSystem
