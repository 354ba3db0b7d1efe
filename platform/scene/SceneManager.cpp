/*
 * Holds the scene manager's state and logs the steps of a frame's draw. A frame calls prepareEye
 * or prepareView first, which sets the prepared eye; takeImage then uses it to pick the image. The
 * meter, projection, render list and preset are borrowed pointers, which release forgets without
 * deleting.
 */
#include "platform/scene/SceneManager.h"

#include "platform/render/RenderApi.h"
#include "platform/settings/Loader.h"

#include "platform/render/CallLog.h"

#include <algorithm>
#include <string>

namespace sm
{
namespace
{
IVisualizer s_visualizer;
ISceneManager s_manager;

// Beside visualizer, which the game always reads, so that the linker keeps it.
const REGISTRY::CLibraryRegistration s_registration(LIBRARY, {{ENTRY_GET, REGISTRY::toFunction(&getSceneManager)}});
} // namespace

IVisualizer* visualizer = &s_visualizer;

void* getSceneManager(void*) { return &s_manager; }

bool ISceneManager::init(CPerfomenceMeter* meter, CProjOffsetEquation* projection, int32_t mode)
{
    m_pMeter = meter;
    m_pProjection = projection;
    m_iMode = mode;
    m_bInitialised = true;
    return true;
}

// Out-of-range scales are clamped, not refused: 0.1 becomes 0.25 and 2 becomes 1.
void ISceneManager::setRenderScale(float scale) { m_fRenderScale = std::clamp(scale, 0.25f, 1.0f); }

void ISceneManager::getViewSize(int32_t& width, int32_t& height) const
{
    // Zeroed first, so without a render API the caller reads 0 x 0 instead of unset values.
    width = 0;
    height = 0;
    if (RendAPI::pRenderApi)
        RendAPI::pRenderApi->getCurrentSize(width, height);
}

void ISceneManager::preload(const char* path, uint16_t level, bool placed)
{
    // A null or empty path is ignored; repeated paths are each kept.
    if (path && *path)
        m_Preloads.push_back({path, level, placed});
}

void ISceneManager::release()
{
    m_Preloads.clear();
    m_bInitialised = false;
    m_bStarted = false;
    m_pMeter = nullptr;
    m_pProjection = nullptr;
    m_pRenderList = nullptr;
    m_pPreset = nullptr;
    m_fRenderScale = 1.0f;
}
} // namespace sm

namespace sm
{
void ISceneManager::prepareEye(int32_t eye, const void*)
{
    m_iPreparedEye = eye;
    RendAPI::callLog().add("scene prepareEye " + std::to_string(eye));
}

void ISceneManager::prepareView()
{
    // -1 stands for the single view, which takeImage maps to the first image.
    m_iPreparedEye = -1;
    RendAPI::callLog().add("scene prepareView");
}

const void* ISceneManager::takeImage()
{
    RendAPI::callLog().add("scene takeImage");
    // The eye must lie in -1..1: the view takes index 0, eye 0 index 1 and eye 1 index 2. The
    // address identifies the image.
    return &m_aiImages[m_iPreparedEye + 1];
}

void ISceneManager::setFrameValue(float value)
{
    RendAPI::callLog().add("scene frameValue " + RendAPI::logNumber(value));
}

void ISceneManager::getCurrentView(double view[16]) const
{
    std::copy(m_adView, m_adView + 16, view);
}

void ISceneManager::setCurrentView(const double view[16])
{
    std::copy(view, view + 16, m_adView);
}
} // namespace sm
