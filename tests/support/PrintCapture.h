#pragma once
// The print channel's text while the object lives: `CPrintCapture` takes
// the channel's sink (and, unless told otherwise, keeps stdout quiet); at
// its end the sink goes and stdout speaks again, on every way out of the
// test.
#include "platform/core/Print.h"

#include <string>

class CPrintCapture
{
public:
    explicit CPrintCapture(bool quiet = true) : m_bQuiet(quiet)
    {
        if (m_bQuiet)
            core::setPrintQuiet(true);
        core::setPrintSink(&CPrintCapture::sink, this);
    }
    ~CPrintCapture()
    {
        core::setPrintSink(nullptr, nullptr);
        if (m_bQuiet)
            core::setPrintQuiet(false);
    }
    CPrintCapture(const CPrintCapture&) = delete;
    CPrintCapture& operator=(const CPrintCapture&) = delete;

    const std::string& text() const { return m_text; }
    bool contains(const std::string& part) const { return m_text.find(part) != std::string::npos; }
    void clear() { m_text.clear(); }

private:
    static void sink(const char* text, void* user) { static_cast<CPrintCapture*>(user)->m_text += text ? text : ""; }
    bool m_bQuiet;
    std::string m_text;
};
