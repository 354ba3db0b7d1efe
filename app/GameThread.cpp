// The root object's members and lifetime, the paced frame step and the order
// of work in one frame, window activation and the window size.
#include "app/GameThread.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/common/CfgReader.h"
#include "platform/common/Packages.h"
#include "platform/console/Console.h"
#include "platform/graphics/Effects.h"
#include "platform/common/VarValues.h"
#include "platform/core/GlobalError.h"
#include "platform/core/LimitedInt.h"
#include "platform/core/Print.h"
#include "platform/input/Input.h"
#include "platform/landscape/ChunkSystem.h"
#include "platform/render/RenderApi.h"
#include "platform/render/TexCache.h"
#include "platform/scene/SceneManager.h"
#include "platform/win/MessageBox.h"
#include "platform/win/Time.h"
#include "platform/win/Window.h"
#include "simulation/SimulationThread.h"
#include "ui/FlashProcess.h"
#include "ui/GameInterface.h"

namespace
{
// The system mouse speed (1 to 20) the pointer gain is made from; 10 when it
// cannot be read.
constexpr int DEFAULT_MOUSE_SPEED = 10;

// The frame index at the target rate since the pacing clock started.
int32_t frameIndex(uint32_t frameTime, uint32_t pacingStart, float target)
{
    // The unsigned subtraction gives the elapsed milliseconds even when the millisecond timer has
    // wrapped past zero since the clock started. With a target of 60 and 100 ms elapsed, the value
    // converted is 100 * 60 * 0.001 + 0.5 = 6.5.
    return core::limitedInt<int32_t>(static_cast<double>(frameTime - pacingStart) * target * 0.001 + 0.5);
}

// How long the eye distance stays on screen after a change.
constexpr uint32_t IPD_TEXT_MS = 5000;
constexpr float IPD_STEP = 0.03f;
constexpr float IPD_LIMIT = 0.3f;

// A control's event byte: releases in bits 0-2, presses in bits 3-5, bit 6
// set when the first event of the frame was a release.
int releaseCount(uint8_t events)
{
    // Example for the three readers: 0x4A is binary 01001010, which holds two releases (bits 0-2),
    // one press (bits 3-5) and the release-first bit, so the order was release, press, release.
    return events & 0x07;
}
int pressCount(uint8_t events)
{
    return (events >> 3) & 0x07;
}
bool releaseFirst(uint8_t events)
{
    return (events & 0x40) != 0;
}

float pointerDelta(float value, float exponent, float gain)
{
    // The power is taken of the magnitude and the sign put back afterwards, because a negative
    // base with a fractional exponent gives NaN. With exponent 1.0625 and gain 1, a value of -16
    // becomes about -19.03: larger movements are amplified more than small ones.
    const float magnitude = std::pow(std::fabs(value), exponent) * gain;
    return value < 0.0f ? -magnitude : magnitude;
}
} // namespace

// ---- Key-scan listener ------------------------------------------------------

void CInputListener::onScanText(const char*)
{
}

void CInputListener::onScanIdle()
{
}

void CInputListener::onScanControl(const char* name)
{
    if (!name || !*name)
        return;
    SStructMessage record;
    // The size counts the terminating zero. deliverKeyScan uses it as the upper bound when it
    // measures the name.
    record.size = static_cast<int32_t>(std::strlen(name) + 1);
    record.data = const_cast<char*>(name);
    PostOutMessage(record);
}

// ---- Lifetime ---------------------------------------------------------------

namespace
{
// The UI calls the root object answers itself.
const CGameInterface::SShellCalls s_shellCalls = {
    [](CGameThread* game) { game->restartGame(); },
    [](CGameThread* game, const std::vector<std::string>& names) { game->setInterfaceEvents(names); },
    [](CGameThread* game) { game->startKeyScan(); },
};
// The input map name and the input buffer the input settings calls use.
const uiinput::SInputShellCalls s_inputShellCalls = {
    [](CGameThread* game) { return game ? &game->m_sInputMap : nullptr; },
    [](CGameThread* game) { return game ? game->m_pInputBuffer : nullptr; },
};
} // namespace

