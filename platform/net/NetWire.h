#pragma once
// The frames that travel inside the datagram layer's packets between the
// server and its clients. Every frame is one datagram-layer packet: a kind
// byte and the kind's fields, little-endian, nothing padded. The layout of
// each kind is given in platform/net/README.md. decode is the one reader of
// received bytes: it accepts a frame only when every field is there and the
// bytes end where the kind says.
#include "platform/net/NetPacket.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace NetWire
{
constexpr uint8_t kVersion = 1;
constexpr size_t kTokenSize = 16;
// Passwords beyond this are refused by the reader (the settings hold 127).
constexpr size_t kMaxPassword = 127;
// Channels of the datagram layer: control, events and full states go
// reliable and in order; motion goes unreliable, newest first.
constexpr uint8_t kReliableChannel = 0;
constexpr uint8_t kMotionChannel = 1;
constexpr uint8_t kChannelCount = 2;

// Reasons a server gives when it closes a connection (0: none given).
enum EDisconnectReason : uint32_t
{
    REASON_NONE = 0,
    REASON_KICKED = 1,
    REASON_FULL = 2,
    REASON_REFUSED = 3,
    REASON_STOPPED = 4,
};

enum EKind : uint8_t
{
    HELLO = 1,        // client -> server: version, host token (zeros for a joining player)
    WELCOME = 2,      // server -> client: the client index it assigned
    USER_REQUEST = 3, // client -> server: user command id, password
    USER_ASK = 4,     // server -> host's client: user command id, asking client's index
    USER_ANSWER = 5,  // host's client -> server: id, asking index, the command's data
    USER_REPLY = 6,   // server -> client: accepted, id, the command's data
    ACTIVATE = 7,     // client -> server: take part in the game
    PEER_JOINED = 8,  // server -> clients: an index became active
    PEER_LEFT = 9,    // server -> clients: an active index left
    PINGS = 10,       // server -> clients: round-trip times of every active index
    OBJECT = 11,      // both ways: peer index (target to the server, sender from it), packet header, body
    REMOVE = 12,      // both ways: peer index as for OBJECT, object id
};

struct SFrame
{
    EKind kind = HELLO;
    uint8_t version = kVersion;        // HELLO
    std::array<uint8_t, kTokenSize> token{}; // HELLO
    int16_t index = 0;                 // WELCOME, USER_ASK/ANSWER, PEER_*, OBJECT, REMOVE
    uint8_t id = 0;                    // USER_*
    uint8_t accepted = 0;              // USER_REPLY
    std::string password;              // USER_REQUEST
    SNetPacketHeader header;           // OBJECT
    int32_t gid = 0;                   // REMOVE
    std::vector<std::pair<int16_t, uint16_t>> pings; // PINGS: index, milliseconds
    std::vector<uint8_t> data;         // USER_ANSWER, USER_REPLY (at most 65520), OBJECT body
};

// The bytes of a frame; empty when a field is out of range (a password or
// data too long, more pings than an index can number).
std::vector<uint8_t> encode(const SFrame& frame);
// False for an unknown kind, a short or overlong frame or a field out of range.
bool decode(const uint8_t* bytes, size_t length, SFrame& out);
} // namespace NetWire
