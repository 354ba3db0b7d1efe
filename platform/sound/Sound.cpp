/*
 * Keeps the state a sound object is told and logs its variable, play, stop and named-sound calls,
 * while the manager owns the objects and the table that maps sound variables to events.
 * getSoundObject reads a script and links the new object to its manager; through that link play
 * can start a timed sound. A sample variable has to be set before play, which reads it at that
 * moment.
 */
#include "platform/core/LimitedInt.h"
#include "platform/sound/Sound.h"

#include "platform/common/CfgReader.h"

#include <algorithm>

namespace SoundEngine
{
void ISoundObject::setLVar(int32_t index, float value)
{
    m_LVars[index] = value;
    m_Calls.push_back({SCall::SET_LVAR, index, value});
}

void ISoundObject::play(SOUND_TYPES event, bool looped)
{
    m_Playing[event] = true;
    m_Calls.push_back({SCall::PLAY, event, looped ? 1.0f : 0.0f});
    // An event with a sample entry takes its sample id from the variable's current value, so a
    // variable holding 12 starts sample 12. One never set reads 0, and startTimedSound drops id 0.
    auto sample = m_SampleEvents.find(event);
    if (sample != m_SampleEvents.end() && m_pManager)
        m_pManager->startTimedSound(this, core::limitedInt<uint16_t>(getLVar(sample->second)));
}

void ISoundObject::stop(SOUND_TYPES event, bool immediate)
{
    m_Playing.erase(event);
    m_Calls.push_back({SCall::STOP, event, immediate ? 1.0f : 0.0f});
}

void ISoundObject::stopAll(bool immediate)
{
    // stop erases the entry it is given, so the loop takes the first one each time instead of
    // keeping an iterator. An override of stop has to call this base, or the loop never ends.
    while (!m_Playing.empty())
        stop(static_cast<SOUND_TYPES>(m_Playing.begin()->first), immediate);
}

void ISoundObject::updatePosition(const double transform[16])
{
    for (int i = 0; i < 16; ++i)
        m_Transform[i] = transform[i];
    ++m_iPositionUpdates;
}

void ISoundObject::playSound(const char* name)
{
    m_Calls.push_back({SCall::PLAY_SOUND, 0, 1.0f, name ? name : ""});
}

void ISoundObject::switchSound(const char* name, bool on)
{
    m_Calls.push_back({SCall::SWITCH_SOUND, 0, on ? 1.0f : 0.0f, name ? name : ""});
}

float ISoundObject::getLVar(int32_t index) const
{
    auto found = m_LVars.find(index);
    return found == m_LVars.end() ? 0.0f : found->second;
}

bool ISoundObject::isPlaying(SOUND_TYPES event) const
{
    return m_Playing.count(event) != 0;
}

ISoundObject* ISoundManager::getSoundObject(const char* script)
{
    if (!script || !*script)
        return nullptr;
    m_Objects.push_back(std::make_unique<ISoundObject>(script));
    // The pointer stays valid while m_Objects grows, because the vector moves the unique_ptrs and
    // not the objects.
    ISoundObject* object = m_Objects.back().get();
    object->m_pManager = this;
    // The script's named sounds: its "sound" entries, in order (a missing
    // script has none); its sample events: "sample = <event>, <variable>";
    // its event variables: "event = <variable>, <event>".
    const CFGREADER reader(script, true, true);
    for (int i = 0; i < reader.GetAllVars(); ++i)
    {
        const CFGVARIABLE* var = reader.GetVar(i);
        if (!var || var->AllVals < 1)
            continue;
        // Sounds and samples belong to this object, but event entries go into the manager's table,
        // which its objects share: a later script naming the same variable replaces the earlier
        // event.
        const std::string name = var->Name;
        if (name == "sound")
            object->getDesc().addSound(var->apVal[0]->Text);
        else if (name == "sample" && var->AllVals >= 2)
            object->setSampleEvent(var->apVal[0]->I, var->apVal[1]->I);
        else if (name == "event" && var->AllVals >= 2)
            setVariableEvent(var->apVal[0]->I, static_cast<SOUND_TYPES>(var->apVal[1]->I));
    }
    return object;
}

void ISoundManager::releaseSoundObject(ISoundObject* object)
{
    for (auto it = m_Objects.begin(); it != m_Objects.end(); ++it)
    {
        if (it->get() == object)
        {
            {
                // The clock must lose the object's timed sounds and listeners before the object is
                // deleted, or advanceTimedSounds would go on using a dangling pointer.
                const std::lock_guard<std::mutex> lock(m_TimedMutex);
                m_Listeners.erase(object);
                m_TimedSounds.erase(std::remove_if(m_TimedSounds.begin(), m_TimedSounds.end(),
                                                   [object](const STimedSound& t) { return t.object == object; }),
                                    m_TimedSounds.end());
            }
            m_Objects.erase(it);
            ++m_iReleased;
            return;
        }
    }
}

SOUND_TYPES ISoundManager::getVariableEvent(int32_t index) const
{
    auto found = m_Events.find(index);
    return found == m_Events.end() ? SOUND_TYPE_NONE : found->second;
}

void ISoundManager::setCategoryVolume(const char* category, float volume)
{
    m_Volumes[category ? category : ""] = volume;
}

float ISoundManager::getCategoryVolume(const char* category) const
{
    auto found = m_Volumes.find(category ? category : "");
    return found == m_Volumes.end() ? 1.0f : found->second;
}

void ISoundManager::setVariableEvent(int32_t index, SOUND_TYPES event)
{
    if (event == SOUND_TYPE_NONE)
        m_Events.erase(index);
    else
        m_Events[index] = event;
}
} // namespace SoundEngine
