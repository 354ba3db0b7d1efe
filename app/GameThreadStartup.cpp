// Start-up of the root object: every long-lived service built in one fixed
// order on the main thread, the splash movie showing the progress of the slow
// steps; also the operations the root object offers the renderer (device
// lost and restored, star occlusion), the headset set-up and the UI mouse.
#include "app/GameThread.h"
#include "app/GameThreadStartup.h"
#include "app/CommandLine.h"
#include "app/MissionGenerator.h"
#include "app/NetworkServices.h"
#include "app/SRSProcess.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>

#include "objects/GameObjectFactory.h"
#include "online/InetServiceThread.h"
#include "online/ProxyFactory.h"
#include "online/ServerKeepAlive.h"
#include "platform/core/LimitedInt.h"
#include "platform/physics/Instruments.h"
#include "platform/common/CfgReader.h"
#include "platform/common/FileResourceManager.h"
#include "platform/common/Packages.h"
#include "platform/common/Processors.h"
#include "platform/console/Console.h"
#include "platform/core/Print.h"
#include "platform/environment/Environment.h"
#include "platform/graphics/Effects.h"
#include "platform/input/Input.h"
#include "platform/landscape/ChunkSystem.h"
#include "platform/render/TexCache.h"
#include "platform/settings/CommonSettings.h"
#include "platform/settings/Loader.h"
#include "platform/sound/Sound.h"
#include "platform/steam/Steam.h"
#include "platform/win/MessageBox.h"
#include "platform/win/ProcessStart.h"
#include "platform/win/Rand.h"
#include "platform/win/Time.h"
#include "recording/SimulationRecorders.h"
#include "simulation/SimulationCameraHost.h"
#include "simulation/SimulationThread.h"
#include "ui/FlashProcess.h"
#include "ui/GFX4Single.h"
#include "ui/GameInterface.h"
#include "ui/IconOverlay.h"

namespace
{
// The store when the process has none yet; it outlives every root object,
// whose settings records bind to it.
std::unique_ptr<CCommonSettings> s_pOwnStore;

// The emitter creators the effects manager holds for the run.
effect::CStaticEmitter s_staticEmitter;
effect::CDynamicEmitter s_dynamicEmitter;

// Wind for drifting effects: the running mission's wind, as the simulation
// thread publishes it from its atmosphere (this thread never reads the
// atmosphere itself); still air without a mission.
class CWindHandler : public effect::IWindHandler
{
public:
    explicit CWindHandler(SimulationSystem::CSimulationThread* simulation) : m_pSimulation(simulation) {}
    void getWind(const double position[3], float wind[3]) override
    {
        if (!m_pSimulation || !m_pSimulation->getMissionWind(position, wind))
            wind[0] = wind[1] = wind[2] = 0.0f;
    }

private:
    SimulationSystem::CSimulationThread* m_pSimulation;
};

// An entry function of a library the loader can make available; null when
// the library or the function is missing.
REGISTRY::ENTRY findEntry(const char* library, const char* function)
{
    if (!REGISTRY::LOADER->loadLibrary(library))
        return nullptr;
    REGISTRY::ILibrary* loaded = REGISTRY::LOADER->getLibrary(library);
    return loaded ? reinterpret_cast<REGISTRY::ENTRY>(loaded->getFunction(function)) : nullptr;
}

void* callEntry(const char* library, const char* function)
{
    REGISTRY::ENTRY entry = findEntry(library, function);
    return entry ? entry(nullptr) : nullptr;
}

void registerGlobalControls(inputinterface::InputBuffer& buffer)
{
    for (const SGlobalControl& control : GLOBAL_CONTROLS)
        buffer.registerControl(control.name, control.kind,
                               control.kind == inputinterface::CONTROL_AXIS ? GUI_MOUSE_CURVE : "");
}
} // namespace

CCommonSettings* ensureSettingsStore()
{
    if (!g_pCommonSettings)
    {
        s_pOwnStore = std::make_unique<CCommonSettings>();
        g_pCommonSettings = s_pOwnStore.get();
    }
    return g_pCommonSettings;
}

