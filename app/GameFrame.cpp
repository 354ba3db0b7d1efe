// Frame rendering: the world for one or two eyes, the icon overlay, the menu
// and hangar scenes, the UI as a flat layer over the scene or as a curved
// surface in front of the viewer (the 3-D HUD), the status texts, present,
// and the finished eye images handed to an OpenVR headset.
#include "app/GameThread.h"

#include "app/SimulationMessages.h"
#include "platform/common/FrameHeap.h"
#include "platform/console/Console.h"
#include "platform/core/LimitedInt.h"
#include "platform/input/Input.h"
#include "platform/render/RenderApi.h"
#include "platform/render/RenderCamera.h"
#include "platform/render/RenderMan.h"
#include "platform/render/TexCache.h"
#include "platform/renderers/RenderClients.h"
#include "platform/scene/SceneManager.h"
#include "platform/win/Time.h"
#include "ui/GameInterface.h"
#include "ui/IconOverlay.h"
#include "ui/MenuScene.h"

#include <cmath>
#include <cstdio>

namespace
{
constexpr const char* SCREENSHOT_TARGET = "SS_Target";
// The whole eye image goes to the headset.
constexpr float EYE_BOUNDS[4] = {0.0f, 0.0f, 1.0f, 1.0f};
constexpr int32_t EYE_MONO = 0;
constexpr int32_t EYE_LEFT = 255;
constexpr int32_t EYE_RIGHT = 1;
// Frame-state bits of a frame that was not shown.
constexpr uint32_t FRAME_NOT_SHOWN = 0x0F;
constexpr int32_t BKGR_MODE_LAYER = 7;
constexpr int32_t BKGR_MODE_NONE = 0;
constexpr float HUD_NEAR_PLANE = 0.01f;
constexpr int32_t FONT_CENTRED = 12;
constexpr float FONT_LINE = 16.0f; // pixels at scale 1

// Decides both whether the main scene is drawn and whether its camera carries the HUD surface.
bool isMenuState(int32_t state)
{
    return state == GTS_MAIN_MENU || state == GTS_LOGIN || state == GTS_STATISTICS;
}
} // namespace

// Draws and presents one frame, then returns the render API's frame state, or 0 when there is no
// render API. An active headset gets two eye images; otherwise there is one drawFrame pass.
uint32_t CGameThread::renderFrame(bool screenshot)
{
    RendAPI::IRenderApi* api = m_pRenderApi;
    if (!api)
        return 0;
    input::IHMD* headset = m_pInputInterface ? m_pInputInterface->getHeadset() : nullptr;
    // Cleared each frame so that a record from a headset that has since gone is not used again.
    m_pEyeRecord = nullptr;
    if (headset)
    {
        headset->setEyeDistanceScale(m_settings.m_orSipdc.getValue());
        m_pEyeRecord = headset->getEyeRecord();
    }

    if (m_pTexCache)
        m_pTexCache->beginPeriod();
    api->beginRender();
    if (screenshot)
    {
        api->bindRenderTarget(SCREENSHOT_TARGET, -1);
        api->bindRenderTarget(RendAPI::DEFAULT_DEPTH, -1);
    }

    if (m_bVRActive && headset)
    {
        m_settings.m_orIpd.setValue(headset->getEyeDistance());
        // Null for any other kind of headset; the eyes are then still drawn and finished, but not
        // submitted here.
        auto* openVR = dynamic_cast<input::CHMDOpenVR*>(headset);
        // The left eye always; the right eye when the scene needs a pass of
        // its own for it. Both images go to the headset.
        for (int32_t eye = 0; eye < 2; ++eye)
        {
            if (m_pSceneManager)
                m_pSceneManager->prepareEye(eye, m_pEyeRecord);
            // Without a second pass the right eye skips drawFrame, yet its image is still taken,
            // finished and submitted.
            if (eye == 0 || (m_pSceneManager && m_pSceneManager->hasSecondEyePass()))
                drawFrame(eye == 0 ? EYE_LEFT : EYE_RIGHT);
            const void* image = m_pSceneManager ? m_pSceneManager->takeImage() : nullptr;
            api->finishEye();
            if (openVR)
                openVR->submitEye(eye, image, EYE_BOUNDS);
            // Frees the left eye's frame memory before the right eye starts; the right eye's is
            // freed by the reset after the branch. Nothing allocated from this heap may be kept
            // from one eye to the next.
            if (eye == 0)
                frame_heap.reset_memory();
            api->selectMainTarget();
        }
    }
    else
    {
        RendAPI::IRenderApi::SStereoState stereo;
        api->getStereoState(stereo);
        if (m_pSceneManager)
            m_pSceneManager->prepareView();
        if (stereo.on)
        {
            m_settings.m_orIpd.setValue(stereo.distance);
            m_settings.m_stereoDof.setValue(stereo.depth);
            // Here one eye is drawn per call, chosen by the lowest bit of the frame state: an odd
            // state gives the left eye, an even one the right.
            drawFrame((api->getFrameState() & 1) ? EYE_LEFT : EYE_RIGHT);
        }
        else
            drawFrame(EYE_MONO);
        if (m_pSceneManager)
            m_pSceneManager->takeImage();
    }

    frame_heap.reset_memory();
    if (screenshot)
    {
        api->releaseRenderTarget(SCREENSHOT_TARGET);
        api->releaseRenderTarget(RendAPI::DEFAULT_DEPTH);
    }
    const int flag = screenshot ? 1 : 0;
    // The argument works out as 3 for a normal frame and 5 for a screenshot.
    api->present(this, static_cast<uint8_t>((flag + 1) * 2 + 1));
    if (m_pTexCache)
        m_pTexCache->endPeriod();

    // Read after present, so it describes this frame. If any of the low four bits is set, the last
    // frame time is kept: 0x12 leaves it alone, 0x10 updates it.
    const uint32_t state = api->getFrameState();
    if ((state & FRAME_NOT_SHOWN) == 0)
        m_fRenderFrameTime = api->getLastFrameTime();
    return state;
}

