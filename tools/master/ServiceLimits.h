#pragma once
// The bounds the master service holds every connection to, and the ways it
// refuses one. A client that is slow, large or one of too many costs the
// service a connection for a bounded time and a bounded number of bytes,
// and never keeps it from answering the others.
//
// The fields of a request are bounded by what the online client sends:
// ACTIONNAME is a verb; ACTIONBODY the coded request text (a login, a
// server's report with its players, a statistics upload with the players'
// paths); MISSIONLOG the deflated mission log of a statistics upload, which
// may carry the parts that did not get through before it. The body of a
// verb the service answers is kept to be read, so its bound is small; the
// body of any other verb and the log are only counted (tests may keep
// them).
#include <cstddef>

namespace master
{
struct SServiceLimits
{
    // The head of a request (request line and headers) must come whole
    // within headMs of its connection, and the whole request within
    // requestMs (the client itself gives up after 40 s). No wait for the
    // next piece of a request, or for the client to take the next piece
    // of an answer, lasts longer than idleMs.
    int headMs = 5000;
    int requestMs = 60000;
    int idleMs = 10000;
    size_t headBytes = 16 * 1024;
    // Connections in progress at once, in all and from one address.
    int connections = 64;
    int connectionsPerAddress = 8;
    // The form fields, each as it travels (coded).
    size_t fields = 8;
    size_t verbBytes = 256;
    size_t answeredBodyBytes = 1024 * 1024;
    size_t otherBodyBytes = 16 * 1024 * 1024;
    size_t logBytes = 32 * 1024 * 1024;
    // The most a request's body may announce or carry: every field at its
    // bound, with room for the form's own lines.
    size_t bodyBytes() const { return verbBytes + otherBodyBytes + logBytes + 64 * 1024; }
};

// Why a connection or a request was refused.
enum class ERefusal
{
    TOO_MANY_CONNECTIONS,
    TOO_MANY_FROM_ADDRESS,
    HEAD_TOO_SLOW,
    HEAD_TOO_LARGE,
    HEAD_NOT_TEXT,
    BODY_TOO_LARGE, // announced or carried past bodyBytes()
    FIELD_TOO_LARGE,
    TOO_MANY_FIELDS,
    REQUEST_TOO_SLOW, // the body did not come in time
};

// The HTTP status of the refusal and the words of its status line.
int statusOf(ERefusal refusal);
const char* reasonOf(ERefusal refusal);
// One line for the trace, without the address: "its head did not come
// whole within 5000 ms".
const char* describe(ERefusal refusal);
} // namespace master
