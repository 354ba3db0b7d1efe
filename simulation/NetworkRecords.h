#pragma once
// Arguments of the network requests of the game thread, and the outgoing
// messages the network roles post.
#include <cstdint>

namespace SimulationSystem
{
// Argument of code 8 (776 bytes).
struct SServerStartRecord
{
    int32_t port = 28000;
    uint16_t maxClients = 0;
    uint8_t pad[2] = {};
    char listenerAddress[128] = ""; // empty: any
    char password[128] = "";        // empty: an open server
    char missionPath[256] = "";     // not read by the server start
    char serverName[256] = "";
};
static_assert(sizeof(SServerStartRecord) == 776, "the server start record is 776 bytes");

// Argument of code 14 (512 bytes).
struct SConnectRecord
{
    char serverAddress[128] = ""; // "host:port"; empty: this machine
    char password[128] = "";
    char localAddress[128] = ""; // empty: any
    char serverName[128] = "";   // kept only
};
static_assert(sizeof(SConnectRecord) == 512, "the connect record is 512 bytes");

// Outgoing messages of the network roles.
enum ENetOutMessage : int32_t
{
    OUT_MSG_CONNECTION_LOST = 14,   // no payload
    OUT_MSG_SERVER_DISCONNECT = 15, // no payload
    OUT_MSG_CONNECT_REJECTED = 48,  // value: rejection code 0 to 2; payload: the text with its zero
};

// User commands of the client that the server may ask for.
enum ENetUserCommand : uint8_t
{
    USER_CMD_MISSION_NAME = 8,
    USER_CMD_MISSION_CRC = 10,
};

// Port of a connection given without one.
constexpr int32_t kDefaultGamePort = 28000;
} // namespace SimulationSystem