CGameThread::CGameThread(uint64_t first, uint64_t second, bool graphicsLibrary)
    : m_uFirst(first), m_uSecond(second), m_fMouseGain(DEFAULT_MOUSE_SPEED * 0.1f),
      m_bGraphicsLibrary(graphicsLibrary)
{
    m_pPackages = CPackageManager::inst();
    // Both tables are file-level constants, so the pointers handed over here stay valid after this
    // object is gone. The game pointer is passed to each call and not kept in the tables.
    CGameInterface::setShellCalls(&s_shellCalls);
    CGameInterface::setInputShellCalls(&s_inputShellCalls);
}

CGameThread::~CGameThread()
{
    // The console's commands and output buffer go first (shutdown has
    // normally freed them already). The rest is gone with shutdown or only
    // linked.
    releaseConsoleCommands();
    // Deleting null does nothing, so this is harmless when the buffer has already been freed and
    // its pointer cleared.
    delete m_pConsoleOutput;
    m_pConsoleOutput = nullptr;
    m_interfaceEvents.clear();
    // The scenes and the content trees are the root object's own.
    deleteMainScene();
    deleteHangarScene();
    buildContentTrees(false);
    // The action mapper must not report to a listener that is gone.
    if (input::actionMapper.getKeyScanListener() == &m_keyScanListener)
        input::actionMapper.setKeyScanListener(nullptr);
}

std::unique_ptr<IGameRoot> createGameThread(uint64_t first, uint64_t second, bool graphicsLibrary)
{
    return std::make_unique<CGameThread>(first, second, graphicsLibrary);
}

void CGameThread::setStartDirectory(const char* path)
{
    // The comparison is >= because the terminating zero needs a place too: with the 1024-byte
    // buffer, the longest accepted path has 1023 characters. A refused path leaves the earlier
    // content as it was.
    if (!path || std::strlen(path) >= sizeof(m_szFolder))
        return; // a folder that does not fit is not used for started processes
    std::memcpy(m_szFolder, path, std::strlen(path) + 1);
}

bool CGameThread::isNetworkGame() const
{
    // Without a simulation thread the game counts as not networked.
    if (!m_pSimulationThread)
        return false;
    return m_pSimulationThread->getNetworkMode() != SimulationSystem::CSimulationThread::NET_SINGLE;
}

// ---- Frame step ---------------------------------------------------------------

bool CGameThread::frame()
{
    // Read once per pass: computeTargetRate and the pacing test below both derive their frame
    // index from this value, so they agree on whether a frame is due.
    m_uFrameTime = timeGetTime();

    // The difference is read as signed, so the test holds across a wrap of the tick count. With a
    // deadline of 100 and a current tick of 0xFFFFFFF0 it gives -116, which means not yet.
    if (m_uInputReacquireTime != NO_TIME &&
        static_cast<int32_t>(GetTickCount() - m_uInputReacquireTime) >= 0)
    {
        // The deadline is cleared before the state is looked at, so one that falls in the login
        // state is used up without taking exclusive input.
        m_uInputReacquireTime = NO_TIME;
        if (m_iGameState != GTS_LOGIN)
            setExclusiveInput(true);
    }

    const float target = computeTargetRate();
    m_fTargetRate = target;
    // Frame indexes made at different rates cannot be compared: ten seconds in, the index is about
    // 600 at 60 frames per second but 300 at 30. A real change of rate therefore restarts the
    // pacing clock, with 0 standing for "not started". Differences up to 0.1 keep the clock
    // running.
    if (std::fabs(target - m_fAppliedTargetRate) > 0.1f)
    {
        m_fAppliedTargetRate = target;
        m_uPacingStart = 0;
    }

    updateRenderScale();

    if (target > 0.0f)
    {
        if (m_uPacingStart == 0)
            m_uPacingStart = m_uFrameTime;
        const int32_t index = frameIndex(m_uFrameTime, m_uPacingStart, target);
        // Tested for equality, so an index that jumped by several after a long frame leads to one
        // rendered frame; missed frames are not caught up.
        if (index == m_iLastFrameIndex)
        {
            // No frame is due yet: the pass gives up the processor briefly and returns true so
            // that the caller keeps going. A pending preset is still taken over on such a pass.
            Sleep(1);
            applyPendingPreset();
            return true;
        }
        // Stored only after computeTargetRate has run, since that method compares against the
        // previous index to decide whether its scores may move.
        m_iLastFrameIndex = index;
    }

    const bool result = update(false);
    Sleep(1);
    applyPendingPreset();
    return result;
}

bool CGameThread::isMissionFrameMode() const
{
    if (m_bHangarShown || m_iDateReports < 2)
        return false;
    if (videoCoversScreen())
        return false;
    return isMissionState(m_iGameState);
}

