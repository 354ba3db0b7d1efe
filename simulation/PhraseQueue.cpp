/*
 * Holds generated phrases and plays the front one, sample by sample, through the phrase player.
 * Each tick of the queue drops a finished head, counts down the gap and, once that is zero, steps
 * the head, which announces itself and then moves on whenever its timer runs out. The end-of-sound
 * event only zeroes that timer, so advancing stays in the step.
 */
#include "simulation/PhraseQueue.h"

#include <cstring>

namespace SimulationSystem
{
namespace
{
// A sample whose timer is below this has run out.
constexpr float kTimerEpsilon = 0.0001f;
} // namespace

bool SQueuedPhrase::isPlaying() const
{
    return hasStarted() && !samples.empty() && (position < size || timer >= kTimerEpsilon);
}

bool SQueuedPhrase::isFinished() const
{
    return samples.empty() || (position >= size && timer < kTimerEpsilon);
}

void SQueuedPhrase::step(float dt)
{
    if (!samples.empty())
    {
        if (hasStarted())
        {
            if (position < size || timer >= kTimerEpsilon)
                timer -= dt;
        }
        else if (player)
        {
            player->setPhraseEffect(kind, speaker);
            player->showPhraseText(speaker, text.c_str());
        }
    }
    if (timer > kTimerEpsilon)
        return;
    // Offsets count bytes, two per id: a 4-byte phrase goes -2, 0, 2, then 4, which is past the
    // end and finishes it.
    position = static_cast<int16_t>(position + 2);
    uint16_t sample = 0;
    if (position >= 0 && position < size)
    {
        timer = CPhraseQueue::kSampleTimeout;
        sample = samples[static_cast<size_t>(position / 2)];
    }
    if (!player)
        return;
    // Past the last sample the id is still 0, which switches the effects off.
    if (sample != 0)
        player->startPhraseSample(sample, kind, speaker);
    else
        player->clearPhraseEffects();
}

void CPhraseQueue::enqueue(int32_t kind, const uint16_t* samples, int32_t size, const char* text,
                           const SRadioActor& speaker, int32_t priority, const char* templateName)
{
    // The byte offset of a sample is a signed 16-bit value.
    if (size <= 0 || size % 2 != 0 || size > 0x7FFE || !samples || !m_pPlayer || !text)
        return;
    auto entry = std::make_unique<SQueuedPhrase>();
    entry->text = text;
    entry->templateName = templateName ? templateName : "";
    entry->samples.assign(samples, samples + size / 2);
    entry->size = static_cast<uint16_t>(size);
    entry->speaker = speaker;
    // Keeps the low byte as signed: 200 becomes -56 and ranks below 0.
    entry->priority = static_cast<int8_t>(static_cast<uint8_t>(priority));
    entry->kind = kind;
    entry->player = m_pPlayer;

    for (auto it = m_Entries.begin(); it != m_Entries.end();)
    {
        const SQueuedPhrase& queued = **it;
        // A phrase already sounding is neither replaced nor compared by template, but it still
        // counts towards the limit.
        if (queued.isPlaying())
        {
            ++it;
            continue;
        }
        if (queued.speaker.objectId == entry->speaker.objectId && queued.priority < entry->priority)
        {
            it = m_Entries.erase(it);
            continue;
        }
        if (queued.templateName == entry->templateName)
            return;
        ++it;
    }
    if (static_cast<int32_t>(m_Entries.size()) >= m_iLimit)
        return;
    m_Entries.push_back(std::move(entry));
}

void CPhraseQueue::step(float dt)
{
    if (!m_pPlayer)
        return;
    if (m_Entries.empty())
    {
        // Rearmed while idle, so a phrase entering an empty queue starts on the fifth step after
        // it.
        m_iCountdown = m_iGap;
        return;
    }
    if (m_Entries.front()->isFinished())
    {
        m_Entries.erase(m_Entries.begin());
        m_iCountdown = m_iGap;
    }
    if (m_Entries.empty())
        return;
    if (m_iCountdown > 0)
        --m_iCountdown;
    // The countdown stays at zero while the head plays, so it is stepped every tick until it
    // finishes.
    if (m_iCountdown == 0)
        m_Entries.front()->step(dt);
}

void CPhraseQueue::onSampleFinished()
{
    // An event arriving after the phrase ended, or before the next began, is ignored.
    if (m_Entries.empty() || !m_Entries.front()->isPlaying())
        return;
    m_Entries.front()->timer = 0;
}

void CPhraseQueue::purgeRadio()
{
    for (auto it = m_Entries.begin(); it != m_Entries.end();)
        if ((*it)->kind == PHRASE_RADIO && !(*it)->isPlaying())
            it = m_Entries.erase(it);
        else
            ++it;
}
} // namespace SimulationSystem
