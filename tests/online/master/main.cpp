// A local master service to try the online path by hand:
//
//   local_master [port]
//
// serves the frontend on 127.0.0.1 (any free port without an argument),
// prints the port, and stops when its standard input ends. Point the game's
// "\iservice\proxy_name" at "127.0.0.1:<port>".
#include "../LocalMasterService.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>

int main(int argc, char** argv)
{
    CLocalMasterService master(argc > 1 ? std::atoi(argv[1]) : 0);
    if (master.port() <= 0)
    {
        std::fprintf(stderr, "local_master: cannot serve on that port\n");
        return 1;
    }
    master.script("MASTER/LOGIN", {200, "STATUS=1&sessionId=local&userId=local"});
    std::printf("local master service on 127.0.0.1:%d\n", master.port());
    std::fflush(stdout);
    std::string line;
    while (std::getline(std::cin, line))
    {
    }
    return 0;
}