// The cases are tried in order and the first that fits decides: unpaced, inactive window, outside
// a mission, fixed limit, adaptive. The adaptive rate is the refresh rate divided by a divisor of
// 1 to 3, so 60 Hz gives 60, 30 or 20.
float CGameThread::computeTargetRate()
{
    if (m_bVRActive || m_settings.m_mgpuCompatible.getValue() != 0)
        return 0.0f;
    if (!m_bWindowActive && m_iGameState != GTS_LOGIN)
        return INACTIVE_RATE;
    const float refresh = displayRefreshRate();
    if (!isMissionFrameMode())
        return refresh;
    // A negative limit selects the adaptive rate below. A limit of 0 is returned as it is, and
    // frame() takes it as unlimited.
    const int fpsLimit = m_settings.m_fpsLimit.getValue();
    if (fpsLimit >= 0)
        return static_cast<float>(fpsLimit);

    // The adaptive rate: re-evaluated once per due frame, so the scores
    // decay per rendered frame and not per loop pass.
    float target = m_fTargetRate;
    // A previous target below 1 means there is no usable rate to pace by, for instance after an
    // unlimited phase, so the evaluation runs at once.
    bool due = target < 1.0f;
    if (!due)
    {
        const uint32_t start = m_uPacingStart ? m_uPacingStart : m_uFrameTime;
        due = frameIndex(m_uFrameTime, start, target) != m_iLastFrameIndex;
    }
    // A refresh rate of zero or less would make the divisions below meaningless, so the earlier
    // target is kept.
    if (!due || refresh <= 0.0f)
        return target;
    const float lastFrame = lastFrameSeconds();
    const float d = static_cast<float>(m_iFrameDivisor);
    // At 60 Hz with divisor 1, a frame longer than 0.9 / 60 = 15 ms counts as slow. With divisor 2
    // the slow mark is 30 ms and the fast mark 0.65 / 60, about 10.8 ms. The wide gap between the
    // marks keeps the divisor from swinging back and forth.
    if (0.9f * d / refresh < lastFrame)
    {
        m_fSlowFrameScore += 1.0f;
        // Each evaluation also multiplies the score by 0.9, so single slow frames fade away. From
        // zero, consecutive slow frames give 1, 1.9, 2.71 and so on, and the seventh is the first
        // above 5 (about 5.22).
        if (m_fSlowFrameScore > 5.0f)
            m_iFrameDivisor = std::min(m_iFrameDivisor + 1, 3);
    }
    else if (m_iFrameDivisor > 1 && lastFrame < 0.65f * (d - 1.0f) / refresh)
    {
        m_fFastFrameScore += 1.0f;
        // Cannot fall below 1, because this branch is entered only with a divisor above 1.
        if (m_fFastFrameScore > 5.0f)
            m_iFrameDivisor -= 1;
    }
    m_fSlowFrameScore *= 0.9f;
    m_fFastFrameScore *= 0.9f;
    return refresh / static_cast<float>(m_iFrameDivisor);
}

void CGameThread::updateRenderScale()
{
    const float rescaleTarget = m_settings.m_rescaleTarget.getValue();
    const int fpsLimit = m_settings.m_fpsLimit.getValue();
    const bool vsync = m_settings.m_vSync.getValue() != 0;
    // Scaling needs a frame time to aim at, so it runs only with vertical sync, a headset or a
    // positive frame limit. A rescale target of 0.9 or more switches it off.
    if (!m_bWindowActive || !(rescaleTarget < 0.9f) || !(vsync || m_bVRActive || fpsLimit > 0))
        return;
    if (!m_pSceneManager)
        return;

    // The GPU time allowed per frame, in seconds: 10 ms with a headset, 1 / 70 (about 14.3 ms)
    // with vertical sync at 60 Hz, else the period of the frame limit held within 20 to 300.
    float budget;
    if (m_bVRActive)
        budget = 0.01f;
    else if (vsync)
        budget = 1.0f / (displayRefreshRate() + 10.0f);
    else
        budget = 1.0f / static_cast<float>(std::clamp(fpsLimit, 20, 300));
    // The lower bound keeps the divisions below defined when the GPU time is reported as 0, as
    // gpuFrameSeconds does without a render API.
    const float gpu = std::clamp(gpuFrameSeconds(), 0.0001f, 1.0f);
    // Between low and budget the scale is left alone, which stops it from changing constantly. The
    // band is 2.5 ms wide, but low never drops under half the budget: at 300 frames per second the
    // budget is 3.33 ms and low 1.67 ms, not 0.83 ms.
    const float low = std::max(budget - 0.0025f, budget * 0.5f);
    float scale = m_pSceneManager->getRenderScale();
    // The square root treats GPU time as growing with the square of the scale. With 20 ms measured
    // against a budget of 10 ms, the scale is multiplied by sqrt(0.5), about 0.71.
    if (gpu < low)
        scale *= std::sqrt(low / gpu);
    else if (gpu > budget)
        scale *= std::sqrt(budget / gpu);
    // The setting is the smallest scale allowed, itself held within 0.25 to 1; a setting of 0.1
    // acts as 0.25.
    scale = std::clamp(scale, std::clamp(rescaleTarget, 0.25f, 1.0f), 1.0f);
    m_pSceneManager->setRenderScale(scale);
}

