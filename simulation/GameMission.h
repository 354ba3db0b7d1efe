#pragma once
// CGameMission: the running mission as a game object (type 23). It keeps
// what belongs to the mission as a whole: the clock, date and daylight, the
// indicators and the mission's sound object, the player records, the ban
// list and votes, and the lobby countdown. The thread steps it once per
// tick before the other objects; until the mission manager is attached it
// does no mission work.
#include "simulation/GameMissionLink.h"
#include "simulation/MissionClock.h"
#include "simulation/MissionIndicators.h"

#include "objects/Simulated.h"

#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

struct SStructMessage;

namespace SimulationSystem
{
// Game-mission messages this object sends to the mission's owner.
enum EGameMissionMessage : int32_t
{
    GMM_RESERVE_SITE = 1,
    GMM_PLAYER_JOIN = 28,
    GMM_BAN_VOTE = 30,
    GMM_KICK_VOTE = 31,
    GMM_SET_COALITION = 39,
    GMM_DIALOG_ACTION = 49,
    GMM_RELAY = 54,
    GMM_SERVER_VALUE = 56,
};

class CGameMission : public CSimulated, public IGameMission
{
public:
    static constexpr size_t kPersonageIdField = 37;

    CGameMission(int32_t gid, ISimulationHost* owner);
    ~CGameMission() override;

    bool init(CFGREADER* reader, const SObjectAttr& attributes) override;
    bool uninit() override;

    // --- the thread's calls ---
    void startSinglePlayerCraft() override {}
    void sendMediaFinished(int32_t) override {}
    void onPlayerQuit(int16_t) override {}
    int32_t getServerState() const override { return m_iServerState; }
    const CCraftSlot* getCraftSlots() const override { return m_aCraftSlots.data(); }
    int16_t getCraftSlotCount() const override { return m_iCraftSlotCount; }
    const std::vector<SPlayerRecord>& getPlayers() const override { return m_Players; }
    void attachMissionManager(MissionManagerSpace::MissionManager* manager) override;
    void setViewPosition(const double position[3]) override;
    void setViewMatrix(const double matrix[16]) override;
    void simulateMission(float dt) override;
    float getDaylightFactor() const override { return m_fDaylight; }
    void dropQueuedMessages() override;
    void setPilotIndicators(float phase, float b, float c, float v) override;

    // --- clock, date and daylight ---
    void readMissionDateTime();
    void advanceClock(float seconds) { m_Clock.advance(seconds); }
    void setDate(int32_t year, int32_t month, int32_t day);
    void readDaytimeTable(const char* path);
    void setDaytimeTable(std::vector<CDaytimeEntry> table) { m_DaytimeTable = std::move(table); }
    float getSeasonFactor() const;
    double getMissionTime() const { return m_fMissionTime; }
    // A state packet's mission time (a client follows the server).
    void setMissionTime(float time) { m_fMissionTime = time; }
    const CMissionClock& getClock() const { return m_Clock; }
    CMissionClock& clock() { return m_Clock; }
    int32_t getPrecipitation() const { return m_iPrecipitation; }
    // The host's view of the clock.
    void fillClock(SMissionClock& clock) const;

    // --- indicators ---
    void setIndicator(int32_t id, float value, uint16_t flags) { m_Indicators.set(id, value, flags); }
    void setIndicator5004(float value) { m_Indicators.setIndicator5004(value); }
    const CMissionIndicators& getIndicatorMap() const { return m_Indicators; }
    void updateViewAltitude();
    float getViewAltitude() const { return m_fViewAltitude; }
    SoundEngine::ISoundObject* getSoundObject() const { return m_pSound; }

    // --- the small requests of the game thread ---
    void toggleBanVote(const std::string& userId);
    void toggleKickVote(const std::string& userId);
    void setPlayerStreak(const std::string& personageId, int32_t value);
    void requestCoalition(int32_t coalition);
    void addBannedPersonage(const char* id);
    bool isBannedPersonage(const char* id) const;
    const std::vector<std::array<char, kPersonageIdField>>& getBannedPersonages() const { return m_Banned; }
    float getCountdownLeft() const;
    float getLobbyCountdown() const override { return getCountdownLeft(); }
    void setCountdownLength(int32_t milliseconds) { m_fCountdownLength = static_cast<float>(milliseconds) * 0.001f; }
    void startCountdown();
    void postPersonageId(const char* id);

    uint32_t getTickCount() const { return m_uTickCount; }
    // The client index of the mission's owner (the server, or this machine).
    int32_t getOwnerIndex() const { return getGID() & 0x3FF; }
    // This machine's client index (the owner's until the network says).
    int16_t getOwnNetIndex() const { return m_iOwnNetIndex; }
    void setOwnNetIndex(int16_t index) { m_iOwnNetIndex = static_cast<int16_t>(index & 0x3FF); }
    int32_t getLocalCoalition() const { return m_iLocalCoalition; }
    std::vector<SPlayerRecord>& players() { return m_Players; }
    bool isFullResend() const { return m_bFullResend; }

    // A game-mission message to a client (the mission's owner: getOwnerIndex()).
    virtual void sendGameMissionMessage(int32_t client, const SStructMessage& message);

protected:
    // A message to the game thread (and the mission's own queue while a
    // track is open).
    void postOut(int32_t kind, int32_t a, int32_t b, const void* data, int32_t size);
    // Sends the state packet to the clients.
    virtual void sendStatePacket() {}

private:
    void stepClock(float dt);
    void postDate();
    void toggleVote(std::set<std::string>& votes, const std::string& userId, int32_t kind);
    void sendLocalPlayerRecord();
    void postHeightMap();

    MissionManagerSpace::MissionManager* m_pManager = nullptr;
    SoundEngine::ISoundObject* m_pSound = nullptr;
    CMissionIndicators m_Indicators;
    CMissionClock m_Clock;
    std::vector<CDaytimeEntry> m_DaytimeTable;
    float m_fDaylight = 0.0f;
    float m_fMissionTime = 0.0f;
    float m_fClockReference = 0.0f;
    float m_fLastStep = 0.02f;
    int32_t m_iPrecipitation = 0;
    bool m_bFullResend = true;
    uint32_t m_uTickCount = 0;
    int32_t m_iServerState = 0;
    int16_t m_iOwnNetIndex = 0;
    int32_t m_iLocalCoalition = 0;
    float m_fCountdownLength = 30.0f;
    uint32_t m_uCountdownStart = 0;
    bool m_bCountdownRunning = false;
    double m_aViewPosition[3] = {};
    double m_aViewMatrix[16] = {};
    float m_fViewAltitude = 0.0f;
    std::vector<SPlayerRecord> m_Players;
    std::array<CCraftSlot, kMaxCraftSlots> m_aCraftSlots{};
    int16_t m_iCraftSlotCount = 0;
    std::vector<std::array<char, kPersonageIdField>> m_Banned;
    std::set<std::string> m_BanVotes;
    std::set<std::string> m_KickVotes;
};
} // namespace SimulationSystem
