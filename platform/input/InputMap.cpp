/*
 * Turns an input map record into tab-separated text and back. Each line opens with a key that says
 * what its other fields mean; formatInputMap writes the lines in a fixed order, and parseInputMap
 * splits each line at its tabs and picks the reader by key and field count. The small readers take
 * a field only when the whole of it fits, so one bad field fails the parse. The two directions
 * share the header line and the field order, which must change together.
 */
#include "platform/input/InputMap.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace input
{
namespace
{
// Compared with the whole first line, so a text that opens with a blank line or a comment is not
// taken as a map.
constexpr const char* MAP_HEADER = "inputmap 1";

// A tab inside a field would raise the field count of its line and a line break would cut the line
// in two, so the parser could not get the record back.
bool isPlainField(const std::string& text)
{
    return text.find_first_of("\t\r\n") == std::string::npos;
}

// Shortest text that reads back as the same float.
std::string floatText(float value)
{
    // Nine significant digits tell any two floats apart. The longest finite text, such as
    // -1.17549435e-38, has 15 characters and fits the buffer.
    char buffer[32];
    std::snprintf(buffer, sizeof(buffer), "%.9g", static_cast<double>(value));
    return buffer;
}

// Keeps empty fields, so "a", two tabs and "b" give three fields. There is always at least one
// field, even for an empty line.
std::vector<std::string> splitTabs(const std::string& line)
{
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;)
    {
        const size_t tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos)
            return fields;
        start = tab + 1;
    }
}

// The conversion must end at the end of the text: "1.5x" stops at the x and fails. On failure
// value keeps what it had.
bool readFloat(const std::string& text, float& value)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    // strtof sets errno on a range error but does not clear it on success, so an older error would
    // otherwise be taken for one of this call.
    errno = 0;
    const float read = std::strtof(text.c_str(), &end);
    if (errno != 0 || end != text.c_str() + text.size())
        return false;
    value = read;
    return true;
}

bool readInt(const std::string& text, int32_t& value)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    errno = 0;
    const long read = std::strtol(text.c_str(), &end, 10);
    // The bounds matter where long has 64 bits: 3000000000 converts without an error there but
    // does not fit an int32_t.
    if (errno != 0 || end != text.c_str() + text.size() || read < INT32_MIN || read > INT32_MAX)
        return false;
    value = static_cast<int32_t>(read);
    return true;
}

bool readFlag(const std::string& text, bool& value)
{
    if (text != "0" && text != "1")
        return false;
    value = text == "1";
    return true;
}

// Succeeds for exactly SAMPLES numbers. One number more is refused before it could be written past
// the array's end, and a shorter list fails at the final count.
bool readSamples(const std::string& text, std::array<float, SInputCurve::SAMPLES>& data)
{
    std::istringstream in(text);
    std::string number;
    size_t count = 0;
    while (in >> number)
    {
        if (count == data.size() || !readFloat(number, data[count]))
            return false;
        ++count;
    }
    return count == data.size();
}
} // namespace

// The text is built aside and assigned at the end, so on false the caller's text is unchanged.
bool formatInputMap(const SInputMap& map, std::string& text)
{
    std::ostringstream out;
    out << MAP_HEADER << '\n';
    for (const auto& [action, command] : map.actions)
    {
        if (!isPlainField(action) || !isPlainField(command))
            return false;
        out << "action\t" << action << '\t' << command << '\n';
    }
    out << "mouse\t" << floatText(map.mouseSensitivity) << '\t' << floatText(map.mouseAcceleration) << '\t'
        << (map.mouseInvertYAxis ? 1 : 0) << '\n';
    out << "joystick\t" << floatText(map.joyFilter) << '\n';
    out << "forcefeedback\t" << (map.ffEnabled ? 1 : 0) << '\t' << floatText(map.ffForce) << '\t'
        << floatText(map.ffShaking) << '\n';
    for (const SInputCurve& curve : map.curves)
    {
        if (!isPlainField(curve.action) || !isPlainField(curve.points) || !isPlainField(curve.dead))
            return false;
        out << "curve\t" << curve.action << '\t' << (curve.symmetry ? 1 : 0) << '\t' << curve.spline << '\t'
            << curve.points << '\t' << curve.dead << '\t';
        // The samples form one field, joined by blanks, so the line has seven fields whatever
        // their number.
        for (size_t i = 0; i < curve.data.size(); ++i)
            out << (i ? " " : "") << floatText(curve.data[i]);
        out << '\n';
    }
    text = out.str();
    return true;
}

bool parseInputMap(const std::string& text, SInputMap& map)
{
    // Starts from the defaults, so a setting whose line is missing gets its default and not the
    // value of an earlier map.
    map = SInputMap();
    std::istringstream in(text);
    std::string line;
    if (!std::getline(in, line) || line != MAP_HEADER)
        return false;
    while (std::getline(in, line))
    {
        if (line.empty() || line[0] == '#')
            continue;
        const std::vector<std::string> f = splitTabs(line);
        const std::string& key = f[0];
        // A known key with the wrong number of fields falls through to the last branch and fails
        // like an unknown key. Action and curve lines add up, duplicates included, while a
        // repeated settings line overwrites the earlier one.
        if (key == "action" && f.size() == 3)
            map.actions.emplace_back(f[1], f[2]);
        else if (key == "mouse" && f.size() == 4)
        {
            if (!readFloat(f[1], map.mouseSensitivity) || !readFloat(f[2], map.mouseAcceleration) ||
                !readFlag(f[3], map.mouseInvertYAxis))
                return false;
        }
        else if (key == "joystick" && f.size() == 2)
        {
            if (!readFloat(f[1], map.joyFilter))
                return false;
        }
        else if (key == "forcefeedback" && f.size() == 4)
        {
            if (!readFlag(f[1], map.ffEnabled) || !readFloat(f[2], map.ffForce) || !readFloat(f[3], map.ffShaking))
                return false;
        }
        else if (key == "curve" && f.size() == 7)
        {
            // Filled aside and added when every field has been read, so a failed parse leaves no
            // half-read curve in the record.
            SInputCurve curve;
            curve.action = f[1];
            curve.points = f[4];
            curve.dead = f[5];
            if (!readFlag(f[2], curve.symmetry) || !readInt(f[3], curve.spline) || !readSamples(f[6], curve.data))
                return false;
            map.curves.push_back(std::move(curve));
        }
        else
            return false;
    }
    return true;
}
} // namespace input