// frame() calls this after its update or its wait, so a new preset takes effect between frames and
// not in the middle of one.
void CGameThread::applyPendingPreset()
{
    if (!m_settings.m_bPresetPending)
        return;
    CFGREADER* preset = m_settings.m_pPreset;
    // Without a preset block the distance factor falls back to 1, and the scene manager below is
    // handed the null preset.
    const float distance = preset ? preset->GetVarFloat("objects_distance", 1.0f) : 1.0f;
    if (m_pLandscape)
        m_pLandscape->setObjectsDistance(distance);
    if (m_pSimulationThread)
        m_pSimulationThread->setObjectsDistance(distance);
    if (m_pRenderApi)
        m_pRenderApi->refresh();
    if (m_pSceneManager)
        m_pSceneManager->setPreset(preset);
    m_settings.m_bPresetPending = false;
}

bool CGameThread::update(bool screenshot)
{
    // While the device is lost nothing else of the frame runs, neither input nor state work.
    // Restoration is tried again about every 100 ms.
    if (m_bDeviceLost)
    {
        restoreDevice();
        Sleep(100);
        return true;
    }

    if (!m_sPendingMovie.empty())
    {
        // The qualified call picks the version of isActive in CThread, whatever CFlashProcess
        // declares under the same name. The movie is loaded only when the thread is idle and has
        // no movie of its own; otherwise the request is dropped, since the name is cleared in both
        // cases.
        if (m_pUIThread && !m_pUIThread->CThread::isActive() && m_pUIThread->getMoviePath().empty())
            m_pUIThread->loadMovie(m_sPendingMovie);
        m_sPendingMovie.clear();
    }

    if (uiThreadShowsMovie())
    {
        // The splash or preloader plays: only the state work and the two
        // message passes run until it is gone.
        if (!m_pUIThread->isActive())
            m_pUIThread->setActive(true);
        stepState();
        processSimulationMessages();
        processServiceReplies();
        Sleep(10);
        return true;
    }

    // Input comes first so that the state step and the message passes below work with this frame's
    // events.
    readInput();
    runConsoleInput();
    if (m_uTypedCount)
    {
        if (m_pMainUI && m_pMainUI->getMovie())
            for (uint8_t i = 0; i < m_uTypedCount; ++i)
                m_pMainUI->getMovie()->charEvent(m_auTypedCharacters[i]);
        // Cleared even when there was no movie to take the characters, so old typing does not turn
        // up in a movie loaded later.
        m_uTypedCount = 0;
    }
    stepScreenFade();
    stepState();
    processSimulationMessages();
    processServiceReplies();
    advanceVideo();
    // Asked a second time: a movie that came up during the steps above keeps this frame from being
    // drawn.
    if (!uiThreadShowsMovie())
        renderFrame(screenshot);
    // Looked at only after the frame's work, so a request made during the frame still lets that
    // frame finish.
    if (m_bExitRequest)
        return false;
    if (m_bVRActive && !headsetPresent())
        return false; // the headset was lost
    // The switch waits until drawing is over, so the window does not change under a frame in
    // progress.
    if (m_bWindowModeChange)
        applyWindowMode();
    if (m_pUIThread && m_pUIThread->CThread::isActive())
        m_pUIThread->setActive(true);
    return true;
}

bool CGameThread::uiThreadShowsMovie() const
{
    return m_pUIThread && (m_pUIThread->CThread::isActive() || !m_pUIThread->getMoviePath().empty());
}