// One pass for one eye: UI feeds, icons, scenes, then the interface. It can run twice in a
// renderer frame, so the frame number is compared with that of the previous pass, and a second
// pass under the same number does not feed the UI again.
uint32_t CGameThread::drawFrame(int32_t eyeMode)
{
    RendAPI::IRenderApi* api = m_pRenderApi;
    const uint32_t frameNumber = api ? api->getFrameNumber() : 0;
    const bool changed = frameNumber != m_uLastDrawnFrame;

    // Set before feedFrameUI, which hands this flag on to the targeting feed.
    m_bInMissionPass = isMissionFrameMode();
    if (m_bInMissionPass && m_pSceneManager)
        m_pSceneManager->setFrameValue(0.0f);
    if (changed)
        feedFrameUI();

    if (isMissionFrameMode())
    {
        drawIconOverlay();
        RendMan::pRenderMan->run(RendMan::LIST_DEFERRED);
    }

    const bool videoCovers = videoCoversScreen();
    input::IHMD* sceneHeadset = m_bVRActive && m_pInputInterface ? m_pInputInterface->getHeadset() : nullptr;
    // Narrowing turns 255 into -1 while 0 and 1 stay as they are, so the scenes receive 0 for
    // mono, -1 for left and 1 for right.
    const auto sceneEye = static_cast<int8_t>(eyeMode);
    // A video covering the screen hides the menu scene, so drawing it is skipped. With the 3-D HUD
    // the scene is still drawn, because the interface is then a surface floating within it.
    if (isMenuState(m_iGameState) && m_pMainScene && (!videoCovers || m_bHud3D))
        m_pMainScene->render(sceneEye, sceneHeadset, m_bHud3D);
    if (m_bHangarShown && m_pHangarScene)
        m_pHangarScene->render(sceneEye, sceneHeadset, m_bHud3D);

    RendMan::pRenderMan->run(RendMan::LIST_DEFERRED);
    if (api)
        api->finishScene(this, 1);
    // Comes after the deferred list has run and the scene is finished.
    frame_heap.reset_memory();

    if (m_bHud3D)
    {
        // The interface is drawn once per renderer frame, while the surface showing it is placed
        // in every pass, since each eye has its own view.
        if (changed)
            drawUserInterface();
        drawHudSurface();
    }
    else
    {
        drawUserInterface();
        if (api)
            api->selectMainTarget();
        RendMan::pRenderMan->begin();
        if (renderBase::BkgrRenderer* background = m_pRenderClientMan ? m_pRenderClientMan->getBkgr() : nullptr)
        {
            background->setMode(BKGR_MODE_LAYER);
            background->setColour(1.0f, 1.0f, 1.0f, 1.0f);
            background->drawLayer(m_pHudSurface);
            // The mode is put back at once, so later users of this shared renderer do not inherit
            // the layer mode.
            background->setMode(BKGR_MODE_NONE);
        }
        RendMan::pRenderMan->run(RendMan::LIST_DEFERRED);
        if (api)
            api->finish(0, 1);
    }

    if (api)
        api->selectMainTarget();
    RendMan::pRenderMan->begin();
    // Stored only at the end, because everything above must compare against the previous pass.
    m_uLastDrawnFrame = frameNumber;
    return frameNumber;
}

