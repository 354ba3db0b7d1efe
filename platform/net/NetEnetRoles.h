#pragma once
// The role maker of the network library over the datagram layer: servers
// and clients that talk over UDP. A client made while a server runs in this
// process is the host's own client.
#include "platform/net/NetRoles.h"

class CNetEnetRoleMaker : public INetRoleMaker
{
public:
    std::unique_ptr<CServerThread> createServer(const SNetInfo& info, const std::string& password) override;
    std::unique_ptr<CClient> createClient(const SNetInfo& info) override;
};
