#pragma once
// The stores release mechanism of an aeroplane: the pilot's bomb, rocket
// and jettison commands, the bomb safety lever, the bomb-bay door flag and
// door positions, the drop objects on the payload holders (their mass and
// drag count in the mass model), the holders the damage model has knocked
// off, the drop tanks it asks to drop, the stores counted on board and the
// release counts it was told. The cockpit's release requests live with the
// cockpit instruments.
#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <vector>

namespace Kestrin
{
// A store on a payload holder as the mass model takes it.
struct SDropObject
{
    int32_t m_iItem = 0;               // the airframe item that carries the holder
    double m_Position[3] = {0, 0, 0};  // aeroplane axes
    double m_dCxaS = 0;                // drag area
    double m_dMass = 0;                // kg
    int32_t m_iDropTank = -1;          // the fuel tank of a drop tank, -1 none
};

class CStoresRelease
{
public:
    static constexpr int32_t kHolders = 100;
    static constexpr int32_t kDoors = 4;

    // The pilot's commands. The door flag is on while the pilot has the
    // bomb doors open; the safety lever moves at once (0 armed, 1 safe).
    void setBombDoorsCommand(bool open) { m_bDoorsOpen = open; }
    void switchBombDoorsCommand() { m_bDoorsOpen = !m_bDoorsOpen; }
    bool getBombDoorsFlag() const { return m_bDoorsOpen; }
    void switchBombSafetyCommand() { m_dFusePosition = m_dFusePosition >= 0.5 ? 0.0 : 1.0; }
    void setBombExplosionFusePosition(double position) { m_dFusePosition = position; }
    double getBombExplosionFusePosition() const { return m_dFusePosition; }
    // Release mode 0..2 and delay mode 0..1, each toggled in turn.
    void switchBombsThrowModeCommand() { m_iThrowMode = (m_iThrowMode + 1) % 3; }
    int32_t getBombsThrowMode() const { return m_iThrowMode; }
    void switchBombsThrowDelayModeCommand() { m_iThrowDelayMode ^= 1; }
    int32_t getBombsThrowDelayMode() const { return m_iThrowDelayMode; }
    void setBombReleaseCommand(bool on) { m_bBombRelease = on; }
    bool getBombReleaseCommand() const { return m_bBombRelease; }
    void setJettisonCommand(bool on) { m_bJettison = on; }
    bool getJettisonCommand() const { return m_bJettison; }
    void switchRocketsLaunchModeCommand() { m_iLaunchMode = (m_iLaunchMode + 1) % 3; }
    int32_t getRocketsLaunchMode() const { return m_iLaunchMode; }
    void setRocketLaunchCommand(bool on) { m_bRocketLaunch = on; }
    bool getRocketLaunchCommand() const { return m_bRocketLaunch; }

    // A release of n stores was made; the counts are kept for the record.
    void bombRelease(int32_t n)
    {
        m_iLastRelease = n;
        ++m_nReleases;
    }
    int32_t getLastRelease() const { return m_iLastRelease; }
    int32_t getReleaseCalls() const { return m_nReleases; }

    // Door 0..3 at 0 (closed) .. 1 (open); another door is ignored.
    void setBombDoorPosition(int32_t door, double position)
    {
        if (door >= 0 && door < kDoors)
            m_DoorPositions[door] = position;
    }
    double getBombDoorPosition(int32_t door) const { return door >= 0 && door < kDoors ? m_DoorPositions[door] : 0.0; }

    // A store on holder 0..99: 0; 20 for a holder out of range. A second
    // call replaces the first.
    int32_t attachDropObject(int32_t holder, const SDropObject& object);
    // The store leaves holder 0..99: 0; 24 when none is there.
    int32_t detachDropObject(int32_t holder);
    const SDropObject* getDropObject(int32_t holder) const;
    // The drop objects' mass on board (kg).
    double getDropObjectsMass() const;

    // The next drop tank holder the aeroplane asks to drop (taken off its
    // queue), -1 when none; askDropFuelTank queues one.
    int32_t getDroppedFuelTankHolderIdx();
    void askDropFuelTank(int32_t holder) { m_DropTankQueue.push_back(holder); }

    // The holders the damage model knocked off: a list ending with -1
    // (null when there are none); reset empties it.
    const int32_t* getBombHoldersToDetach() const { return m_HoldersLost.empty() ? nullptr : m_HoldersLost.data(); }
    void addBombHolderToDetach(int32_t holder);
    void resetBombHoldersToDetach() { m_HoldersLost.clear(); }

    // The stores on board as the aircraft counts them.
    void setBombs(int32_t n) { m_nBombs = n; }
    void setRockets(int32_t n) { m_nRockets = n; }
    void setContainers(int32_t n) { m_nContainers = n; }
    int32_t getBombs() const { return m_nBombs; }
    int32_t getRockets() const { return m_nRockets; }
    int32_t getContainers() const { return m_nContainers; }

private:
    // What every step reads and writes first; what releases and commands
    // alone touch after it.
    bool m_bDoorsOpen = false;
    double m_dFusePosition = 0;
    std::array<double, kDoors> m_DoorPositions{};
    int32_t m_nBombs = 0;
    int32_t m_nRockets = 0;
    int32_t m_nContainers = 0;
    std::deque<int32_t> m_DropTankQueue;
    std::map<int32_t, SDropObject> m_DropObjects;
    int32_t m_iThrowMode = 0;
    int32_t m_iThrowDelayMode = 0;
    bool m_bBombRelease = false;
    bool m_bJettison = false;
    int32_t m_iLaunchMode = 0;
    bool m_bRocketLaunch = false;
    int32_t m_iLastRelease = 0;
    int32_t m_nReleases = 0;
    std::vector<int32_t> m_HoldersLost;
};
} // namespace Kestrin
