#pragma once
// The service's proxy list: the reply text of "MASTER/GETPROXYLIST", one
// proxy a line, "address;name" with the address "host" or "host:port".
#include <string>
#include <vector>

namespace NetConsoleSpace
{
// Port of a listed proxy whose address names none.
constexpr const char* kListedDefaultPort = "443";

struct SProxyListEntry
{
    std::string host;
    std::string name;
    std::string port;
    bool secure = false; // exactly when the port text is "443"

    bool operator==(const SProxyListEntry&) const = default;
};

// Pieces of text between separators, empty ones included; the stretch after
// the last separator only when it is not empty; an empty text gives none.
std::vector<std::string> splitText(const std::string& text, char separator);

// The accepted lines of a proxy list, in order. A line with other than two
// fields prints "ERROR: wrong format [<line>]\n" to the standard output and
// is skipped. A line without a port takes kListedDefaultPort, never the port
// of a line before it.
std::vector<SProxyListEntry> parseProxyList(const std::string& text);
} // namespace NetConsoleSpace
