#pragma once
// The mission's indicators: a small table of named values, sorted by id,
// that describe the listener's surroundings and the local pilot's state.
// Ids from 5001 up drive the mission's sound object: 5000 + n is its
// variable n, or, when the sound manager knows n as an event, an event the
// value starts and stops (flag 0x100: 0 stops at once, 0.5 stops softly,
// 0.75 plays once, 0.9 and above plays looped).
#include <cstdint>
#include <vector>

namespace SoundEngine
{
class ISoundManager;
class ISoundObject;
} // namespace SoundEngine

namespace SimulationSystem
{
// One indicator: its id, value, the value before the last set, flags and
// a spare value.
struct SIndicatorEntry
{
    int32_t id = 0;
    float value = 0.0f;
    float previous = 0.0f;
    uint16_t flags = 0;
    float extra = 0.0f;
};

enum EIndicatorFlag : uint16_t
{
    INDICATOR_MARKED = 0x4,
    INDICATOR_SOUND_EVENT = 0x100,
};

class CMissionIndicators
{
public:
    static constexpr int32_t kSoundBase = 5000;

    // Updates the value of an id (the old one becomes previous; the flags of
    // an existing entry stay), or inserts the entry at its sorted place.
    void set(int32_t id, float value, uint16_t flags = 0);
    // The entry of an id, or null.
    const SIndicatorEntry* find(int32_t id) const;
    float value(int32_t id) const;
    const std::vector<SIndicatorEntry>& entries() const { return m_Entries; }

    // The initial entries with their flags.
    void reset();
    // The surroundings: view altitude, hour, rain, season and water factors.
    void updateSurroundings(float viewAltitude, int32_t hour, float rain, float season, float water);
    // The water factor (indicator 5015) of the landscape's water type under
    // the viewer: 0.1 over the sea, 2.2 over inland water, else 1.
    static float waterFactor(int32_t waterType);
    // Sound variables (ids above 5000 that are no event), then the events of
    // the block from 5000.
    void applySoundVariables(SoundEngine::ISoundObject* sound, const SoundEngine::ISoundManager* manager);
    // The events of the entries with flag 0x100 and ids base ... base + 4999.
    void updateBlock(int32_t base, SoundEngine::ISoundObject* sound, const SoundEngine::ISoundManager* manager);
    // Id 5004: the value clamped to 0 ... 1.
    void setIndicator5004(float value);
    // The pilot's breathing phase, its two strengths and the outside volume.
    void setPilotIndicators(float phase, float b, float c, float v);

private:
    std::vector<SIndicatorEntry> m_Entries;
};
} // namespace SimulationSystem
