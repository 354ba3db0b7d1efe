#include "tools/master/ServiceLimits.h"

namespace master
{
namespace
{
struct SRefusalText
{
    ERefusal refusal;
    int status;
    const char* reason; // the status line's words
    const char* text;
};

const SRefusalText kRefusals[] = {
    {ERefusal::TOO_MANY_CONNECTIONS, 503, "Service Unavailable", "refused: too many connections at once"},
    {ERefusal::TOO_MANY_FROM_ADDRESS, 503, "Service Unavailable", "refused: too many connections from this address at once"},
    {ERefusal::HEAD_TOO_SLOW, 408, "Request Timeout", "dropped: its request head did not come whole in time"},
    {ERefusal::HEAD_TOO_LARGE, 431, "Request Header Fields Too Large", "refused: its request head is too large"},
    {ERefusal::HEAD_NOT_TEXT, 400, "Bad Request", "refused: what it sent is no request head"},
    {ERefusal::BODY_TOO_LARGE, 413, "Payload Too Large", "refused: its request body is too large"},
    {ERefusal::FIELD_TOO_LARGE, 413, "Payload Too Large", "refused: a form field is too large for its verb"},
    {ERefusal::TOO_MANY_FIELDS, 413, "Payload Too Large", "refused: too many form fields"},
    {ERefusal::REQUEST_TOO_SLOW, 408, "Request Timeout", "dropped: its request did not come whole in time"},
};

const SRefusalText& entryOf(ERefusal refusal)
{
    for (const SRefusalText& entry : kRefusals)
        if (entry.refusal == refusal)
            return entry;
    return kRefusals[0];
}
} // namespace

int statusOf(ERefusal refusal)
{
    return entryOf(refusal).status;
}

const char* reasonOf(ERefusal refusal)
{
    return entryOf(refusal).reason;
}

const char* describe(ERefusal refusal)
{
    return entryOf(refusal).text;
}
} // namespace master
