#pragma once
// The radio phrase player's view of the running mission: a radio phrase
// becomes a chat line and the radio sound indicators. The radio actor
// record names the speaker of the phrase being played.
#include <cstdint>

namespace SimulationSystem
{
// A speaker or addressee of a radio phrase (memory only).
struct SRadioActor
{
    int32_t objectId = -1; // -1 when no actor exists for the id
    int32_t country = 0;
    uint8_t callSign = 0;
    uint8_t callNumber = 0;
    uint8_t zero0[2] = {};
    uint32_t nameHash = 0; // configuration hash of the title text
    int32_t objectId2 = -1;
    char title[32] = {};
    uint8_t coalition = 0;
    uint8_t zero1[3] = {};
    double position[3] = {};
    float heading = 0;
    uint8_t attributeFlag = 0; // bit 0 of the body's attribute flags
    uint8_t zero2[3] = {};
    uint32_t infoFlags = 0;
    uint32_t localFlags = 0;
};
static_assert(sizeof(SRadioActor) == 96, "a radio actor record is 96 bytes");

// Implemented by the mission object.
class CPhrasePlayer
{
public:
    virtual ~CPhrasePlayer() = default;
    // The phrase's text as a radio line of the speaker's chat.
    virtual void showPhraseText(const SRadioActor& speaker, const char* text) = 0;
    // A voice sample starts (mode 3: heard over the radio).
    virtual void startPhraseSample(uint16_t sample, int32_t mode, const SRadioActor& speaker) = 0;
    // A radio effect of that kind (1 and 2 clicks, 3 the noise of the
    // distance) sounds with the phrase.
    virtual void setPhraseEffect(int32_t kind, const SRadioActor& speaker) = 0;
    virtual void clearPhraseEffects() = 0;
};
} // namespace SimulationSystem
