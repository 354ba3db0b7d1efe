#include "simulation/SimulationThread.h"

#include "objects/ExpressionMan.h"
#include "objects/NetSimulated.h"
#include "objects/PhysicsBody.h"
#include "objects/Simulated.h"
#include "objects/TypeCodes.h"

#include "platform/common/CRC.h"
#include "platform/common/Processors.h"
#include "platform/net/NetIndex.h"
#include "platform/net/NetLoopback.h"
#include "platform/net/NetObject.h"
#include "platform/sound/Sound.h"
#include "platform/win/MessageBox.h"
#include "platform/win/ThreadControl.h"
#include "platform/win/Time.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace SimulationSystem
{
namespace
{
// Held GUI values not refreshed for this long are dropped.
constexpr double kHeldGuiLifetime = 1.0;
// The workers of the passes over many items (the bullet pass) beside the
// body steps' own "CParForJob".
constexpr const char* kPassWorkerName = "CParForPass";
constexpr const char* kInterfaceSound = "LuaScripts\\Sound\\Interface.cfg";
// The inbound buffer's halves: the largest capacity its 16-bit type holds.
constexpr uint16_t kInboundCapacity = 0xFFFE;

} // namespace

SSimulationSettings CSimulationThread::defaultSimulationSettings()
{
    SSimulationSettings settings{};
    constexpr uint8_t kSwitches[32] = {1, 1, 1, 1, 1, 0, 1, 1, 1, 0, 0, 1, 0, 0, 0, 0,
                                       0, 0, 0, 0, 1, 0, 1, 1, 1, 0, 1, 1, 1, 1, 1, 1};
    std::memcpy(settings.switches, kSwitches, sizeof(kSwitches));
    settings.values[0] = 500;
    settings.values[1] = 1;
    return settings;
}
CSimulationThread::CSimulationThread(bool compileScripts)
    : CThreadBuffer(kInboundCapacity), m_bCompileScripts(compileScripts),
      m_pExpressionMan(std::make_unique<CExpressionMan>(!compileScripts)), m_SimulationSettings(defaultSimulationSettings())
{
    m_sName = kThreadName;
    // The grid lives as long as the thread; bodies leave it one by one.
    m_Grid.createGrid(CGridDB::kCellSize, CGridDB::kItemCapacity, CGridDB::kLowCorner, CGridDB::kHighCorner);
    if (RecorderSetMaker maker = getRecorderSetMaker())
        m_pRecorderSet.reset(maker(*this));
}

CSimulationThread::CSimulationThread(HWND window, bool dedicated, bool headless) : CSimulationThread(false)
{
    m_hWindow = window;
    m_bDedicated = dedicated;
    m_bHeadless = headless;
}

CSimulationThread::~CSimulationThread()
{
    // The loop reads the members below: it must have ended before they go.
    uninit();
    closeMission();
    // The recorders outlive the mission's objects, whose removal they hear.
    m_pRecorderSet.reset();
    // The client holds handlers bound to this thread.
    releaseClient();
    stopServer();
    m_Grid.close();
}

bool CSimulationThread::init(SoundEngine::ISoundManager* soundManager, float aspectRatio)
{
    // The idle pass reads the sound manager and the initialisation time:
    // they are set before the thread starts, and a second init while it
    // runs leaves them as they are.
    if (!m_bStarted)
    {
        m_fAspectRatio = aspectRatio;
        m_pSoundManager = soundManager;
        // The idle sound ticks count from here.
        m_dInitTime = now();
        m_iLastSoundTick = 0;
    }
    storeCommand(CMD_IDLE);
    if (!m_bStarted)
    {
        m_bStarted = start();
        if (m_bStarted)
        {
            setTimeScale(kTimeStep, true);
            Sleep(100);
            // Held for the whole run: the 1 ms sleeps of both threads' polls.
            timeBeginPeriod(1);
        }
    }
    setTimeScale(kTimeStep, true);
    if (m_pSoundManager)
    {
        m_pSoundManager->setWindow(m_hWindow);
        if (!m_pInterfaceSound)
            m_pInterfaceSound = m_pSoundManager->getSoundObject(kInterfaceSound);
    }
    return true;
}

bool CSimulationThread::uninit()
{
    if (m_bStarted)
    {
        clearArgument();
        storeCommand(CMD_END);
        stop(); // waits until the loop has left, then joins the thread
        m_bStarted = false;
        timeEndPeriod(1);
    }
    if (m_pSoundManager && m_pInterfaceSound)
        m_pSoundManager->releaseSoundObject(m_pInterfaceSound);
    m_pInterfaceSound = nullptr;
    return true;
}

bool CSimulationThread::onBeginRun()
{
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_HIGHEST);
    // The system keeps a prefix of the name; m_sName keeps it whole.
    setThreadName(0xFFFFFFFF, m_sName.c_str());
    // No display sleep or system sleep while the world may run.
    SetThreadExecutionState(ES_CONTINUOUS | ES_DISPLAY_REQUIRED | ES_SYSTEM_REQUIRED);
    // The workers take the processors; this thread keeps no preference.
    pfDisableIdealProcessor();
    // The word is not reset here: init set it idle before the start, and a
    // request stored since then must not be lost.
    m_SimulationThreadId.store(std::this_thread::get_id());
    startWorkers(kMaxWorkers);
    return true;
}

