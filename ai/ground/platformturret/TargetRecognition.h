#pragma once
// A ground or naval vehicle becomes a tank gunner's candidate only after
// he has had it in view for a while: longer for a poor gunner, a far
// vehicle and one off to the side, shorter for one close ahead. Vehicles
// out of view for ten minutes are forgotten.
#include <cstddef>
#include <cstdint>
#include <map>

namespace AI
{
// Seconds of delay for the four skill levels (Low, Med, High, Ace).
struct SRecognitionDelays
{
    float low = 60, med = 30, high = 15, ace = 15;
    // The entry gunnerLevelEntry gives the level.
    float forLevel(int32_t level) const;
};

// One vehicle seen, in turret ticks.
struct SRecognitionEntry
{
    int32_t objectId = -1;
    int32_t firstSeenTick = 0;
    int32_t lastSeenTick = 0;
    int32_t recognizedAtTick = 0;
    int32_t forgetAtTick = 0;
    bool recognized = false;
};

// Turret ticks until a vehicle at distance metres and bearing radians
// off the turret's forward direction is recognised; randValue (0..32767)
// gives 25 to 100 ticks per second of delay.
int32_t computeRecognitionDelayTicks(float delaySeconds, double distance, double bearing, int32_t randValue,
                                     float aimDelayModifier);

class CTargetRecognition
{
public:
    // Ticks a vehicle is remembered after it was last seen.
    static constexpr int32_t kForgetTicks = 30000;

    // The vehicle is seen at tick now; true once it is recognised. A new
    // one gets its delay from delayTicks().
    template <typename TDelay>
    bool admit(int32_t objectId, int32_t now, TDelay&& delayTicks)
    {
        auto found = m_Entries.find(objectId);
        if (found == m_Entries.end())
        {
            SRecognitionEntry entry;
            entry.objectId = objectId;
            entry.firstSeenTick = now;
            entry.lastSeenTick = now;
            entry.recognizedAtTick = now + delayTicks();
            entry.forgetAtTick = now + kForgetTicks;
            m_Entries.emplace(objectId, entry);
            return false;
        }
        SRecognitionEntry& entry = found->second;
        entry.lastSeenTick = now;
        entry.forgetAtTick = now + kForgetTicks;
        if (now < entry.recognizedAtTick)
            return false;
        entry.recognized = true;
        return true;
    }
    // Forgets every vehicle whose time ran out before now.
    void forget(int32_t now);

    const SRecognitionEntry* find(int32_t objectId) const
    {
        auto found = m_Entries.find(objectId);
        return found == m_Entries.end() ? nullptr : &found->second;
    }
    std::size_t size() const { return m_Entries.size(); }

private:
    std::map<int32_t, SRecognitionEntry> m_Entries;
};
} // namespace AI
