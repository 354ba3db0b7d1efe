/*
 * Builds, hands out and tears down the shared UI kit: system, loader, HAL and 2D renderer, joined
 * by a queue that executes commands in place. The first getInstance call builds everything on the
 * engine's device, which must already exist. The HAL is made on the queue, and the queue then
 * hands that HAL and its renderer back to the kit. Movies must be gone before destroyInstance.
 */
#include "ui/GFX4Single.h"

#include "platform/uikit/Device.h"
#include "ui/UIKitFiles.h"
#include "ui/UserInterface.h"

namespace
{
CGFX4Single* s_pInstance = nullptr;
}

void CSingleThreadCommandQueue::PushThreadCommand(Scaleform::Render::ThreadCommand* command)
{
    if (command)
        command->Execute();
}

void CSingleThreadCommandQueue::GetRenderInterfaces(Interfaces* interfaces)
{
    if (!interfaces)
        return;
    interfaces->pHAL = m_pHAL;
    interfaces->pRenderer2D = m_pRenderer;
    // Asked of the HAL at each request; after setRenderer with nulls, all three pointers come back
    // null.
    interfaces->pTextureManager = m_pHAL ? m_pHAL->GetTextureManager() : nullptr;
    interfaces->RenderThreadID = 0;
}

void CSingleThreadCommandQueue::setRenderer(Scaleform::Render::HAL* hal, Scaleform::Render::Renderer2D* renderer)
{
    m_pHAL = hal;
    m_pRenderer = renderer;
}

void CCallbackHandler::Callback(Scaleform::GFx::Movie* /*movie*/, const char* command, const char* args)
{
    if (m_pFlash)
        m_pFlash->onCommand(command, args);
}

CGFX4Single* CGFX4Single::getInstance()
{
    if (!s_pInstance)
        s_pInstance = new CGFX4Single();
    return s_pInstance;
}

bool CGFX4Single::destroyInstance()
{
    if (!s_pInstance)
        return false;
    delete s_pInstance;
    // Cleared so that a later getInstance builds a new kit instead of returning the freed one.
    s_pInstance = nullptr;
    return true;
}

CGFX4Single::CGFX4Single()
{
    m_pSystem = std::make_unique<Scaleform::GFx::System>();
    m_pLoader = std::make_unique<Scaleform::GFx::Loader>();
    // Every UI file, the movies included, is read from the packages.
    m_pLoader->SetFileOpener(std::make_shared<FxPlayerFileOpener>());

    m_pHAL = std::make_unique<Scaleform::Render::HAL>(&m_queue);
    Scaleform::Render::HAL::InitParams params;
    params.pDevice = render::d3d_device;
    params.pContext = render::d3d_device->getImmediateContext();
    params.ConfigFlags = HAL_CONFIG_FLAGS;
    m_pHAL->InitHAL(params);
    m_pRenderer = std::make_unique<Scaleform::Render::Renderer2D>(m_pHAL.get());
    m_queue.setRenderer(m_pHAL.get(), m_pRenderer.get());

    if (!Scaleform::Log::HasGlobalLog())
        Scaleform::Log::SetGlobalLog(std::make_shared<COstrelLog>(false, nullptr));
    // What goes wrong while a movie loads is worth a line in the trace.
    m_pLoader->SetLog(std::make_shared<CKitTraceLog>());
}

CGFX4Single::~CGFX4Single()
{
    m_pLoader.reset();
    // The queue drops its pointers before their targets go, and the renderer goes before the HAL
    // it was built on.
    m_queue.setRenderer(nullptr, nullptr);
    m_pRenderer.reset();
    if (m_pHAL)
        m_pHAL->ShutdownHAL();
    m_pHAL.reset();
    m_pSystem.reset();
}

void CGFX4Single::onDeviceLost()
{
    if (m_pHAL)
        m_pHAL->PrepareForReset();
}

void CGFX4Single::onDeviceReset()
{
    if (m_pHAL)
        m_pHAL->RestoreAfterReset();
}
