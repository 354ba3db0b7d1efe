/*
 * Sends an ICMP echo over a socket owned by the handle and waits for the matching answer until the
 * timeout. IcmpSendEcho builds the request, then reads datagrams in a loop and lets parseEchoReply
 * accept or refuse each one. The sequence number kept in the handle ties an answer to its request.
 * The handle comes from IcmpCreateFile, and IcmpCloseHandle deletes it together with its socket.
 */
#include "platform/win/IcmpApi.h"

#include "platform/win/Time.h"
#include "platform/win/Winsock.h"

#include <cstring>
#include <memory>
#include <vector>

namespace
{
constexpr uint8_t ICMP_ECHO_REPLY_TYPE = 0;
constexpr uint8_t ICMP_ECHO_REQUEST_TYPE = 8;
constexpr size_t ICMP_HEADER_SIZE = 8;

// What the opaque HANDLE points at. The sequence runs on from echo to echo, so a late answer does
// not match the next request.
struct SEchoHandle
{
    std::unique_ptr<win::IIcmpSocket> socket;
    uint16_t sequence = 0;
};
} // namespace

namespace win
{
bool parseEchoReply(const uint8_t* datagram, size_t length, uint16_t sequence, size_t& dataOffset,
                    size_t& dataSize)
{
    if (!datagram || length < IPV4_HEADER_SIZE)
        return false;
    // The low four bits count the header's length in 32-bit words: a first byte of 0x45 means
    // version 4 and 5 * 4 = 20 bytes. Options make the header longer, so the ICMP part is found
    // from this value.
    const size_t header = static_cast<size_t>(datagram[0] & 0x0f) * 4;
    if ((datagram[0] >> 4) != 4 || header < IPV4_HEADER_SIZE || length < header + ICMP_HEADER_SIZE)
        return false;
    const uint8_t* icmp = datagram + header;
    if (icmp[0] != ICMP_ECHO_REPLY_TYPE || icmp[1] != 0)
        return false;
    // Matched by sequence alone: the kernel's echo socket picks the identifier.
    if (static_cast<uint16_t>(icmp[6] << 8 | icmp[7]) != sequence)
        return false;
    dataOffset = header + ICMP_HEADER_SIZE;
    dataSize = length - dataOffset;
    return true;
}
} // namespace win

HANDLE IcmpCreateFile()
{
    std::unique_ptr<win::IIcmpSocket> socket = win::icmpNetwork().openIcmpSocket();
    if (!socket)
        return INVALID_HANDLE_VALUE;
    auto* handle = new SEchoHandle;
    handle->socket = std::move(socket);
    return handle;
}

BOOL IcmpCloseHandle(HANDLE handle)
{
    if (!handle || handle == INVALID_HANDLE_VALUE)
        return FALSE;
    delete static_cast<SEchoHandle*>(handle);
    return TRUE;
}

DWORD IcmpSendEcho(HANDLE handle, IPAddr destination, const void* requestData, uint16_t requestSize,
                   IP_OPTION_INFORMATION*, void* replyBuffer, DWORD replySize, DWORD timeoutMs)
{
    // The buffer must hold the record plus as much data as was sent, which also keeps the later
    // subtraction of the record's size from wrapping.
    if (!handle || handle == INVALID_HANDLE_VALUE || !replyBuffer || replySize < sizeof(ICMP_ECHO_REPLY) + requestSize ||
        (requestSize > 0 && !requestData))
        return 0;
    auto* echo = static_cast<SEchoHandle*>(handle);
    auto* reply = static_cast<ICMP_ECHO_REPLY*>(replyBuffer);
    std::memset(reply, 0, sizeof(ICMP_ECHO_REPLY));
    reply->Address = destination;
    // Set in advance so that a failed send or wait can return 0 at once and leave this status
    // behind.
    reply->Status = IP_GENERAL_FAILURE;

    const uint16_t sequence = ++echo->sequence;
    std::vector<uint8_t> message(ICMP_HEADER_SIZE + requestSize, 0);
    message[0] = ICMP_ECHO_REQUEST_TYPE;
    // High byte first, as parseEchoReply reads it back: sequence 258 is stored as 1 and 2.
    message[6] = static_cast<uint8_t>(sequence >> 8);
    message[7] = static_cast<uint8_t>(sequence);
    if (requestSize > 0)
        std::memcpy(message.data() + ICMP_HEADER_SIZE, requestData, requestSize);
    // Computed while the checksum bytes are still zero, as the ICMP checksum requires, and after
    // all other bytes are in place.
    const uint16_t checksum = win::internetChecksum(message.data(), message.size());
    message[2] = static_cast<uint8_t>(checksum >> 8);
    message[3] = static_cast<uint8_t>(checksum);

    const uint64_t start = win::clock().milliseconds();
    if (!echo->socket->sendTo(destination, message.data(), message.size()))
        return 0;
    // Datagrams that are not this echo's answer (an earlier echo's late
    // answer) are read and passed over until the time is up.
    for (;;)
    {
        // Measured from the send on each pass, so skipped datagrams do not extend the wait. A
        // timeout of 0 ends here before any read.
        const uint64_t elapsed = win::clock().milliseconds() - start;
        if (elapsed >= timeoutMs)
            break;
        const uint32_t left = static_cast<uint32_t>(timeoutMs - elapsed);
        // The wait takes seconds and microseconds: 2500 ms left become 2 and 500000.
        const int ready = echo->socket->waitReadable(static_cast<int32_t>(left / 1000),
                                                     static_cast<int32_t>(left % 1000) * 1000);
        if (ready < 0)
            return 0;
        if (ready == 0)
            break;
        uint8_t datagram[1500];
        const int received = echo->socket->receive(datagram, sizeof(datagram));
        size_t dataOffset = 0;
        size_t dataSize = 0;
        // A negative count is turned away before the cast, which would make it a huge length.
        if (received < 0 ||
            !win::parseEchoReply(datagram, static_cast<size_t>(received), sequence, dataOffset, dataSize))
            continue;
        const size_t copied = std::min<size_t>(dataSize, replySize - sizeof(ICMP_ECHO_REPLY));
        uint8_t* data = static_cast<uint8_t*>(replyBuffer) + sizeof(ICMP_ECHO_REPLY);
        std::memcpy(data, datagram + dataOffset, copied);
        // Bytes 12 to 15 of the IPv4 header hold the sender's address, already in network order;
        // it replaces the destination entered above.
        std::memcpy(&reply->Address, datagram + 12, sizeof(reply->Address));
        reply->Status = IP_SUCCESS;
        reply->RoundTripTime = static_cast<uint32_t>(win::clock().milliseconds() - start);
        reply->DataSize = static_cast<uint16_t>(copied);
        reply->Data = data;
        reply->Options.Ttl = datagram[8];
        return 1;
    }
    reply->Status = IP_REQ_TIMED_OUT;
    return 0;
}
