/*
 * Carries chat text, radio messages and chat-log lines between the peers of a game. Received text
 * goes to the owner as an out message, a radio packet is decoded and spoken as a phrase, and a log
 * line is written to the local log. Each simulation step sends the delayed radio messages that
 * have come due, announces the chat once and advances the phrase queue and the chat's own clock.
 * Packets can be sent and received only through the slots that registerPackets() ties to their
 * handlers.
 */
#include "simulation/GameChat.h"

#include "simulation/GameMissionLink.h"
#include "simulation/RadioPhraseGenerator.h"
#include "simulation/SimulationThread.h"

#include "objects/Damage.h"
#include "objects/GameObjectFactory.h"
#include "objects/PhysicsBody.h"
#include "objects/TypeCodes.h"

#include "platform/common/AsyncMessageQueue.h"
#include "platform/core/GlobalError.h"
#include "platform/core/LimitedInt.h"
#include "platform/mission/Mission.h"
#include "platform/net/NetIndex.h"
#include "platform/net/NetPacket.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ctime>

namespace SimulationSystem
{
namespace
{
std::unique_ptr<CCreator> makeChatCreator()
{
    return std::make_unique<CNetCreator<CGameChat>>();
}

// The comma expression runs the registration during static initialization; the constant exists
// only to give it a place.
const bool g_bChatRegistered = (registerCreator("CGameChat", &makeChatCreator), true);

constexpr uint8_t kTextPacketType = 4;
constexpr uint8_t kCreatePacketType = 3;
constexpr const char kCreateTag[] = "GccPack";
// The seven characters of the tag, without its terminating zero.
constexpr size_t kCreateTagSize = 7;
// A speaker below this health is dead: his delayed message is dropped.
constexpr float kLivingHealth = 0.001f;

// A logged field: every control character (line breaks among them) goes.
std::string logField(const std::string& text)
{
    // The cast to unsigned keeps bytes from 0x80 up, such as those of UTF-8 text; as negative
    // chars they would fail the comparison and be lost.
    std::string out;
    out.reserve(text.size());
    for (const char c : text)
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F)
            out.push_back(c);
    return out;
}

} // namespace

CGameChat::CGameChat(int32_t gid, uint32_t networkType, ISimulationHost* owner)
    : CNetSimulated(gid, networkType, owner, GOT_GAMECHAT)
{
    createPhraseGenerator();
}

CGameChat::~CGameChat()
{
    m_pPhraseGenerator.reset();
    if (m_pLogFile)
        std::fclose(m_pLogFile);
}

// Gives null when there is no owner or the owner is another kind of host, so callers check the
// result.
CSimulationThread* CGameChat::thread() const
{
    return dynamic_cast<CSimulationThread*>(getOwner());
}

void CGameChat::registerPackets()
{
    // Text, radio and log-line packets share one packet type; the slot decides which handler gets
    // them.
    registerPacketSlot(CHAT_SLOT_TEXT, this, &CGameChat::onTextPacket, kTextPacketType, false);
    registerPacketSlot(CHAT_SLOT_RADIO, this, &CGameChat::onRadioPacket, kTextPacketType, false);
    registerPacketSlot(CHAT_SLOT_LOG_LINE, this, &CGameChat::onLogLinePacket, kTextPacketType, false);
    registerPacketSlot(CHAT_SLOT_CREATE, this, &CGameChat::onCreatePacket, kCreatePacketType, true);
}

void CGameChat::simulate(float dt)
{
    CNetSimulated::simulate(dt);
    sendDueMessages();
    if (!m_bCreateSent)
        sendCreate();
    stepPhraseQueue(dt);
    // The clock moves last, so due times are judged by the time before this step: a message queued
    // with delay 0 goes out in the next sendDueMessages().
    m_fChatClock += dt;
}

