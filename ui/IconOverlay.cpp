#include "ui/IconOverlay.h"

#include "platform/render/CallLog.h"

#include <algorithm>
#include <cmath>
#include <string>

void CIconOverlay::setView(const double position[3], const double axes[9], float fieldOfView, float aspect)
{
    std::copy(position, position + 3, m_adPosition);
    std::copy(axes, axes + 9, m_adAxes);
    m_fFieldOfView = fieldOfView > 0.0f && fieldOfView < 3.1f ? fieldOfView : 1.0471976f;
    m_fAspect = aspect > 0.0f ? aspect : 4.0f / 3.0f;
}

CIconOverlay::SProjection CIconOverlay::project(const double point[3]) const
{
    const double relative[3] = {point[0] - m_adPosition[0], point[1] - m_adPosition[1], point[2] - m_adPosition[2]};
    auto along = [&relative, this](int row) {
        return relative[0] * m_adAxes[row * 3] + relative[1] * m_adAxes[row * 3 + 1] +
               relative[2] * m_adAxes[row * 3 + 2];
    };
    SProjection projection;
    const double depth = along(0);
    projection.depth = static_cast<float>(depth);
    if (depth <= 0.0)
        return projection;
    const double halfHeight = std::tan(m_fFieldOfView * 0.5) * depth;
    const double halfWidth = halfHeight * m_fAspect;
    projection.x = static_cast<float>(0.5 + 0.5 * along(2) / halfWidth);
    projection.y = static_cast<float>(0.5 - 0.5 * along(1) / halfHeight);
    return projection;
}

void CIconOverlay::drawObjectIcons(bool headset, size_t count, int32_t side)
{
    RendAPI::callLog().add("overlay objectIcons " + std::to_string(headset ? 1 : 0) + " " + std::to_string(count) + " " +
                           std::to_string(side));
}

void CIconOverlay::drawIconLayer(bool headset, size_t count)
{
    RendAPI::callLog().add("overlay iconLayer " + std::to_string(headset ? 1 : 0) + " " + std::to_string(count));
}

void CIconOverlay::drawMarks(bool headset, size_t count)
{
    RendAPI::callLog().add("overlay marks " + std::to_string(headset ? 1 : 0) + " " + std::to_string(count));
}
