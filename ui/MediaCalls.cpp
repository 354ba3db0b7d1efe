// The media and sound calls: pictures, clips, videos and screen fades the
// movie shows and stops through the game's media handling, the state of the
// video being played and the interface sounds.
#include "ui/GameInterface.h"

#include "platform/net/LittleEndian.h"

#include <cstring>

SMediaCommand CGameInterface::makeShowMedia(const SUVarValues& arguments)
{
    auto value = [&arguments](const char* key) {
        const SUVarVal* found = arguments.find(key);
        return found ? *found : SUVarVal();
    };
    const std::string file = value("file").getString();
    SMediaCommand command;
    command.id = value("id").getInt();
    command.kind = value("mediaType").getInt();
    // The payload: 8 reserved bytes, the fade and colour values, the file
    // name with its terminating zero.
    command.payload.assign(SMediaCommand::PAYLOAD_FILE + file.size() + 1, 0);
    LittleEndian::write<float>(command.payload.data() + SMediaCommand::PAYLOAD_FADE_IN, value("fadeIn").getFloat());
    LittleEndian::write<float>(command.payload.data() + SMediaCommand::PAYLOAD_FADE_TIME, value("fadeTime").getFloat());
    LittleEndian::write<int32_t>(command.payload.data() + SMediaCommand::PAYLOAD_OPACITY, value("opacity").getInt());
    LittleEndian::write<int32_t>(command.payload.data() + SMediaCommand::PAYLOAD_RED, value("r").getInt());
    LittleEndian::write<int32_t>(command.payload.data() + SMediaCommand::PAYLOAD_GREEN, value("g").getInt());
    LittleEndian::write<int32_t>(command.payload.data() + SMediaCommand::PAYLOAD_BLUE, value("b").getInt());
    std::memcpy(command.payload.data() + SMediaCommand::PAYLOAD_FILE, file.data(), file.size());
    return command;
}

void CGameInterface::onStopAllMedia(SUVarValues& /*arguments*/)
{
    if (m_pLink)
        m_pLink->stopAllMedia();
}

void CGameInterface::onGetCurrentVideoInfo(SUVarValues& /*arguments*/)
{
    SUVarValues reply;
    SVideoState info;
    if (m_pLink && m_pLink->getVideoInfo(info))
    {
        const float durationMs = info.duration * 1000.0f;
        reply["duration"] = static_cast<int32_t>(durationMs);
        int32_t time = 0;
        if (info.frameCount != 0 && info.currentFrame != 0)
            time = static_cast<int32_t>(static_cast<float>(info.currentFrame) / static_cast<float>(info.frameCount) *
                                        info.duration * 1000.0f);
        reply["time"] = time;
        reply["isPlaying"] = info.state == 1;
    }
    reply["STATUS"] = 1;
    callText("setCurrentVideoInfo", reply.getString(VARVAL_STRING).c_str());
}

void CGameInterface::onShowGUIMedia(SUVarValues& arguments)
{
    if (m_pLink)
        m_pLink->mediaCommand(makeShowMedia(arguments), true);
}

void CGameInterface::onStopGUIMedia(SUVarValues& arguments)
{
    SMediaCommand command;
    command.id = arguments["id"].getInt();
    command.kind = arguments["mediaType"].getInt();
    if (m_pLink)
        m_pLink->mediaCommand(command, false);
}

void CGameInterface::onGetGameMedia(SUVarValues& /*arguments*/)
{
    invokef("setGameMedia", "gameMedia=%i", m_pLink ? m_pLink->getMediaCount() : 0);
}

void CGameInterface::onPlaySound(SUVarValues& arguments)
{
    if (m_pLink)
        m_pLink->postSimulationPair(arguments["id"].getInt(), arguments["arg"].getFloat());
}
