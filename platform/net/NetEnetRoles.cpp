/*
 * Makes the ENet server and client; the client's host flag is sm_bSrvInit, which the server's
 * start() sets and stop() clears.
 */
#include "platform/net/NetEnetRoles.h"

#include "platform/net/NetEnetClient.h"
#include "platform/net/NetEnetServer.h"

std::unique_ptr<CServerThread> CNetEnetRoleMaker::createServer(const SNetInfo& info, const std::string& password)
{
    return std::make_unique<CNetEnetServer>(info, password);
}

std::unique_ptr<CClient> CNetEnetRoleMaker::createClient(const SNetInfo& info)
{
    return std::make_unique<CNetEnetClient>(info, CNet::sm_bSrvInit);
}
