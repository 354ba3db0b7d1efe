#pragma once
// The Steamworks client as the game uses it: start, the current user's
// 64-bit id through the client context's user interface, shutdown. There
// is no client program here: the start answers from the setting
// "steam\user_id" of the settings store (0 or absent: no client runs, the
// start fails). Reading it adds nothing to the store.
#include <cstdint>

inline constexpr const char* STEAMUSER_INTERFACE_VERSION = "SteamUser019";

class ISteamUser
{
public:
    virtual ~ISteamUser() = default;
    virtual uint64_t GetSteamID() = 0;
};

// The client context: hands out the client's interfaces by version text.
class CSteamContext
{
public:
    // Null for an unknown version or while the client is not started.
    ISteamUser* getUser(const char* version);
};

bool SteamAPI_Init();
void SteamAPI_Shutdown();
// The context of the started client (null while it is not started).
CSteamContext* SteamInternal_ContextInit();

namespace steam
{
// The setting the start answers from.
inline constexpr const char* SETTING_BLOCK = "steam";
inline constexpr const char* SETTING_USER_ID = "user_id";
bool isStarted();
} // namespace steam
