#pragma once
// The one way the game saves a file: the new contents go to a temporary file
// beside it, which is flushed to disk and then renamed over the old one. A
// reader therefore sees the old file or the new one, never a part of either;
// on any failure (a full disk, a folder that cannot be written) the old file
// stays byte for byte, the temporary is removed and the error names the file.
// Paths are resolved through CPather, as every data path is.
#include <cstddef>
#include <cstdio>
#include <string>

class CFileReplace
{
public:
    // Opens the temporary beside path; see isOpen and error.
    explicit CFileReplace(const std::string& path);
    // Without a successful commit the temporary is removed and the old file
    // is left as it was.
    ~CFileReplace();
    CFileReplace(const CFileReplace&) = delete;
    CFileReplace& operator=(const CFileReplace&) = delete;

    bool isOpen() const { return m_pFile != nullptr; }
    // The temporary, for writers that write to a FILE; null when it could not
    // be made. Never closed by the caller.
    FILE* file() { return m_pFile; }
    // Appends bytes; false (and the error kept) once anything failed.
    bool write(const void* data, size_t size);
    // Flushes the temporary to disk and renames it over the file. False, with
    // the old file untouched, when any write, the flush or the rename failed.
    bool commit();
    // "cannot write <path>: <reason>" after a failure; empty before one.
    const std::string& error() const { return m_sError; }

private:
    void fail(int code);
    void discard();

    std::string m_sPath;      // as the caller named it
    std::string m_sTarget;    // on disk
    std::string m_sTemporary; // on disk, beside the target
    FILE* m_pFile = nullptr;
    std::string m_sError;
};

// Replaces path by content as a whole. On failure the old file stays and,
// when error is given, it receives the text of CFileReplace::error.
bool replaceFile(const std::string& path, const std::string& content, std::string* error = nullptr);
// Replaces path by its old bytes (none when it does not exist) followed by
// text, the same way: a log that grows is never seen cut short.
bool replaceFileAppending(const std::string& path, const std::string& text, std::string* error = nullptr);
// Replaces target by a copy of the bytes of source, the same way.
bool replaceFileByCopy(const std::string& source, const std::string& target, std::string* error = nullptr);
