// Fuzz target of the player's side of the mission-file download: the input
// is everything a host sends back on the connection, after which the host
// hangs up; the file client asks for a fixed set of names (some inside the
// mission's folder, some that try to leave it or reach the scripts) and runs
// until its queue is empty. The tail of the input is also read as a list.
// Besides what the sanitizers watch: nothing is written outside the
// mission's folder, every request ends with exactly one final message, and
// the list reader reads any bytes.
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "FuzzScratch.h"
#include "FuzzCheck.h"
#include "simulation/DownloadClient.h"
#include "simulation/MissionFiles.h"

using namespace SimulationSystem;
namespace fs = std::filesystem;

namespace
{
const char* const kNames[] = {"Missions/F/m.list", "Missions/F/sub/a.dds", "../escape.txt", "LuaScripts/x.txt",
                              "/abs.txt", "Missions/F/b.txt"};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FuzzScratch scratch("fuzz_download_client", "unused");
    // Every run closes one loopback connection, which then waits out its
    // TIME_WAIT under the listener's port: a fresh listener (a fresh port)
    // every few thousand runs keeps the client's ephemeral ports from running
    // out in a long run.
    static std::unique_ptr<nr_ServerSocket> listen;
    static int runsOnThisPort = 0;
    auto freshListener = [&] {
        fs::create_directories(scratch.folder / "data");
        listen = std::make_unique<nr_ServerSocket>();
        if (!listen->bind(0, true) || !listen->listen())
            abort();
        runsOnThisPort = 0;
    };
    if (!listen || ++runsOnThisPort >= 8000)
        freshListener();

    // The client writes relative to the working folder; the fuzzer reads its
    // corpus relative to its own, so each run moves there and back.
    const fs::path previous = fs::current_path();
    fs::current_path(scratch.folder / "data");
    {
        nr_Client client("Missions/F");
        client.setTimeout(200);
        // A loopback connect can be refused while the machine is short of
        // ports or its listen queue is full (other tests share them): that
        // says nothing of the client, so try a fresh listener, and at worst
        // leave this input out.
        bool connected = client.connect(nr_inetAddress("127.0.0.1"), listen->getPort());
        for (int attempt = 0; !connected && attempt < 3; ++attempt)
        {
            freshListener();
            connected = client.connect(nr_inetAddress("127.0.0.1"), listen->getPort());
        }
        if (!connected)
        {
            fs::current_path(previous);
            return 0;
        }
        std::unique_ptr<nr_ClientSocket> host(listen->accept());
        check(host != nullptr);
        // The host's whole answer, then it hangs up.
        if (size)
            host->send(data, size);
        host.reset();
        for (const char* name : kNames)
            client.requestFile(name);
        std::map<std::string, int> finals;
        size_t ended = 0;
        // An empty queue makes a pass sleep: stop once every request ended.
        for (int pass = 0; pass < 64 && ended < std::size(kNames); ++pass)
        {
            client.update();
            std::vector<SStructMessage> messages;
            client.PeekOutMessages(messages);
            for (const SStructMessage& m : messages)
            {
                check(m.data && m.size > 0);
                const std::string name(static_cast<const char*>(m.data), static_cast<size_t>(m.size) - 1);
                if (m.kind == DL_MSG_DONE || m.kind == DL_MSG_FAILED)
                {
                    ++finals[name];
                    ++ended;
                }
                if (m.kind == DL_MSG_DONE)
                    check(isInMissionFolder(name, "Missions/F"));
                if (m.kind == DL_MSG_PROGRESS)
                    check(m.param1 >= 0 && m.param1 <= 100);
            }
            freeMessages(messages);
        }
        for (const char* name : kNames)
            check(finals[name] == 1);
    }
    // Nothing but the mission's folder was made.
    for (const auto& entry : fs::directory_iterator(scratch.folder / "data"))
        check(entry.path().filename() == "Missions");
    check(!fs::exists(scratch.folder / "escape.txt") && !fs::exists("/abs.txt"));
    if (fs::exists(scratch.folder / "data/Missions"))
        for (const auto& entry : fs::directory_iterator(scratch.folder / "data/Missions"))
            check(entry.path().filename() == "F");
    fs::remove_all(scratch.folder / "data/Missions");
    fs::current_path(previous);

    const auto entries = readMissionList(reinterpret_cast<const char*>(data), size);
    (void)entries;
    return 0;
}