void openTraceLog()
{
    // Each run writes a log of its own; the previous run's is kept beside
    // it, so that a user can still read why that one failed.
    std::rename(TRACE_LOG_FILE, TRACE_LOG_KEPT_FILE);
    if (!core::setTraceLog(TRACE_LOG_FILE))
        CGPrintf("Could not open the trace log %s\n", TRACE_LOG_FILE);
}

int32_t textureCacheEntries(int32_t maxCacheRes)
{
    return (2048 << maxCacheRes) / (128 << maxCacheRes) * 40 - 20;
}

bool CGameThread::init(HWND window, HINSTANCE instance, CFGREADER* commandLine)
{
    openTraceLog();
    CGPrintf("Start-up\n");
    // The command line was read before this log opened: the words it could
    // not read, and the keys the game does not know, go here.
    if (commandLine)
        for (const std::string& skipped : skippedCommandLineWords(*commandLine))
            CGPrintf("Start-up: %s\n", skipped.c_str());

    // 1-3: settings first; everything after reads them.
    pfDisableIdealProcessor();
    win::srand(static_cast<uint32_t>(std::time(nullptr)));
    CCommonSettings* store = ensureSettingsStore();
    if (!store->Load(SETTINGS_FILE))
    {
        if (store->getLoadFaultLine() > 0)
            CGPrintf("Start-up: %s loaded with a fault at line %i; the settings after it take their defaults\n",
                     SETTINGS_FILE, store->getLoadFaultLine());
        else if (!store->getLoadFault().empty())
            CGPrintf("Start-up: %s could not be read; every setting takes its default\n", SETTINGS_FILE);
        else
            CGPrintf("Start-up: no %s yet, every setting takes its default\n", SETTINGS_FILE);
    }
    // Every start-up key in its order; "graphics\or_ca" is cleared there.
    m_settings.define(commandLine);
    if (m_pPackages)
        m_pPackages->setAloneFirst(m_settings.m_bAloneFirst);
    m_bVRRequested = m_settings.m_bVRRequested;
    m_bGameLog = m_settings.m_bGameLog;

    // 5: the loader's folder, the window and the input map.
    REGISTRY::LOADER->setFolder(m_szFolder);
    m_hWnd = window;
    m_hInstance = instance;
    m_pCommandLine = commandLine;
    m_sInputMap = INPUT_MAP;
    buildContentTrees(true);

    // 6: input.
    if (REGISTRY::ENTRY create = findEntry(input::LIBRARY, input::ENTRY_CREATE))
    {
        m_pInputInterface = static_cast<input::IInputInterface*>(create(nullptr));
        input::g_pInputInterface = m_pInputInterface;
        if (m_pInputInterface)
        {
            m_pInputInterface->setWindow(window);
            m_pInputInterface->init(m_bVRRequested ? INPUT_FLAGS_VR : INPUT_FLAGS, INPUT_FOLDER + m_sInputMap);
        }
    }
    m_pInputBuffer = new inputinterface::InputBuffer();
    m_pInputBuffer->init(input::g_pInputInterface, INPUT_BUFFER_MODE);
    CGPrintf("Start-up: settings and input (%s)\n", m_pInputInterface ? "input library" : "no input library");

    // 8-9: headset and size.
    m_bVRActive = m_pInputInterface && m_pInputInterface->getHeadset() ? 1 : 0;
    m_bHud3D = m_settings.hud3D(m_bVRActive != 0);
    int32_t width = m_settings.m_iWidth;
    int32_t height = m_settings.m_iHeight;

    // 10-14: the renderer. Without it there is no game.
    if (REGISTRY::ENTRY create = findEntry(RendAPI::LIBRARY, RendAPI::ENTRY_CREATE))
        m_pRenderApi = static_cast<RendAPI::IRenderApi*>(create(nullptr));
    RendAPI::pRenderApi = m_pRenderApi;
    if (!m_pRenderApi)
    {
        CGPrintf("Start-up: no renderer library\n");
        return false;
    }
    if (width == 0 || height == 0)
    {
        RendAPI::SDisplayMode modes[RendAPI::IRenderApi::MAX_MODES];
        const int32_t count =
            m_pRenderApi->getDisplayModes(m_settings.m_adapter.getValue(), modes, RendAPI::IRenderApi::MAX_MODES);
        if (count > 0)
        {
            width = modes[count - 1].width;
            height = modes[count - 1].height;
        }
    }
    m_iWidth = width;
    m_iHeight = height;
    setWindowSize(width, height);
    m_pRenderClientMan = renderBase::pRenderClientMan;

    RendAPI::SRenderInit render;
    render.window = window;
    render.width = width;
    render.height = height;
    render.bitDepth = 32;
    render.fullscreen = m_settings.m_fullscreen.getValue() != 0;
    render.adapter = m_settings.m_adapter.getValue();
    render.multisample = m_settings.m_msaa.getValue() != 0 ? m_settings.m_multiSampling.getValue() : 0;
    render.texMipDown = m_settings.m_iTexMipDown;
    render.vsync = m_settings.m_vSync.getValue() != 0 && !m_bVRActive;
    render.debug = m_settings.m_iDebugRender != 0;
    if (!m_pRenderApi->init(render))
    {
        CGPrintf("Start-up: the renderer could not be initialised (%ix%i, adapter %i)\n", width, height,
                 render.adapter);
        return false;
    }
    CGPrintf("Start-up: renderer %ix%i\n", width, height);

    // 15: the device's first resources; the UI kit shares the device.
    ShowCursor(FALSE);
    m_pRenderApi->setLostCallback(this, LOST_CALLBACK_SLOT);
    m_pRenderApi->registerMemResource(m_pPackResources.get());
    m_pBackgroundEffect = m_pRenderApi->loadEffect(BACKGROUND_EFFECT);
    const int32_t hudWidth = m_bHud3D ? HUD_3D_WIDTH : width;
    const int32_t hudHeight = m_bHud3D ? HUD_3D_HEIGHT : height;
    m_pHudSurface = m_pRenderApi->createRenderTarget(HUD_SURFACE, hudWidth, hudHeight, RendAPI::FMT_A8R8G8B8);
    m_pHudDepth = m_pRenderApi->createDepthSurface(HUD_DEPTH, hudWidth, hudHeight, RendAPI::FMT_D24S8);
    m_pRenderApi->beginFrame(m_pHudSurface, m_pHudDepth);
    m_pRenderApi->clear(0);
    m_pRenderApi->endFrame();
    CGFX4Single::getInstance();

    // 16: the splash movie on its own thread.
    m_pUIThread = new CFlashProcess();
    m_pUIThread->loadMovie(SPLASH_MOVIE);
    m_pUIThread->setViewportRect({m_windowRect.left, m_windowRect.top, m_windowRect.right, m_windowRect.bottom});
    m_pUIThread->setPreloadProgress(0);
    CGPrintf("Start-up: splash %s, progress 0\n", SPLASH_MOVIE);

    // 17-21: environment, effects, render clients, headset, texture cache.
    callEntry(enviro::LIBRARY, enviro::ENTRY_CREATE);
    m_pEffectsResources = new CFileResourceManager(effect::RESOURCE_SLOTS);
    effect::pResourceManager = m_pEffectsResources;
    m_pEffectsResources->addCreator(&s_staticEmitter);
    m_pEffectsResources->addCreator(&s_dynamicEmitter);
    m_pEffectsPlayer = new effect::EPlayerMan();
    effect::pPlayerMan = m_pEffectsPlayer;
    m_pRenderersFactory = static_cast<renderBase::IRenderersFactory*>(
        callEntry(renderBase::LIBRARY, renderBase::ENTRY_FACTORY));
    m_pRenderClientMan->setFactory(m_pRenderersFactory);
    m_pRenderClientMan->init();
    if (m_bVRActive)
        initHeadset();
    const int32_t cacheRes = m_settings.m_maxCacheRes.getValue();
    m_pTexCache = new CTexCache(textureCacheEntries(cacheRes), 2048 << cacheRes, 128 << cacheRes,
                                std::min(m_settings.m_iTexMipDown, 2));
    g_pTexCache = m_pTexCache;
    m_pTexCache->init(0);
    m_pUIThread->setPreloadProgress(50);
    CGPrintf("Start-up: effects and texture cache, progress 50\n");

    // 23-24: font, clock, sound.
    renderBase::IFont* font = m_pRenderClientMan->getFont(SYSTEM_FONT);
    m_uRealTimeStart = timeGetTime();
    if (REGISTRY::ENTRY create = findEntry(SoundEngine::LIBRARY, SoundEngine::ENTRY_CREATE))
        m_pSoundManager = static_cast<SoundEngine::ISoundManager*>(create(nullptr));
    SoundEngine::pSoundManager = m_pSoundManager;
    if (m_pSoundManager)
    {
        m_pSoundManager->loadBank(SOUND_BANK, 0, 1);
        m_pSoundManager->setMasterVolume(m_settings.m_fSoundVolume, "");
    }
    m_pUIThread->setPreloadProgress(80);
    CGPrintf("Start-up: sound (%s), progress 80\n", m_pSoundManager ? SOUND_BANK : "no sound library");

    // 26: the simulation thread, which needs the sound manager. Its network
    // roles talk over UDP, the mission files go over TCP, unless other
    // services are already installed.
    installNetworkServices();
    // The thread makes its track recorders (simulation and camera tracks).
    SimulationSystem::installTrackRecording();
    // And the player's cameras at every mission start.
    SimulationSystem::installPlayerCameras();
    m_pSimulationThread = new SimulationSystem::CSimulationThread();
    m_pSimulationThread->init(m_pSoundManager, static_cast<float>(width) / static_cast<float>(height));
    m_pSimulationThread->requestSetModesFlag(m_settings.m_modes.getValue() != 0 ? 1 : 0);
    CGPrintf("Start-up: simulation thread started\n");

    // 27-28: scenes, landscape, object factory, online service, main UI.
    m_pSceneManager = static_cast<sm::ISceneManager*>(callEntry(sm::LIBRARY, sm::ENTRY_GET));
    if (!sm::visualizer || !m_pSceneManager)
    {
        CGPrintf("Start-up: the scene manager has no visualiser\n");
        return false;
    }
    int32_t sceneMode = sm::ISceneManager::MODE_SCREEN;
    if (m_bVRActive)
        sceneMode = sm::ISceneManager::MODE_HEADSET;
    else if (m_pRenderApi->queryOutput(0))
        sceneMode = sm::ISceneManager::MODE_STEREO;
    m_pSceneManager->init(this, this, sceneMode);
    // The simulation thread keeps no render copies yet; the scene gets its
    // list when the thread has one.
    m_userObject = SUserObjectSettings();

    m_pLandscape = new ChunkSystem();
    g_pChunkSystem = m_pLandscape;
    SChunkSystemInit land;
    land.enabled = true;
    land.texLods = m_settings.m_iLandTexLods;
    land.textures = m_settings.m_iLandTextures;
    land.detailRtRes = m_settings.m_detailRtRes.getValue();
    land.cloudsSamples = m_settings.m_iCloudsSamples;
    land.editor = false;
    land.mirrors = m_settings.m_iMirrors > 0;
    land.farBlocks = m_settings.m_iFarBlocks != 0;
    land.detail = m_settings.m_iLandDetail;
    m_pLandscape->init(land);
    m_pLandscape->setFont(font);

    const std::string language = m_settings.m_language.getValue();
    postToSimulation(SimulationSystem::IN_MSG_LANGUAGE, language.c_str(), static_cast<uint32_t>(language.size() + 1));
    CGPrintf("Start-up: object factory over %s\n", OBJECT_FOLDER);
    m_pObjectFactory = new SimulationSystem::CGameObjectFactory(m_pSimulationThread, OBJECT_FOLDER);
    CGPrintf("Start-up: %zu object configurations, progress 90\n", m_pObjectFactory->getConfigPaths().size());
    m_pUIThread->setPreloadProgress(90);
    if (m_pInputInterface)
        m_pInputInterface->notifyStartup();
    m_pInetService = new InetService::CInetServiceThread();
    m_pInetService->setProxyFactory(&NetConsoleSpace::createProxy);
    m_pInetService->init();
    CGPrintf("Start-up: online-service thread started\n");
    // The keep-alive thread runs only while a hosted server is registered.
    delete m_pKeepAlive;
    m_pKeepAlive = new CServerKeepAlive(m_pInetService);
    m_pUIThread->unloadMovie();
    m_pRenderApi->refresh();

    CGameInterface::setQuitHandler([](CGameThread* game) { game->quitGame(); });
    CGameInterface::setUrlOpener([](const std::string& url) {
        if (reinterpret_cast<intptr_t>(ShellExecuteA(nullptr, "open", url.c_str(), nullptr, nullptr, SW_SHOWNORMAL)) <= 32)
            CGPrintf("The web address could not be opened: no handler took it\n");
    });
    m_pMainUI = new CGameInterface(this);
    m_pMainUI->setGameLink(&m_uiLink);
    m_pMainUI->setServiceLink(&m_uiLink);
    const bool mainMovie = m_pMainUI->loadMovie(CGameInterface::MOVIE_PATH);
    m_pMainUI->createLog(!m_settings.m_sUiLog.empty(), m_settings.m_sUiLog.empty() ? nullptr : m_settings.m_sUiLog.c_str());
    IUIFlash* movie = m_pMainUI->getMovie();
    if (!mainMovie || !movie)
    {
        // The run ends as a failed start-up does, so that the shutdown still
        // saves the settings and ends the threads already started.
        CGPrintf("Start-up: %s did not load\n", CGameInterface::MOVIE_PATH);
        MessageBoxA(nullptr, TEXT_NO_MAIN_MOVIE, nullptr, MB_OK);
        return false;
    }
    CGPrintf("Start-up: main movie %s\n", CGameInterface::MOVIE_PATH);

    // 29: movie set-up, console, global controls, the feed records.
    movie->setBackground(0.0f, 0.0f, 0.0f, 0.0f);
    movie->setScaleMode(1);
    m_pConsole = static_cast<CDirectConsole*>(callEntry(console::LIBRARY, console::ENTRY_CREATE));
    m_pInputBuffer->registerControl(CONTROL_CONSOLE, inputinterface::CONTROL_BUTTON);
    if (m_pConsole)
    {
        if (m_pInputInterface)
            m_pInputInterface->addListener(m_pConsole);
        m_bConsolePresent = true;
    }
    registerGlobalControls(*m_pInputBuffer);
    m_bDeviceLost = 0;
    m_pInstruments = new uint8_t[INSTRUMENTS_SIZE]();
    m_pCurrentTarget = new uint8_t[CURRENT_TARGET_SIZE]();
    const int32_t noTarget = -1;
    // No navigation marker yet.
    std::memcpy(m_pInstruments + INSTRUMENTS_HEADER + offsetof(Kestrin::SInstruments, markerId), &noTarget,
                sizeof(noTarget));
    std::memcpy(m_pCurrentTarget, &noTarget, sizeof(noTarget)); // the target's object id leads the record
    m_pAimRecord = new uint8_t[AIM_RECORD_SIZE]();
    m_pIconOverlay = new CIconOverlay(&m_uiLink);

    // 30-32: sky, the second input notification, wind, stars, preset, UI size.
    Astro::AstroManager::instance()->init();
    Astro::AstroManager::instance()->setPos(0.0, 0.0, 0.0);
    m_pSceneManager->startUp(0);
    if (m_pInputInterface)
        m_pInputInterface->notifyStartup();
    m_iDownloadSlot = -1;
    m_bVideoPlaying = 0;
    m_pWindHandler = new CWindHandler(m_pSimulationThread);
    m_bHangarShown = 0;
    if (renderBase::StarsRenderer* stars = m_pRenderClientMan->getStars())
        stars->setOcclusion(this);
    applyPendingPreset();
    sizeUiViewport();

    // 33-35: console, configuration preload, the UI mouse.
    if (m_pConsole)
    {
        m_pConsole->init(static_cast<int32_t>(m_fUiWidth), static_cast<int32_t>(m_fUiHeight), 10, 16, 1000, 32);
        m_pConsoleOutput = new CConsoleThreadBuffer(m_consoleOutputLock, m_pConsole);
        createConsoleCommands();
    }
    preloadConfigurations();
    m_uFrameTotal = 0;
    if (m_settings.m_exclusive.getValue() != 0)
        setUiMousePosition(width * 0.5f, height * 0.5f, 0.0f);

    // 37-39: Steamworks, the companion watcher, hit decals.
    m_bSteamInitialised = SteamAPI_Init();
    m_uSteamId = 0;
    if (m_bSteamInitialised)
        if (CSteamContext* context = SteamInternal_ContextInit())
            if (ISteamUser* user = context->getUser(STEAMUSER_INTERFACE_VERSION))
                m_uSteamId = user->GetSteamID();
    m_pCompanionWatcher = new CSRSProcess();
    if (effector::SkinEffector* skin = effector::EffectorMan::get<effector::SkinEffector>(effector::EFFECTOR_SKIN))
        skin->loadHitTextures(HIT_DECALS_LIST);
    if (!m_pMissionGenerator)
        setMissionGenerator(&installedMissionGenerator());

    m_bInitialised = true;
    CGPrintf("Start-up done\n");
    return true;
}

