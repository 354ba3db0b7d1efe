#pragma once
// The store of signal flares that aircraft, turrets, people and the flare
// gun carry: four colour slots, each with the flares left and the batch
// handler whose item a shot makes, a launch speed and a re-launch lock in
// ticks. The owner calls tick once per simulation tick.
#include <array>
#include <cstddef>
#include <cstdint>

namespace SimulationSystem
{
class ISimulationHost;

class CSignalFlares
{
public:
    static constexpr int kColours = 4;
    static constexpr int kNameSize = 32;
    static constexpr int kFileNameSize = 128;

    struct SFlareSlot
    {
        int32_t count = 0;
        char name[kNameSize] = {};
        char fileName[kFileNameSize] = {};
    };

    // Every slot empty, no lock, no speed.
    void init(ISimulationHost* thread);
    // The configuration of path from the owner's configuration cache;
    // nothing changes without one. "StartSpeed", "LockTime" (s) and one
    // "ColorIdx <n>" block per colour 0 to 3 ("Count", "Name", "FName").
    void loadConfig(const char* path);
    // Fires one flare of the colour: false while locked (every attempt past
    // the lock starts it again), for a colour outside 0..3, an empty slot,
    // or when no item could be made (the flare is spent all the same).
    bool launch(int32_t colour, ISimulationHost* thread, const double position[3], const float direction[3],
                const float carrierVelocity[3], uint8_t itemFlags, bool announce);
    void tick()
    {
        if (m_iLockTicks > 0)
            --m_iLockTicks;
    }

    int32_t getLockTicks() const { return m_iLockTicks; }
    int32_t getLockTime() const { return m_iLockTime; }
    float getStartSpeed() const { return m_fStartSpeed; }
    const SFlareSlot& getSlot(int colour) const { return m_aSlots[static_cast<std::size_t>(colour)]; }

private:
    ISimulationHost* m_pThread = nullptr;
    int32_t m_iLockTicks = 0;
    int32_t m_iLockTime = 0;
    float m_fStartSpeed = 0;
    std::array<SFlareSlot, kColours> m_aSlots;
};
} // namespace SimulationSystem
