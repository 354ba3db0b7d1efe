#include "online/ServiceReply.h"

namespace InetService
{
void SServiceReply::setData(const void* bytes, size_t length)
{
    if (!bytes || length == 0)
    {
        m_data.clear();
        return;
    }
    const auto* first = static_cast<const uint8_t*>(bytes);
    m_data.assign(first, first + length);
}

void SServiceReply::setText(const std::string& text)
{
    setData(text.c_str(), text.size() + 1);
}

std::string SServiceReply::text() const
{
    size_t size = m_data.size();
    if (size > 0 && m_data[size - 1] == 0)
        --size;
    return std::string(reinterpret_cast<const char*>(m_data.data()), size);
}
} // namespace InetService