float CGameThread::controlValue(const char* name) const
{
    const inputinterface::InputBuffer::SControl* control = m_pInputBuffer ? m_pInputBuffer->getControl(name) : nullptr;
    // An absent buffer and an unregistered control both read as 0, so callers need no test of
    // their own.
    return control ? control->value : 0.0f;
}

uint8_t CGameThread::controlEvents(const char* name) const
{
    const inputinterface::InputBuffer::SControl* control = m_pInputBuffer ? m_pInputBuffer->getControl(name) : nullptr;
    return control ? control->events : 0;
}

void CGameThread::readInput()
{
    if (!m_pInputBuffer)
        return;
    // Must come before the controlValue and controlEvents calls below, which read the state of the
    // buffer.
    m_pInputBuffer->update(1.0f);
    if (m_pMainUI)
        m_pMainUI->pushInputActions();
    forwardGameEvents();

    if (m_bVRActive)
    {
        float ipd = m_settings.m_orSipdc.getValue();
        const float before = ipd;
        if (controlValue("IPDInc") > 0.5f)
            ipd += IPD_STEP;
        if (controlValue("IPDDec") > 0.5f)
            ipd -= IPD_STEP;
        ipd = std::clamp(ipd, -IPD_LIMIT, IPD_LIMIT);
        // Compared after clamping, so holding the control at the limit neither writes the setting
        // again nor prolongs the text.
        if (ipd != before)
        {
            m_settings.m_orSipdc.setValue(ipd);
            m_uIpdTextUntil = GetTickCount() + IPD_TEXT_MS;
        }
    }

    // The left side is tested first, so a screenshot is taken only on a press; several presses
    // within one frame still take one.
    if (pressCount(controlEvents("Screenshot")) && takeScreenshot())
        MessageBeep(MB_OK);
    if (pressCount(controlEvents("ResetHMD")))
        resetHeadset();
    // One switch per press: a held key does not flicker the counter.
    if (pressCount(controlEvents("FPS_counter")) & 1)
        m_settings.m_fpsCounter.setValue(1 - m_settings.m_fpsCounter.getValue());

    m_afPointerDelta[0] = pointerDelta(controlValue("GUI_mouse_x"), m_fMouseExponent, m_fMouseGain);
    m_afPointerDelta[1] = pointerDelta(controlValue("GUI_mouse_y"), m_fMouseExponent, m_fMouseGain);
    if (m_pInputInterface && m_pInputInterface->isPointerInverted())
        m_afPointerDelta[1] = -m_afPointerDelta[1];
    m_afPointerDelta[2] = controlValue("GUI_mouse_z");
    m_auButtonEvents[0] = controlEvents("GUI_mouse_lb");
    m_auButtonEvents[1] = controlEvents("GUI_mouse_rb");

    if (m_pSimulationThread)
        for (int presses = pressCount(controlEvents("EasyFlightSwith")); presses > 0; --presses)
            m_pSimulationThread->requestSetEasyFlight(m_pSimulationThread->getEasyFlight() ? 0 : 1);

    const bool moved = std::fabs(m_afPointerDelta[0]) > 0.001f || std::fabs(m_afPointerDelta[1]) > 0.001f ||
                       std::fabs(m_afPointerDelta[2]) > 0.001f;
    // The cursor moves only while the interface pointer is active and at least one of the three
    // deltas exceeds 0.001.
    if (m_pInputInterface && m_pInputInterface->isGuiPointerActive() && moved)
        setUiMousePosition(m_fCursorX + m_afPointerDelta[0], m_fCursorY + m_afPointerDelta[1], m_afPointerDelta[2]);

    IUIFlash* movie = m_pMainUI ? m_pMainUI->getMovie() : nullptr;
    if (!movie)
        return;
    // Read after the move above, so the clicks below are reported at the position it leaves.
    const int x = core::limitedInt<int>(m_fCursorX);
    const int y = core::limitedInt<int>(m_fCursorY);
    for (int button = 0; button < 2; ++button)
    {
        const uint8_t events = m_auButtonEvents[button];
        int releases = releaseCount(events);
        int presses = pressCount(events);
        bool release = releaseFirst(events);
        // Rebuilds the order of clicks from the counts by alternating, starting with the kind the
        // event byte names. Two releases and one press with release first give up, down, up. When
        // one kind runs out, the rest of the other follow; each pass uses up one event, so the
        // loop ends.
        while (releases > 0 || presses > 0)
        {
            if ((release && releases > 0) || presses == 0)
            {
                movie->mouseUp(x, y, button);
                --releases;
            }
            else
            {
                movie->mouseDown(x, y, button);
                --presses;
            }
            release = !release;
        }
    }
}

