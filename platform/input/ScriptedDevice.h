#pragma once
// The scripted device: a text of timed control events that the interface
// replays into the input buffers through its game events, as a keyboard or
// a joystick would send them. It is named by the setting "input\script" (a
// file of the data folder) and opened with the other devices.
//
// A line is "<tick> <control> <value>", fields separated by blanks: the
// tick counts the input steps from the script's start, never going back;
// the control is a numbered control's id (331) or a control's name
// (VC_GAS); the value is a number (an axis's value, or a button down above
// 0.5), "press" (1) or "release" (0). Empty lines and lines beginning with
// "#" are skipped.
//
// The script starts at the step of the first input buffer that has one of
// its controls registered, and follows that buffer's steps alone (the
// player's controls step once per world step); it is replayed once.
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace input
{
class IInputInterface;

class CScriptedDevice
{
public:
    struct SEvent
    {
        int32_t tick;
        std::string control; // the control's name
        float value;
        int32_t line; // of the script, from 1
    };
    // At most this many events and bytes; a tick at most this.
    static constexpr size_t MAX_EVENTS = 4096;
    static constexpr size_t MAX_BYTES = 1 << 20;
    static constexpr int32_t MAX_TICK = 50 * 60 * 60 * 24; // a day of steps

    // Reads a script's text; false with the fault ("<file>:<line>: <what>")
    // in error and no events when a line does not read.
    bool parse(const std::string& text, const std::string& file, std::string& error);
    // Reads the script file at path (through the data folder's path
    // resolution); false with the fault in error.
    bool load(const std::string& path, std::string& error);

    const std::string& getFile() const { return m_sFile; }
    const std::vector<SEvent>& getEvents() const { return m_Events; }
    // The last tick of the script (0 for none).
    int32_t getLastTick() const { return m_Events.empty() ? 0 : m_Events.back().tick; }

    // One input step of the buffer with that serial number: registered
    // tells whether the buffer has a control of that name. The events due
    // by the script's present tick are sent to target (each also on the
    // trace), and the script's tick moves on. Any thread may step.
    template <class Registered>
    void step(uint64_t buffer, const Registered& registered, IInputInterface& target)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_uNext >= m_Events.size())
            return;
        if (m_uBuffer == 0)
        {
            bool starts = false;
            for (size_t n = m_uNext; n < m_Events.size() && !starts; ++n)
                starts = registered(m_Events[n].control);
            if (!starts)
                return;
            m_uBuffer = buffer;
            m_iTick = 0;
            started();
        }
        if (m_uBuffer != buffer)
            return;
        sendDue(target);
        ++m_iTick;
    }
    // Whether the script started, and every event was sent.
    bool isStarted() const;
    bool isDone() const;
    // The script's present tick (the steps taken since it started).
    int32_t getTick() const;

private:
    void started() const;
    void sendDue(IInputInterface& target);

    std::string m_sFile;
    std::vector<SEvent> m_Events;
    mutable std::mutex m_mutex;
    uint64_t m_uBuffer = 0; // the buffer it follows, 0 before it starts
    int32_t m_iTick = 0;
    size_t m_uNext = 0; // the first event not sent
};
} // namespace input