void CGameChat::sendDueMessages()
{
    for (bool taken = true; taken;)
    {
        taken = false;
        // Messages go out in list order, not by due time. The negated comparison also accepts a
        // NaN due time, which would otherwise stay in the list for good.
        const auto due = std::find_if(m_vDelayedMessages.begin(), m_vDelayedMessages.end(),
                                      [this](const SDelayedRadioMessage& m) { return !(m.dueTime > m_fChatClock); });
        if (due == m_vDelayedMessages.end())
            break;
        // The message is copied and erased before it is sent, and the search then starts afresh,
        // so a change to the list during the send cannot leave an iterator dangling.
        const SDelayedRadioMessage message = *due;
        m_vDelayedMessages.erase(due);
        taken = true;
        CSimulationThread* owner = thread();
        auto* speaker = owner ? dynamic_cast<CPhysicsBody*>(owner->getObjectByGID(message.speakerId)) : nullptr;
        const CDamage* damage = speaker ? getDamagePart(speaker) : nullptr;
        // Only a speaker known to be dead is silenced; if he is not found or has no damage part,
        // the message is still sent.
        if (damage && damage->getHealth() < kLivingHealth)
            continue;
        if (owner)
            owner->sendChatMessage(message.phraseName.c_str(), message.speakerId, message.targetId,
                                   message.hasPoint ? message.point : nullptr, message.kind, message.key,
                                   message.hasParameters ? &message.parameters : nullptr, false);
    }
}

void CGameChat::sendCreate()
{
    // Without a network game the chat has no peers: the creator goes to no
    // one, and that is no fault.
    if (!isAttached())
    {
        m_bCreateSent = 1;
        return;
    }
    const SPacketSlot* slot = getPacketSlot(CHAT_SLOT_CREATE);
    if (slot->packet)
    {
        slot->packet->open();
        slot->packet->add(kCreateTagSize, kCreateTag);
        slot->packet->close();
        sendPacket(*slot, -1, kDelivery);
    }
    else
        CGlobalError::ms_pErr->message("SimulationSystem::CGameChat::sendCreate", "Can`t send packet creator!");
    // Set after a failure too, so the error is reported once and not at each step.
    m_bCreateSent = 1;
}

// Fills the fields that formatLogLine() reads, so a system text is logged like a player's. A null
// text becomes empty and a null type becomes "system".
SUVarValues CGameChat::makeSystemRecord(const char* text, const char* senderType)
{
    SUVarValues record;
    record["playerName"] = "#";
    record["chatString"] = std::string(text ? text : "");
    record["playerSide"] = 0;
    record["recipients"] = 0;
    record["room"] = 0;
    record["target"] = -1;
    record["type"] = std::string(senderType ? senderType : "system");
    return record;
}

void CGameChat::sendSystemText(const char* text, const char* senderType)
{
    if (!text || !*text)
        return;
    const std::string record = makeSystemRecord(text, senderType).getString();
    // The log line goes first, so the text is logged even when there is no mission and so no
    // player to send it to.
    sendLogLine(record);
    CSimulationThread* owner = thread();
    const IGameMission* mission = owner ? owner->getMission() : nullptr;
    if (!mission)
        return;
    // The table is walked whole: the own client's record included.
    const std::vector<SPlayerRecord> players = mission->getPlayers();
    // The low ten bits of the client index address the peer: 0x1402 gives 2.
    for (const SPlayerRecord& player : players)
        sendText(record, player.clientIndex & 0x3FF);
}

bool CGameChat::openChatLog(const std::string& path)
{
    return setLogFile(path.c_str());
}

void CGameChat::updateCoalition(int32_t country)
{
    CSimulationThread* owner = thread();
    MissionManagerSpace::MissionManager* manager = owner ? owner->getMissionManager() : nullptr;
    const MissionManagerSpace::Mission* mission = manager ? manager->getMission() : nullptr;
    // Without a mission the coalition keeps its last value.
    if (mission)
        m_iCoalition = mission->getMissionCountryCoalition(static_cast<int16_t>(country));
}