void CSimulationThread::startWorkers(int32_t maximum)
{
    m_Pool.create(nullptr, &CSimulationThread::stepPoolItem, this, maximum);
    m_PassPool.create(&CSimulationThread::runPassShare, nullptr, nullptr, maximum, kPassWorkerName);
}

void CSimulationThread::stopWorkers()
{
    m_Pool.destroy();
    m_PassPool.destroy();
}

bool CSimulationThread::update()
{
    if (getCommand() == CMD_END)
    {
        m_bStop = true; // the loop leaves after this pass
        return false;
    }
    stepCommand();
    Sleep(1);
    return true;
}

bool CSimulationThread::onEndRun()
{
    SetThreadExecutionState(ES_CONTINUOUS);
    stopWorkers(); // every worker stopped and joined
    m_SimulationThreadId.store(std::thread::id());
    return true;
}

void CSimulationThread::clearArgument()
{
    m_uArgumentSize.store(0, std::memory_order_relaxed);
    m_uResult.store(0, std::memory_order_relaxed);
}

void CSimulationThread::answer(uint32_t result, uint32_t next)
{
    m_uResult.store(result, std::memory_order_relaxed);
    storeCommand(next); // release: the result is visible with the code
}

void CSimulationThread::answerTaken(uint32_t result, uint32_t next)
{
    m_uArgumentSize.store(0, std::memory_order_relaxed);
    answer(result, next);
}

void CSimulationThread::stepCommand()
{
    messagePass();
    const uint32_t command = getCommand();
    switch (command)
    {
    case CMD_IDLE:
        idleSoundTick();
        break;
    case CMD_RUNNING:
        runTicks();
        break;
    case CMD_END:
        break;
    case CMD_START_MISSION:
        // The argument size stays, so that the same record may be sent again.
        answer(startMission() ? 1 : 0, CMD_IDLE);
        break;
    case CMD_STOP_MISSION:
        stopMission();
        m_MissionRecord = SMissionStartRecord{};
        answerTaken(0, CMD_IDLE);
        break;
    case CMD_PREPARE_RUNNING:
        prepareRunning();
        answerTaken(0, CMD_RUNNING);
        break;
    case CMD_HOLD:
        answerTaken(0, CMD_IDLE);
        break;
    case CMD_MISSION_VALUE:
        if (m_pMission && m_uArgumentSize.load(std::memory_order_relaxed) == sizeof(int32_t))
        {
            int32_t value = 0;
            std::memcpy(&value, m_aArgument, sizeof(value));
            m_pMission->sendMediaFinished(value);
        }
        answerTaken(0, CMD_IDLE);
        break;
    case CMD_START_SERVER:
        answerTaken(startServer() ? 1 : 0, CMD_IDLE);
        break;
    case CMD_INIT_CLIENT:
        answerTaken(initClient() ? 1 : 0, CMD_IDLE);
        break;
    case CMD_CONNECT_CLIENT:
        answerTaken(processConnectClientState() ? 1 : 0, CMD_IDLE);
        break;
    case CMD_STOP_SERVER:
        answer(stopServer() ? 1 : 0, CMD_IDLE);
        break;
    case CMD_RELEASE_CLIENT:
        answer(releaseClient() ? 1 : 0, CMD_IDLE);
        break;
    case CMD_DISCONNECT_CLIENT:
        if (m_pClient)
            m_pClient->disconnect();
        answer(1, CMD_IDLE);
        break;
    case CMD_ACKNOWLEDGE:
        answer(1, CMD_IDLE);
        break;
    default: // undefined codes leave the word as it is
        break;
    }
}

