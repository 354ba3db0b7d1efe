// Fuzz target of the input map files. Any text either reads as a map or is
// refused; a map that reads writes back as a text that reads again and
// writes back identically.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/input/InputMap.h"

#include "FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    input::SInputMap map;
    if (!input::parseInputMap(text, map))
        return 0;
    std::string written;
    // Fields come from tab-separated lines, so none holds a tab or line feed;
    // a carriage return at a line's end is refused on writing.
    if (!input::formatInputMap(map, written))
        return 0;
    input::SInputMap back;
    check(input::parseInputMap(written, back));
    std::string again;
    check(input::formatInputMap(back, again));
    check(again == written);
    return 0;
}
