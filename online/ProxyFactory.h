#pragma once
// The proxy factory: kind 0 or 2 makes an online proxy, kind 1 an offline
// one, any other kind none. The context is left for the caller to set.
#include "online/BaseTarnProxy.h"

#include <memory>

namespace NetConsoleSpace
{
std::unique_ptr<CBaseTarnProxy> createProxy(int32_t kind, const std::string& host, const std::string& name,
                                            const std::string& port, bool secure);
} // namespace NetConsoleSpace