void CSimulationThread::writeArgument(const void* argument, uint32_t size)
{
    // An argument larger than the block is not sent: the request goes out
    // with no argument and is refused by the state that needs one.
    const bool sent = argument && size <= kArgumentCapacity;
    if (sent)
        std::memcpy(m_aArgument, argument, size);
    m_uArgumentSize.store(sent ? size : 0, std::memory_order_relaxed);
    m_uResult.store(0, std::memory_order_relaxed);
}

uint32_t CSimulationThread::request(uint32_t code, const void* argument, uint32_t size)
{
    writeArgument(argument, size);
    storeCommand(code);
    return waitForCommand(CMD_IDLE);
}

uint32_t CSimulationThread::waitForCommand(uint32_t code)
{
    // Without a running thread nobody would answer: never wait forever.
    while (getCommand() != code && m_bStarted)
        Sleep(1);
    return getResult();
}

template <class Work> void CSimulationThread::hold(Work&& work)
{
    const uint32_t previous = getCommand();
    clearArgument();
    storeCommand(CMD_HOLD);
    waitForCommand(CMD_IDLE);
    work();
    clearArgument();
    storeCommand(previous);
}

void CSimulationThread::holdFor(const std::function<void()>& work)
{
    hold(work);
}

bool CSimulationThread::requestStartMission(const SMissionStartRecord* record)
{
    if (record)
        return request(CMD_START_MISSION, record, sizeof(*record)) == 1;
    // The previous block, as it was left.
    m_uResult.store(0, std::memory_order_relaxed);
    storeCommand(CMD_START_MISSION);
    return waitForCommand(CMD_IDLE) == 1;
}

void CSimulationThread::requestStopMission()
{
    request(CMD_STOP_MISSION, nullptr, 0);
}

bool CSimulationThread::requestStartServer(const void* record, uint32_t size)
{
    return request(CMD_START_SERVER, record, size) == 1;
}

bool CSimulationThread::requestInitClient()
{
    return request(CMD_INIT_CLIENT, nullptr, 0) == 1;
}

bool CSimulationThread::requestStopServer()
{
    return request(CMD_STOP_SERVER, nullptr, 0) == 1;
}

bool CSimulationThread::requestStopClient()
{
    return request(CMD_RELEASE_CLIENT, nullptr, 0) == 1;
}

bool CSimulationThread::requestConnectClient(const void* record, uint32_t size)
{
    if (record)
        return request(CMD_CONNECT_CLIENT, record, size) == 1;
    // The previous block, as it was left, as a whole connect record: the
    // end of every connect clears the size, so it is given again here.
    m_uArgumentSize.store(sizeof(SConnectRecord), std::memory_order_relaxed);
    m_uResult.store(0, std::memory_order_relaxed);
    storeCommand(CMD_CONNECT_CLIENT);
    return waitForCommand(CMD_IDLE) == 1;
}

bool CSimulationThread::requestDisconnectClient()
{
    request(CMD_DISCONNECT_CLIENT, nullptr, 0);
    return true;
}

void CSimulationThread::requestSetMissionValue(int32_t value)
{
    const uint32_t previous = getCommand();
    request(CMD_MISSION_VALUE, &value, sizeof(value));
    clearArgument();
    storeCommand(previous);
}

void CSimulationThread::requestSuspend()
{
    clearArgument();
    storeCommand(CMD_HOLD);
    waitForCommand(CMD_IDLE);
}

void CSimulationThread::requestResume()
{
    const uint32_t command = getCommand();
    if (command == CMD_PREPARE_RUNNING || command == CMD_RUNNING)
        return;
    storeCommand(CMD_PREPARE_RUNNING);
    waitForCommand(CMD_RUNNING);
}

void CSimulationThread::copyText(char* field, size_t fieldSize, size_t maxLength, const char* text, size_t length)
{
    std::memset(field, 0, fieldSize);
    if (text && length > 0 && length <= maxLength)
        std::memcpy(field, text, length);
}