void CGameThread::startKeyScan()
{
    // The listener is set before the scan starts, so the first control reported already has a
    // receiver.
    input::actionMapper.setKeyScanListener(&m_keyScanListener);
    input::actionMapper.startKeyScan();
}

void CGameThread::deliverKeyScan()
{
    std::vector<SStructMessage> records;
    m_keyScanListener.PeekOutMessages(records);
    if (!records.empty())
    {
        // Only the oldest record is delivered; later ones from the same pass are freed with it.
        const SStructMessage& first = records.front();
        const char* text = static_cast<const char*>(first.data);
        // A missing text or a negative size counts as length 0, and the measuring does not run
        // past the size of the record.
        const size_t length = text ? strnlen(text, static_cast<size_t>(std::max(first.size, 0))) : 0;
        // A name the delivery has no room for is dropped rather than cut into
        // the name of another control.
        if (length > 0 && length <= KEY_SCAN_NAME_MAX && m_pMainUI)
        {
            const std::string name(text, length);
            // A leading underscore marks an inverted control: "_axis_x" is sent as value "axis_x"
            // with invert "1".
            const bool invert = name[0] == '_';
            SUVarValues command;
            command["value"] = invert ? name.substr(1) : name;
            command["invert"] = invert ? "1" : "0";
            m_pMainUI->callText("setInputCommand", command.getString().c_str());
        }
    }
    // Comes last because first and text point into these records; the name has been copied into a
    // string by then.
    freeMessages(records);
}

// In exclusive mode, losing the focus releases the input at once, while gaining it only sets a
// deadline, which frame() acts on after a second.
void CGameThread::setActive(bool active)
{
    if (m_settings.m_exclusive.getValue() != 0)
    {
        if (active)
        {
            m_uInputReacquireTime = GetTickCount() + REACQUIRE_DELAY_MS;
            // A sum that happens to equal NO_TIME would read as "no deadline", so it moves on by
            // one tick, to 0.
            if (m_uInputReacquireTime == NO_TIME)
                m_uInputReacquireTime = 0; // NO_TIME means none
        }
        else
        {
            setExclusiveInput(false);
            // Cancels a deadline still pending, so a window that is left again within the second
            // does not take the input back.
            m_uInputReacquireTime = NO_TIME;
        }
    }
    // Also slows the frame pacing: computeTargetRate returns INACTIVE_RATE for an inactive window
    // outside the login state.
    m_bWindowActive = active ? 1 : 0;
    tellInputActive(active);
    if (m_pMainUI)
        m_pMainUI->invokef("SetWindowFocus", "active=%i", active ? 1 : 0);
}

void CGameThread::setWindowSize(int width, int height)
{
    // The given size is the client area. AdjustWindowRect grows the rectangle outwards and may
    // make left and top negative, so the window's size is taken from the differences.
    RECT rect{0, 0, width, height};
    AdjustWindowRect(&rect, WS_VISIBLE, FALSE);
    m_iWidth = width;
    m_iHeight = height;
    const int windowWidth = rect.right - rect.left;
    const int windowHeight = rect.bottom - rect.top;
    int x = 0;
    int y = 0;
    if (m_settings.m_desktopCenter.getValue() != 0)
    {
        x = (GetSystemMetrics(SM_CXSCREEN) - windowWidth) / 2;
        y = (GetSystemMetrics(SM_CYSCREEN) - windowHeight) / 2;
    }
    // The client size is stored already, so a call before the window exists still counts.
    if (!m_hWnd)
        return;
    SetWindowPos(m_hWnd, nullptr, x, y, windowWidth, windowHeight, SWP_NOZORDER | SWP_SHOWWINDOW);
    ShowWindow(m_hWnd, SW_SHOW);
    // Read back from the system, so the stored rectangle is where the window really ended up.
    GetWindowRect(m_hWnd, &m_windowRect);
}

void CGameThread::setMissionMode(int32_t mode)
{
    // Kept even without a simulation thread; only the post depends on one.
    m_iMissionMode = mode;
    if (m_pSimulationThread)
        postToSimulation(SIM_MSG_MISSION_MODE, &mode, sizeof(mode));
}

