#include "platform/input/Telemetry.h"

namespace inputinterface
{
void CTelemetryDevice::event(int32_t kind, const void* data, uint32_t size)
{
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    SEvent recorded{kind, {}};
    if (bytes && size)
        recorded.data.assign(bytes, bytes + size);
    m_Events.push_back(std::move(recorded));
}

InputInterface& InputInterface::Instance()
{
    static InputInterface instance;
    return instance;
}
} // namespace inputinterface
