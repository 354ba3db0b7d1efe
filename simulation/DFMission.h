#pragma once
// CDFMission: the mission object of a multiplayer dogfight (class
// "CDFMission"). On top of the base mission's states it keeps a record per
// player that survives his leaving and rejoining, spawns players on demand
// at airfields through the spawn request manager, runs rounds with a round
// timer, a mission-end countdown with its system texts, the quorum of the
// objective mode and the coalition balancers. Mission type 2 is the round
// mode, type 4 the objective mode.
#include "simulation/GameMission.h"
#include "simulation/ServerSettings.h"
#include "simulation/SpawnWire.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace SimulationSystem
{
class CBalancer;
class CSpawnRequestManager;

class CDFMission : public CGameMission
{
public:
    static constexpr int32_t kRoundMode = 2;
    static constexpr int32_t kObjectiveMode = 4;

    // A saved player: the record's times, allowance and airfield, and his coalition.
    struct SSavedPlayer
    {
        SDFPlayerRecord record;
        int8_t coalition = 0;
    };

    CDFMission(int32_t gid, ISimulationHost* owner);
    CDFMission(int32_t gid, uint32_t networkType, ISimulationHost* owner);
    ~CDFMission() override;

    bool init(CFGREADER* reader, const SObjectAttr& attributes) override;
    bool uninit() override;

    void onReport() override;
    void setSpectator(int32_t clientIndex) override;
    void onGameMissionMessage(int32_t sender, const SStructMessage& message) override;
    void writeModeState(std::vector<uint8_t>& out) const override;
    void readModeState(const uint8_t* bytes, size_t size) override;
    // A server starts the scenario at once (no lobby).
    void startMode(int32_t networkMode) override;
    void onRemoteObjectCreated(CGameObject* object) override;
    void checkPlayers(float dt) override;
    void stepState(float dt) override;
    int32_t playerListValue(int32_t clientIndex) const override;
    void onPlayerJoin(const SPlayerRecord& record) override;
    void onPlayerQuit(int16_t clientIndex) override;
    // The mission-end countdown (the base's idle rule does not run).
    void checkIdlePlayers(float dt) override;
    // The round timer, its texts and the round state to the game thread.
    virtual void updateRoundTimer(float dt);

    int16_t findDFPlayer(int32_t clientIndex) const;
    SDFPlayerRecord* dfPlayer(int32_t clientIndex);
    bool isQuorumAchieved();
    // A voter changed coalition: the own-coalition vote counts of the
    // players he voted against follow.
    void updateVoteCounts(int32_t clientIndex, int32_t oldCoalition, int32_t newCoalition);

    // --- spawning (DFSpawn.cpp) ---
    void requestSpawn();
    void requestSpawnAt(int32_t airfieldId, int32_t listStamp, int32_t craftIndex, int32_t mode);
    // The status of the last request (-1 without a manager), its wait and serial.
    int32_t getSpawnRequestStatus(double& wait, int32_t& serial) const;
    // The spawn screens' lists: 0 and 3 airfields (kinds 37, 38), 1
    // influence areas (40), 2 capture flags (41).
    void postSpawnList(int32_t kind);
    void postAirfieldInfo(int32_t airfieldId);
    CPhysicsBody* createPlayerPlane(const SSpawnPlaneRecord& record);
    CPhysicsBody* createPlayerVehicle(const SSpawnPlaneRecord& record);
    void registerCraftAsMissionObject(CPhysicsBody* body);
    // Server: a spawn request of the sender (kind 38).
    void onSpawnRequest(int32_t sender, const SStructMessage& message);
    // Client: the reply (kind 36); a grant creates the craft.
    void onSpawnReply(const SStructMessage& message);
    // The simulation time the dogfight counts in (seconds).
    double now() const { return getMissionTime(); }

    CSpawnRequestManager* getSpawnRequestManager() const { return m_pSpawnRequestManager.get(); }
    CBalancer* getPlaneBalancer() const { return m_pPlaneBalancer.get(); }
    CBalancer* getVehicleBalancer() const { return m_pVehicleBalancer.get(); }
    const std::vector<SDFPlayerRecord>& getDFPlayers() const { return m_vPlayers; }
    std::vector<SDFPlayerRecord>& dfPlayers() { return m_vPlayers; }
    const std::map<std::string, SSavedPlayer>& getSavedPlayers() const { return m_mSavedPlayers; }
    int32_t getRemainedRounds() const { return m_nRemainedRounds; }
    float getRoundTimeLeft() const { return m_fRoundTimeLeft; }
    void setRoundTimeLeft(float seconds) { m_fRoundTimeLeft = seconds; }
    int32_t getRoundTime() const { return m_nRoundTime; }
    double getMissionEndStart() const { return m_dMissionEndStart; }
    CSimulationThread* getOwnerThread() const { return thread(); }
    // The server settings the mode reads (defaults without a thread).
    const SServerSettings& settings() const;
    // The loaded mission's type (0 without one).
    int32_t missionType() const;
    // The coalition of a country in the loaded mission (0 without one).
    int32_t coalitionOf(int32_t country) const;

private:
    // A system text of type "system" to the players.
    void sendSystem(const char* text);
    void onCraftCreated(int32_t sender, const SStructMessage& message);
    void onCoalitionChange(int32_t sender, int32_t coalition);
    void stopCountdownByFlags();
    // The end of the mission, as the scenario's end signals it.
    void endByCountdown();
    // The steps both craft creations share: the object with the record's
    // attributes, command 30000 and its damage settings.
    CPhysicsBody* createRecordCraft(const SSpawnPlaneRecord& record);
    // The craft's bot: the player's or the AI's controller, the skill.
    void setUpCrew(CBot* bot, const SSpawnPlaneRecord& record);

    std::vector<SDFPlayerRecord> m_vPlayers;
    std::map<std::string, SSavedPlayer> m_mSavedPlayers;
    double m_dMissionEndStart = 0.0;
    std::unique_ptr<CSpawnRequestManager> m_pSpawnRequestManager;
    std::unique_ptr<CBalancer> m_pPlaneBalancer;
    std::unique_ptr<CBalancer> m_pVehicleBalancer;
    int32_t m_nRemainedRounds = -1;
    float m_fRoundTimeLeft = 0.0f;
    int32_t m_nRoundTime = -1;
    double m_dQuorumLostTime = -1.0;
    double m_dQuorumPlayerCount = 0.0;
    bool m_bQuorum = false;
};
} // namespace SimulationSystem
