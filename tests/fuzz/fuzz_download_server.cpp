// Fuzz target of the host's side of the mission-file download: the bytes a
// peer sends on one connection, fed to the request reader in pieces whose
// sizes the input also chooses, and every request name judged by the
// served-name rules. Besides what the sanitizers watch: the reader never
// holds more than one request, a valid request's name carries no zero and
// fits the limit, and a name the rules accept lies inside the mission's
// folder and names neither the scripts nor the compiled units.
#include <cstdint>
#include <cstdlib>
#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include "simulation/DownloadServer.h"
#include "simulation/MissionFiles.h"

#include "FuzzCheck.h"

using namespace SimulationSystem;

namespace
{
bool hasComponent(const std::string& name, const char* folder)
{
    std::string lower;
    for (char c : name)
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const std::string f = folder;
    return lower == f || lower.rfind(f + "/", 0) == 0 || lower.find("/" + f + "/") != std::string::npos ||
           (lower.size() > f.size() && lower.compare(lower.size() - f.size() - 1, std::string::npos, "/" + f) == 0);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    // The first byte: the piece size of the feed.
    const size_t step = 1 + data[0] % 64;
    data += 1;
    size -= 1;
    nr_RequestReader reader;
    size_t at = 0;
    int requests = 0;
    while (at < size)
    {
        const size_t room = reader.room();
        check(room <= Download::kHeaderSize + Download::kMaxName);
        const size_t n = std::min(step, size - at);
        reader.append(data + at, n);
        at += n;
        nr_RequestReader::SRequest request;
        while (reader.next(request))
        {
            ++requests;
            if (!request.valid)
                continue;
            check(request.name.size() < Download::kMaxName);
            check(std::memchr(request.name.data(), 0, request.name.size()) == nullptr);
            if (isInMissionFolder(request.name, "Missions/Fuzz"))
            {
                check(isSafeDataPath(request.name));
                check(request.name.rfind("Missions/Fuzz/", 0) == 0);
                for (size_t from = 0; from <= request.name.size();)
                {
                    const size_t slash = std::min(request.name.find('/', from), request.name.size());
                    const std::string part = request.name.substr(from, slash - from);
                    check(!part.empty() && part != "." && part != "..");
                    from = slash + 1;
                }
                check(!hasComponent(request.name, "luascripts") && !hasComponent(request.name, "scb"));
                check(request.name.find('\\') == std::string::npos && request.name.find(':') == std::string::npos);
            }
        }
        // Without room the reader holds a whole request, which next gave.
        if (reader.room() == 0)
            check(false);
    }
    (void)requests;
    return 0;
}
