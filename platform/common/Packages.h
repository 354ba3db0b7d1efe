#pragma once
// The package store through which game data is read. Here every file is a
// loose file on disk, opened through CPather (case-insensitive paths, either
// separator); packages can be registered so that the installed-package
// checks see them, but nothing is ever read out of one.
//
// PACKMAN is the process-wide manager: PACKMAN->open("LuaScripts/x.cfg").
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <istream>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class CPackage;

// One entry of a folder listing.
class CFileInfo
{
public:
    CFileInfo() = default;
    CFileInfo(const std::string& caseName, bool dir, int32_t size);

    // The name in lower case, without its folder.
    const char* getName() const { return m_sName.c_str(); }
    // The name as it is written on disk.
    const char* getCaseName() const { return m_sCaseName.c_str(); }
    bool isDir() const { return m_bDir; }
    // Bytes of a file (0 for a folder, -1 beyond 2 GiB).
    int32_t getSize() const { return m_iSize; }

private:
    std::string m_sName;
    std::string m_sCaseName;
    bool m_bDir = false;
    int32_t m_iSize = 0;
};

// The result of a search: its entries in ascending order of their disk
// names. "." and ".." are never listed.
class CFindInfo
{
public:
    explicit CFindInfo(std::vector<CFileInfo> entries) : m_entries(std::move(entries)) {}
    // The next entry, null after the last; valid while the search lives.
    const CFileInfo* next();

private:
    std::vector<CFileInfo> m_entries;
    size_t m_uNext = 0;
};

// An open file. The caller deletes it, which closes it.
class CPackageFile
{
public:
    ~CPackageFile();
    CPackageFile(const CPackageFile&) = delete;
    CPackageFile& operator=(const CPackageFile&) = delete;

    // Reads up to count bytes; returns the number read (0 at the end).
    int32_t read(void* buffer, int32_t count);
    // fseek origins (SEEK_SET, SEEK_CUR, SEEK_END); false when refused.
    bool seek(int32_t offset, int origin = SEEK_SET);
    // The position, -1 when it cannot be told.
    int32_t tell() const;
    // Bytes in the file, -1 when unknown (or beyond 2 GiB).
    int32_t size() const { return m_iSize; }
    // True when the position is at or past the end.
    bool eof() const;
    // Reads one line, its line feed included when it fits, into buffer:
    // at most max - 1 characters and a terminating zero (a longer line comes
    // in pieces). Returns the number of characters stored, -1 (and an empty
    // buffer) at the end of the file or when max is below 2.
    int32_t getString(char* buffer, int32_t max);
    // Loose files only: always false, and no package.
    bool inPack() const { return false; }
    const CPackage* getPackage() const { return nullptr; }
    const std::string& getPath() const { return m_sPath; }

private:
    friend class CPackageManager;
    CPackageFile(FILE* file, const std::string& path, int32_t size);

    FILE* m_pFile;
    std::string m_sPath;
    int32_t m_iSize;
};

// A registered package: the alias it is listed under and its file.
class CPackage
{
public:
    CPackage(const std::string& alias, const std::string& fileName, int32_t size)
        : m_sAlias(alias), m_sFileName(fileName), m_iSize(size)
    {
    }
    const char* getAlias() const { return m_sAlias.c_str(); }
    const char* getFileName() const { return m_sFileName.c_str(); }
    // Bytes of the package file when it was registered (-1 beyond 2 GiB).
    int32_t getSize() const { return m_iSize; }

private:
    std::string m_sAlias;
    std::string m_sFileName;
    int32_t m_iSize;
};

class CPackageManager
{
public:
    CPackageManager() = default;
    CPackageManager(const CPackageManager&) = delete;
    CPackageManager& operator=(const CPackageManager&) = delete;

    // The process-wide manager (PACKMAN).
    static CPackageManager* inst();

    // Opens a regular file for reading; null when there is none.
    CPackageFile* open(const char* path);
    CPackageFile* open(const std::string& path) { return open(path.c_str()); }
    // True when a regular file is there; header, when given, receives its
    // listing entry.
    bool exists(const char* path, CFileInfo* header = nullptr);
    // Lists the folder of the mask ("data/missions/*.mission"; '*' and '?'
    // in the last part, matched case-insensitively; an empty last part lists
    // everything). Null when the folder is missing or nothing matches; the
    // caller deletes the search.
    CFindInfo* find(const char* mask);

    // Whether loose files win over packed ones. Every file is loose here, so
    // the flag only remembers what was asked.
    void setAloneFirst(bool aloneFirst) { m_bAloneFirst = aloneFirst; }
    bool isAloneFirst() const { return m_bAloneFirst; }

    // Registers a package file under an alias, in registration order. Null
    // (and a reported error) when the file is not there.
    const CPackage* addPackage(const char* alias, const char* fileName);
    int getPackageCount() const;
    // The package at index, null outside the list. Packages live as long as
    // the manager.
    const CPackage* getPackage(int index) const;

private:
    std::atomic<bool> m_bAloneFirst{false};
    mutable std::mutex m_mutex;
    std::vector<std::unique_ptr<CPackage>> m_packages;
};

#define PACKMAN (CPackageManager::inst())

// An input stream over a file of the package store, for readers that want a
// std::istream. A file that cannot be opened leaves the fail state set.
class istream_pack : public std::istream
{
public:
    istream_pack();
    explicit istream_pack(const char* path);
    bool open(const char* path);
    void close();
    bool is_open() const { return m_buffer.is_open(); }

private:
    std::filebuf m_buffer;
};
