// Shutdown of the root object and the end of a mission: the settings saved,
// then every long-lived service released in a fixed order (the mission and
// the scenes before the landscape and the simulation thread, the simulation
// thread and its factory before the UI host and the online service, the
// input controls before the input buffer, the renderer's resources before
// the render API); and the small tear-down steps of the state machine.
#include "app/GameThread.h"
#include "app/GameThreadStartup.h"
#include "app/SRSProcess.h"

#include <cstring>

#include "base/ServiceInbox.h"
#include "objects/GameObjectFactory.h"
#include "online/InetServiceThread.h"
#include "online/ServerKeepAlive.h"
#include "platform/common/FileResourceManager.h"
#include "platform/console/Console.h"
#include "platform/core/Print.h"
#include "platform/graphics/Effects.h"
#include "platform/input/Input.h"
#include "platform/landscape/ChunkSystem.h"
#include "platform/net/NetIndex.h"
#include "platform/render/TexCache.h"
#include "platform/settings/CommonSettings.h"
#include "platform/sound/Sound.h"
#include "platform/steam/Steam.h"
#include "simulation/GameMissionLink.h"
#include "simulation/SimulationThread.h"
#include "ui/FlashProcess.h"
#include "ui/GameInterface.h"
#include "ui/IconOverlay.h"

namespace
{
// Runs work while the simulation thread is parked at its safe point, then
// lets it run again when it was running.
template <class Work>
void atSafePoint(SimulationSystem::CSimulationThread& simulation, Work&& work)
{
    const uint32_t previous = simulation.getCommand();
    simulation.requestSuspend();
    work();
    if (previous == SimulationSystem::CMD_RUNNING || previous == SimulationSystem::CMD_PREPARE_RUNNING)
        simulation.requestResume();
}

template <class T>
void deleteAndForget(T*& pointer)
{
    delete pointer;
    pointer = nullptr;
}

template <class T>
void deleteArrayAndForget(T*& pointer)
{
    delete[] pointer;
    pointer = nullptr;
}
} // namespace

void CGameThread::shutdown()
{
    CGPrintf("Shutdown\n");
    // 1: the settings, also after a start-up that did not finish.
    if (g_pCommonSettings && !g_pCommonSettings->Save(SETTINGS_FILE))
        CGPrintf("Shutdown: %s could not be written\n", SETTINGS_FILE);

    // A start-up that failed part-way may have started threads already:
    // every step below tests its service, so what was made is released
    // and what was not is skipped.
    if (!m_bInitialised)
        CGPrintf("Shutdown after an unfinished start-up\n");

    // 3-8: companion watcher, command line, splash UI, HUD targets.
    deleteAndForget(m_pCompanionWatcher);
    m_pCommandLine = nullptr; // the entry owns and frees the reader
    if (m_pUIThread)
    {
        m_pUIThread->unloadMovie();
        deleteAndForget(m_pUIThread);
    }
    if (m_pRenderApi)
    {
        m_pRenderApi->releaseSurface(m_pHudSurface);
        m_pRenderApi->releaseSurface(m_pHudDepth);
    }
    m_pHudSurface = nullptr;
    m_pHudDepth = nullptr;
    stopKeepAlive();
    deleteAndForget(m_pKeepAlive);

    // 9-10: the menu scenes, then the mission by game state.
    deleteMainScene();
    deleteHangarScene();
    if (isMissionState(m_iGameState))
        endMission();
    else if (m_iGameState == GTS_BRIEFING)
        stopSimulationMission();
    // A quit while the mission files download: the client goes with the
    // mission, before the simulation thread.
    releaseDownloadClient(m_pDownloadClient);
    // Whatever hosting left serving goes too.
    stopDownloadServer();
    CGPrintf("Shutdown: mission and scenes released\n");

    // 11-13: scene manager, landscape, hit decals.
    if (m_pSceneManager)
    {
        m_pSceneManager->release();
        m_pSceneManager = nullptr;
    }
    if (m_pLandscape)
    {
        m_pLandscape->unload();
        m_pLandscape->uninit();
        deleteAndForget(m_pLandscape);
        g_pChunkSystem = nullptr;
    }
    if (effector::SkinEffector* skin = effector::EffectorMan::get<effector::SkinEffector>(effector::EFFECTOR_SKIN))
        skin->unloadHitTextures();

    // 14: the simulation thread ends first; its factory goes while the
    // thread object, the factory's owner, still exists.
    if (m_pSimulationThread)
        m_pSimulationThread->uninit();
    deleteAndForget(m_pObjectFactory);
    deleteAndForget(m_pSimulationThread);
    CGPrintf("Shutdown: simulation thread ended\n");

    // 16-18: sound, main UI, online service.
    if (m_pSoundManager)
    {
        m_pSoundManager->shutdown();
        deleteAndForget(m_pSoundManager);
        SoundEngine::pSoundManager = nullptr;
    }
    if (m_pMainUI)
    {
        m_pMainUI->unloadMovie();
        deleteAndForget(m_pMainUI);
    }
    if (m_pInetService)
    {
        m_pInetService->shutdown();
        deleteAndForget(m_pInetService);
        CGPrintf("Shutdown: online-service thread ended\n");
    }

    // 19-20: the global controls, the UI's controls, the input buffer, the
    // console listening to input, the input interface.
    if (m_pInputBuffer)
    {
        for (const char* name : SHUTDOWN_CONTROLS)
            m_pInputBuffer->unregisterControl(name);
        unregisterInterfaceEvents();
        m_pInputBuffer->uninit();
        deleteAndForget(m_pInputBuffer);
    }
    if (m_pInputInterface)
    {
        if (m_pConsole)
            m_pInputInterface->removeListener(m_pConsole);
        m_pInputInterface->release();
        deleteAndForget(m_pInputInterface);
        input::g_pInputInterface = nullptr;
    }
    releaseConsoleCommands();
    deleteAndForget(m_pConsoleOutput);
    deleteAndForget(m_pConsole);
    m_bConsolePresent = false;

    // 22-23: effects (the wind handler with them), render clients.
    if (m_pEffectsPlayer)
        m_pEffectsPlayer->setWindHandler(nullptr);
    deleteAndForget(m_pEffectsPlayer);
    effect::pPlayerMan = nullptr;
    deleteAndForget(m_pEffectsResources);
    effect::pResourceManager = nullptr;
    deleteAndForget(m_pWindHandler);
    deleteAndForget(m_pIconOverlay);
    if (m_pRenderClientMan)
    {
        m_pRenderClientMan->release(renderBase::IRenderClientMan::RELEASE_EFFECTS);
        m_pRenderClientMan->release(renderBase::IRenderClientMan::RELEASE_CLIENTS);
        m_pRenderClientMan = nullptr;
    }
    m_pRenderersFactory = nullptr;

    // 25-26: the content trees, texture cache, render API, the feed records.
    buildContentTrees(false);
    if (m_pTexCache)
    {
        m_pTexCache->uninit();
        deleteAndForget(m_pTexCache);
        g_pTexCache = nullptr;
    }
    if (m_pRenderApi)
    {
        if (m_pBackgroundEffect)
            m_pRenderApi->releaseEffect(m_pBackgroundEffect);
        m_pRenderApi->registerMemResource(nullptr);
        m_pRenderApi->release();
        deleteAndForget(m_pRenderApi);
        RendAPI::pRenderApi = nullptr;
    }
    m_pPackResources.reset();
    m_pBackgroundEffect = nullptr;
    deleteArrayAndForget(m_pCurrentTarget);
    deleteArrayAndForget(m_pInstruments);
    deleteArrayAndForget(m_pAimRecord);

    // 29-30.
    m_bInitialised = false;
    if (m_bSteamInitialised)
    {
        SteamAPI_Shutdown();
        m_bSteamInitialised = false;
    }
    CGPrintf("Shutdown done\n");
}

