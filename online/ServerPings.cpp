// The server-list pings of the service thread: the game thread queues the
// servers of its list, the thread measures one per ready step between
// requests and posts each measure as a reply.
#include "online/InetServiceThread.h"

#include "online/PingRecord.h"

#include "platform/common/VarKeys.h"
#include "platform/common/VarValues.h"

namespace InetService
{
namespace
{
using varkeys::textOf;
} // namespace

void CInetServiceThread::queueServerPings()
{
    // A server already queued keeps its place and address.
    const SUVarValuesTable servers(requestText());
    for (int row = 0; row < servers.size(); ++row)
    {
        const SUVarValues* server = servers.getRow(row);
        m_mPingQueue.emplace(textOf(*server, "serverId"), textOf(*server, "ip"));
    }
}

void CInetServiceThread::pingNextServer()
{
    if (m_mPingQueue.empty())
        return;
    const auto first = m_mPingQueue.begin(); // the smallest server id
    SPingRecord record(resolveHostAddress(first->second));
    record.setEchoCount(kServerPingEchoes);
    record.setTimeout(0, kServerPingTimeoutMicroseconds);
    const float measure = record.pingIcmp() == 0 ? -1.0f : static_cast<float>(record.getAverage());

    SUVarValuesTable table;
    SUVarValues& row = table[-1];
    row["serverId"] = first->first;
    row["ip"] = first->second;
    row["ping"] = measure;
    row["pingsLeft"] = static_cast<unsigned long long>(m_mPingQueue.size() - 1);
    m_mPingQueue.erase(first);

    // The ping table travels without a terminating zero.
    const std::string text = table.getString();
    SServiceReply reply(MIST_PING_SERVERLIST, MIS_REQUEST_SUCCESS);
    reply.setData(text.data(), text.size());
    postReply(reply);
}
} // namespace InetService
