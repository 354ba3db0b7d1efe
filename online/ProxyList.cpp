/*
 * Turns the proxy list text into entries by using splitText twice, first on line ends and then on
 * semicolons within each line.
 */
#include "online/ProxyList.h"

#include <cstdio>

namespace NetConsoleSpace
{
std::vector<std::string> splitText(const std::string& text, char separator)
{
    std::vector<std::string> pieces;
    size_t begin = 0;
    for (size_t at = text.find(separator); at != std::string::npos; at = text.find(separator, begin))
    {
        pieces.push_back(text.substr(begin, at - begin));
        begin = at + 1;
    }
    // A trailing separator adds no piece: "a;b;" still gives two fields, while "a;" gives one and
    // is refused as a line.
    if (begin < text.size())
        pieces.push_back(text.substr(begin));
    return pieces;
}

std::vector<SProxyListEntry> parseProxyList(const std::string& text)
{
    std::vector<SProxyListEntry> entries;
    for (const std::string& line : splitText(text, '\n'))
    {
        const std::vector<std::string> fields = splitText(line, ';');
        if (fields.size() != 2)
        {
            std::printf("ERROR: wrong format [%s]\n", line.c_str());
            continue;
        }
        SProxyListEntry entry;
        entry.name = fields[1];
        const size_t colon = fields[0].find(':');
        // Without a colon, find returns npos and substr takes the whole address as the host.
        entry.host = fields[0].substr(0, colon);
        entry.port = colon == std::string::npos ? kListedDefaultPort : fields[0].substr(colon + 1);
        entry.secure = entry.port == "443";
        entries.push_back(std::move(entry));
    }
    return entries;
}
} // namespace NetConsoleSpace
