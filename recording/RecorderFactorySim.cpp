/*
 * Records the simulation with three recorders and a header that also names the mission and gives
 * its clock and the time of recording. When a recording opens, fillHeader creates the folder
 * beside the track and copies the mission's files into it, walking the package manager's matches
 * and streaming them in blocks. It relies on openTrack having set the track path and zeroed the
 * header. The track options are kept apart from the header, and the sound setting enters it when a
 * recording opens.
 */
#include "recording/RecorderFactorySim.h"

#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>

#include "platform/common/Packages.h"
#include "platform/core/Pather.h"
#include "platform/mission/Mission.h"
#include "recording/HandlerTracker.h"
#include "recording/LittleEndian.h"
#include "recording/MissionTracker.h"
#include "recording/PhysicsTracker.h"
#include "simulation/SimulationThread.h"

namespace SimulationSystem
{
namespace
{
constexpr size_t COPY_BLOCK = 16384;

// The hour goes in bits 16 and up, the minute in bits 8 to 15, the second in bits 0 to 7: 14:30:05
// gives 0x000E1E05.
uint32_t packTime(int32_t hour, int32_t minute, int32_t second)
{
    return static_cast<uint32_t>(hour) << 16 | static_cast<uint32_t>(minute & 0xFF) << 8 |
           static_cast<uint32_t>(second & 0xFF);
}
} // namespace

CRecorderFactorySim::CRecorderFactorySim(CSimulationThread* thread) : CRecorderFactory(thread), m_pThread(thread) {}

std::string CRecorderFactorySim::getTrackMissionName() const
{
    const char* name = reinterpret_cast<const char*>(m_header + SIM_HEADER_MISSION_NAME);
    // strnlen bounds the scan, so a name that fills the whole field without a zero byte does not
    // run into the next fields.
    return std::string(name, ::strnlen(name, SIM_HEADER_MISSION_NAME_SIZE));
}

void CRecorderFactorySim::setTrackInfo(const STrackInfo& info)
{
    m_uGraphicsFX.store(info.graphicsFX ? 1 : 0);
    m_uGroundUnits.store(info.groundUnits ? 1 : 0);
    m_uSoundFX.store(info.soundFX);
}

STrackInfo CRecorderFactorySim::getTrackInfo() const
{
    STrackInfo info;
    info.graphicsFX = m_uGraphicsFX.load();
    info.groundUnits = m_uGroundUnits.load();
    info.soundFX = m_uSoundFX.load();
    return info;
}

void CRecorderFactorySim::createRecorders()
{
    // The order is each recorder's index in the file; changing it would feed the records of
    // existing tracks to the wrong recorder.
    addRecorder(std::make_unique<CPhysicsRecorder>(this));
    addRecorder(std::make_unique<CMissionRecorder>(this));
    addRecorder(std::make_unique<CHandlerRecorder>(this));
}

void CRecorderFactorySim::fillHeader(uint8_t* header)
{
    CRecorderFactory::fillHeader(header);
    header[SIM_HEADER_SOUND_FX] = m_uSoundFX.load();
    // Without a mission the remaining fields keep the zeros from openTrack, the recording date
    // included.
    if (!m_pThread || !m_pThread->getMission() || !m_pThread->getMissionManager())
        return;
    const std::string trackFolder = CPather::resolve(trackFolderOf(getTrackName()));
    const std::string missionPath = m_pThread->getMissionManager()->getMissionFile();
    const size_t slash = missionPath.rfind('/');
    const std::string missionName = slash == std::string::npos ? missionPath : missionPath.substr(slash + 1);

    // A folder that is there already keeps the files it holds.
    std::error_code error;
    if (std::filesystem::create_directory(trackFolder, error))
        copyMissionFiles(missionPath, trackFolder);

    std::memset(header + SIM_HEADER_MISSION_NAME, 0, SIM_HEADER_MISSION_NAME_SIZE);
    // At most one byte less than the field is copied, so the name stays zero-terminated; a longer
    // one is cut.
    std::memcpy(header + SIM_HEADER_MISSION_NAME, missionName.data(),
                std::min<size_t>(missionName.size(), SIM_HEADER_MISSION_NAME_SIZE - 1));

    SMissionClock clock;
    if (m_pThread->getMissionClock(clock))
    {
        header[SIM_HEADER_MISSION_DAY] = static_cast<uint8_t>(clock.day);
        header[SIM_HEADER_MISSION_MONTH] = static_cast<uint8_t>(clock.month);
        LittleEndian::write(header + SIM_HEADER_MISSION_YEAR, static_cast<uint16_t>(clock.year));
        LittleEndian::write(header + SIM_HEADER_MISSION_TIME,
                        packTime(clock.hour, clock.minute, static_cast<int32_t>(clock.seconds)));
    }
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    header[SIM_HEADER_RECORD_DAY] = static_cast<uint8_t>(local.tm_mday);
    // tm counts months from 0 and years from 1900: a tm_mon of 2 is stored as 3, a tm_year of 100
    // as 2000.
    header[SIM_HEADER_RECORD_MONTH] = static_cast<uint8_t>(local.tm_mon + 1);
    LittleEndian::write(header + SIM_HEADER_RECORD_YEAR, static_cast<uint16_t>(local.tm_year + 1900));
    LittleEndian::write(header + SIM_HEADER_RECORD_TIME, packTime(local.tm_hour, local.tm_min, local.tm_sec));
}

void CRecorderFactorySim::copyMissionFiles(const std::string& missionPath, const std::string& trackFolder)
{
    const size_t slash = missionPath.rfind('/');
    const std::string missionFolder = slash == std::string::npos ? std::string() : missionPath.substr(0, slash + 1);
    const size_t dot = missionPath.rfind('.');
    // "missions/m1.mis" gives the pattern "missions/m1.*", which takes in the mission file and its
    // companions of the same stem.
    const std::string pattern = dot == std::string::npos ? missionPath + ".*" : missionPath.substr(0, dot + 1) + "*";
    std::unique_ptr<CFindInfo> found(PACKMAN->find(pattern.c_str()));
    if (!found)
        return;
    while (const CFileInfo* file = found->next())
    {
        if (file->isDir())
            continue;
        const std::string name = file->getCaseName();
        const size_t last = name.rfind('/');
        // The source keeps any folder part of the name and the copy drops it, so matches land
        // directly in the track folder.
        copyPackageFile(missionFolder + name, trackFolder + "/" + (last == std::string::npos ? name : name.substr(last + 1)));
    }
}

void CRecorderFactorySim::copyPackageFile(const std::string& source, const std::string& destination)
{
    std::unique_ptr<CPackageFile> file(PACKMAN->open(source));
    if (!file)
        return;
    // Opened after the source, so a source that cannot be opened leaves no empty copy.
    std::FILE* out = CPather::open(destination, "wb");
    if (!out)
        return;
    std::unique_ptr<uint8_t[]> block(new uint8_t[COPY_BLOCK]);
    int32_t left = file->size();
    while (left > 0)
    {
        // A file of 40000 bytes goes in blocks of 16384, 16384 and 7232.
        const int32_t want = left < static_cast<int32_t>(COPY_BLOCK) ? left : static_cast<int32_t>(COPY_BLOCK);
        const int32_t got = file->read(block.get(), want);
        if (got <= 0)
            break;
        std::fwrite(block.get(), 1, static_cast<size_t>(got), out);
        left -= got;
    }
    std::fclose(out);
}
} // namespace SimulationSystem
