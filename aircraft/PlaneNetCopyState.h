#pragma once
// The state of an aircraft's network copy (the aircraft another peer owns):
// its engines as replicated, its guns' view of the owner's gun states, its
// show state, flares and radio. The aircraft derives from it and reads the
// fields as its own.
#include "aircraft/PlaneConfig.h"
#include "aircraft/PlaneNetworkArgs.h"

#include "platform/physics/Filters.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>

namespace SimulationSystem
{
// A copy's engine as its owner replicates it.
struct SPlaneNetEngine
{
    bool running = false;
    double parameter[3] = {0, 0, 0};
    double parameter4 = 0;
    double rotation = 0; // the propeller's signed speed
    double phase = 0;    // rad, 0..2 pi
    uint8_t startState = 0;
    double startTimer = 0;
    std::unique_ptr<Kestrin::CTimer> stallTimer;
    bool stall = false;
    double started = 0, starting = 0, runningValue = 0, turbojet = 0, startValue = 0;
    std::array<std::array<std::unique_ptr<Kestrin::CAperiodicFilter>, 2>, 5> filters;
    // The propeller's blur: its dither time (-1 until drawn), the shown
    // phase and blur level, and whether its missing rotor was reported.
    double blurTimer = -1;
    float blurPhase = 0, blurLevel = 0;
    bool rotorReported = false;
};

class CPlaneNetCopyState
{
public:
    // Set once a copy's guns are made for the owner's weapon mode.
    void setNetGunsReady(bool ready) { m_bNetGunsReady = ready; }
    bool isNetGunsReady() const { return m_bNetGunsReady; }
    // The firing flag of entry 0 (the aircraft) or 1..12 (gun slot 0..11),
    // and the firing timer.
    bool isNetGunFiring(int32_t entry) const { return m_aNetGunFiring[static_cast<size_t>(entry)]; }
    double getNetFiringTimer() const { return m_dNetFiringTimer; }
    void setNetFiringTimer(double t) { m_dNetFiringTimer = t; }
    // The owner's on-ground state as it sends it.
    void setNetOnGround(bool onGround) { m_bNetOnGround = onGround; }
    const SPlaneNetEngine& getNetEngine(int32_t slot) const { return m_aNetEngines[static_cast<size_t>(slot)]; }
    bool isNetHidden() const { return m_bNetHidden; }
    // 0 waiting for gear and exterior arguments, 1 seen, 2 shown.
    int32_t getNetShowState() const { return m_iNetShowState; }
    double getNetInFlight() const { return m_dNetInFlight; }
    double getNetGunRate(int32_t slot) const { return m_aNetGunRate[static_cast<size_t>(slot)]; }
    int32_t getNetFlaresSeen() const { return m_iNetFlareNumber; }
    int32_t getNetFlaresLaunched() const { return m_iNetFlaresLaunched; }
    int32_t getFlareLaunchCounter() const { return m_iFlareCounter; }
    bool isNetLocalCrew() const { return m_bNetLocalCrew; }
    uint16_t getNetRadioValue(int32_t k) const { return m_aNetRadio[static_cast<size_t>(k)]; }

protected:
    // A copy's view of the gun states.
    bool m_bNetGunsReady = false;
    std::array<bool, kGunStateEntries> m_aNetGunFiring{};
    std::array<uint8_t, kGunStateEntries> m_aNetGunPrevious{};
    double m_dNetFiringTimer = 0;
    bool m_bNetHidden = false;
    bool m_bNetPositionApplied = false;
    bool m_bNetFuelSystemDone = false;
    bool m_bNetFuelSystemBlock = false;
    bool m_bNetLocalCrew = false;
    bool m_bNetEquipmentStarted = false;
    bool m_bNetToggle20s = false;
    bool m_bNetOnGround = false; // the owner's on-ground state
    double m_dNetInFlight = 0;
    int32_t m_iNetShowState = 0;
    std::array<SPlaneNetEngine, 3> m_aNetEngines;
    std::map<int32_t, double> m_NetByteArgs; // the last value written, by argument
    double m_dNetCockpitState = -1;
    std::array<uint16_t, 2> m_aNetRadio{};
    std::array<double, kPlaneGuns> m_aNetShotAccumulator{};
    std::array<double, kPlaneGuns> m_aNetGunRate{};
    int16_t m_iFlareCounter = 0;   // the owner's launches, 0..99
    int16_t m_iNetFlareNumber = 0; // the copy's last launch number seen
    int32_t m_iNetFlaresLaunched = 0;
    double m_dNetPreviousVerticalSpeed = 0;
};
} // namespace SimulationSystem
