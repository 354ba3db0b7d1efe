// The master service as a program:
//
//   master_service [port]
//
// serves the frontend on 127.0.0.1 (port 28300 without an argument, any free
// port with 0), prints "master service on 127.0.0.1:<port>" once it listens,
// and stops at Ctrl-C or SIGTERM. The game finds it through its
// "master.cfg": \iservice\proxy_name = "127.0.0.1:<port>".
#include "tools/master/MasterService.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace
{
constexpr int kDefaultPort = 28300;
volatile std::sig_atomic_t g_stop = 0;

void onStop(int)
{
    g_stop = 1;
}
} // namespace

int main(int argc, char** argv)
{
    int port = kDefaultPort;
    if (argc > 1)
    {
        char* end = nullptr;
        const long asked = std::strtol(argv[1], &end, 10);
        if (!end || *end || asked < 0 || asked > 65535)
        {
            std::fprintf(stderr, "master_service: the port must be a number from 0 to 65535, not '%s'\n", argv[1]);
            return 2;
        }
        port = static_cast<int>(asked);
    }
    std::signal(SIGINT, onStop);
    std::signal(SIGTERM, onStop);
    // The program keeps no request: only the servers it lists and the sessions it gave.
    master::CMasterService service(port, master::CMasterService::ERequestLog::NONE);
    if (service.port() <= 0)
    {
        std::fprintf(stderr, "master_service: cannot serve on 127.0.0.1:%d (is the port taken?)\n", port);
        return 1;
    }
    service.setTrace(true);
    std::printf("master service on 127.0.0.1:%d\n", service.port());
    std::fflush(stdout);
    while (!g_stop)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::printf("master service stopped\n");
    return 0;
}
