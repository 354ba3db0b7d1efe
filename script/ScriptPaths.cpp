/*
 * Rewrites paths as plain text, without asking the file system whether anything exists. Resolving
 * first unifies the separators, then puts the base in front, folds the dot components in one pass
 * from left to right and lower-cases last, so the base is folded and lower-cased too. Making a
 * path relative compares bytes exactly, so both of its arguments need the same spelling and case
 * beforehand.
 */
#include "script/ScriptPaths.h"

#include "platform/core/Separators.h"

namespace
{
char lowerAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

bool isDrivePath(const std::string& path)
{
    return path.size() >= 2 && path[1] == ':';
}
} // namespace

std::string& normalizeSlashes(std::string& path, bool lowercase)
{
    std::string out = core::withOneSeparator(path, '\\');
    if (lowercase)
        for (char& c : out)
            c = lowerAscii(c);
    // Runs are already single here, so one erase is enough: "\\srv\a" becomes "srv\a".
    if (!out.empty() && out.front() == '\\')
        out.erase(0, 1);
    path.swap(out);
    return path;
}

std::string resolvePath(const std::string& baseFolder, const std::string& path)
{
    std::string result = path;
    normalizeSlashes(result, false);
    if (!isDrivePath(result))
        result.insert(0, baseFolder);

    // Components that end with a backslash, from the start; the last one
    // (no backslash after it) is never looked at.
    size_t pos = 0;
    for (;;)
    {
        const size_t slash = result.find('\\', pos);
        if (slash == std::string::npos)
            break;
        const std::string_view component(result.data() + pos, slash - pos);
        if (component == ".")
        {
            // The position stays, since the next component has just moved into this place.
            result.erase(pos, slash + 1 - pos);
            continue;
        }
        if (component == "..")
        {
            // Position 3 is right after "c:\", where there is no folder to remove, so "c:\..\a"
            // becomes "c:\a".
            if (pos == 3 && isDrivePath(result) && result[2] == '\\')
            {
                result.erase(pos, slash + 1 - pos);
                continue;
            }
            if (pos > 0)
            {
                size_t start = 0;
                if (pos >= 2)
                {
                    // The character at pos - 1 is the backslash ending the previous component, so
                    // the search starts before it. In "data\sub\..\x.c" pos is 9, start becomes 5
                    // and the erase leaves "data\x.c".
                    const size_t before = result.rfind('\\', pos - 2);
                    if (before != std::string::npos)
                        start = before + 1;
                }
                const std::string_view previous(result.data() + start, pos - 1 - start);
                if (previous != "..")
                {
                    result.erase(start, slash + 1 - start);
                    pos = start;
                    continue;
                }
            }
        }
        pos = slash + 1;
    }
    for (char& c : result)
        c = lowerAscii(c);
    return result;
}

std::string relativePath(const std::string& baseFolder, const std::string& path)
{
    size_t common = 0;
    while (common < path.size() && common < baseFolder.size() && path[common] == baseFolder[common])
        ++common;

    // Only a backslash inside the shared beginning ends a shared folder.
    size_t removed = 0;
    // With base "data\ai\" and path "data\air\x.c" seven characters agree, but the last shared
    // backslash is at 4. Five are removed, "ai\" remains of the base, and the result is
    // "..\air\x.c".
    if (common > 0)
    {
        const size_t slash = path.rfind('\\', common - 1);
        if (slash != std::string::npos)
            removed = slash + 1;
    }
    std::string result = path.substr(removed);
    std::string up;
    for (size_t i = removed; i < baseFolder.size(); ++i)
    {
        if (baseFolder[i] == '\\')
            up += "..\\";
    }
    return up + result;
}