bool CGameThread::initHeadset()
{
    input::IHMD* headset = m_pInputInterface ? m_pInputInterface->getHeadset() : nullptr;
    if (!headset)
        return false;
    int32_t width = 0;
    int32_t height = 0;
    getRenderSize(width, height);
    int32_t renderWidth = width;
    int32_t renderHeight = height;
    headset->getRenderSize(width, height, renderWidth, renderHeight);
    m_settings.storeHeadset(renderWidth, renderHeight, headset->getEyeDistance(), headset->getChromatic());
    if (!headset->wantsSystemPostEffect())
        return false;
    if (m_pRenderClientMan)
        m_pRenderClientMan->addPostEffect(SYSTEM_POST_EFFECT);
    return true;
}

void CGameThread::sizeUiViewport()
{
    if (m_bHud3D && m_pHudSurface)
    {
        m_fUiWidth = static_cast<float>(m_pHudSurface->width);
        m_fUiHeight = static_cast<float>(m_pHudSurface->height);
    }
    else
    {
        int32_t viewWidth = 0;
        int32_t viewHeight = 0;
        m_pSceneManager->getViewSize(viewWidth, viewHeight);
        m_fUiWidth = static_cast<float>(viewWidth);
        m_fUiHeight = static_cast<float>(viewHeight);
    }
    m_fUiLeft = 0.0f;
    m_fUiTop = 0.0f;
    if (m_pMainUI)
        if (IUIFlash* movie = m_pMainUI->getMovie())
            movie->setViewport(0, 0, static_cast<int>(m_fUiWidth), static_cast<int>(m_fUiHeight));
}

