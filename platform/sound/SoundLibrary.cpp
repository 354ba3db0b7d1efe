/*
 * Creates managers for the loader and handles a manager's banks, master volume and shutdown. Banks
 * are recorded by path, and loadBank refuses new ones once shutdown has run.
 */
#include "platform/sound/Sound.h"

#include "platform/core/Pather.h"
#include "platform/core/Print.h"
#include "platform/settings/Loader.h"

#include <algorithm>

namespace SoundEngine
{
ISoundManager* pSoundManager = nullptr;

namespace
{
// Beside pSoundManager, which the game always uses, so that the linker keeps it.
const REGISTRY::CLibraryRegistration s_registration(LIBRARY, {{ENTRY_CREATE, REGISTRY::toFunction(&create)}});
} // namespace

void* create(void*) { return new ISoundManager(); }

bool ISoundManager::loadBank(const char* path, int32_t, int32_t)
{
    if (!path || !*path || m_bShutDown)
        return false;
    if (hasBank(path))
        return true;
    // The bank is recorded before its radio text is read, so a text that fails to load still
    // leaves the bank loaded, and a second call returns early without trying it again.
    m_Banks.push_back(path);
    // The bank's radio database, when it has one.
    const std::string radio = std::string(path) + ".radio";
    std::string error;
    if (CPather::exists(radio) && !m_RadioDatabase.load(radio.c_str(), error))
        CGPrintf("%s\n", error.c_str());
    return true;
}

void ISoundManager::setMasterVolume(float volume, const char*) { m_fMasterVolume = std::clamp(volume, 0.0f, 1.0f); }

void ISoundManager::shutdown()
{
    {
        // Timed sounds and listeners refer to the objects, so they go first, under the clock's
        // lock, before m_Objects deletes them.
        const std::lock_guard<std::mutex> lock(m_TimedMutex);
        m_TimedSounds.clear();
        m_Listeners.clear();
    }
    m_Objects.clear();
    m_Banks.clear();
    m_bShutDown = true;
}

bool ISoundManager::hasBank(const std::string& path) const
{
    return std::find(m_Banks.begin(), m_Banks.end(), path) != m_Banks.end();
}
} // namespace SoundEngine
