// The track calls of the main host: playing a track (or opening it for
// editing) and playing it again, arming the recording of the next mission,
// the running mission's recording switch, seeking and the playback
// position, and the description of a track file.
#include "ui/ContentTree.h"
#include "ui/FileCalls.h"
#include "ui/GameInterface.h"

#include "platform/mission/MissionFile.h"

#include <cstdio>

namespace
{
// Track kinds of the game.
constexpr int32_t TRACK_PLAY = 2;
constexpr int32_t TRACK_EDIT = 3;
// The game keeps a track file name of this many characters with its end.
constexpr size_t TRACK_NAME_SIZE = 256;
// Frames a second of a simulation track.
constexpr double TRACK_FRAME_SECONDS = 0.02;

// The track file the UI names: its "fileName" (or "track") with ".trk".
std::string trackFileOf(const SUVarValues& arguments)
{
    const SUVarVal* name = arguments.find("fileName");
    return (name ? name->getString() : std::string("track")) + ".trk";
}

std::string dateText(int32_t year, int32_t month, int32_t day)
{
    char text[48];
    std::snprintf(text, sizeof(text), "%d.%02d.%d", year, month, day);
    return text;
}

// hour << 16 | minute << 8 | second.
std::string timeText(uint32_t packed)
{
    char text[48];
    std::snprintf(text, sizeof(text), "%d:%02d:%02d", static_cast<int>(packed >> 16 & 0xFF),
                  static_cast<int>(packed >> 8 & 0xFF), static_cast<int>(packed & 0xFF));
    return text;
}
} // namespace

void CGameInterface::onSelectTrack(SUVarValues& arguments)
{
    if (!m_pLink)
        return;
    const SUVarVal* editing = arguments.find("isEditing");
    const int32_t kind = editing && editing->getInt() != 0 ? TRACK_EDIT : TRACK_PLAY;
    const std::string file = trackFileOf(arguments);
    if (uifile::isConfinedPath(file))
        m_pLink->requestTrackPlayback(file, kind);
}

void CGameInterface::onRetryTrack(SUVarValues& /*arguments*/)
{
    if (!m_pLink)
        return;
    const std::string file = m_pLink->getTrackFile();
    if (file.empty())
        return;
    const int32_t kind = m_pLink->getTrackKind();
    if (m_pService)
        m_pService->setGameState(GTS_MAIN_MENU);
    m_pLink->requestTrackPlayback(file, kind);
}

void CGameInterface::onStartTrackRecord(SUVarValues& arguments)
{
    if (!m_pLink)
        return;
    const std::string file = trackFileOf(arguments);
    if (!uifile::isConfinedPath(file))
        return;
    m_pLink->armTrackRecording(true);
    m_pLink->setTrackFile(file.substr(0, TRACK_NAME_SIZE - 1));
}

void CGameInterface::onSetTrackRecordingEnable(SUVarValues& arguments)
{
    if (!m_pLink)
        return;
    const SUVarVal* enable = arguments.find("enable");
    m_pLink->setTrackRecording(enable && enable->getInt() != 0);
}

void CGameInterface::onSetTrackPosition(SUVarValues& arguments)
{
    if (m_pLink)
        m_pLink->setTrackPosition(arguments["value"].getFloat());
}

void CGameInterface::onGetTrackPosition(SUVarValues& /*arguments*/)
{
    SUVarValues reply;
    reply["value"] = m_pLink ? m_pLink->getTrackPosition() : 0.0f;
    reply["STATUS"] = 1;
    callText("setTrackPosition", reply.getString().c_str());
}

void CGameInterface::onGetTrackDesc(SUVarValues& arguments)
{
    SUVarValues reply;
    const SUVarVal* nameValue = arguments.find("trackName");
    const std::string trackName = nameValue ? nameValue->getString() : std::string();
    SDTLTrack track;
    if (!uifile::isConfinedPath(trackName + ".trk") || !track.readHeaderFrom(trackName + ".trk"))
    {
        reply["STATUS"] = uifile::STATUS_NOT_FOUND;
        callText("setTrackDesc", reply.getString().c_str());
        return;
    }
    const size_t dot = track.missionFileName.rfind('.');
    reply["missionFileName"] = track.missionFileName.substr(0, dot);
    reply["framesCount"] = static_cast<int32_t>(track.frameCount);
    reply["systemDate"] = dateText(track.recordYear, track.recordMonth, track.recordDay);
    reply["missionDate"] = dateText(track.missionYear, track.missionMonth, track.missionDay);
    reply["systemTime"] = timeText(track.recordTime);
    reply["missionTime"] = timeText(track.missionTime);
    reply["missionDuration"] = static_cast<int32_t>(track.frameCount * TRACK_FRAME_SECONDS + 0.5);

    // The mission file was copied beside the track, into a folder of the
    // track's name.
    MissionManagerSpace::MissionContent content;
    std::string error;
    const std::string missionPath = trackName + "/" + track.missionFileName;
    if (!track.missionFileName.empty() && uifile::isConfinedPath(missionPath) &&
        MissionManagerSpace::MissionFileReader::readFile(missionPath, content, error))
    {
        reply["missionType"] = content.desc.type;
        reply["missionName"] = content.desc.title;
        reply["planeName"] = content.desc.playerConfig;
        reply["missionDesc"] = content.desc.description;
        reply["countries"] = missionCountryRows(content).getString();
    }
    reply["STATUS"] = 1;
    callText("setTrackDesc", reply.getString().c_str());
}
