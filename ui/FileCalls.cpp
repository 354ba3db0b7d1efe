/*
 * Serves a movie's file requests: each handler takes its arguments as key/value text, checks the
 * paths and answers with one of the host's invoke calls. Every path from a movie passes
 * isConfinedPath before it reaches the package manager or the disk, and a refused one gets the
 * call's own failure reply. Files are looked up, listed and read through the package manager,
 * while changes go to the disk path that CPather::resolve gives. The two tree functions at the end
 * recurse over package listings and trust their callers to have checked the paths.
 */
#include "ui/FileCalls.h"

#include "platform/common/FileReplace.h"
#include "platform/common/Packages.h"
#include "platform/common/Strings.h"
#include "platform/common/VarValues.h"
#include "platform/core/Pather.h"
#include "ui/UserInterface.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string_view>

namespace fs = std::filesystem;

namespace uifile
{
namespace
{
// Both separators count, since movies may send either; an empty path has none.
bool endsWithSeparator(const std::string& path)
{
    return !path.empty() && (path.back() == '/' || path.back() == '\\');
}

// Lets a name or "*" be appended directly: "swf" gives "swf/", and "swf/" stays as it is.
std::string withSeparator(const std::string& path)
{
    return endsWithSeparator(path) ? path : path + "/";
}

// A standard open mode: "r", "w" or "a", then any of "+", "b", "t" once.
bool isOpenMode(const std::string& mode)
{
    if (mode.empty() || std::strchr("rwa", mode[0]) == nullptr)
        return false;
    // Holds the flags met so far, so that a repeated one is refused: "w+b" passes, "wbb" and "wx"
    // do not.
    std::string seen;
    for (size_t i = 1; i < mode.size(); ++i)
    {
        if (std::strchr("+bt", mode[i]) == nullptr || seen.find(mode[i]) != std::string::npos)
            return false;
        seen.push_back(mode[i]);
    }
    return true;
}

// Creates every folder named by the part of path before each separator.
void createFoldersOnTheWay(const std::string& path)
{
    // For "a/b/c.txt" this makes "a", then "a/b"; the part after the last separator is left to the
    // caller.
    for (size_t i = 0; i < path.size(); ++i)
    {
        // A separator at the very start has no folder name before it.
        if ((path[i] != '/' && path[i] != '\\') || i == 0)
            continue;
        std::error_code ec;
        // The error is dropped on purpose: the folder often exists already, and one that could not
        // be made shows up when the caller writes below it.
        fs::create_directory(CPather::resolve(path.substr(0, i)), ec);
    }
}

// An entry without a file on disk, such as one held only in a package, counts as not read-only,
// because its status cannot be read.
bool isReadOnly(const std::string& diskPath)
{
    std::error_code ec;
    const fs::perms perms = fs::status(diskPath, ec).permissions();
    return !ec && (perms & fs::perms::owner_write) == fs::perms::none;
}

void replyStatus(CUserInterface& host, int32_t status)
{
    host.invokef("setFileSystemStatus", "%s", statusOnlyText(status).c_str());
}

// A key that is absent and a key with an empty value both give the fallback.
std::string textOf(SUVarValues& arguments, const char* key, const char* fallback)
{
    if (!arguments.hasvalue(key) || arguments[key].empty())
        return fallback;
    return arguments[key].getString();
}
} // namespace

const CFileInfo* nextListedEntry(CFindInfo& found)
{
    for (const CFileInfo* entry = found.next(); entry; entry = found.next())
        if (const std::string_view name = entry->getCaseName(); name != "." && name != "..")
            return entry;
    return nullptr;
}

bool isConfinedPath(const std::string& path)
{
    // A leading separator would make the path absolute and leave the data folder.
    if (!path.empty() && (path[0] == '/' || path[0] == '\\'))
        return false;
    // Catches "c:/x" as well as "c:x", which is relative to the drive's current folder. An empty
    // path passes all three tests, so callers that need a name check for one themselves.
    if (path.size() >= 2 && path[1] == ':')
        return false;
    return !hasParentStep(path);
}

namespace
{
// The source and target of a rename or copy: both named, both confined.
bool isConfinedPair(const std::string& path, const std::string& newPath)
{
    return !path.empty() && !newPath.empty() && isConfinedPath(path) && isConfinedPath(newPath);
}
} // namespace

void isFileExists(CUserInterface& host, SUVarValues& arguments)
{
    const std::string path = arguments["path"].getString();
    bool exists = false;
    if (isConfinedPath(path))
    {
        // Opening is the test, so a file found only in a package exists too; the handle is dropped
        // at once.
        std::unique_ptr<CPackageFile> file(PACKMAN->open(path.c_str()));
        exists = file != nullptr;
    }
    host.invokef("isFileExists", "%s", exists ? "isexists=1" : "isexists=0");
}

void getFilesList(CUserInterface& host, SUVarValues& arguments, bool withSize)
{
    std::string path = arguments["path"].getString();
    // The root has to be rewritten before the check below, which refuses a leading separator.
    if (path.empty() || path == "/" || path == "\\")
        path = "./";
    path = withSeparator(path);

    // A refused path and a folder the package manager cannot list both end as null and share the
    // failure reply.
    std::unique_ptr<CFindInfo> found(isConfinedPath(path) ? PACKMAN->find((path + "*").c_str()) : nullptr);
    SUVarValues reply(VARVAL_STRING);
    if (!found)
    {
        reply["STATUS"] = STATUS_CANNOT_LIST;
        host.invokef("setFilesList", "%s", reply.getString(VARVAL_STRING).c_str());
        return;
    }
    SUVarValuesTable rows(VARVAL_STRING);
    while (const CFileInfo* entry = nextListedEntry(*found))
    {
        const std::string name = entry->getCaseName();
        SUVarValues& row = rows[-1];
        // The last dot splits the name: "a.tar.gz" gives "a.tar" and "gz". Without a dot, name and
        // extension both hold the whole file name.
        const size_t dot = name.rfind('.');
        row["fileName"] = name;
        row["isDirectory"] = entry->isDir();
        row["name"] = dot == std::string::npos ? name : name.substr(0, dot);
        row["extension"] = dot == std::string::npos ? name : name.substr(dot + 1);
        row["readOnly"] = isReadOnly(CPather::resolve(path + name));
        if (withSize)
            row["size"] = entry->getSize();
    }
    reply["path"] = path;
    reply["list"] = rows.getString(VARVAL_STRING);
    reply["STATUS"] = STATUS_DONE;
    host.invokef("setFilesList", "%s", reply.getString(VARVAL_STRING).c_str());
}

void setFile(CUserInterface& host, SUVarValues& arguments)
{
    const std::string data = arguments["data"].getString();
    const std::string path = textOf(arguments, "path", DEFAULT_FILE);
    const std::string mode = textOf(arguments, "mode", "w");

    int32_t status = STATUS_CANNOT_WRITE;
    if (isConfinedPath(path) && isOpenMode(mode))
    {
        // Runs only after both checks, so a refused path or mode leaves no folders behind.
        createFoldersOnTheWay(path);
        // Any "w" mode takes this way, whatever flags follow it. The "a" and "r" modes work on the
        // existing file in place, so a failure there can leave part of the data written.
        if (mode[0] == 'w')
        {
            // A whole new file: the old one stays until the new one is complete.
            status = replaceFile(path, data) ? STATUS_DONE : STATUS_CANNOT_WRITE;
        }
        else if (FILE* file = CPather::open(path, mode.c_str()))
        {
            const bool written = std::fwrite(data.data(), 1, data.size(), file) == data.size();
            // A file that took only part of the data, or could not be
            // flushed, was not written.
            status = std::fclose(file) == 0 && written ? STATUS_DONE : STATUS_CANNOT_WRITE;
        }
    }
    replyStatus(host, status);
}

void getFile(CUserInterface& host, SUVarValues& arguments)
{
    const std::string path = textOf(arguments, "path", DEFAULT_FILE);
    std::unique_ptr<CPackageFile> file(isConfinedPath(path) ? PACKMAN->open(path.c_str()) : nullptr);
    if (!file)
    {
        replyStatus(host, STATUS_NOT_FOUND);
        return;
    }
    static const uint8_t s_bom[3] = {0xEF, 0xBB, 0xBF};
    uint8_t head[3] = {};
    // A UTF-8 byte order mark is skipped by leaving the position after it. Any other start, or a
    // file shorter than three bytes, is read again from the beginning.
    if (file->read(head, 3) != 3 || std::memcmp(head, s_bom, 3) != 0)
        file->seek(0, SEEK_SET);

    char* buffer = host.replyBuffer();
    // With the buffer zeroed and the last byte never read into, the text always ends in a zero; a
    // longer file is cut to UI_TEXT_BUFFER_SIZE - 1 bytes.
    std::memset(buffer, 0, UI_TEXT_BUFFER_SIZE);
    int32_t done = 0;
    while (done < UI_TEXT_BUFFER_SIZE - 1)
    {
        // One read may give fewer bytes than asked for, so reading goes on until the buffer is
        // full or nothing more comes.
        const int32_t got = file->read(buffer + done, UI_TEXT_BUFFER_SIZE - 1 - done);
        if (got <= 0)
            break;
        done += got;
    }
    file.reset();
    host.invoke("setFile", buffer, nullptr);
    // A successful read clears the status with empty text instead of sending STATUS_DONE.
    host.invokef("setFileSystemStatus", "%s", "");
}

void renameFile(CUserInterface& host, SUVarValues& arguments)
{
    const std::string path = arguments["path"].getString();
    const std::string newPath = arguments["newPath"].getString();
    int32_t status = STATUS_CANNOT_LIST;
    if (isConfinedPair(path, newPath))
    {
        std::error_code ec;
        // Missing folders of the new path are not created here, so a rename into one fails.
        fs::rename(CPather::resolve(path), CPather::resolve(newPath), ec);
        if (!ec)
            status = STATUS_DONE;
    }
    replyStatus(host, status);
}

void deleteFile(CUserInterface& host, SUVarValues& arguments)
{
    const std::string path = arguments["path"].getString();
    // The empty path passes isConfinedPath and has to be refused separately.
    if (!isConfinedPath(path) || path.empty())
    {
        replyStatus(host, STATUS_CANNOT_DELETE);
        return;
    }
    const std::string disk = CPather::resolve(path);
    std::error_code ec;
    // Looks at the entry itself without following a link, so a link to a folder is removed as a
    // link and the folder behind it is not emptied.
    const fs::file_status status = fs::symlink_status(disk, ec);
    if (ec || !fs::exists(status))
        return;
    const int result = fs::is_directory(status) ? removeDirectoryTree(path) : std::remove(disk.c_str());
    replyStatus(host, result == 0 ? STATUS_DONE : STATUS_CANNOT_DELETE);
}

void copyDirectory(CUserInterface& host, SUVarValues& arguments)
{
    const std::string path = arguments["path"].getString();
    const std::string newPath = arguments["newPath"].getString();
    int32_t status = STATUS_CANNOT_LIST;
    if (isConfinedPair(path, newPath))
    {
        // copyDirectoryTree creates only the last folder of the target, so those above it must
        // exist first.
        createFoldersOnTheWay(newPath);
        if (copyDirectoryTree(path, newPath) == 1)
            status = STATUS_DONE;
    }
    replyStatus(host, status);
}

void copyFile(CUserInterface& host, SUVarValues& arguments)
{
    const std::string path = arguments["path"].getString();
    const std::string newPath = arguments["newPath"].getString();
    if (!isConfinedPair(path, newPath))
    {
        replyStatus(host, STATUS_CANNOT_DELETE);
        return;
    }
    const std::string disk = CPather::resolve(path);
    std::error_code ec;
    // Follows links, unlike deleteFile: a link to a folder is copied as a folder tree.
    const fs::file_status status = fs::status(disk, ec);
    if (ec || !fs::exists(status))
        return;
    bool done = false;
    if (fs::is_directory(status))
        done = copyDirectoryTree(path, newPath) == 1;
    else
        done = replaceFileByCopy(path, newPath);
    replyStatus(host, done ? STATUS_DONE : STATUS_CANNOT_DELETE);
}

int removeDirectoryTree(const std::string& path)
{
    const std::string folder = withSeparator(path);
    // The listing lives only inside this block, so it is released before the folder itself is
    // removed. A folder without a listing goes straight to that removal.
    if (std::unique_ptr<CFindInfo> found{PACKMAN->find((folder + "*").c_str())})
    {
        while (const CFileInfo* entry = nextListedEntry(*found))
        {
            const std::string name = entry->getCaseName();
            const int result = entry->isDir() ? removeDirectoryTree(folder + name)
                                              : std::remove(CPather::resolve(folder + name).c_str());
            if (result != 0)
                return result;
        }
    }
    std::error_code ec;
    // Removes only an empty folder, which is why it comes last: for "a" holding "b/c.txt" the
    // order is "a/b/c.txt", "a/b", "a". Nothing removed counts as a failure.
    return fs::remove(CPather::resolve(path), ec) && !ec ? 0 : -1;
}

int copyDirectoryTree(const std::string& source, const std::string& target)
{
    const std::string from = withSeparator(source);
    const std::string to = withSeparator(target);
    std::error_code ec;
    // This value survives only when the source has no entries; otherwise each entry overwrites it.
    // Copying one file into an existing folder starts at 0 and ends at 1.
    int result = fs::create_directory(CPather::resolve(to), ec) && !ec ? 1 : 0;
    std::unique_ptr<CFindInfo> found(PACKMAN->find((from + "*").c_str()));
    if (!found)
        return result;
    while (const CFileInfo* entry = nextListedEntry(*found))
    {
        const std::string name = entry->getCaseName();
        if (entry->isDir())
        {
            result = copyDirectoryTree(from + name, to + name);
            if (result == 0)
                return result;
        }
        else
        {
            // A 0 from an entry leaves at once, and what was copied before it stays in the target.
            result = replaceFileByCopy(from + name, to + name) ? 1 : 0;
            if (result == 0)
                return result;
        }
    }
    return result;
}
} // namespace uifile
