#pragma once
// CGameChat: the one chat object of a running mission (type 24). It carries
// texts between the peers in its packet slots (system and chat texts from
// the server to one client, chat log lines from a client to the server,
// radio messages between peers), writes the server's chat log and holds
// radio messages that are to be spoken later.
#include "simulation/ChatWire.h"
#include "simulation/PhrasePlayer.h"
#include "simulation/PhraseQueue.h"
#include "simulation/SimulationNeighbours.h"

#include "objects/NetSimulated.h"

#include "platform/common/VarValues.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace SimulationSystem
{
class CSimulationThread;
class CPhraseGenerator;

// The chat object's packet slots.
enum EChatPacketSlot : int
{
    CHAT_SLOT_TEXT = 9,      // server to one client: a key/value text
    CHAT_SLOT_RADIO = 10,    // any peer to one peer: a radio message
    CHAT_SLOT_LOG_LINE = 11, // client to server: a chat log line record
    CHAT_SLOT_CREATE = 12,   // the creator, to all
};

// A radio message waiting for its time on the chat clock.
struct SDelayedRadioMessage
{
    std::string phraseName;
    int32_t speakerId = -1;
    int32_t targetId = -1;
    int32_t kind = 0;
    int32_t key = 0;
    float dueTime = 0;
    double point[4] = {};
    SUVarValues parameters;
    uint8_t hasPoint = 0;
    uint8_t hasParameters = 0;
};

// The radio noise of an actor as the local player hears him: the level
// reaches 1 at the edge of the radio range; seed and shift vary the noise
// over the map.
struct SRadioNoise
{
    float level = 0;
    int32_t seed = 0;
    float shift = 0;
};

class CGameChat : public CNetSimulated, public IGameChat
{
public:
    CGameChat(int32_t gid, uint32_t networkType, ISimulationHost* owner);
    ~CGameChat() override;

    const char* getRuntimeClassName() const override { return "class SimulationSystem::CGameChat"; }
    void registerPackets() override;
    // The delayed messages that are due, the creator once, the chat clock.
    void simulate(float dt) override;

    // The record of a system line: "playerName" "#", the text, side 0,
    // recipients 0, room 0, target -1, the sender type.
    static SUVarValues makeSystemRecord(const char* text, const char* senderType);
    // A system text: its record to the chat log, then in slot 9 to every
    // player of the mission's table.
    void sendSystemText(const char* text, const char* senderType) override;
    bool openChatLog(const std::string& path) override;
    void updateCoalition(int32_t country) override;
    void setCoalition(int32_t coalition) { m_iCoalition = coalition; }
    int32_t getCoalition() const { return m_iCoalition; }
    void setRadioOn(bool on) { m_bRadioOn = on ? 1 : 0; }

    // The chat log: a given path replaces the base path; an open file is
    // closed and the index rises; the next file is the base path with
    // ".<index>" before its last '.' (appended without one), truncated.
    // False when no file is open afterwards.
    bool setLogFile(const char* path);
    // One line of a key/value chat record, when a file is open: local date
    // and time, the quoted player name, the side, the recipients, the text.
    // Line breaks and other control characters of every field are left out,
    // so no text can start a line of its own.
    void writeLogLine(const std::string& text);
    // The line as writeLogLine writes it at that local time.
    static std::string formatLogLine(const std::string& text, const std::tm& time);
    // A client sends the line to the server (slot 11); the server writes it.
    bool sendLogLine(const std::string& text);
    // The text in slot 9 to that client.
    bool sendText(const std::string& text, int32_t clientIndex);
    bool sendRadioMessage(const SRadioPacket& packet, int32_t peer);
    void queueDelayedMessage(const SDelayedRadioMessage& message, float delay);
    // The noise of the actor's radio at the local player (the first body
    // with local flag 0x1); all 0 without a mission or such a body.
    SRadioNoise getRadioNoise(const SRadioActor& actor) const;
    // The distance from listener to a speaker in radio ranges: 150 km
    // above 2000 m, shrinking to 75 km at sea level.
    static double radioRange(const double listener[3], const double speaker[3]);
    const std::vector<SDelayedRadioMessage>& getDelayedMessages() const { return m_vDelayedMessages; }

    const std::string& getLogFileName() const { return m_sLogFileName; }
    int32_t getLogFileIndex() const { return m_iLogFileIndex; }
    bool isLogOpen() const { return m_pLogFile != nullptr; }
    float getChatClock() const { return m_fChatClock; }
    const std::string& getLastText() const { return m_sLastText; }
    bool isCreateSent() const { return m_bCreateSent != 0; }
    const SRadioPacket& getLastRadio() const { return m_LastRadio; }

    // --- Radio phrase playback (GameChatPhrasePlayback.cpp) ---
    // Whether and how the local player hears a phrase of that speaker: 1 his
    // own voice, 2 the crew of his craft (heard at any range and coalition),
    // 3 the radio (his radio's coalition, a view that hears the radio, in
    // radio range); 0 not at all.
    int32_t hearPhrase(const SRadioActor& speaker) const;
    // Queues a generated phrase as the local player hears it (nothing
    // without a mission, a speaker or when he does not hear it; a phrase
    // meant for those aboard the speaker's craft only, when he is not).
    void playRadioPhrase(const SRadioActor& speaker, const uint16_t* samples, int32_t byteCount, const char* text,
                         int32_t priority, const char* templateName, bool aboardOnly = false);
    // A generated phrase (byteCount bytes of sample ids) of that speaker,
    // whose record is made afresh, as the local player hears it.
    void queuePhrase(const uint8_t* samples, int32_t byteCount, const std::string& text, int32_t speakerId,
                     int32_t priority, const char* templateName, bool aboardOnly = false);
    // Composes a radio message for the local player and plays it: nothing
    // without speech, or without text when the text is needed (a message
    // from another peer).
    void speakPhrase(const char* templateName, int32_t speakerId, int32_t addresseeId, const double* vector,
                     const SUVarValues* arguments, bool needsText, bool aboardOnly = false);
    // The current sample of the playing phrase has ended (simulation thread).
    void onPhraseSoundFinished() { m_PhraseQueue.onSampleFinished(); }
    CPhraseQueue& getPhraseQueue() { return m_PhraseQueue; }
    bool isRadioOn() const { return m_bRadioOn != 0; }

    // The packet handlers: false (nothing done) without a thread, a packet
    // or with an empty one.
    bool onTextPacket(CNetPacket* packet);
    bool onRadioPacket(CNetPacket* packet);
    bool onLogLinePacket(CNetPacket* packet);
    bool onCreatePacket(CNetPacket* packet);

    // Radio phrases (RadioPhraseChat.cpp). The actor record of an object
    // id: a body's, else a mission player's, else all 0 with id -1.
    SPhraseActor buildPhraseActor(int32_t objectId) const;
    // The generator's speech (into samples, capacity bytes; byteCount and
    // priority as CPhraseGenerator::generateSamples) and text for a
    // request. Nothing (byte count 0, empty text) when the speaker is no
    // actor, or the addressee is not -1 and names neither a body nor a
    // player of the mission.
    void generatePhrase(uint8_t* samples, int32_t capacity, int32_t& byteCount, int32_t& priority, std::string& text,
                        const char* templateName, int32_t speakerId, int32_t addresseeId, const double* vector,
                        const SUVarValues* arguments);
    CPhraseGenerator* getPhraseGenerator() const { return m_pPhraseGenerator.get(); }
    // The setting "sound\debug_radio" as it was when the chat was made.
    bool isRadioDebug() const { return m_bRadioDebug != 0; }

private:
    void sendCreate();
    void createPhraseGenerator();
    void sendDueMessages();
    // The queue plays through the mission (and takes the radio database's
    // length) once there is one.
    void bindPhraseQueue();
    // Drops the radio phrases while the radio is off, steps the queue.
    void stepPhraseQueue(float dt);
    CSimulationThread* thread() const;

    float m_fChatClock = 0;
    std::string m_sLastText;
    uint8_t m_bCreateSent = 0;
    std::FILE* m_pLogFile = nullptr;
    int32_t m_iLogFileIndex = 0;
    std::string m_sLogPath;
    std::string m_sLogFileName;
    std::vector<SDelayedRadioMessage> m_vDelayedMessages;
    // Radio phrases (RadioPhraseChat.cpp).
    std::unique_ptr<CPhraseGenerator> m_pPhraseGenerator;
    uint8_t m_bRadioDebug = 0;
    int32_t m_iCoalition = 0;
    uint8_t m_bRadioOn = 1;
    SRadioPacket m_LastRadio;
    CPhraseQueue m_PhraseQueue;
};
} // namespace SimulationSystem
