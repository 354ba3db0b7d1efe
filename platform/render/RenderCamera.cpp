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
} // namespace cam
