/*
 * Maps a proxy kind to its class; only the online proxy uses the host, name, port and secure
 * arguments, and callers must be ready for null on an unknown kind.
 */
#include "online/ProxyFactory.h"

#include "online/TarnProxyOffline.h"
#include "online/TarnProxyOnline.h"

namespace NetConsoleSpace
{
namespace
{
constexpr int32_t kOnlineAlias = 2;
} // namespace

std::unique_ptr<CBaseTarnProxy> createProxy(int32_t kind, const std::string& host, const std::string& name,
                                            const std::string& port, bool secure)
{
    if (kind == PROXY_ONLINE || kind == kOnlineAlias)
        return std::make_unique<CTARNProxyOnline>(host, name, port, secure);
    if (kind == PROXY_OFFLINE)
        return std::make_unique<CTARNProxyOffline>();
    return nullptr;
}
} // namespace NetConsoleSpace
