#include "platform/render/RenderCamera.h"

#include <algorithm>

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
    std::copy(matrix, matrix + 12, m_adView);
    std::copy(position, position + 3, m_adView + 12);
    m_adView[15] = 1.0;
}

bool CCamera::isSphereVisible(const float centre[3], float radius) const
{
    if (!(radius > 0.0f))
        return false;
    const double along = centre[0] * m_adView[0] + centre[1] * m_adView[1] + centre[2] * m_adView[2];
    return along + radius > m_fNear && along - radius < m_fFar;
}
} // namespace cam
