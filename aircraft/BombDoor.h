#pragma once
// The bomb-bay doors of a carrier (an aircraft's bays, a torpedo turret of a
// ship or vehicle): up to four doors, each with its opening, hold and
// closing times, and the door whose movement the doors report. A door with
// doors of its own follows the pilot's command and stays open until the
// command closes it; a bay without doors opens for a release and closes by
// itself once its hold time is over. A blocked door opens no further than
// 0.1.
#include "aircraft/PlaneConfig.h"

#include <array>
#include <cstdint>
#include <utility>

class CFGREADER;

namespace SimulationSystem
{
enum EBombDoorState : int32_t
{
    DOOR_CLOSED = 0,
    DOOR_OPENING = 1,
    DOOR_OPEN = 2,
    DOOR_CLOSING = 3,
};

class CBombDoor
{
public:
    // How far a blocked door opens.
    static constexpr float kBlockedPosition = 0.1f;

    // Reads "BombDoorPeriod0" to "BombDoorPeriod3" (up to the first absent
    // one); the door with the longest opening time above 1 s reports both
    // movements. Every run-time value starts at 0.
    void init(const CFGREADER& config);

    // Steps the doors by dt s; true when something changed that matters to
    // stores hidden in the bays (the changed mark is taken and cleared).
    bool simulate(float dt);
    // The time bay still needs to open fully: (1 - position) x opening time;
    // 0 once open and for a bay outside 0..count-1.
    float getDoorDelay(int32_t bay) const;
    // Bay (or every bay for -1) starts opening / closing.
    void openCommand(int32_t bay);
    void closeCommand(int32_t bay);
    // A release may go through bay: no bay (below 0), or a valid bay
    // without doors or opening or open.
    bool admitsRelease(int32_t bay) const;
    bool isValid(int32_t bay) const { return bay >= 0 && bay < m_nStages; }

    int32_t getNumStages() const { return m_nStages; }
    const SBombDoorPeriod& getStage(int32_t i) const { return m_aStages[i]; }
    int32_t getOpeningStage() const { return m_iOpeningStage; }
    int32_t getClosingStage() const { return m_iClosingStage; }
    // The reported door's position.
    float getPhase() const { return m_fPhase; }

    bool hasDoors(int32_t bay) const { return isValid(bay) && m_aStages[bay].staysOpen; }
    bool isPushedByStores(int32_t bay) const { return isValid(bay) && m_aStages[bay].secondFlag; }
    float getPosition(int32_t bay) const { return bay >= 0 && bay < kBombDoors ? m_aPosition[bay] : 0.0f; }
    void setPosition(int32_t bay, float position) { m_aPosition[bay] = position; }
    int32_t getState(int32_t bay) const { return isValid(bay) ? m_aState[bay] : DOOR_CLOSED; }
    void setState(int32_t bay, int32_t state) { m_aState[bay] = state; }
    bool isBlocked(int32_t bay) const { return isValid(bay) && m_aBlocked[bay]; }
    void setBlocked(int32_t bay, bool blocked) { m_aBlocked[bay] = blocked; }
    float getHoldTimer(int32_t bay) const { return m_aStages[bay].time; }
    void setHoldTimer(int32_t bay, float seconds) { m_aStages[bay].time = seconds; }
    void markChanged() { m_bChanged = true; }
    bool isChanged() const { return m_bChanged; }
    // The reported door is moving that way; a door has just closed or
    // opened fully (cleared by the carrier's sound step).
    bool isClosing() const { return m_bClosing; }
    bool isOpening() const { return m_bOpening; }
    bool takeClosedEvent() { return std::exchange(m_bClosedEvent, false); }
    bool takeOpenedEvent() { return std::exchange(m_bOpenedEvent, false); }

private:
    // What every step reads first (the positions, the phase and the
    // events), then what an aircraft with bays reads (its stages and states).
    std::array<float, kBombDoors> m_aPosition{};
    int32_t m_nStages = 0;
    float m_fPhase = 0;
    bool m_bClosing = false;
    bool m_bOpening = false;
    bool m_bClosedEvent = false;
    bool m_bOpenedEvent = false;
    bool m_bChanged = false;
    std::array<SBombDoorPeriod, kBombDoors> m_aStages{};
    std::array<int32_t, kBombDoors> m_aState{};
    std::array<bool, kBombDoors> m_aBlocked{};
    int32_t m_iOpeningStage = 0;
    int32_t m_iClosingStage = 0;
};
} // namespace SimulationSystem
