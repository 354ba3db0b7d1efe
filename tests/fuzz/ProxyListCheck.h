#pragma once
// The check of a proxy list read from any text, for the fuzz targets that
// reach it: at most one proxy a line, each with a host without a port in
// it, secure exactly on "443".
#include "online/ProxyList.h"

#include "FuzzCheck.h"

#include <string>
#include <vector>

inline void checkProxyList(const std::string& text)
{
    const std::vector<NetConsoleSpace::SProxyListEntry> proxies = NetConsoleSpace::parseProxyList(text);
    check(proxies.size() <= NetConsoleSpace::splitText(text, '\n').size());
    for (const NetConsoleSpace::SProxyListEntry& proxy : proxies)
        check(proxy.secure == (proxy.port == "443") && proxy.host.find(':') == std::string::npos);
}
