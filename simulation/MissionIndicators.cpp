/*
 * Stores indicators in a vector sorted by id and passes them to the sound object. The setters
 * change value and keep the old one in previous; applySoundVariables then sends plain variables
 * and lets updateBlock turn changes into events. Because each set moves previous, a change raises
 * its event only if applySoundVariables runs before the same id is set again.
 */
#include "simulation/MissionIndicators.h"

#include "platform/mission/Landscape.h"
#include "platform/sound/Sound.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace SimulationSystem
{
namespace
{
// Compares the bits, so a NaN equals an identical NaN and raises no repeated change, while 0.0 and
// -0.0 count as different.
bool sameBits(float a, float b)
{
    return std::memcmp(&a, &b, sizeof(a)) == 0;
}

// The first entry whose id is not below id (the entries are sorted by id).
template <class TEntries>
auto firstFrom(TEntries& entries, int32_t id)
{
    return std::lower_bound(entries.begin(), entries.end(), id,
                            [](const SIndicatorEntry& e, int32_t key) { return e.id < key; });
}
} // namespace

void CMissionIndicators::set(int32_t id, float value, uint16_t flags)
{
    auto it = firstFrom(m_Entries, id);
    if (it != m_Entries.end() && it->id == id)
    {
        it->previous = it->value;
        it->value = value;
        return;
    }
    // A new entry starts with previous = value: its first event test sees
    // no change until the value moves.
    m_Entries.insert(it, SIndicatorEntry{id, value, value, flags, 0.0f});
}

const SIndicatorEntry* CMissionIndicators::find(int32_t id) const
{
    auto it = firstFrom(m_Entries, id);
    return it != m_Entries.end() && it->id == id ? &*it : nullptr;
}

float CMissionIndicators::value(int32_t id) const
{
    const SIndicatorEntry* entry = find(id);
    return entry ? entry->value : 0.0f;
}

// Entries that already exist keep their flags, and their last value becomes previous, so a reset
// can itself appear as a change to updateBlock.
void CMissionIndicators::reset()
{
    set(5012, 0, 0x104);
    set(5013, 0, 0x4);
    set(5014, 0, 0x104);
    set(5017, 0, 0x4);
    set(5016, 0, 0x4);
    set(5015, 0, 0x4);
    set(5018, 0, 0x4);
    set(5311, 0, 0x100);
    set(5312, 1, 0);
    for (int32_t id = 5313; id <= 5316; ++id)
        set(id, 0, 0);
    set(5020, 0, 0x100);
    set(5021, 0, 0);
    set(5001, 0, 0x100);
    set(5004, 1, 0);
}

float CMissionIndicators::waterFactor(int32_t waterType)
{
    switch (waterType)
    {
    case MissionManagerSpace::WATER_SEA:
        return 0.1f;
    case MissionManagerSpace::WATER_INLAND:
        return 2.2f;
    default:
        return 1.0f;
    }
}

void CMissionIndicators::updateSurroundings(float viewAltitude, int32_t hour, float rain, float season, float water)
{
    // Indicators 5012 to 5019, in id order. Once all of them are present
    // they lie together (the ids are sorted and each once), and are written
    // there as set() writes each: one search a step instead of eight.
    constexpr int32_t kFirst = 5012;
    constexpr int32_t kCount = 8;
    const float values[kCount] = {1.0f, viewAltitude, 1.0f, water, static_cast<float>(hour), viewAltitude,
                                  rain * 3.0f, season};
    auto it = firstFrom(m_Entries, kFirst);
    // The count is tested first, so that it[7] can be read. With sorted, unique ids, 5012 first
    // and 5019 eighth leave room for nothing but the ids between. reset() does not create 5019, so
    // the first update after it on an empty table takes the slow path below, which inserts it.
    if (m_Entries.end() - it >= kCount && it->id == kFirst && it[kCount - 1].id == kFirst + kCount - 1)
    {
        for (int32_t k = 0; k < kCount; ++k)
        {
            it[k].previous = it[k].value;
            it[k].value = values[k];
        }
        return;
    }
    for (int32_t k = 0; k < kCount; ++k)
        set(kFirst + k, values[k]);
}

void CMissionIndicators::applySoundVariables(SoundEngine::ISoundObject* sound, const SoundEngine::ISoundManager* manager)
{
    if (sound)
        for (const SIndicatorEntry& entry : m_Entries)
        {
            if (entry.id <= kSoundBase)
                continue;
            const int32_t n = entry.id - kSoundBase;
            // Without a manager no id can be recognised as an event, so each one above 5000 is set
            // as a variable: 5012 becomes variable 12.
            if (!manager || manager->getVariableEvent(n) == SoundEngine::SOUND_TYPE_NONE)
                sound->setLVar(n, entry.value);
        }
    updateBlock(kSoundBase, sound, manager);
}

void CMissionIndicators::updateBlock(int32_t base, SoundEngine::ISoundObject* sound,
                                     const SoundEngine::ISoundManager* manager)
{
    for (SIndicatorEntry& entry : m_Entries)
    {
        if (!(entry.flags & INDICATOR_SOUND_EVENT) || entry.id < base || entry.id > base + 4999)
            continue;
        const float old = entry.previous;
        // Marks the change as seen before the sound is considered. A change that arrives while
        // there is no sound or manager is used up and not replayed later.
        entry.previous = entry.value;
        if (sameBits(entry.value, old))
            continue;
        // For any other base the pass just brings previous up to date.
        if (base != kSoundBase || !sound || !manager)
            continue;
        const SoundEngine::SOUND_TYPES event = manager->getVariableEvent(entry.id - kSoundBase);
        if (event == SoundEngine::SOUND_TYPE_NONE)
            continue;
        // Values between these bands, such as 0.3 or 0.6, leave the event as it is.
        if (entry.value < 0.01f)
            sound->stop(event, true);
        else if (std::fabs(entry.value - 0.5f) < 0.01f)
            sound->stop(event, false);
        else if (entry.value >= 0.75f)
            sound->play(event, entry.value >= 0.9f);
    }
}

void CMissionIndicators::setIndicator5004(float value)
{
    set(5004, std::clamp(value, 0.0f, 1.0f));
}

void CMissionIndicators::setPilotIndicators(float phase, float b, float c, float v)
{
    // Folds the two halves of the phase onto one range; 5314 tells them apart. This expects a
    // phase from 0 to below 1.
    const float p = phase >= 0.5f ? phase - 0.5f : phase;
    // Splits the half into three parts: k is the part, 0 to 2, and q the position within it, 0 to
    // 1. Phase 0.3 gives k = 1 and q = 0.8.
    const int32_t k = static_cast<int32_t>(p * 2.0f * 3.0f);
    const float q = (p * 2.0f - static_cast<float>(k) / 3.0f) * 3.0f;
    // In the first eighth of each part these five indicators keep their last values.
    if (q > 0.125f)
    {
        // The fraction within the current eighth gives 0.75 to just under 0.95, inside
        // updateBlock's play band. With q = 0.8, q8 is 6.4 and 5311 becomes 0.83, which plays
        // once; from 0.9 it plays looped.
        const float q8 = q * 8.0f;
        set(5311, (q8 - std::trunc(q8)) * 0.2f + 0.75f);
        set(5313, b);
        set(5314, phase >= 0.5f ? 1.0f : 0.0f);
        set(5315, static_cast<float>(k) * 0.5f);
        set(5316, q);
    }
    set(5020, c > 0.02f ? 1.0f : 0.0f);
    set(5021, c * 0.2f);
    set(5312, v);
}
} // namespace SimulationSystem
