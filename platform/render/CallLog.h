#pragma once
// The calls one frame makes of the render stand-ins (render API, render
// manager, render clients, texture cache, scene manager, headset), in order,
// one line per call ("<object> <operation> <arguments>"). Nothing is drawn,
// so the line is what a frame leaves behind; a test switches the log on,
// renders and compares the lines. Off, nothing is kept.
#include <mutex>
#include <string>
#include <vector>

namespace RendAPI
{
class CCallLog
{
public:
    void setEnabled(bool enabled);
    bool isEnabled() const;
    // Keeps the line while the log is on.
    void add(const std::string& line);
    // The lines since the last take, and forgets them.
    std::vector<std::string> take();

private:
    mutable std::mutex m_mutex;
    bool m_bEnabled = false;
    std::vector<std::string> m_lines;
};

// The one log every render stand-in writes to.
CCallLog& callLog();

// A number as the log's lines write it ("%g").
std::string logNumber(double value);
} // namespace RendAPI