void CGameThread::endMission()
{
    if (m_pEffectsPlayer)
        m_pEffectsPlayer->setWindHandler(nullptr);
    clearGuiMedia();
    m_userObject = SUserObjectSettings();
    m_iAskedSite = -1;
    m_iPlayerSite = 0;
    // The force-feedback outputs have nothing to release yet; the
    // simulation thread passes its safe point all the same.
    if (m_pSimulationThread)
        atSafePoint(*m_pSimulationThread, [] {});
    if (m_pLandscape)
        m_pLandscape->onMissionClose();
    // The running mission hears that the local player leaves; a network
    // client's mission hears it from the server instead.
    if (m_pSimulationThread)
    {
        SimulationSystem::CSimulationThread& simulation = *m_pSimulationThread;
        atSafePoint(simulation, [&simulation] {
            if (simulation.getMission() &&
                simulation.getNetworkMode() != SimulationSystem::CSimulationThread::NET_CLIENT)
                simulation.getMission()->onPlayerQuit(clientIndexOf(CGNetIndex::sm_p->get()));
        });
    }
    stopSimulationMission();
    // An empty command list clears the stored tank commands too.
    sendTankCommands(nullptr, 0, 0);
    if (m_pCurrentTarget)
        std::memset(m_pCurrentTarget, 0, CURRENT_TARGET_SIZE);
}

void CGameThread::stopSimulationMission()
{
    if (m_pSimulationThread)
    {
        using SimulationSystem::CSimulationThread;
        const int32_t mode = m_pSimulationThread->getNetworkMode();
        m_pSimulationThread->requestStopMission();
        if (mode == CSimulationThread::NET_SERVER || mode == CSimulationThread::NET_CLIENT)
        {
            m_pSimulationThread->requestDisconnectClient();
            m_pSimulationThread->requestStopClient();
        }
        if (mode == CSimulationThread::NET_SERVER)
        {
            stopDownloadServer();
            m_pSimulationThread->requestStopServer();
        }
    }
    unregisterMissionCommands();
    if (m_pSceneManager)
        m_pSceneManager->onMissionGone();
    m_bMissionViewRendered = false;
}

void CGameThread::unregisterHostedServer()
{
    if (!m_serverSettings.bRegistered)
        return;
    m_serverSettings.bRegistered = false;
    m_bServerRegistered = 0;
    if (!m_pSimulationThread ||
        m_pSimulationThread->getNetworkMode() != SimulationSystem::CSimulationThread::NET_SERVER)
        return;
    if (m_pInetService && !m_pInetService->postMessage(InetService::INET_UNREGISTER_SERVER, 0, nullptr))
        CGPrintf("CGameThread::unregisterHostedServer: %s\n", m_pInetService->getErrorText().c_str());
    stopKeepAlive();
}

void CGameThread::cancelMissionDownload()
{
    if (!m_pDownloadClient)
        return;
    releaseDownloadClient(m_pDownloadClient);
    SetThreadState(GTS_MAIN_MENU);
}
