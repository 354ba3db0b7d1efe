// Timed sounds: the radio samples a sound script's sample event plays last
// their length on the manager's clock, and each end is told to the sound
// object's listeners as SOUND_EVENT_END.
#include "platform/sound/Sound.h"

#include <algorithm>

namespace SoundEngine
{
void ISoundObject::setSampleEvent(int32_t event, int32_t variable)
{
    m_SampleEvents[event] = variable;
}

// Listeners are kept in the manager under its mutex, so an object without a manager ignores the
// call. Adding one twice keeps a single entry, which is told once per end.
void ISoundObject::addEventListener(ISoundEventListener* listener)
{
    if (!m_pManager || !listener)
        return;
    const std::lock_guard<std::mutex> lock(m_pManager->m_TimedMutex);
    std::vector<ISoundEventListener*>& listeners = m_pManager->m_Listeners[this];
    if (std::find(listeners.begin(), listeners.end(), listener) == listeners.end())
        listeners.push_back(listener);
}

void ISoundObject::removeEventListener(ISoundEventListener* listener)
{
    if (!m_pManager)
        return;
    const std::lock_guard<std::mutex> lock(m_pManager->m_TimedMutex);
    auto found = m_pManager->m_Listeners.find(this);
    if (found == m_pManager->m_Listeners.end())
        return;
    std::vector<ISoundEventListener*>& listeners = found->second;
    // Removing a listener that was never added changes nothing; the last one out takes the map
    // entry with it.
    listeners.erase(std::remove(listeners.begin(), listeners.end(), listener), listeners.end());
    if (listeners.empty())
        m_pManager->m_Listeners.erase(found);
}

void ISoundManager::setSampleLength(uint16_t sample, float seconds)
{
    const std::lock_guard<std::mutex> lock(m_TimedMutex);
    m_SampleLengths[sample] = seconds;
}

float ISoundManager::getSampleLength(uint16_t sample) const
{
    const std::lock_guard<std::mutex> lock(m_TimedMutex);
    auto found = m_SampleLengths.find(sample);
    return found == m_SampleLengths.end() ? kDefaultSampleLength : found->second;
}

void ISoundManager::startTimedSound(ISoundObject* object, uint16_t sample)
{
    if (!object || sample == 0)
        return;
    // getSampleLength locks m_TimedMutex itself, and std::mutex is not recursive, so it has to run
    // before the lock below. The length is fixed here: a later setSampleLength affects only sounds
    // started after it.
    const float length = getSampleLength(sample);
    const std::lock_guard<std::mutex> lock(m_TimedMutex);
    m_TimedSounds.push_back({object, sample, length});
}

void ISoundManager::advanceTimedSounds(float dt)
{
    // Told under the lock, so a listener removed (or an object released) on
    // the game's side is never called afterwards.
    const std::lock_guard<std::mutex> lock(m_TimedMutex);
    for (auto it = m_TimedSounds.begin(); it != m_TimedSounds.end();)
    {
        // With the default length of 1.0 and steps of 0.4, a sound has about 0.6, then 0.2 left,
        // and ends on the third step.
        it->left -= dt;
        if (it->left > 0)
        {
            ++it;
            continue;
        }
        m_EndedSamples.push_back(it->sample);
        auto listeners = m_Listeners.find(it->object);
        // Listeners run while m_TimedMutex is held, so onSoundEvent must not add or remove
        // listeners or start a timed sound: each would lock the same mutex again.
        if (listeners != m_Listeners.end())
            for (ISoundEventListener* listener : listeners->second)
                listener->onSoundEvent(SOUND_EVENT_END);
        it = m_TimedSounds.erase(it);
    }
}

size_t ISoundManager::getTimedSoundCount() const
{
    const std::lock_guard<std::mutex> lock(m_TimedMutex);
    return m_TimedSounds.size();
}

std::vector<uint16_t> ISoundManager::getEndedSamples() const
{
    // The copy is made under the lock, so the caller can read it while the clock goes on adding.
    const std::lock_guard<std::mutex> lock(m_TimedMutex);
    return m_EndedSamples;
}
} // namespace SoundEngine
