#pragma once
// Naming threads for an attached debugger. On this platform the name is the
// kernel's thread name, visible to debuggers and process tools.

namespace win
{
// Names the calling thread. The kernel keeps at most 15 characters; a longer
// name is cut there. A null name is ignored.
void setCurrentThreadName(const char* name);
} // namespace win
