#pragma once
// The one UI kit instance of the process, shared by both UI hosts: one
// loader (reading every UI file from the packages), one HAL on the engine's
// device and one 2D renderer. Render commands run on the thread that pushes
// them, so each host advances and renders its movie on its own thread.
#include "platform/uikit/Kit.h"
#include "platform/uikit/Movie.h"

#include <memory>

// Executes every render command at once on the calling thread and hands the
// kit the renderer it was given.
class CSingleThreadCommandQueue : public Scaleform::Render::ThreadCommandQueue
{
public:
    void PushThreadCommand(Scaleform::Render::ThreadCommand* command) override;
    void GetRenderInterfaces(Interfaces* interfaces) override;
    void setRenderer(Scaleform::Render::HAL* hal, Scaleform::Render::Renderer2D* renderer);

private:
    Scaleform::Render::HAL* m_pHAL = nullptr;
    Scaleform::Render::Renderer2D* m_pRenderer = nullptr;
};

class IUIFlash;

// Turns a movie's commands into UI calls of its movie object.
class CCallbackHandler : public Scaleform::GFx::FSCommandHandler
{
public:
    explicit CCallbackHandler(IUIFlash* flash) : m_pFlash(flash) {}
    void Callback(Scaleform::GFx::Movie* movie, const char* command, const char* args) override;

private:
    IUIFlash* m_pFlash;
};

class CGFX4Single
{
public:
    // The instance, made on first use. No lock: the window thread makes it
    // during start-up, before the UI thread exists.
    static CGFX4Single* getInstance();
    // Frees the instance; false when there was none.
    static bool destroyInstance();

    virtual ~CGFX4Single();
    CGFX4Single(const CGFX4Single&) = delete;
    CGFX4Single& operator=(const CGFX4Single&) = delete;

    // The renderer library's device-lost and device-reset notifications.
    void onDeviceLost();
    void onDeviceReset();

    Scaleform::GFx::Loader* getLoader() const { return m_pLoader.get(); }
    Scaleform::Render::HAL* getHAL() const { return m_pHAL.get(); }
    Scaleform::Render::Renderer2D* getRenderer() const { return m_pRenderer.get(); }
    CSingleThreadCommandQueue* getQueue() { return &m_queue; }

    // The HAL's configuration flags at start-up.
    static constexpr uint32_t HAL_CONFIG_FLAGS = 0x100;

private:
    CGFX4Single();

    CSingleThreadCommandQueue m_queue;
    std::unique_ptr<Scaleform::GFx::System> m_pSystem;
    std::unique_ptr<Scaleform::GFx::Loader> m_pLoader;
    std::unique_ptr<Scaleform::Render::HAL> m_pHAL;
    std::unique_ptr<Scaleform::Render::Renderer2D> m_pRenderer;
};
