/*
 * Answers for a client from one user id setting. SteamAPI_Init reads it and counts as started only
 * when it is nonzero; until then, and again after SteamAPI_Shutdown, the context and the user
 * interface come back null.
 */
#include "platform/steam/Steam.h"

#include "platform/settings/CommonSettings.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

namespace
{
class CUser : public ISteamUser
{
public:
    uint64_t GetSteamID() override { return m_uId; }
    uint64_t m_uId = 0;
};

CUser s_user;
CSteamContext s_context;
bool s_bStarted = false;

// The setting's first element as an unsigned decimal number; 0 when absent.
uint64_t readUserId()
{
    if (!g_pCommonSettings)
        return 0;
    // Held until return, because the block and record iterators point into the shared store.
    std::lock_guard<CSettingsLock> guard(g_pCommonSettings->m_lock);
    CConfigBlock* root = g_pCommonSettings->getRootBlock();
    auto block = root->m_blocks.find(steam::SETTING_BLOCK);
    if (block == root->m_blocks.end())
        return 0;
    auto record = block->second->m_records.find(steam::SETTING_USER_ID);
    if (record == block->second->m_records.end())
        return 0;
    std::vector<std::string> elements;
    CConfigBlock::GetVector(record->second->m_sValue, elements);
    if (elements.empty())
        return 0;
    char* end = nullptr;
    unsigned long long id = std::strtoull(elements[0].c_str(), &end, 10);
    // The whole element has to be a number: for "123x" parsing stops at the x, so the result is 0
    // and the start fails.
    return end && *end == 0 ? id : 0;
}
} // namespace

ISteamUser* CSteamContext::getUser(const char* version)
{
    // Checked here too, since a caller may still hold the context after shutdown.
    if (!s_bStarted || !version || std::strcmp(version, STEAMUSER_INTERFACE_VERSION) != 0)
        return nullptr;
    return &s_user;
}

bool SteamAPI_Init()
{
    s_user.m_uId = readUserId();
    s_bStarted = s_user.m_uId != 0;
    return s_bStarted;
}

void SteamAPI_Shutdown()
{
    s_bStarted = false;
    s_user.m_uId = 0;
}

CSteamContext* SteamInternal_ContextInit() { return s_bStarted ? &s_context : nullptr; }

namespace steam
{
bool isStarted() { return s_bStarted; }
} // namespace steam
