// Mission start and stop on the simulation thread (request codes 1 and 2):
// the start record's checks, the mission manager, the factory and the
// script precompile pass, the input controls, the mission, chat, batch
// factory and camera operator objects, the cameras and the clock; track
// recording on and off with its names; the interface sounds.
#include "simulation/SimulationThread.h"
#include "simulation/MissionConfigCheck.h"

#include "base/CommonRecord.h"
#include "collision/ConvexLibrary.h"
#include "objects/ConfigLookup.h"
#include "objects/ExpressionMan.h"
#include "objects/PhysicsBody.h"
#include "objects/TypeCodes.h"

#include "platform/common/CRC.h"
#include "platform/common/Packages.h"
#include "platform/input/Input.h"
#include "platform/mission/Mission.h"
#include "platform/mission/MissionFile.h"
#include "platform/net/NetIndex.h"
#include "platform/physics/Kestrin.h"
#include "platform/sound/Sound.h"
#include "platform/core/Print.h"
#include "platform/win/DebugOutput.h"
#include "simulation/GameMission.h"
#include "vehicles/turrets/VehicleTurret.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <system_error>

namespace SimulationSystem
{
namespace
{
constexpr const char* kBuildErrors = "Errors during scripts build (exp.log)..\n";
constexpr const char* kExpressionErrors = "Errors found in expressions\nSee exp.log\n";
// Chosen by startMission when the start record's dogfight flag is clear; with the flag set,
// kDogfightMission is created instead. Either one is made only outside playback, on a server or in
// single play.
constexpr const char* kGameMission = "LuaScripts/WorldObjects/GameMission.txt";
constexpr const char* kDogfightMission = "LuaScripts/WorldObjects/DFMission.txt";
constexpr const char* kGameChat = "LuaScripts/WorldObjects/GameChat.txt";
constexpr const char* kBatchFactory = "LuaScripts/WorldObjects/BatchFactory.txt";
constexpr const char* kRobotCameraOperator = "LuaScripts/WorldObjects/RobotCameraOperator.txt";
// One response curve shared by the three stick axes that registerPlayerControls registers.
constexpr const char* kAxisCurve = "LuaScripts/PCCurves/DEFAULT_AXIS.cfg";
constexpr const char* kAllNoPilot = "allsounds/all_no_pilot";
// Upper bound of trackSizeCap, however much disk space is free.
constexpr int32_t kMaxTrackLimit = 2000; // MiB
// Largest value of an int16_t; it bounds the search for a free track name in toggleTrackRecording.
constexpr int16_t kMaxRecordedCounter = 32767;
// Local variables of the interface sound object.
constexpr int32_t kClickVariable = 409;
constexpr int32_t kMusicVariable = 410;

const char* const kTimeControls[] = {"TimeSlower", "TimeFaster", "TimePause", "Explosion", "Record"};

// The local player's craft as the mission ends, a line of the game's log:
// where it is and, for a vehicle with guns, the rounds they fired.
void logPlayerCraft(const CPhysicsBody* craft)
{
    // The local player's object may sit inside another one, so the climb goes to the outermost
    // parent, whose position and guns are logged. A null craft falls through to the return below.
    while (craft && craft->getParent())
        craft = craft->getParent();
    if (!craft)
        return;
    const double* at = craft->getPosition();
    int32_t guns = 0, rounds = 0;
    // Only direct children of the outermost body are looked at; a turret nested deeper is not
    // counted.
    for (const auto& [child, info] : craft->getChildren())
        if (const auto* gun = dynamic_cast<const CVehicleTurret*>(child))
        {
            ++guns;
            rounds += gun->getShotCount();
        }
    // Stays empty for a craft without guns, so the line then ends after the position. A craft
    // whose guns never fired still reports 0 rounds.
    char fired[64] = "";
    if (guns > 0)
        std::snprintf(fired, sizeof(fired), "; its guns fired %d rounds", rounds);
    CGPrintf("Mission end: the player's %s is at %.1f, %.1f, %.1f%s\n", craft->getName().c_str(), at[0], at[1], at[2],
             fired);
}

// The text before the last '.', or the whole text without one.
std::string cutAtLastDot(const std::string& text)
{
    // Only the last dot counts: "flight.v2.trk" gives "flight.v2".
    const size_t dot = text.rfind('.');
    return dot == std::string::npos ? text : text.substr(0, dot);
}

bool fileExists(const std::string& path)
{
    // The overload with an error code does not throw; a path that cannot be examined counts as not
    // there.
    std::error_code error;
    return std::filesystem::exists(path, error);
}
} // namespace

// Puts the counter, padded to two digits, between the base name and the extension: "tracks/a.trk"
// with 7 gives "tracks/a07.trk", with 12 "tracks/a12.trk", with 123 "tracks/a123.trk". A null path
// counts as empty, so counter 0 then gives "00.trk".
std::string CSimulationThread::recordedTrackName(const char* trackPath, int32_t counter)
{
    const std::string base = cutAtLastDot(trackPath ? trackPath : "");
    char name[600];
    std::snprintf(name, sizeof(name), "%s%s%i.trk", base.c_str(), counter < 10 ? "0" : "", counter);
    return name;
}

// A track's mission lies in a folder named like the track without its extension: if normalizing
// leaves "tracks/a.trk" unchanged, mission "m.msn" is looked for at "tracks/a/m.msn". The camera
// tracks of startMission and toggleTrackRecording use the same folder.
std::string CSimulationThread::playedMissionPath(const char* trackPath, const std::string& missionName)
{
    return cutAtLastDot(normalizeConfigPath(trackPath)) + "/" + missionName;
}

// Folder, stamp and name are joined with nothing between them, so the folder must bring its own
// trailing separator. "logs/", "missions/duel.msn" and 5 March 2024, 07:08:09 give
// "logs/(2024-03-05_07-08-09)duel.chatlog".
std::string CSimulationThread::chatLogName(const std::string& folder, const std::string& missionPath, const std::tm& time)
{
    char stamp[64];
    // std::tm counts years from 1900 and months from 0, hence the two additions.
    std::snprintf(stamp, sizeof(stamp), "(%d-%02d-%02d_%02d-%02d-%02d)", time.tm_year + 1900, time.tm_mon + 1,
                  time.tm_mday, time.tm_hour, time.tm_min, time.tm_sec);
    // The file's name without folder (either separator) and extension.
    const size_t slash = missionPath.find_last_of("/\\");
    const std::string file = slash == std::string::npos ? missionPath : missionPath.substr(slash + 1);
    return folder + stamp + cutAtLastDot(file) + ".chatlog";
}

// Three tenths of the free space in whole MiB, between 0 and kMaxTrackLimit: 1001 free gives 300,
// 10000 would give 3000 and is held at 2000, a negative amount gives 0.
int32_t CSimulationThread::trackSizeCap(int64_t freeMiB)
{
    const int64_t cap = static_cast<int64_t>(static_cast<double>(std::max<int64_t>(freeMiB, 0)) * 0.3);
    return static_cast<int32_t>(std::min<int64_t>(cap, kMaxTrackLimit));
}

// Measures the disk that holds the current working directory. A failed query reports 0, which
// makes trackSizeCap return 0 as well.
int64_t CSimulationThread::freeDiskMiB()
{
    std::error_code error;
    const std::filesystem::space_info space = std::filesystem::space(".", error);
    return error ? 0 : static_cast<int64_t>(space.available / 1048576);
}

std::unique_ptr<CGameObjectFactory> CSimulationThread::makeObjectFactory(const char* configFolder)
{
    // The factory keeps a pointer to this thread object, here and in the clock below, so it must
    // not outlive it.
    auto factory = std::make_unique<CGameObjectFactory>(this, configFolder);
    // A freed serial comes back after 30 s of the world, not of the
    // machine: the same mission hands out the same ids however fast or
    // slowly it runs.
    factory->setQuarantineClock([this] { return m_uWorldMs.load(std::memory_order_relaxed); });
    return factory;
}

void CSimulationThread::createObjectFactory(const char* configFolder)
{
    // The running mission's objects came from the old factory, so they are removed before
    // m_pFactory is replaced.
    stopMission();
    m_pFactory = makeObjectFactory(configFolder);
    if (m_bCompileScripts || m_bDedicated)
        m_pExpressionMan->unloadAll();
    compileScripts();
    preloadCollisionShapes();
    resetClock();
}

void CSimulationThread::compileScripts()
{
    if (!m_pFactory)
        return;
    // Every scanned configuration, in ascending order of hash.
    std::vector<std::string> paths;
    // Only the paths are handed on; the order of the map they come from becomes the order of
    // compilation.
    for (const auto& [hash, path] : m_pFactory->getConfigPaths())
        paths.push_back(path);
    // Cleared for each build and set again only if this one leaves errors. closeMission passes the
    // inverse to reportErrors at the end of the mission.
    m_bScriptBuildFailed = false;
    m_pExpressionMan->precompileConfigs(paths);
    std::string lines;
    if (m_pExpressionMan->flushCompileErrors(lines))
    {
        m_bScriptBuildFailed = true;
        postText(kBuildErrors + lines);
    }
}

void CSimulationThread::preloadCollisionShapes()
{
    // The models come from the open mission, so without a mission manager there is nothing to
    // load.
    if (!m_pMissionManager)
        return;
    for (int32_t i = 0; i < m_pMissionManager->getModelCount(); ++i)
    {
        const MissionManagerSpace::MissionModel* model = m_pMissionManager->getModelByIndex(i);
        if (!model || (model->kind != 1 && model->kind != 5 && model->kind != 7 && model->kind != 9))
            continue;
        // The shape file sits beside the model under the same name: "x/plane.mgm" asks for
        // "x/plane.col".
        Collision::CConvexLibrary::instance()->loadShapes(nullptr, cutAtLastDot(model->fileName) + ".col", nullptr);
    }
}

// Needs the atmosphere to exist already and does nothing otherwise, which is why startMission
// calls CAtmosphere::create first.
void CSimulationThread::setupAtmosphere(const MissionManagerSpace::MAtmosphere& weather)
{
    Kestrin::CAtmosphere* air = Kestrin::CAtmosphere::instance();
    if (!air)
        return;
    constexpr float kDegreesToRadians = 0.017453293f;
    const float still[3] = {0, 0, 0};
    // The general wind is set to zero first; the mission's wind is then given entirely by its
    // layers.
    air->setWind(still);
    for (const MissionManagerSpace::MAtmosphere::SWindLayer& layer : weather.windLayers)
    {
        // A layer at height 0 lies on the ground.
        const double height = layer.height == 0 ? air->getGroundHeight() : layer.height;
        // The mission gives directions in degrees and the atmosphere takes radians: 90 becomes
        // about 1.5708.
        air->setWindLayer(height, static_cast<float>(layer.speed),
                          static_cast<float>(layer.direction) * kDegreesToRadians);
    }
}

// Runs in stages. A start record that is refused returns before stopMission, so it does not close
// a running mission. Faults found in the mission itself go through failStart. After the dogfight
// check there is no further failing return: an object that cannot be created there does not stop
// the start.
bool CSimulationThread::startMission()
{
    const bool resetConfigs = CCommonRecord<int>("system\\reset_configs", 0).getValue() != 0;
    playInterfaceSound(-1, -1.0f);
    m_bScriptBuildFailed = false;
    m_bTrackRecordAllowed = true;
    m_iSeekTarget = -1;
    m_RemovedBodies[0].clear();
    m_RemovedBodies[1].clear();
    m_iRecordedCounter = 0;
    // Cleared before preloadCollisionShapes runs further down, so the shapes of the new mission
    // are loaded into an empty library.
    if (resetConfigs)
        Collision::CConvexLibrary::instance()->clear();

    // The record must be whole, name a mission and have its paths
    // terminated inside their fields; anything else is refused, never read
    // past.
    SMissionStartRecord record;
    bool accepted = m_uArgumentSize.load(std::memory_order_relaxed) == sizeof(record);
    if (accepted)
    {
        // The checks and everything after them work on this copy, not on the argument buffer.
        std::memcpy(&record, m_aArgument, sizeof(record));
        // The terminators matter because both paths are later read as C strings. The track path
        // may be empty, the mission path may not. The range check keeps the later cast to
        // ENetworkMode within the known modes.
        accepted = record.missionPath[0] != 0 && std::memchr(record.missionPath, 0, sizeof(record.missionPath)) &&
                   std::memchr(record.trackPath, 0, sizeof(record.trackPath)) &&
                   record.networkMode >= NET_SINGLE && record.networkMode <= NET_CLIENT;
    }
    // Modes 2 and 3 both play a track; 3 also records a new camera track beside it. Mode 1 is the
    // one in which toggleTrackRecording works.
    const bool playback = accepted && (record.trackMode == 2 || record.trackMode == 3);
    IRecorderFactory* track = m_pRecorders[REC_SIMULATION];
    if (playback && !(track && track->openTrack(record.trackPath, false)))
        accepted = false;
    if (!accepted)
        return false;
    // A start over a running mission first closes that one.
    if (m_pFactory || m_pMissionManager)
        stopMission();

    // Stored only after stopMission, because closeMission resets m_MissionRecord and would wipe
    // the new record.
    m_MissionRecord = record;
    std::string missionPath = record.missionPath;
    if (playback)
    {
        // The mission path in the record is replaced: the track names its own mission, which is
        // why the track has to be open by now.
        missionPath = playedMissionPath(record.trackPath, track->getTrackMissionName());
        // Playback ignores the player's current settings and starts from the defaults with a few
        // switches forced, so the settings in force do not depend on who plays the track. The
        // camera options further down read these values too.
        m_SimulationSettings = defaultSimulationSettings();
        for (int index : {0, 3, 27, 28, 29})
            m_SimulationSettings.switches[index] = 1;
        m_SimulationSettings.switches[4] = 0;
    }

    m_pOwnedMissionManager = std::make_unique<MissionManagerSpace::MissionManager>(true, nullptr, 0);
    // The raw pointer only observes; m_pOwnedMissionManager holds the object. failStart and
    // closeMission clear the pointer before they release the owner.
    m_pMissionManager = m_pOwnedMissionManager.get();
    if (m_pMissionManager->openMission(missionPath) != 0)
    {
        m_MissionRecord.missionCrc = 0;
        postText("Mission " + missionPath + " not opened: " + m_pMissionManager->getLastError() + "\n");
        // A probe that tells a missing file from one that would not load: if the file opens, it is
        // there and the handle is deleted at once. The missing file failure is set for playback
        // only.
        if (CPackageFile* file = PACKMAN->open(missionPath))
            delete file;
        else if (playback)
            m_iMissionFailure = MISSION_FAILURE_NO_FILE;
        failStart();
        return false;
    }
    // A placed object that could not be made (its configuration, or the
    // aircraft types, do not read) would leave the mission flown without it.
    if (const std::string fault = findMissionConfigFault(*m_pMissionManager); !fault.empty())
    {
        m_MissionRecord.missionCrc = 0;
        postText("Mission " + missionPath + " not opened: " + fault + "\n");
        failStart();
        return false;
    }
    CCRC::crc_init();
    m_MissionRecord.missionCrc = CCRC::CalcFileCRC(missionPath.c_str());
    MissionManagerSpace::Mission* mission = m_pMissionManager->getMission();
    // A dogfight start accepts only cooperative, dogfight and team play missions; any other type
    // fails with its own failure code.
    if (record.dogfight && mission)
    {
        const int32_t type = mission->getMissionType();
        if (type != MissionManagerSpace::MISSION_COOP && type != MissionManagerSpace::MISSION_DOGFIGHT &&
            type != MissionManagerSpace::MISSION_TEAMPLAY)
        {
            m_iMissionFailure = MISSION_FAILURE_NOT_DOGFIGHT;
            failStart();
            return false;
        }
    }
    if (mission)
    {
        m_sSeasonPrefix = mission->getSeasonPrefix();
        // The mission's air, for every object that flies, drifts or fires.
        Kestrin::CAtmosphere* air = Kestrin::CAtmosphere::create();
        setupAtmosphere(mission->getAtmosphereProperties());
        // Published after the layers are set, so that readers of the wind get the mission's layers
        // and not the still air.
        m_PublishedWind.publish(air->getWindField());
    }
    MissionManagerSpace::MissionManager::getMissionDescription(m_MissionDesc, m_pMissionManager->getMissionFile());

    // Made only once the mission has passed its checks, because failStart does not release a
    // factory.
    m_pFactory = makeObjectFactory(kConfigFolder);
    m_pMissionManager->getMSP()->setIdResolver(this);
    if (m_bDedicated)
        m_pExpressionMan->unloadAll();
    compileScripts();
    // Must follow openMission, since the list of models comes from the mission manager.
    preloadCollisionShapes();
    m_eNetworkMode = static_cast<ENetworkMode>(record.networkMode);
    // Until a network role gives the process its index: 0 in single play
    // and on a server, -1 on a client whose server has not assigned one,
    // so that the objects a joining player makes before it connects share
    // no id with the server's.
    if (!m_pClient && !m_pServer)
        CGNetIndex::sm_p->set(m_eNetworkMode == NET_CLIENT ? -1 : 0);

    input::IInputInterface* devices = input::g_pInputInterface;
    // Time controls and player controls live in two separate input objects, each released on its
    // own in closeMission.
    m_TimeInput.init(devices, 1);
    for (const char* name : kTimeControls)
        m_TimeInput.regControl(inputinterface::CONTROL_BUTTON, name);
    m_bTimeControlAllowed = true;
    m_PlayerInput.init(devices, 1);

    const SObjectAttr defaults{};
    if ((m_eNetworkMode == NET_SINGLE || m_eNetworkMode == NET_SERVER) && !playback)
    {
        CGameObject* missionObject = createObject(record.dogfight ? kDogfightMission : kGameMission, &defaults);
        // If the object was not created or is of another type the cast gives null, and the start
        // goes on without a game mission.
        if (IGameMission* game = dynamic_cast<IGameMission*>(missionObject))
        {
            setMission(game);
            game->attachMissionManager(m_pMissionManager);
        }
        CGameObject* chat = createObject(kGameChat, &defaults);
        if (m_eNetworkMode == NET_SERVER && chat && CCommonRecord<int>("system\\chatlog", 0).getValue() != 0)
            openChatLog(dynamic_cast<IGameChat*>(chat));
    }
    // Cleared first, so that a client, for which no batch factory is created below, does not keep
    // an earlier one.
    setBatchFactory(nullptr);
    if (m_eNetworkMode == NET_SINGLE || m_eNetworkMode == NET_SERVER)
        createObject(kBatchFactory, &defaults);
    createObject(kRobotCameraOperator, &defaults);
    rebuildRegistry();

    // Cameras are made only if no camera manager is set yet. Those made here are owned by
    // m_pMissionCameras and go with the mission; one set from elsewhere is shut down by
    // closeMission but stays in place.
    if (CameraManagerMaker makeCameras = getCameraManagerMaker(); makeCameras && !m_pCameraManager)
    {
        m_pMissionCameras.reset(makeCameras(*this));
        m_pCameraManager = m_pMissionCameras.get();
    }
    // The first argument packs two flags: switch 8 adds 1 and the record's flag adds 2, so both
    // together give 3.
    if (m_pCameraManager)
        m_pCameraManager->init((m_SimulationSettings.switches[8] ? 1 : 0) + (record.flag ? 2 : 0), playback,
                               m_fAspectRatio);
    resetClock();
    registerPlayerControls();

    if (playback)
    {
        const std::string base = cutAtLastDot(normalizeConfigPath(record.trackPath));
        if (IRecorderFactory* camera = m_pRecorders[REC_CAMERA_PLAYBACK])
            camera->openTrack(base + "/camera.tc", false);
        // Mode 3 writes to a file of its own, because camera.tc is being played at the same time.
        if (IRecorderFactory* camera = m_pRecorders[REC_CAMERA_RECORD]; camera && record.trackMode == 3)
            camera->openTrack(base + "/camera.tmp", true);
    }
    return true;
}

// Undoes only what exists up to the dogfight check: the mission manager and open tracks. A failing
// return added after the atmosphere, factory or input controls are set up would need closeMission
// instead.
void CSimulationThread::failStart()
{
    m_pMissionManager = nullptr;
    m_pOwnedMissionManager.reset();
    for (IRecorderFactory* recorder : m_pRecorders)
        if (recorder && recorder->isOpen())
            recorder->closeTrack();
}

void CSimulationThread::openChatLog(IGameChat* chat)
{
    // The caller passes the result of a dynamic_cast, which is null for an object that is no chat.
    if (!chat)
        return;
    const std::string folder = CCommonRecord<std::string>("system\\chatlog_folder", "").getValue();
    if (!folder.empty())
    {
        // One level only; a folder that is there already is fine.
        std::error_code error;
        // The error is ignored: the mission starts whether or not the folder could be made.
        std::filesystem::create_directory(folder, error);
    }
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // Fills the caller's own buffer, unlike localtime, whose shared result another thread could
    // overwrite.
    localtime_r(&now, &local);
    chat->openChatLog(chatLogName(folder, m_MissionRecord.missionPath, local));
}

void CSimulationThread::registerPlayerControls()
{
    using namespace inputinterface;
    // Emptied first, so no control of an earlier mission remains in any field.
    m_Controls = SPlayerControls{};
    m_Controls.autopilot = asButton(m_PlayerInput.regControl(CONTROL_BUTTON, "Autopilot"));
    m_Controls.switchPilot = asButton(m_PlayerInput.regControl(CONTROL_BUTTON, "SwitchPilot"));
    // One button for each crew position, numbered from 0: "SwitchGunPos0", "SwitchGunPos1" and so
    // on.
    for (int32_t i = 0; i < kCrewPositions; ++i)
        m_Controls.gunPositions[i] =
            asButton(m_PlayerInput.regControl(CONTROL_BUTTON, "SwitchGunPos" + std::to_string(i)));
    m_Controls.robotZoom = asAxis(m_PlayerInput.regControl(CONTROL_STICK_AXIS, "RB_ZOOM", kAxisCurve));
    m_Controls.robotHead = asAxis(m_PlayerInput.regControl(CONTROL_STICK_AXIS, "BC_HEAD_POS", kAxisCurve));
    m_Controls.mouseZoom = asAxis(m_PlayerInput.regControl(CONTROL_STICK_AXIS, "MC_ZOOM", kAxisCurve));
    m_Controls.freeLook = asButton(m_PlayerInput.regControl(CONTROL_BUTTON, "FreeLook"));
    m_Controls.headModes = asButton(m_PlayerInput.regControl(CONTROL_BUTTON, "BC_HEAD_CVMODES"));
    m_Controls.headSnaps = asButton(m_PlayerInput.regControl(CONTROL_BUTTON, "BC_HEAD_CVSS"));
}

// Sound and time scale are put back even when no mission was open, since closeMission then does
// nothing and returns here.
void CSimulationThread::stopMission()
{
    closeMission();
    if (m_pSoundManager)
    {
        m_pSoundManager->setTimeFactor(1.0f);
        m_pSoundManager->setOutputEnabled(true);
        m_pSoundManager->setCategoryVolume(kAllNoPilot, 1.0f);
    }
    setTimeScale(kTimeStep, true);
}

// Takes the mission down in dependency order. A second call finds both pointers null and does
// nothing, so stopMission may be called at any time.
void CSimulationThread::closeMission()
{
    if (m_pMissionManager || m_pFactory)
    {
        if (m_pMissionManager)
            m_pMissionManager->getMSP()->stopProcess();
        // The mission log and the line about the player's craft both need live objects, so they
        // come before removeAllObjects.
        if (auto* mission = m_pGameMission)
            mission->endMissionLog();
        if (!m_bDedicated)
            logPlayerCraft(findLocalPlayerObject(::GOT_VEHICLE));
        removeAllObjects();
        setMission(nullptr); // it went with the objects
        for (IRecorderFactory* recorder : m_pRecorders)
            if (recorder && recorder->isOpen())
                recorder->closeTrack();
        // The mission's data is cleared only after the objects are gone.
        if (m_pMissionManager)
            m_pMissionManager->clearMission();
        m_pMissionManager = nullptr;
        m_pOwnedMissionManager.reset();
        if (m_pCameraManager)
            m_pCameraManager->shutdown();
        // Set only if startMission made the cameras itself; the observing pointer is cleared
        // before its object is destroyed.
        if (m_pMissionCameras)
        {
            m_pCameraManager = nullptr;
            m_pMissionCameras.reset();
        }
        // Released after the objects it made and after the cameras.
        m_pFactory.reset();
        // Reported as a line of the game's log: a box would stop this thread
        // until someone closes it.
        if (m_pExpressionMan->reportErrors(!m_bScriptBuildFailed) && !m_bDedicated && !m_bHeadless)
        {
            OutputDebugStringA(kExpressionErrors);
            postText(kExpressionErrors);
        }
        // Dropped before the controls are unregistered, so that nothing here still refers to them.
        m_Controls = SPlayerControls{};
        m_PlayerInput.unRegControl("Autopilot");
        m_PlayerInput.unRegControl("FreeLook");
        m_PlayerInput.uninit();
        for (const char* name : {"TimeSlower", "TimeFaster", "TimePause", "Record"})
            m_TimeInput.unRegControl(name);
        m_TimeInput.uninit();
        // With the record empty, its track mode no longer carries over from the mission that
        // ended.
        m_MissionRecord = SMissionStartRecord{};
        Kestrin::CRandomizer::closeInstance();
        // Withdrawn before the atmosphere it came from is closed, the reverse of the order in
        // startMission.
        m_PublishedWind.withdraw();
        Kestrin::CAtmosphere::closeInstance();
    }
}

// Each call switches between recording and not recording. With "a.trk" and no files present, the
// first call opens "a00.trk" and "a00/camera.tc" and moves the counter to 1, the second closes
// both and leaves it at 1, the third opens "a01.trk".
void CSimulationThread::toggleTrackRecording()
{
    if (m_MissionRecord.trackMode != 1)
        return;
    IRecorderFactory* track = m_pRecorders[REC_SIMULATION];
    IRecorderFactory* camera = m_pRecorders[REC_CAMERA_RECORD];
    std::string trackName;
    if (track && track->isOpen())
        track->closeTrack();
    else if (track)
    {
        // A number whose file is there already (an earlier mission's
        // recording) is skipped, so that no track is overwritten.
        trackName = recordedTrackName(m_MissionRecord.trackPath, m_iRecordedCounter);
        // The member itself is advanced, so the next recording continues after the number found
        // here.
        while (fileExists(trackName) && m_iRecordedCounter < kMaxRecordedCounter)
            trackName = recordedTrackName(m_MissionRecord.trackPath, ++m_iRecordedCounter);
        if (track->openTrack(trackName, true) && m_pMission)
            m_pMission->dropQueuedMessages();
        // A limit below 1 or above the cap becomes the cap. With 2000 MiB free the cap is 600: a
        // limit of 1000 becomes 600, one of 200 stays. The result is kept in the record for later
        // recordings of this mission.
        const int32_t cap = trackSizeCap(freeDiskMiB());
        if (m_MissionRecord.trackSizeLimit < 1 || m_MissionRecord.trackSizeLimit > cap)
            m_MissionRecord.trackSizeLimit = cap;
    }
    // Asked again after the branch above. It is true only if the track was opened in this call, so
    // trackName is filled wherever the camera branch uses it.
    const bool trackOpen = track && track->isOpen();
    if (camera && camera->isOpen())
        camera->closeTrack();
    else if (camera && trackOpen)
    {
        camera->openTrack(cutAtLastDot(normalizeConfigPath(trackName.c_str())) + "/camera.tc", true);
        // Only a step period shorter than the standard one is reset; a longer one is left as it
        // is.
        if (m_dStepPeriod < kTimeStep)
            setTimeScale(kTimeStep, true);
    }
    // Counts up only when this call started a recording, not when it ended one.
    if (trackOpen || (camera && camera->isOpen()))
        ++m_iRecordedCounter;
}

// The id selects the action: below 0 updates the sound manager, above 0 sets the click variable, 0
// sets the music variable. Without an interface sound object even the update is skipped.
void CSimulationThread::playInterfaceSound(int32_t id, float value)
{
    if (!m_pInterfaceSound)
        return;
    if (id < 0)
    {
        // startMission uses this path with -1 to give the sound manager one standard step.
        if (m_pSoundManager)
            m_pSoundManager->update(kTimeStep);
        return;
    }
    // The click's and the music's named sounds belong to the sound bank;
    // their variables are set here.
    if (id > 0 && value >= 0)
        m_pInterfaceSound->setLVar(kClickVariable, value);
    else if (id == 0 && value >= 0 && value <= 1)
        m_pInterfaceSound->setLVar(kMusicVariable, value);
}

} // namespace SimulationSystem