// Places the HUD surface using the camera of the scene on show: menu first, then hangar, else the
// scene manager's current view. The camera that was current on entry is put back at the end.
void CGameThread::drawHudSurface()
{
    if (m_pRenderApi)
        m_pRenderApi->selectMainTarget();
    cam::CCamera* previous = cam::cameraManager.getCurrentCamera();
    // Four rows of four: the first is the forward axis, the last the position. Starting as
    // identity, it stays usable when no source fills it; the half-axis shift below then moves the
    // position from (0, 0, 0) to (0.5, 0, 0).
    double view[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    cam::CCamera* sceneCamera = nullptr;
    if (isMenuState(m_iGameState) && m_pMainScene)
        sceneCamera = &m_pMainScene->camera;
    else if (m_bHangarShown && m_pHangarScene)
        sceneCamera = &m_pHangarScene->camera;
    if (sceneCamera)
    {
        cam::cameraManager.setCurrentCamera(sceneCamera);
        std::copy(sceneCamera->getView(), sceneCamera->getView() + 16, view);
    }
    else if (m_pSceneManager)
        m_pSceneManager->getCurrentView(view);
    cam::cameraManager.getCurrentCamera()->setNearPlane(HUD_NEAR_PLANE);

    // The surface floats half a forward axis ahead of the eye.
    for (int i = 0; i < 4; ++i)
        view[12 + i] += 0.5 * view[i];
    if (renderBase::SysPostEffectRenderer* effect = m_pRenderClientMan ? m_pRenderClientMan->getSysPostEffect() : nullptr)
    {
        // Height over width, so 1920 by 1080 gives 0.5625. A missing surface or zero width gives 0
        // instead of a division by zero.
        const float aspect = m_pHudSurface && m_pHudSurface->width > 0
                                 ? static_cast<float>(m_pHudSurface->height) / static_cast<float>(m_pHudSurface->width)
                                 : 0.0f;
        effect->drawCurvedSurface(m_pHudSurface, view, m_settings.m_orHudRad.getValue(),
                                  m_settings.m_orHudSize.getValue(), aspect);
    }
    if (m_pRenderApi)
        m_pRenderApi->finish(0, 1);
    cam::cameraManager.setCurrentCamera(previous);
}

// The font may be missing: the texts are then skipped, but the IPD timer still runs out and the
// console output is still flushed.
void CGameThread::drawStatusText()
{
    renderBase::SysFontRenderer* font = m_pRenderClientMan ? m_pRenderClientMan->getSysFont() : nullptr;
    if (font && m_settings.m_fpsCounter.getValue() != 0)
    {
        // The second line's offset uses the same scale, so it sits 16 pixels below the first on
        // the flat screen and 32 with the 3-D HUD.
        const float scale = m_bHud3D ? 2.0f : 1.0f;
        font->setScale(scale);
        font->setColourFlag(1);
        char text[32];
        const float rate = m_pSceneManager ? m_pSceneManager->getFrameRate() : 0.0f;
        std::snprintf(text, sizeof(text), "%d", core::limitedInt<int32_t>(rate));
        font->drawText(m_fUiLeft, m_fUiTop, 0, text);
        const float fov = cam::cameraManager.getCurrentCamera()->getFieldOfView();
        // Radians to degrees, with 0.5 added to round: 1.25 rad is about 71.6 degrees and prints
        // as 72.
        std::snprintf(text, sizeof(text), "%d", core::limitedInt<int32_t>(fov * 180.0 / 3.14159265358979323846 + 0.5));
        font->drawText(m_fUiLeft, m_fUiTop + FONT_LINE * scale, 0, text);
    }

    // Zero means no text is pending; otherwise this is the tick count at which the text ends.
    if (m_uIpdTextUntil != 0)
    {
        // The signed difference survives the wrap of the 32-bit tick count. With an end at 0x10
        // and the clock at 0xFFFFFFF0 the difference is -32, so the text stays for another 32 ms;
        // a plain comparison would end it at once.
        if (static_cast<int32_t>(GetTickCount() - m_uIpdTextUntil) < 0)
        {
            if (font)
            {
                font->setScale(2.0f);
                char text[32];
                // The scale is shown as a rounded percentage: 1.256 becomes 126.1 after adding
                // 0.5, and floor gives 126.
                std::snprintf(text, sizeof(text), "IPD %i%%",
                              core::limitedInt<int32_t>(std::floor(m_settings.m_orSipdc.getValue() * 100.0 + 0.5)));
                int32_t width = 0;
                int32_t height = 0;
                getRenderSize(width, height);
                font->drawText(width * 0.5f, height * 0.5f, FONT_CENTRED, text);
            }
        }
        else
            m_uIpdTextUntil = 0;
    }

    if (m_pConsoleOutput)
        m_pConsoleOutput->flush();
}

// Both outputs are zeroed first, so callers get 0 by 0 rather than stale values when there is no
// render API.
void CGameThread::getRenderSize(int32_t& width, int32_t& height) const
{
    width = 0;
    height = 0;
    if (m_pRenderApi)
        m_pRenderApi->getCurrentSize(width, height);
}

void CGameThread::drawUserInterface()
{
    // The video part of the HUD layer comes before the UI movie.
    checkVideoEnd();
    if (m_pMainUI)
        m_pMainUI->render();
    // Drawn after the movie, so the status lines are not covered by it.
    drawStatusText();
}
