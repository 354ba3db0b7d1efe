#include "platform/sound/Sound.h"

#include "platform/common/CfgReader.h"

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
}

void ISoundObject::stop(SOUND_TYPES event, bool immediate)
{
    m_Playing.erase(event);
    m_Calls.push_back({SCall::STOP, event, immediate ? 1.0f : 0.0f});
}

void ISoundObject::stopAll(bool immediate)
{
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
    // The script's named sounds: its "sound" entries, in order (a missing
    // script has none).
    const CFGREADER reader(script, true, true);
    for (int i = 0; i < reader.GetAllVars(); ++i)
    {
        const CFGVARIABLE* var = reader.GetVar(i);
        if (var && var->AllVals > 0 && std::string(var->Name) == "sound")
            m_Objects.back()->getDesc().addSound(var->apVal[0]->Text);
    }
    return m_Objects.back().get();
}

void ISoundManager::releaseSoundObject(ISoundObject* object)
{
    for (auto it = m_Objects.begin(); it != m_Objects.end(); ++it)
    {
        if (it->get() == object)
        {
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
