#pragma once
// The print channel: every diagnostic line of the game goes through CGPrintf.
// It writes to stdout, appends to the trace log when one is open, and hands
// the text to an optional sink (the console, or a test that checks texts).
#include <string>

void CGPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));

namespace core
{
using PrintSink = void (*)(const char* text, void* user);

// Installs the sink; null removes it. One sink at a time.
void setPrintSink(PrintSink sink, void* user);
// Opens (or, with an empty path, closes) the trace log the channel appends to.
bool setTraceLog(const std::string& path);
// Stops the channel from writing to stdout (tests keep their output clean).
void setPrintQuiet(bool quiet);
} // namespace core
