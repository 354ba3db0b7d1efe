/*
 * Finds files whose paths may differ from the disk in letter case or separators, and lists folder
 * trees by mask. resolve() walks a path part by part, preferring the exact name and falling back
 * to findNoCase(); exists(), open() and the constructor all go through it. The constructor filters
 * file names with matchMask(), which leaves the work to the recursive matchFrom().
 */
#include "platform/core/Pather.h"

#include "platform/core/Separators.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace
{
bool equalNoCase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// The entry of dir whose name equals part ignoring case; the smallest such
// name when several differ only in case, so the choice is repeatable.
bool findNoCase(const fs::path& dir, const std::string& part, std::string& found)
{
    std::error_code ec;
    fs::directory_iterator it(dir.empty() ? fs::path(".") : dir, ec);
    if (ec)
        return false;
    bool any = false;
    for (const fs::directory_entry& entry : it)
    {
        std::string name = entry.path().filename().string();
        if (equalNoCase(name, part) && (!any || name < found))
        {
            found = name;
            any = true;
        }
    }
    return any;
}

bool matchFrom(const char* name, const char* mask)
{
    for (; *mask; ++mask, ++name)
    {
        if (*mask == '*')
        {
            // A run of stars means the same as one, and skipping it saves needless recursion.
            while (mask[1] == '*')
                ++mask;
            if (!mask[1])
                return true;
            // Tries the rest of the mask at each remaining position: for "a.txt" and "*.txt" it
            // fails at 'a' and matches at ".txt". An empty rest needs no try, since what follows
            // the star takes at least one character.
            for (const char* rest = name; *rest; ++rest)
                if (matchFrom(rest, mask + 1))
                    return true;
            return false;
        }
        if (!*name)
            return false;
        if (*mask != '?' &&
            std::tolower(static_cast<unsigned char>(*mask)) != std::tolower(static_cast<unsigned char>(*name)))
            return false;
    }
    // The mask is used up, so the name must be too: "a.txt2" does not match "a.txt".
    return *name == '\0';
}
} // namespace

std::string CPather::correctSeparator(const std::string& path)
{
    return core::withOneSeparator(path, '/');
}

std::string CPather::resolve(const std::string& path)
{
    std::string corrected = correctSeparator(path);
    std::error_code ec;
    // A path that exists as written is returned without reading any folder.
    if (corrected.empty() || fs::exists(fs::path(corrected), ec))
        return corrected;

    // Walk the parts; the first part that matches nothing ends the search.
    std::string result;
    size_t pos = 0;
    // A relative path leaves result empty; "." then stands in for it in lookups but never enters
    // the returned path.
    if (corrected[0] == '/')
    {
        result = "/";
        pos = 1;
    }
    while (pos <= corrected.size())
    {
        size_t next = corrected.find('/', pos);
        if (next == std::string::npos)
            next = corrected.size();
        std::string part = corrected.substr(pos, next - pos);
        bool last = next == corrected.size();
        if (!part.empty())
        {
            fs::path candidate = fs::path(result.empty() ? std::string(".") : result) / part;
            std::string found;
            // An exact name wins over others that differ only in case, and "." and ".." are kept
            // as they are.
            if (part == "." || part == ".." || fs::exists(candidate, ec))
                found = part;
            else if (!findNoCase(result.empty() ? fs::path(".") : fs::path(result), part, found))
            {
                // The folders found so far keep their disk names; the rest stays as written.
                if (!result.empty() && result.back() != '/')
                    result.push_back('/');
                // With only the folder "data" on disk, "Data/New/a.txt" becomes "data/New/a.txt".
                return result + corrected.substr(pos);
            }
            if (!result.empty() && result.back() != '/')
                result.push_back('/');
            result += found;
        }
        if (last)
            break;
        pos = next + 1;
    }
    // Empty parts are skipped in the walk, so a trailing slash has to be put back here.
    if (!corrected.empty() && corrected.back() == '/' && (result.empty() || result.back() != '/'))
        result.push_back('/');
    return result;
}

bool CPather::exists(const std::string& path)
{
    std::error_code ec;
    return fs::exists(fs::path(resolve(path)), ec);
}

FILE* CPather::open(const std::string& path, const char* mode)
{
    if (path.empty())
        return nullptr;
    return std::fopen(resolve(path).c_str(), mode);
}

bool CPather::matchMask(const std::string& name, const std::string& mask)
{
    return matchFrom(name.c_str(), mask.c_str());
}

CPather::CPather(const std::string& folder, const std::string& mask)
{
    std::string prefix = correctSeparator(folder);
    if (!prefix.empty() && prefix.back() != '/')
        prefix.push_back('/');
    // The walk uses the disk's spelling, while prefix keeps the caller's for the listed entries.
    fs::path root = resolve(prefix.empty() ? std::string(".") : prefix);
    std::error_code ec;
    fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, ec);
    if (ec)
        return;
    // A failed step ends the walk, and the files found until then are kept.
    for (fs::recursive_directory_iterator end; it != end; it.increment(ec))
    {
        if (ec)
            break;
        if (!it->is_regular_file(ec))
            continue;
        if (!matchMask(it->path().filename().string(), mask))
            continue;
        // Swaps the disk's root for the prefix: for folder "DATA" stored as "data", the file
        // data/a/b.txt is listed as "DATA/a/b.txt".
        m_files.push_back(prefix + it->path().lexically_relative(root).generic_string());
    }
    // Directory iteration has no fixed order, so sorting makes the list repeatable.
    std::sort(m_files.begin(), m_files.end());
}
