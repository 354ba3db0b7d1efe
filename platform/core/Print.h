#pragma once
// The print channel: every diagnostic line of the game goes through CGPrintf.
// It writes to stdout, appends to the trace log when one is open, and hands
// the text to an optional sink (the console, or a test that checks texts).
#include <cstdint>
#include <cstdio>
#include <string>

void CGPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));

namespace core
{
using PrintSink = void (*)(const char* text, void* user);

// Installs the sink; null removes it. One sink at a time.
void setPrintSink(PrintSink sink, void* user);
// Opens (or, with an empty path, closes) the trace log the channel appends to.
// Each line of the log begins with the milliseconds since the process
// started, right-aligned in 8 columns, and a blank: "     412 Start-up".
// The console, the sink and stdout get the text alone.
bool setTraceLog(const std::string& path);
// The milliseconds since the process started.
uint64_t millisecondsSinceStart();
// Writes text to log with the time prefix at the start of every line;
// lineStart says whether the log stands at a line's start, and is updated.
void writeTraceLines(FILE* log, const std::string& text, bool& lineStart, uint64_t milliseconds);
// Stops the channel from writing to stdout (tests keep their output clean).
void setPrintQuiet(bool quiet);
} // namespace core