void CSimulationThread::requestSyncCopy(const void* craftSelection)
{
    if (!craftSelection)
        return;
    hold([&] {
        std::memcpy(m_aCraftSelection, craftSelection, sizeof(m_aCraftSelection));
        m_CraftSelection.read(m_aCraftSelection, sizeof(m_aCraftSelection));
    });
}

void CSimulationThread::requestSimulationSettings(const SSimulationSettings& settings)
{
    hold([&] {
        m_SimulationSettings = settings;
        if (m_bDedicated)
            m_SimulationSettings.switches[11] = 1;
    });
}

void CSimulationThread::requestSetAccountId(const char* text, size_t length)
{
    hold([&] { copyText(m_aAccountId, sizeof(m_aAccountId), kAccountIdSize - 1, text, length); });
}

void CSimulationThread::requestSetPersonageId(const char* text, size_t length)
{
    hold([&] { copyText(m_aPersonageId, sizeof(m_aPersonageId), kPersonageIdSize - 1, text, length); });
}

void CSimulationThread::requestSetPersonageNick(const char* text, size_t length)
{
    hold([&] {
        copyText(m_aPersonageNick, sizeof(m_aPersonageNick), kPersonageNickSize, text, length);
        m_sPlayerName = fieldText(m_aPersonageNick);
    });
}

void CSimulationThread::requestSetNickColour(const char* text, size_t length)
{
    hold([&] { copyText(m_aNickColour, sizeof(m_aNickColour), kNickColourSize - 1, text, length); });
}

void CSimulationThread::requestGeneratorCopy(const char* text, size_t length)
{
    hold([&] { copyText(m_aGeneratedId, sizeof(m_aGeneratedId), kGeneratedIdSize - 1, text, length); });
}

void CSimulationThread::requestSetModesFlag(uint8_t flag)
{
    hold([&] { m_uModesFlag = flag; });
}

void CSimulationThread::requestSetEasyFlight(uint8_t flag)
{
    hold([&] { m_uEasyFlight = flag; });
}

float CSimulationThread::requestLobbyCountdown()
{
    float seconds = 0.0f;
    hold([&] {
        if (m_pMission)
            seconds = m_pMission->getLobbyCountdown();
    });
    return seconds;
}

void CSimulationThread::setLobbyTimer(int32_t milliseconds)
{
    hold([&] {
        if (m_pMission)
            m_pMission->setLobbyTimer(std::max(0, milliseconds));
    });
}

void CSimulationThread::requestConsoleMessage(int32_t client, const char* text)
{
    hold([&] {
        if (m_pMission)
            m_pMission->sendConsoleMessage(client, text ? text : "");
    });
}

void CSimulationThread::requestServerSettings(const SServerSettings& settings)
{
    hold([&] { m_ServerSettings = settings; });
}

void CSimulationThread::requestResetNetTiming()
{
    hold([&] {
        if (m_pServer)
            m_pServer->postMessage(CServerThread::MSG_RESET_TIMING, 0, nullptr);
        if (m_pClient)
            CNet::setNetPingValid(true);
    });
}

void CSimulationThread::requestOwnPlayerSlot(int32_t* slot)
{
    hold([&] {
        if (!slot)
            return;
        *slot = -1;
        if (!m_pMission)
            return;
        const int32_t own = CGNetIndex::sm_p->get() & 0x3FF;
        const std::vector<SPlayerRecord>& players = m_pMission->getPlayers();
        const CCraftSlot* slots = m_pMission->getCraftSlots();
        const int32_t count = std::min<int32_t>(m_pMission->getCraftSlotCount(), kMaxCraftSlots);
        for (int32_t i = 0; slots && i < count; ++i)
        {
            const int16_t player = slots[i].playerIndex;
            if (player >= 0 && static_cast<size_t>(player) < players.size() && players[player].clientIndex == own)
            {
                *slot = i;
                return;
            }
        }
    });
}

void CSimulationThread::requestRemoveLocalPlayer()
{
    hold([&] {
        if (m_pMission && m_eNetworkMode != NET_CLIENT)
            m_pMission->onPlayerQuit(static_cast<int16_t>(CGNetIndex::sm_p->get() & 0x3FF));
    });
}

