#pragma once
// The command-line keys of the user's road: hosting, joining, recording and
// playing back from the command line. Each has one line of help; the help
// the game prints lists them in this table's order.
#include <cstddef>

struct SCommandLineKey
{
    const char* key;
    const char* value; // what the value is, for the help line
    const char* help;
};

namespace commandline
{
constexpr const char* KEY_HOST = "host";
constexpr const char* KEY_SERVER_NAME = "server_name";
constexpr const char* KEY_JOIN = "join";
constexpr const char* KEY_RECORD = "record";
constexpr const char* KEY_PLAY = "play";

// The road's keys in help order; count gives their number.
const SCommandLineKey* roadKeys(size_t& count);
} // namespace commandline