void CGameThread::setUiMousePosition(float x, float y, float wheel)
{
    if (!m_pMainUI)
        return;
    x = x < 0.0f ? 0.0f : std::min(x, m_fUiWidth - 1.0f);
    y = y < 0.0f ? 0.0f : std::min(y, m_fUiHeight - 1.0f);
    m_fCursorX = x;
    m_fCursorY = y;
    IUIFlash* movie = m_pMainUI->getMovie();
    if (!movie)
        return;
    const int px = core::limitedInt<int>(x + 0.5f);
    const int py = core::limitedInt<int>(y + 0.5f);
    movie->mouseMove(px, py);
    if (std::fabs(wheel) > 0.001f)
        movie->mouseWheel(px, py, static_cast<int>(std::clamp(wheel, -127.0f, 127.0f) * WHEEL_SCALE));
}

void CGameThread::onDeviceLost()
{
    if (CGFX4Single* kit = CGFX4Single::getInstance())
        kit->onDeviceLost();
    m_bDeviceLost = 1;
}

void CGameThread::onDeviceRestored()
{
    if (CGFX4Single* kit = CGFX4Single::getInstance())
        kit->onDeviceReset();
    if (m_pLandscape)
        m_pLandscape->resetTextureCache();
    if (m_pRenderClientMan)
        if (renderBase::StarsRenderer* stars = m_pRenderClientMan->getStars())
            stars->reinit();
    if (m_pSceneManager)
        m_pSceneManager->restoreResources();
    m_bDeviceLost = 0;
}

bool CGameThread::isStarVisible(const double[3], const double[3])
{
    // No mission library yet: no sky database, no clouds to cross.
    return true;
}
