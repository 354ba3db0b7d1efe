/*
 * Holds the current-camera manager and the camera's view arithmetic. Points are taken relative to
 * the camera position and projected onto the view's rows: row 0 looks ahead, row 1 up and row 2
 * across.
 */
#include "platform/render/RenderCamera.h"

#include <algorithm>
#include <cmath>

namespace cam
{
CCameraManager cameraManager;

CCamera::CCamera() : m_adView{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1} {}

void CCamera::setView(const double view[16])
{
    std::copy(view, view + 16, m_adView);
}
void CCamera::setMatrix(const float matrix[16], const double position[3])
{
    // Only the three axis rows come from the matrix; the translation comes from position, which
    // keeps double precision.
    std::copy(matrix, matrix + 12, m_adView);
    std::copy(position, position + 3, m_adView + 12);
    m_adView[15] = 1.0;
}

bool CCamera::isSphereVisible(const float centre[3], float radius) const
{
    if (!(radius > 0.0f))
        return false;
    // Only depth is tested, not the sides. With the near plane at 0.1, a sphere centred 5 behind
    // the camera passes with radius 6 (1 > 0.1) and fails with radius 5.
    const double along = centre[0] * m_adView[0] + centre[1] * m_adView[1] + centre[2] * m_adView[2];
    return along + radius > m_fNear && along - radius < m_fFar;
}
void CCamera::toClip(const float relative[3], float clip[4]) const
{
    auto along = [this, relative](int row) {
        return static_cast<float>(relative[0] * m_adView[row * 4] + relative[1] * m_adView[row * 4 + 1] +
                                  relative[2] * m_adView[row * 4 + 2]);
    };
    const float halfHeight = std::tan(m_fFieldOfView * 0.5f);
    const float halfWidth = halfHeight * (m_fAspect > 0.0f ? m_fAspect : 1.0f);
    clip[0] = halfWidth > 0.0f ? along(2) / halfWidth : 0.0f;
    clip[1] = halfHeight > 0.0f ? along(1) / halfHeight : 0.0f;
    clip[3] = along(0);
    // After division by w, reverse depth gives 1 at the near plane and falls towards 0 with
    // distance; otherwise the value starts at 0 and rises towards 1.
    clip[2] = m_bReverseDepth ? m_fNear : clip[3] - m_fNear;
}
void CCamera::worldToClip(const double world[3], float clip[4]) const
{
    // Subtracting first keeps nearby detail: around 1,000,000 a float moves in steps of 0.0625.
    const float relative[3] = {static_cast<float>(world[0] - m_adView[12]), static_cast<float>(world[1] - m_adView[13]),
                               static_cast<float>(world[2] - m_adView[14])};
    toClip(relative, clip);
}
} // namespace cam
