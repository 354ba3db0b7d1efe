#pragma once
// The text of a figure for the person tests: its head keys (keyframes,
// frame count, rate, argument aliases), then each named animation ten
// frames long, one after the other from frame 0.
#include <initializer_list>
#include <string>

inline std::string figureWith(const std::string& head, std::initializer_list<const char*> animations)
{
    std::string text = head;
    int frame = 0;
    for (const char* name : animations)
    {
        text += std::string("animation ") + name + " { range = " + std::to_string(frame) + ", " +
                std::to_string(frame + 10) + " }\n";
        frame += 10;
    }
    return text;
}
