/*
 * Replaces three simulation interfaces with objects whose state lies in public fields: a test sets
 * the values the game will read and looks at the fields that the game's calls wrote. Overrides
 * without a field behind them do nothing or return a fixed value, so a result other than that
 * cannot come from here. drainPosts covers the other direction, turning what the game posted to a
 * simulation thread into plain id and byte pairs.
 */
#pragma once
// Doubles of the simulation thread's neighbours the root object reaches
// through it: the running mission (its server state, lobby countdown and
// timer, console texts), the camera manager and the track recorder.
#include "simulation/GameMissionLink.h"
#include "simulation/SimulationNeighbours.h"
#include "simulation/SimulationThread.h"

#include <atomic>
#include <string>
#include <utility>
#include <vector>

namespace gametest
{
// The scalar fields are atomic so that a test may change or read them while another thread calls
// the overrides. The players and messages vectors have no such guard: touch them only while no
// other thread can be using them.
class CLobbyMission : public SimulationSystem::IGameMission
{
public:
    void startSinglePlayerCraft() override {}
    void sendMediaFinished(int32_t) override {}
    void onPlayerQuit(int16_t) override {}
    int32_t getServerState() const override
    {
        // Counted inside a const override, which is why the counter is mutable.
        ++stateQueries;
        return state;
    }
    const SimulationSystem::CCraftSlot* getCraftSlots() const override { return nullptr; }
    int16_t getCraftSlotCount() const override { return 0; }
    const std::vector<SimulationSystem::SPlayerRecord>& getPlayers() const override { return players; }
    float getLobbyCountdown() const override { return countdown; }
    void setLobbyTimer(int32_t milliseconds) override { lobbyTimer = milliseconds; }
    void sendConsoleMessage(int32_t client, const char* text) override { messages.emplace_back(client, text); }

    std::atomic<int32_t> state{SimulationSystem::GMS_LOBBY};
    std::atomic<float> countdown{12.5f};
    // Starts at -1 so that a timer set to 0 can be told from one that was not set.
    std::atomic<int32_t> lobbyTimer{-1};
    mutable std::atomic<int32_t> stateQueries{0};
    std::vector<SimulationSystem::SPlayerRecord> players;
    std::vector<std::pair<int32_t, std::string>> messages;
};

class CSpectatorCameras : public SimulationSystem::ICameraManager
{
public:
    void init(int32_t, bool, float) override {}
    void shutdown() override {}
    void update(float, SimulationSystem::SViewState&) override {}
    void refreshAfterSeek() override {}
    void onObjectRemoved(SimulationSystem::CGameObject*) override {}
    bool isFirstPersonView() const override { return false; }
    const void* getCurrentCamera() const override { return nullptr; }
    SimulationSystem::CGameObject* getCurrentTarget() const override { return nullptr; }
    int32_t getMainCameraKind() const override { return -1; }
    bool mainCameraHasTarget() const override { return false; }
    void setAllowSpectator(int32_t value) override { allowSpectator = value; }

    // The start value is neither 0 nor 1, so a test can tell an untouched field from either
    // setting.
    int32_t allowSpectator = -7;
};

// Nothing advances by itself: tick() reports success but leaves ticks as it was, so a test sets
// ticks and length to the position it wants reported.
class CTrackRecorder : public SimulationSystem::IRecorderFactory
{
public:
    bool openTrack(const std::string&, bool write) override
    {
        // The track name is ignored and opening succeeds for any name; only the write flag decides
        // whether isRecording() holds.
        open = true;
        recording = write;
        return true;
    }
    std::string getTrackMissionName() const override { return std::string(); }
    bool isOpen() const override { return open; }
    bool isRecording() const override { return recording; }
    int32_t getTickCount() const override { return ticks; }
    int32_t getTrackLength() const override { return length; }
    int64_t getFileLength() const override { return 0; }
    bool tick() override { return true; }
    void closeTrack() override { open = recording = false; }
    void onObjectRemoved(int32_t) override {}

    bool open = false;
    bool recording = false;
    int32_t ticks = 0;
    int32_t length = 0;
};

// Every message posted to the thread's buffer since the last drain, as id
// and payload.
inline std::vector<std::pair<uint32_t, std::vector<uint8_t>>> drainPosts(SimulationSystem::CSimulationThread& thread)
{
    std::vector<std::pair<uint32_t, std::vector<uint8_t>>> out;
    // A null message ends a pass and swaps the buffer's two sides, so the second pass reads what
    // was still on the side being written. The bytes are copied out because a message points into
    // the buffer. Use this on a thread that is not running, as a running one takes its messages
    // itself.
    for (int pass = 0; pass < 2; ++pass)
        while (const CThreadBuffer::SMessage* message = thread.nextMessage())
            out.emplace_back(message->uId, std::vector<uint8_t>(message->pData, message->pEnd));
    return out;
}
} // namespace gametest
