#pragma once
// The radio phrase queue of the chat object: generated phrases (their text
// line and voice sample ids) wait here and play one after another through
// the mission's phrase player, one sample at a time. A sample ends with the
// sound library's end-of-sound event or, without one, after 5 seconds.
#include "simulation/PhrasePlayer.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace SimulationSystem
{
// How the local player hears a phrase.
enum EPhraseHearing : int32_t
{
    PHRASE_OWN_VOICE = 1, // the local player himself speaks
    PHRASE_INTERCOM = 2,  // another member of the local player's vehicle
    PHRASE_RADIO = 3,     // anyone else
};

struct SQueuedPhrase
{
    std::string text;
    std::string templateName;
    std::vector<uint16_t> samples;
    uint16_t size = 0; // bytes of the sample copy, two per id
    SRadioActor speaker;
    int8_t priority = 0; // a template byte of 128 and above is negative
    int16_t position = -2; // byte offset of the current sample; -2 before the first
    float timer = 0;       // seconds left for the current sample
    int32_t kind = PHRASE_RADIO;
    CPhrasePlayer* player = nullptr;

    bool hasStarted() const { return position >= 0; }
    bool isPlaying() const;
    bool isFinished() const;
    // One step of the head phrase: begin it, or run its sample down, and
    // play the next sample (or end the phrase) once the current one is over.
    void step(float dt);
};

class CPhraseQueue
{
public:
    static constexpr int32_t kDefaultLimit = 4;
    static constexpr int32_t kGap = 5; // steps between two phrases
    static constexpr float kSampleTimeout = 5.0f;

    void setPlayer(CPhrasePlayer* player) { m_pPlayer = player; }
    CPhrasePlayer* getPlayer() const { return m_pPlayer; }
    void setLimit(int32_t limit) { m_iLimit = limit; }
    int32_t getLimit() const { return m_iLimit; }

    // Queues a phrase of size bytes of sample ids. Ignored with an odd or
    // empty size, no player or no text; dropped when a waiting phrase has the
    // same template or the queue is full. A waiting phrase of the same
    // speaker with a lower priority gives way to the new one.
    void enqueue(int32_t kind, const uint16_t* samples, int32_t size, const char* text, const SRadioActor& speaker,
                 int32_t priority, const char* templateName);
    // Once per simulation tick.
    void step(float dt);
    // The current sample of the head has ended: the next one plays on the
    // next step. Simulation thread only.
    void onSampleFinished();
    // Throws away the radio phrases (kind 3) that are not playing.
    void purgeRadio();
    void clear() { m_Entries.clear(); }

    const std::vector<std::unique_ptr<SQueuedPhrase>>& getEntries() const { return m_Entries; }
    int32_t getCountdown() const { return m_iCountdown; }

private:
    CPhrasePlayer* m_pPlayer = nullptr;
    std::vector<std::unique_ptr<SQueuedPhrase>> m_Entries;
    int32_t m_iLimit = kDefaultLimit;
    int32_t m_iGap = kGap;
    int32_t m_iCountdown = kGap;
};
} // namespace SimulationSystem
