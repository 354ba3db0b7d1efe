#pragma once
// SServiceReply: one answer of the online service for the game thread (the
// codes it carries are named in base/ServiceInbox.h). A record owns its
// bytes; a copy is a deep copy.
#include "base/ServiceInbox.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace InetService
{
// "<status name>: <type name>" for the game thread's log of failed replies;
// a code without a name gives an empty name.
std::string describeServiceReply(int32_t type, int32_t status);

// One reply. Replies of service requests carry their text with its
// terminating zero counted in the length; the server-ping reply carries its
// table text without one. Consumers read exactly length() bytes.
struct SServiceReply
{
    int32_t status = MIS_REQUEST_SUCCESS;
    int32_t error = 0; // meaningful for failed replies only
    int32_t type = MIST_CONNECT;

    SServiceReply() = default;
    SServiceReply(int32_t replyType, int32_t replyStatus, int32_t replyError = 0)
        : status(replyStatus), error(replyError), type(replyType)
    {
    }

    // Copies length bytes (none for a null data or a length of 0).
    void setData(const void* bytes, size_t length);
    // The text and its terminating zero.
    void setText(const std::string& text);
    void clearData() { m_data.clear(); }

    // Null when the record carries no bytes.
    const uint8_t* data() const { return m_data.empty() ? nullptr : m_data.data(); }
    int32_t length() const { return static_cast<int32_t>(m_data.size()); }
    // The bytes as text, a final terminating zero left out.
    std::string text() const;

private:
    std::vector<uint8_t> m_data;
};
} // namespace InetService
