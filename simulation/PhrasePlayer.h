#pragma once
// The radio phrase player's view of the running mission: a radio phrase
// becomes a chat line and the radio sound indicators. The radio actor
// record names the speaker of the phrase being played.
#include "simulation/RadioPhraseActor.h"

#include <cstdint>

namespace SimulationSystem
{
// The speaker record by the name the phrase player knows it.
using SRadioActor = SPhraseActor;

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
