#pragma once
// The telemetry device: the output that motion platforms and similar
// hardware read while the local player drives a vehicle. The game hands it
// events (a kind and a payload); the stand-in records them in order. The
// input interface offers the device when one is present.
#include <cstdint>
#include <vector>

namespace inputinterface
{
class ITelemetryDevice
{
public:
    virtual ~ITelemetryDevice() = default;
    // One event: kind and size bytes of data (data may be null when size is 0).
    // The set-up declares the vehicle's engines, guns and gear posts this way.
    virtual void event(int32_t kind, const void* data, uint32_t size) = 0;
    // The current values of one numbered value channel (count floats; values
    // may be null when count is 0).
    virtual void writeValues(int32_t channel, const float* values, uint32_t count) = 0;
};

// Keeps every event it is given.
class CTelemetryDevice : public ITelemetryDevice
{
public:
    struct SEvent
    {
        int32_t kind;
        std::vector<uint8_t> data;
    };

    // One write of a value channel.
    struct SWrite
    {
        int32_t channel;
        std::vector<float> values;
    };

    void event(int32_t kind, const void* data, uint32_t size) override;
    void writeValues(int32_t channel, const float* values, uint32_t count) override;
    const std::vector<SEvent>& getEvents() const { return m_Events; }
    // Every write in order, and the last values of a channel (empty when
    // it was never written).
    const std::vector<SWrite>& getWrites() const { return m_Writes; }
    std::vector<float> getChannel(int32_t channel) const;
    void clear()
    {
        m_Events.clear();
        m_Writes.clear();
    }

private:
    std::vector<SEvent> m_Events;
    std::vector<SWrite> m_Writes;
};

// The input library's process-wide interface as the simulation reaches it.
class InputInterface
{
public:
    static InputInterface& Instance();

    // The telemetry device, or null when none is present (the stand-in has
    // none until one is installed).
    ITelemetryDevice* getTelemetryDevice() const { return m_pTelemetry; }
    // Installs a device (not owned; null removes it).
    void setTelemetryDevice(ITelemetryDevice* device) { m_pTelemetry = device; }
    // Whether a VR headset is in use (the stand-in has none until told).
    bool isVRActive() const { return m_bVRActive; }
    void setVRActive(bool active) { m_bVRActive = active; }

private:
    ITelemetryDevice* m_pTelemetry = nullptr;
    bool m_bVRActive = false;
};
} // namespace inputinterface
