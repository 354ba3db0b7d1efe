/*
 * Turns the full text of a record into maps and lists while collecting its faults. One pass over
 * the characters builds logical lines, then a second pass sorts each line by its first character
 * into time, removal or property line. Only a missing header ends the reading early. After other
 * faults it goes on, so the result can be partly filled and errors should be checked before the
 * rest is relied on.
 */
#pragma once
// A small reader of ACMI 2.1 text flight records, as a viewer reads them:
// the two header lines, global properties ("0,Key=Value"), time frames
// ("#seconds", increasing), object lines ("<hex id>,Key=Value,...", commas
// and line feeds inside a value escaped with "\") and removals ("-<hex id>",
// of known objects only). Every fault found is one text in errors.
#include <cstdint>
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace rectest
{
struct SAcmiObject
{
    std::map<std::string, std::string> properties; // the latest value of each
    std::vector<std::string> transforms;           // every T value in order
    // The frame time at which the object first got a property. Negative means that none was known
    // yet.
    double firstTime = -1;
};

struct SAcmiRecord
{
    std::map<std::string, std::string> globals;
    std::map<uint32_t, SAcmiObject> objects;
    // In file order, with faulty removals included. An id that could not be read is entered as 0.
    std::vector<uint32_t> removed;
    std::vector<double> times;
    // Escapes are still in place here, since acmiFields resolves them later.
    std::vector<std::string> lines; // logical lines, continuations joined
    std::vector<std::string> errors;
};

// The fields of a line split at unescaped commas, escapes resolved.
inline std::vector<std::string> acmiFields(const std::string& line)
{
    // Starting with one empty field means the result is never empty, so fields[0] can be read even
    // for an empty line. For example, a\,b,c gives the two fields "a,b" and "c".
    std::vector<std::string> fields(1);
    for (size_t i = 0; i < line.size(); ++i)
    {
        if (line[i] == '\\' && i + 1 < line.size())
            fields.back() += line[++i];
        else if (line[i] == ',')
            fields.emplace_back();
        else
            fields.back() += line[i];
    }
    return fields;
}

inline bool acmiNumberOrEmpty(const std::string& text)
{
    // Empty counts as valid because a T value may leave components blank, as in "1||3".
    if (text.empty())
        return true;
    char* end = nullptr;
    std::strtod(text.c_str(), &end);
    return end && *end == 0;
}

inline bool acmiHexId(const std::string& text, uint32_t& id)
{
    // Eight hex digits are the most that fit 32 bits, and capitals are refused. On failure id is
    // left untouched, so callers set it to 0 first.
    if (text.empty() || text.size() > 8 || text.find_first_not_of("0123456789abcdef") != std::string::npos)
        return false;
    id = static_cast<uint32_t>(std::strtoul(text.c_str(), nullptr, 16));
    return true;
}

inline SAcmiRecord readAcmi(const std::string& text)
{
    SAcmiRecord out;
    // Logical lines: a line that ends with an escaping backslash goes on.
    std::string current;
    for (size_t i = 0; i < text.size(); ++i)
    {
        const char c = text[i];
        if (c == '\r')
        {
            // The current line is not stored yet, so its number is one more than the count of
            // stored lines.
            out.errors.push_back("carriage return in line " + std::to_string(out.lines.size() + 1));
            continue;
        }
        // Both characters are copied as they are, before the line feed test below, so an escaped
        // line feed joins the line instead of ending it.
        if (c == '\\' && i + 1 < text.size())
        {
            current += c;
            current += text[++i];
            continue;
        }
        if (c == '\n')
        {
            out.lines.push_back(current);
            current.clear();
            continue;
        }
        current += c;
    }
    // The unfinished line is reported but not stored, so its content is not parsed.
    if (!current.empty())
        out.errors.push_back("the last line has no line feed");
    if (out.lines.size() < 2 || out.lines[0] != "FileType=text/acmi/tacview" || out.lines[1] != "FileVersion=2.1")
    {
        out.errors.push_back("no ACMI 2.1 header");
        return out;
    }
    // Removal takes an id out of alive but not out of seen, so an object that returns later need
    // not name its type again.
    std::set<uint32_t> alive;
    std::set<uint32_t> seen;
    // Below zero means no frame has been read, and it also lets a first frame at 0 count as an
    // increase.
    double now = -1;
    for (size_t n = 2; n < out.lines.size(); ++n)
    {
        const std::string& line = out.lines[n];
        const std::string where = "line " + std::to_string(n + 1) + " \"" + line + "\": ";
        if (line.empty())
        {
            out.errors.push_back(where + "empty");
            continue;
        }
        if (line[0] == '#')
        {
            char* end = nullptr;
            const double time = std::strtod(line.c_str() + 1, &end);
            // For a lone "#" the number parser stops at the end of the text, just as after a valid
            // number, so the length is checked too.
            if (!end || *end || line.size() == 1)
                out.errors.push_back(where + "not a time");
            else if (time <= now)
                out.errors.push_back(where + "time does not increase");
            // Taken over even when faulty, so later times are compared with the last one written.
            // For 5, 3, 4 only the 3 is reported.
            now = time;
            out.times.push_back(time);
            continue;
        }
        if (line[0] == '-')
        {
            uint32_t id = 0;
            // Erasing finds nothing for an id that never appeared or was already removed, so a
            // repeated removal is reported too.
            if (!acmiHexId(line.substr(1), id))
                out.errors.push_back(where + "bad removal");
            else if (!alive.erase(id))
                out.errors.push_back(where + "removal of an unknown object");
            out.removed.push_back(id);
            continue;
        }
        const std::vector<std::string> fields = acmiFields(line);
        uint32_t id = 0;
        if (!acmiHexId(fields[0], id))
        {
            out.errors.push_back(where + "bad object id");
            continue;
        }
        if (fields.size() < 2)
            out.errors.push_back(where + "no property");
        for (size_t f = 1; f < fields.size(); ++f)
        {
            // Only the first equals sign separates, so a value may contain more of them.
            const size_t equal = fields[f].find('=');
            if (equal == std::string::npos || equal == 0)
            {
                out.errors.push_back(where + "property without a key: " + fields[f]);
                continue;
            }
            const std::string key = fields[f].substr(0, equal);
            const std::string value = fields[f].substr(equal + 1);
            // Id 0 holds the global properties and must branch off before the lookup below, which
            // would create an object for it.
            if (id == 0)
            {
                out.globals[key] = value;
                continue;
            }
            SAcmiObject& object = out.objects[id];
            if (object.firstTime < 0)
                object.firstTime = now;
            object.properties[key] = value;
            if (key == "T")
            {
                object.transforms.push_back(value);
                std::vector<std::string> parts(1);
                for (char c : value)
                {
                    if (c == '|')
                        parts.emplace_back();
                    else
                        parts.back().push_back(c);
                }
                // Empty parts count, so "1||3" has three parts, while an empty T value has one and
                // is reported.
                if (parts.size() != 3 && parts.size() != 6)
                    out.errors.push_back(where + "T needs 3 or 6 values");
                for (const std::string& part : parts)
                    if (!acmiNumberOrEmpty(part))
                        out.errors.push_back(where + "T value is no number: " + part);
            }
            else if (key == "AGL" && !acmiNumberOrEmpty(value))
                out.errors.push_back(where + "AGL is no number");
        }
        if (id != 0)
        {
            if (now < 0)
                out.errors.push_back(where + "object before the first time");
            // Must run before the id enters seen, and after the loop above has stored this line's
            // properties, so Type may stand anywhere in the line.
            if (!seen.count(id) && !out.objects[id].properties.count("Type"))
                out.errors.push_back(where + "an object's first line names no type");
            seen.insert(id);
            alive.insert(id);
        }
    }
    return out;
}
} // namespace rectest