bool CSimulationThread::requestMissionPlayers(SLobbyRecord* lobby, std::vector<SPlayerRecord>* players)
{
    bool filled = false;
    hold([&] {
        if (!m_pMission)
            return;
        const int32_t state = m_pMission->getServerState();
        if (state < GMS_LOBBY || state > GMS_STARTED)
            return;
        if (lobby)
            fillLobbyRecord(*lobby);
        if (players)
            *players = m_pMission->getPlayers();
        filled = true;
    });
    return filled;
}

void CSimulationThread::setObjectsDistance(float factor)
{
    // A value that is not a number counts as 0.
    m_fObjectsDistance.store(factor > 0 ? std::min(factor, 1.0f) : 0.0f, std::memory_order_relaxed);
}

void CSimulationThread::setNetworkPeer(CNetObjectController* peer, ENetworkMode mode)
{
    m_pPeer = peer;
    m_eNetworkMode = peer ? mode : NET_SINGLE;
    if (peer)
        peer->setCreationHandler([this](CNetPacket* packet) { return createReplicaFromPacket(packet); });
}

bool CSimulationThread::postOutMessage(const SStructMessage& message)
{
    const std::unique_lock<std::mutex> apart = serializeApartCall("postOutMessage");
    return m_OutQueue.PostOutMessage(message);
}

void CSimulationThread::postText(const std::string& text)
{
    SStructMessage message;
    message.kind = OUT_MSG_TEXT;
    message.size = static_cast<int32_t>(text.size() + 1);
    message.data = const_cast<char*>(text.c_str()); // the queue copies the block
    m_OutQueue.PostOutMessage(message);
}

void CSimulationThread::postGuiMessage(int32_t id, float value, float extra)
{
    const std::unique_lock<std::mutex> apart = serializeApartCall("postGuiMessage");
    struct
    {
        int32_t id;
        float value;
        float extra;
    } record{id, value, extra};
    SStructMessage message;
    message.kind = OUT_MSG_GUI;
    message.param1 = id;
    std::memcpy(&message.param2, &value, sizeof(value));
    message.size = extra != 0 ? 12 : 8;
    message.data = &record;
    m_OutQueue.PostOutMessage(message);
}

void CSimulationThread::holdGuiMessage(int32_t id, float value)
{
    // Looked at on every fourth tick only, so posters may call it every tick.
    if ((getTickCount() & 3) != 0)
        return;
    auto found = m_mHeldGui.find(id);
    if (found == m_mHeldGui.end() || found->second.value != value)
        postGuiMessage(id, value, 0);
    if (value != 0)
        m_mHeldGui[id] = SHeldGui{value, m_dTime};
    else if (found != m_mHeldGui.end())
        m_mHeldGui.erase(found);
}

void CSimulationThread::expireHeldGui()
{
    // A value its poster stopped refreshing goes back to 0 on the UI.
    for (auto it = m_mHeldGui.begin(); it != m_mHeldGui.end();)
    {
        if (std::abs(m_dTime - it->second.stamp) > kHeldGuiLifetime)
        {
            postGuiMessage(it->first, 0, 0);
            it = m_mHeldGui.erase(it);
        }
        else
            ++it;
    }
}

bool CSimulationThread::isSameTargetCategory(int32_t typeA, int32_t typeB)
{
    auto category = [](int32_t type) {
        switch (type)
        {
        case GOT_AEROSTAT:
            return static_cast<int32_t>(GOT_PLANE);
        case GOT_ROCKET:
        case GOT_CARGO_CONTAINER:
        case GOT_DROP_FUEL_TANK:
            return static_cast<int32_t>(GOT_AMMO);
        case GOT_VEHICLE:
        case GOT_SHIP:
        case GOT_TANK:
        case GOT_STATIC_VEHICLE:
        case GOT_SUBMARINE:
        case GOT_PHYS_PLATFORM:
            return static_cast<int32_t>(GOT_VEHICLE);
        default:
            return type;
        }
    };
    return category(typeA) == category(typeB);
}

bool CSimulationThread::isFreeProjectile(const CGameObject* object)
{
    return object && object->getType() == GOT_CARGO_CONTAINER;
}
} // namespace SimulationSystem
