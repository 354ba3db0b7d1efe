/*
 * Keeps events and channel writes as owned copies, so a caller's buffer need only stay valid
 * during the call.
 */
#include "platform/input/Telemetry.h"

namespace inputinterface
{
void CTelemetryDevice::event(int32_t kind, const void* data, uint32_t size)
{
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    SEvent recorded{kind, {}};
    // A null or empty payload still adds an entry, so the order and number of events are kept.
    if (bytes && size)
        recorded.data.assign(bytes, bytes + size);
    m_Events.push_back(std::move(recorded));
}

void CTelemetryDevice::writeValues(int32_t channel, const float* values, uint32_t count)
{
    SWrite written{channel, {}};
    if (values && count)
        written.values.assign(values, values + count);
    m_Writes.push_back(std::move(written));
}

std::vector<float> CTelemetryDevice::getChannel(int32_t channel) const
{
    // Searches newest first: after writes of {1} and then {2} to channel 3, this returns {2}.
    for (auto it = m_Writes.rbegin(); it != m_Writes.rend(); ++it)
        if (it->channel == channel)
            return it->values;
    return {};
}

InputInterface& InputInterface::Instance()
{
    static InputInterface instance;
    return instance;
}
} // namespace inputinterface
