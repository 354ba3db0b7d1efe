#pragma once
// The viewer's camera in a camera track ("camera.tc"): one object, id -1,
// with no channels and no creation record.
//
// Camera state block (little-endian), empty when nothing changed:
//   uint8 flags: bit 0 position, bit 1 orientation, bit 2 field of view
//                follow; bit 3 the camera is a first-person view
//   bit 0: double x, float y, double z
//   bit 1: uint32 (x code | y code << 16), uint32 (z code | w code << 16),
//          each quaternion component as trunc(q x 32767), clamped to +-32767
//   bit 2: int16 field-of-view code, trunc(fov x 32767 / 3.14), clamped
// A decoded field of view is the signed code x 3.14 / 32767.
#include <cstdint>

#include "recording/ObjectTracker.h"
#include "recording/Recorder.h"
#include "simulation/ViewState.h"

namespace SimulationSystem
{
constexpr uint8_t CAMERA_POSITION = 0x01;
constexpr uint8_t CAMERA_ORIENTATION = 0x02;
constexpr uint8_t CAMERA_FOV = 0x04;
constexpr uint8_t CAMERA_FIRST_PERSON = 0x08;

// What the camera tracker reads of the viewer while recording.
class ICameraViewSource
{
public:
    virtual ~ICameraViewSource() = default;
    virtual const SViewState& getViewState() const = 0;
    // The current camera is a first-person view (false without a camera).
    virtual bool isFirstPersonView() const = 0;
};

// The quaternion of a rotation matrix, x, y, z, w.
void cameraQuaternion(const double rotation[3][3], float quaternion[4]);
int16_t cameraOrientationCode(float component);
float cameraOrientationValue(int16_t code);
int16_t cameraFovCode(float fieldOfView);
float cameraFovValue(int16_t code);

class CCameraTracker : public CObjectTracker
{
public:
    CCameraTracker(CRecorder* recorder, int32_t id, const ICameraViewSource* view)
        : CObjectTracker(recorder, id), m_pView(view)
    {
    }

    int32_t writeState(CMemStream& stream) override;
    void readState(CMemStream& stream) override;

    // Playback: the last state read.
    const SViewState& getCurrent() const { return m_current; }
    const float* getOrientation() const { return m_orientation; }
    bool isFirstPerson() const { return m_uFirstPerson != 0; }

private:
    const ICameraViewSource* m_pView = nullptr;
    SViewState m_current;
    SViewState m_previous;
    float m_orientation[4] = {0, 0, 0, 1};
    uint32_t m_lastQuatWords[2] = {};
    int16_t m_iLastFovCode = 0;
    uint8_t m_uFirstPerson = 0;
};

// Always one object, id -1. Its playback object is made from the playback
// camera's configuration; without one the tracker stands for nothing (-1).
class CCameraRecorder : public CRecorder
{
public:
    CCameraRecorder(CRecorderFactory* factory, const ICameraViewSource* view) : CRecorder(factory), m_pView(view) {}

    int32_t getObjectCount() override { return 1; }
    int32_t getCurrentObjectId() override { return -1; }
    std::unique_ptr<CObjectTracker> createTracker(int32_t id) override;
    std::unique_ptr<CObjectTracker> createPlaybackObject() override;
    void removePlaybackObject(std::unique_ptr<CObjectTracker> tracker) override;

    // The playback camera's tracker (the recorded id -1), null before the
    // first frame.
    CCameraTracker* getPlaybackTracker() const;

private:
    const ICameraViewSource* m_pView = nullptr;
};
} // namespace SimulationSystem