// Opens the log under a numbered name. A null path keeps the stored one, so such a call closes the
// current file and goes on in the next.
bool CGameChat::setLogFile(const char* path)
{
    if (path)
        m_sLogPath = path;
    if (m_pLogFile)
    {
        std::fclose(m_pLogFile);
        m_pLogFile = nullptr;
        // The number grows only when a file was open, so a failed open does not use one up.
        ++m_iLogFileIndex;
    }
    if (m_sLogPath.empty())
        return false;
    const std::string index = "." + std::to_string(m_iLogFileIndex);
    // With index 2, "chat.txt" becomes "chat.2.txt" and "chat" becomes "chat.2".
    const size_t dot = m_sLogPath.find_last_of('.');
    m_sLogFileName = dot == std::string::npos ? m_sLogPath + index
                                              : m_sLogPath.substr(0, dot) + index + m_sLogPath.substr(dot);
    // This mode empties a file that already has the name.
    m_pLogFile = std::fopen(m_sLogFileName.c_str(), "wb");
    return m_pLogFile != nullptr;
}

// After the time stamp a line reads ["Pilot" COALITION 1 TO ALL]: hello. The text fields pass
// through logField(), so a line break inside a message cannot start a second log line.
std::string CGameChat::formatLogLine(const std::string& text, const std::tm& time)
{
    SUVarValues record;
    record.setString(text);
    char stamp[64];
    // std::tm counts years from 1900 and months from 0, hence the two corrections.
    std::snprintf(stamp, sizeof(stamp), "%02d/%02d/%02d %02d:%02d:%02d [", time.tm_year + 1900, time.tm_mon + 1,
                  time.tm_mday, time.tm_hour, time.tm_min, time.tm_sec);
    std::string line = stamp;
    const SUVarVal* name = record.find("playerName");
    line += "\"" + logField(name ? name->getString() : std::string()) + "\"";
    if (const SUVarVal* side = record.find("playerSide"))
        line += " COALITION " + logField(side->getString());
    line += " TO ";
    const SUVarVal* recipients = record.find("recipients");
    // A missing or zero recipients field means everyone; another value is printed as the coalition
    // addressed.
    if (recipients && recipients->getInt() != 0)
        line += "COALITION " + logField(recipients->getString());
    else
        line += "ALL";
    const SUVarVal* chat = record.find("chatString");
    line += "]: " + logField(chat ? chat->getString() : std::string()) + "\n";
    return line;
}

void CGameChat::writeLogLine(const std::string& text)
{
    if (!m_pLogFile)
        return;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    const std::string line = formatLogLine(text, local);
    std::fwrite(line.data(), 1, line.size(), m_pLogFile);
}

bool CGameChat::sendLogLine(const std::string& text)
{
    const ISimulationHost* host = getOwner();
    // The net index is read only after the network mode is known to be non-zero. An index whose
    // low ten bits are 0 writes the log itself; the others send their lines to peer 0, where
    // onLogLinePacket() writes them.
    const bool client = host && host->getNetworkMode() != 0 && (CGNetIndex::sm_p->get() & 0x3FF) != 0;
    if (!client)
    {
        writeLogLine(text);
        return true;
    }
    return sendSlotPacket(CHAT_SLOT_LOG_LINE, 0, [&text](CNetPacket& packet) { packet.add(text.size(), text.data()); });
}

bool CGameChat::sendText(const std::string& text, int32_t clientIndex)
{
    return sendSlotPacket(CHAT_SLOT_TEXT, static_cast<int16_t>(clientIndex),
                          [&text](CNetPacket& packet) { packet.add(text.size(), text.data()); });
}

bool CGameChat::sendRadioMessage(const SRadioPacket& packet, int32_t peer)
{
    return sendSlotPacket(CHAT_SLOT_RADIO, static_cast<int16_t>(peer), [&packet](CNetPacket& out) {
        const std::vector<uint8_t> bytes = encodeRadioPacket(packet);
        out.add(bytes.size(), bytes.data());
    });
}

void CGameChat::queueDelayedMessage(const SDelayedRadioMessage& message, float delay)
{
    m_vDelayedMessages.push_back(message);
    // The due time is set on the stored copy, so whatever the caller left in that field is
    // ignored.
    m_vDelayedMessages.back().dueTime = m_fChatClock + delay;
}