namespace
{
// Copies a resolved path into a root-object buffer; a path that does not
// fit leaves the buffer as it was.
bool storeBounded(char* buffer, size_t size, const char* path)
{
    if (!path)
        return false;
    // The measuring stops at the buffer size, so a result equal to it means the path and its zero
    // do not fit. A 256-byte buffer takes at most 255 characters.
    const size_t length = strnlen(path, size);
    if (length >= size)
        return false;
    std::memcpy(buffer, path, length + 1);
    return true;
}
} // namespace

bool CGameThread::storeMissionPath(const char* path)
{
    if (storeBounded(m_szMissionPath, sizeof(m_szMissionPath), path))
        return true;
    // Null is replaced by an empty text because printing a null pointer with %s is undefined.
    CGPrintf("Mission not found: %s\n", path ? path : "");
    return false;
}

bool CGameThread::storeTrackPath(const char* path)
{
    if (storeBounded(m_szTrackFile, sizeof(m_szTrackFile), path))
        return true;
    CGPrintf("Track not found: %s\n", path ? path : "");
    return false;
}

bool CGameThread::postToSimulation(uint32_t id, const void* data, uint32_t size)
{
    if (!m_pSimulationThread)
        return false;
    // The argument order differs from this method's own: size comes before data here.
    if (m_pSimulationThread->postMessage(id, size, data))
        return true;
    // The error text goes through "%s", so percent signs in it are not read as format directives.
    CGlobalError::ms_pErr->message("CGameThread::postToSimulation", "%s", m_pSimulationThread->getErrorText().c_str());
    return false;
}

// ---- Calls into the outside libraries ---------------------------------------

float CGameThread::displayRefreshRate() const
{
    return m_pRenderApi ? m_pRenderApi->getRefreshRate() : RendAPI::IRenderApi::REFRESH_RATE;
}

float CGameThread::lastFrameSeconds() const
{
    // The 0 given without a render API cannot count as a slow frame in computeTargetRate.
    return m_pRenderApi ? m_pRenderApi->getLastFrameTime() : 0.0f;
}

float CGameThread::gpuFrameSeconds() const
{
    return m_pRenderApi ? m_pRenderApi->getGpuFrameTime() : 0.0f;
}

void CGameThread::restoreDevice()
{
    if (m_pRenderApi)
        m_pRenderApi->restoreDevice(this, 255);
}

void CGameThread::notifyRenderer()
{
    if (m_pRenderApi)
        m_pRenderApi->refresh();
}

double CGameThread::realTimeSeconds() const
{
    // Built on the 32-bit millisecond timer, so the value starts over after about 49.7 days of
    // system run time.
    return timeGetTime() * 0.001;
}

void CGameThread::resetTextureCache()
{
    // The cache is emptied before the renderer is refreshed; the refresh happens even without a
    // cache.
    if (m_pTexCache)
        m_pTexCache->reset();
    notifyRenderer();
}

void CGameThread::setExclusiveInput(bool exclusive)
{
    if (m_pInputInterface)
        m_pInputInterface->setExclusive(exclusive);
}

void CGameThread::tellInputActive(bool active)
{
    if (m_pInputInterface)
        m_pInputInterface->setActive(active);
}

bool CGameThread::headsetPresent() const
{
    // Without an input interface this is false, and update() ends the game on that answer while VR
    // is active.
    return m_pInputInterface && m_pInputInterface->getHeadset() != nullptr;
}

void CGameThread::resetHeadset()
{
    // && binds tighter than ?:, so the headset is fetched only when VR is active and the input
    // interface exists; otherwise the pointer is null and nothing is reset.
    if (input::IHMD* headset = m_bVRActive && m_pInputInterface ? m_pInputInterface->getHeadset() : nullptr)
        headset->resetOrientation();
}

// No model manager is made yet; its free "CMGMResource" entries join here
// when one is.
void CGameThread::flushEffectResources()
{
    if (m_pEffectsPlayer)
    {
        m_pEffectsPlayer->flushFreeResources();
        m_pEffectsPlayer->flushFileCache();
    }
    if (m_pEffectsResources)
    {
        m_pEffectsResources->flushFree("CStaticEmitter");
        m_pEffectsResources->flushFree("CDynamicEmitter");
    }
}
