#pragma once
// The mission file writer: a mission's content in the format the reader
// takes (README.md), so that a mission made in code opens like a shipped
// one. Groups hold their members as inner blocks; every other object is a
// block of its own, in the content's order. Numbers are written so that
// they read back to the same values (angles go out in degrees, as the
// format keeps them).
#include "platform/mission/MissionFile.h"

#include <string>

namespace MissionManagerSpace
{
class MissionFileWriter
{
public:
    // The file's text; false with the error when the content cannot be
    // written (a text with a line break or another control character, a
    // group that holds itself, groups nested too deep, a member that is
    // not in the content).
    static bool writeText(const MissionContent& content, std::string& text, std::string& error);
    // The same into the file at path; false with "<path>: cannot write
    // file" when it cannot be written.
    static bool writeFile(const std::string& path, const MissionContent& content, std::string& error);
};
} // namespace MissionManagerSpace