// Distance as a share of 150 km, raised when the listener is low: the factor is 1 at 2000 m and 2
// at height 0. A speaker 75 km away heard at 500 m gives 0.5 * 1.75 = 0.875. The result is not
// capped, so it passes 1 with distance.
double CGameChat::radioRange(const double listener[3], const double speaker[3])
{
    constexpr double kPerMetre = 6.6666666e-6; // 1 / 150 km
    constexpr double kLowAltitude = 2000.0;
    double squared = 0;
    for (int i = 0; i < 3; ++i)
        squared += (speaker[i] - listener[i]) * (speaker[i] - listener[i]);
    double range = std::sqrt(squared) * kPerMetre;
    if (listener[1] < kLowAltitude)
        range *= (kLowAltitude - listener[1]) * 0.0005 + 1.0;
    return range;
}

SRadioNoise CGameChat::getRadioNoise(const SRadioActor& actor) const
{
    SRadioNoise noise;
    const CSimulationThread* owner = thread();
    if (!owner || !owner->getMission())
        return noise;
    // The first body with the lowest local flag set is taken as the listener; if there is none,
    // the noise keeps its default values.
    for (const CPhysicsBody* body : owner->getObjectList())
        if (body && (body->getLocalFlags() & 0x1))
        {
            noise.level = static_cast<float>(radioRange(body->getPosition(), actor.position));
            // Seed and shift depend only on the speaker's horizontal position, so the same place
            // gives the same values. A sum of 50000 m gives about 2.17, hence seed 2, and a shift
            // of about 1.85.
            const double across = actor.position[0] + actor.position[2];
            noise.seed = core::limitedInt<int32_t>(across * 4.347826086956522e-5); // / 23 km
            noise.shift = static_cast<float>(across * 3.7037037037037037e-5); // / 27 km
            break;
        }
    return noise;
}

bool CGameChat::onTextPacket(CNetPacket* packet)
{
    if (!getOwner() || !packet || packet->size() == 0)
        return false;
    SStructMessage message;
    message.kind = OUT_MSG_CHAT_TEXT;
    message.size = static_cast<int32_t>(packet->size());
    message.data = const_cast<uint8_t*>(packet->data()); // the queue copies the block
    getOwner()->postOutMessage(message);
    // The size is passed explicitly because sendText() sends the characters without a terminating
    // zero.
    m_sLastText.assign(reinterpret_cast<const char*>(packet->data()), packet->size());
    return true;
}

bool CGameChat::onLogLinePacket(CNetPacket* packet)
{
    if (!getOwner() || !packet || packet->size() == 0)
        return false;
    writeLogLine(std::string(reinterpret_cast<const char*>(packet->data()), packet->size()));
    return true;
}

bool CGameChat::onCreatePacket(CNetPacket* packet)
{
    if (!getOwner() || !packet || packet->size() == 0)
        return false;
    // The announcement only resets the last text; its content is not read.
    m_sLastText.clear();
    return true;
}

bool CGameChat::onRadioPacket(CNetPacket* packet)
{
    if (!getOwner() || !packet || packet->size() == 0)
        return false;
    SRadioPacket radio;
    // A packet that does not decode is dropped but still returns true; false is kept for a missing
    // owner or an empty packet.
    if (!decodeRadioPacket(packet->data(), packet->size(), radio))
        return true;
    SUVarValues arguments;
    // Arguments are parsed only when present; otherwise speakPhrase() gets a null pointer in their
    // place.
    if (!radio.parameters.empty())
        arguments.setString(radio.parameters);
    speakPhrase(radio.phraseName.c_str(), radio.speakerId, radio.targetId, radio.point,
                radio.parameters.empty() ? nullptr : &arguments, true);
    // The move comes last, because speakPhrase() is given pointers into this packet.
    m_LastRadio = std::move(radio);
    return true;
}
} // namespace SimulationSystem
