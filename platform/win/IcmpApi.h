#pragma once
// The system's ICMP echo service (IcmpCreateFile, IcmpSendEcho,
// IcmpCloseHandle) over the ICMP socket of Winsock.h: one handle is one
// socket; an echo waits for its answer on the injectable clock's time.
#include "platform/win/Types.h"

#include <cstddef>
#include <cstdint>

using IPAddr = uint32_t; // network byte order

constexpr DWORD IP_SUCCESS = 0;
constexpr DWORD IP_REQ_TIMED_OUT = 11010;
constexpr DWORD IP_GENERAL_FAILURE = 11050;

struct IP_OPTION_INFORMATION
{
    uint8_t Ttl;
    uint8_t Tos;
    uint8_t Flags;
    uint8_t OptionsSize;
    uint8_t* OptionsData;
};

struct ICMP_ECHO_REPLY
{
    IPAddr Address;
    uint32_t Status;
    uint32_t RoundTripTime; // milliseconds
    uint16_t DataSize;
    uint16_t Reserved;
    void* Data; // the echoed data, behind the record in the reply buffer
    IP_OPTION_INFORMATION Options;
};

inline HANDLE const INVALID_HANDLE_VALUE = reinterpret_cast<HANDLE>(~uintptr_t(0));

// A new echo handle, or INVALID_HANDLE_VALUE when no ICMP socket can be made.
HANDLE IcmpCreateFile();
BOOL IcmpCloseHandle(HANDLE handle);
// Sends one echo with the request data and waits up to timeoutMs for its
// answer. With an answer the reply buffer starts with an ICMP_ECHO_REPLY
// (status IP_SUCCESS, the round trip, the echoed data behind it) and the
// result is 1; otherwise 0 (the status, when the buffer holds a record,
// tells why). A buffer too small for the record and the data gives 0.
DWORD IcmpSendEcho(HANDLE handle, IPAddr destination, const void* requestData, uint16_t requestSize,
                   IP_OPTION_INFORMATION* options, void* replyBuffer, DWORD replySize, DWORD timeoutMs);

namespace win
{
// Reads an echo answer out of a received datagram (IPv4 header, then the
// ICMP message): true when it is an echo reply with the given sequence
// number; dataOffset and dataSize then locate its data in the datagram.
bool parseEchoReply(const uint8_t* datagram, size_t length, uint16_t sequence, size_t& dataOffset,
                    size_t& dataSize);
} // namespace win
