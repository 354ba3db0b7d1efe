#pragma once
// The camera library of the renderer (namespace cam): the render cameras and
// the one current camera that the scene and the layers are drawn with (the
// simulation's view is handed to the scene manager; a menu or hangar scene
// brings a camera of its own). A camera keeps its view matrix (4 x 4
// doubles, row by row, translation in the fourth row), its field of view
// and its near plane.
#include <cstdint>

namespace cam
{
class CCamera
{
public:
    static constexpr float DEFAULT_NEAR = 0.1f;
    static constexpr float DEFAULT_FOV = 1.0471976f; // radians (60 degrees)

    CCamera();
    const double* getView() const { return m_adView; }
    void setView(const double view[16]);
    float getFieldOfView() const { return m_fFieldOfView; }
    void setFieldOfView(float radians) { m_fFieldOfView = radians; }
    float getNearPlane() const { return m_fNear; }
    void setNearPlane(float distance) { m_fNear = distance; }

    // What a scene with its own camera sets (the menu scenes): reverse
    // depth, the aspect (width / height), the far plane, the projection
    // offset of one eye, and the camera matrix (4 x 4 floats, rows X, Y, Z
    // and translation; the camera looks along X) with its position, which
    // becomes the view.
    void enableReverseDepth(bool on) { m_bReverseDepth = on; }
    bool isReverseDepth() const { return m_bReverseDepth; }
    void setAspect(float aspect) { m_fAspect = aspect; }
    float getAspect() const { return m_fAspect; }
    void setFarPlane(float distance) { m_fFar = distance; }
    float getFarPlane() const { return m_fFar; }
    void setProjectionOffset(float x, float y)
    {
        m_afOffset[0] = x;
        m_afOffset[1] = y;
    }
    const float* getProjectionOffset() const { return m_afOffset; }
    void setMatrix(const float matrix[16], const double position[3]);
    const double* getPosition() const { return m_adView + 12; }
    // Whether a sphere (centre relative to the camera position) lies
    // between the near and the far plane along the view direction.
    bool isSphereVisible(const float centre[3], float radius) const;
    // A point relative to the camera position in clip space: x across
    // (along Z, 1 at the right edge), y up (along Y, 1 at the top edge),
    // z the near plane (reverse depth) or the distance past it, and w the
    // distance along the view direction (X).
    void toClip(const float relative[3], float clip[4]) const;
    // A world point in clip space: its offset from the camera position in
    // doubles, then as floats.
    void worldToClip(const double world[3], float clip[4]) const;

private:
    double m_adView[16];
    float m_fFieldOfView = DEFAULT_FOV;
    float m_fNear = DEFAULT_NEAR;
    float m_fFar = 20000.0f;
    float m_fAspect = 4.0f / 3.0f;
    float m_afOffset[2] = {0.0f, 0.0f};
    bool m_bReverseDepth = false;
};

class CCameraManager
{
public:
    // The camera drawn with; the manager's own default camera until
    // another is made current. Never null.
    CCamera* getCurrentCamera() { return m_pCurrent ? m_pCurrent : &m_Default; }
    // A null camera brings the default camera back.
    void setCurrentCamera(CCamera* camera) { m_pCurrent = camera; }
    CCamera& getDefaultCamera() { return m_Default; }

private:
    CCamera m_Default;
    CCamera* m_pCurrent = nullptr;
};

// The library's camera manager.
extern CCameraManager cameraManager;
} // namespace cam
