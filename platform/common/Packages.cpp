/*
 * Reads loose files from disk behind a package-style interface. Opening, existence checks, package
 * registration and the stream turn a caller's path into a disk path with regularFile, whose empty
 * result means there is no such file; find resolves only the folder and matches the names itself.
 * File sizes pass through clampSize, so -1 stands for unknown or too large. The mutex guards the
 * package list alone; an open file or a search belongs to its caller and has no lock.
 */
#include "platform/common/Packages.h"

#include "platform/core/GlobalError.h"
#include "platform/core/LowerCase.h"
#include "platform/core/Pather.h"

#include <algorithm>
#include <climits>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace
{
using core::lowerCase;

// The interface carries sizes as int32_t: 2147483647 is kept, 2147483648 becomes -1.
int32_t clampSize(uintmax_t size)
{
    return size > static_cast<uintmax_t>(INT32_MAX) ? -1 : static_cast<int32_t>(size);
}

// The disk path of a regular file, empty when there is none.
std::string regularFile(const char* path)
{
    if (!path || !*path)
        return std::string();
    std::string resolved = CPather::resolve(path);
    // With an error_code a failed query counts as not a regular file instead of throwing.
    std::error_code ec;
    return fs::is_regular_file(fs::path(resolved), ec) ? resolved : std::string();
}
} // namespace

// --------------------------------------------------------------- CFileInfo

CFileInfo::CFileInfo(const std::string& caseName, bool dir, int32_t size)
    : m_sName(lowerCase(caseName)), m_sCaseName(caseName), m_bDir(dir), m_iSize(size)
{
}

const CFileInfo* CFindInfo::next()
{
    if (m_uNext >= m_entries.size())
        return nullptr;
    return &m_entries[m_uNext++];
}

// ------------------------------------------------------------ CPackageFile

CPackageFile::CPackageFile(FILE* file, const std::string& path, int32_t size)
    : m_pFile(file), m_sPath(path), m_iSize(size)
{
}

CPackageFile::~CPackageFile()
{
    // The constructor is private and open calls it only with a non-null FILE, so no test is
    // needed.
    std::fclose(m_pFile);
}

int32_t CPackageFile::read(void* buffer, int32_t count)
{
    if (!buffer || count <= 0)
        return 0;
    return static_cast<int32_t>(std::fread(buffer, 1, static_cast<size_t>(count), m_pFile));
}

bool CPackageFile::seek(int32_t offset, int origin)
{
    if (origin != SEEK_SET && origin != SEEK_CUR && origin != SEEK_END)
        return false;
    return std::fseek(m_pFile, offset, origin) == 0;
}

int32_t CPackageFile::tell() const
{
    const long position = std::ftell(m_pFile);
    return position < 0 || position > INT32_MAX ? -1 : static_cast<int32_t>(position);
}

bool CPackageFile::eof() const
{
    // Without a known size feof is the fallback, and it turns true only after a read has hit the
    // end. With a size the position alone decides, so eof is true as soon as the last byte has
    // been read.
    if (m_iSize < 0)
        return std::feof(m_pFile) != 0;
    const int32_t position = tell();
    return position < 0 || position >= m_iSize;
}

int32_t CPackageFile::getString(char* buffer, int32_t max)
{
    if (!buffer || max <= 0)
        return -1;
    buffer[0] = '\0';
    if (max < 2)
        return -1;
    int32_t stored = 0;
    // One place is kept for the terminator: with max 4, the line "abcdef" and its line feed come
    // back as "abc", "def" and the line feed alone.
    while (stored < max - 1)
    {
        const int c = std::fgetc(m_pFile);
        if (c == EOF)
            break;
        buffer[stored++] = static_cast<char>(c);
        if (c == '\n')
            break;
    }
    buffer[stored] = '\0';
    return stored == 0 ? -1 : stored;
}

// --------------------------------------------------------- CPackageManager

CPackageManager* CPackageManager::inst()
{
    static CPackageManager manager;
    return &manager;
}

CPackageFile* CPackageManager::open(const char* path)
{
    const std::string disk = regularFile(path);
    if (disk.empty())
        return nullptr;
    FILE* file = std::fopen(disk.c_str(), "rb");
    if (!file)
        return nullptr;
    std::error_code ec;
    const uintmax_t size = fs::file_size(fs::path(disk), ec);
    return new CPackageFile(file, disk, ec ? -1 : clampSize(size));
}

bool CPackageManager::exists(const char* path, CFileInfo* header)
{
    const std::string disk = regularFile(path);
    if (disk.empty())
        return false;
    if (header)
    {
        std::error_code ec;
        const uintmax_t size = fs::file_size(fs::path(disk), ec);
        *header = CFileInfo(fs::path(disk).filename().string(), false, ec ? -1 : clampSize(size));
    }
    return true;
}

CFindInfo* CPackageManager::find(const char* mask)
{
    if (!mask)
        return nullptr;
    const std::string corrected = CPather::correctSeparator(mask);
    const size_t slash = corrected.rfind('/');
    std::string folder = slash == std::string::npos ? std::string(".") : corrected.substr(0, slash + 1);
    std::string nameMask = slash == std::string::npos ? corrected : corrected.substr(slash + 1);
    if (nameMask.empty())
        nameMask.push_back('*');

    std::error_code ec;
    const fs::path dir(CPather::resolve(folder));
    if (!fs::is_directory(dir, ec))
        return nullptr;
    std::vector<CFileInfo> entries;
    // increment(ec) does not throw on a read error; the loop ends and the entries found so far are
    // kept.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
    {
        const std::string name = it->path().filename().string();
        if (!CPather::matchMask(name, nameMask))
            continue;
        // A separate code, so that one unreadable entry does not end the listing through ec.
        std::error_code entryError;
        const bool isDir = it->is_directory(entryError);
        int32_t size = 0;
        if (!isDir)
        {
            const uintmax_t bytes = it->file_size(entryError);
            size = entryError ? -1 : clampSize(bytes);
        }
        entries.emplace_back(name, isDir, size);
    }
    if (entries.empty())
        return nullptr;
    // Directory order is unspecified, so sorting makes the result repeatable. std::string compares
    // bytes, which puts "B" before "a".
    std::sort(entries.begin(), entries.end(), [](const CFileInfo& a, const CFileInfo& b) {
        return std::string(a.getCaseName()) < std::string(b.getCaseName());
    });
    return new CFindInfo(std::move(entries));
}

const CPackage* CPackageManager::addPackage(const char* alias, const char* fileName)
{
    const std::string disk = regularFile(fileName);
    if (disk.empty())
    {
        CGlobalError::ms_pErr->message("CPackageManager::addPackage", "package file '%s' not found",
                                       fileName ? fileName : "");
        return nullptr;
    }
    std::error_code ec;
    const uintmax_t size = fs::file_size(fs::path(disk), ec);
    std::lock_guard<std::mutex> lock(m_mutex);
    // The list holds unique_ptrs, so a CPackage keeps its address when the vector grows and
    // pointers handed out earlier stay valid.
    m_packages.push_back(std::make_unique<CPackage>(alias ? alias : "", fileName, ec ? -1 : clampSize(size)));
    return m_packages.back().get();
}

int CPackageManager::getPackageCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return static_cast<int>(m_packages.size());
}

const CPackage* CPackageManager::getPackage(int index) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (index < 0 || static_cast<size_t>(index) >= m_packages.size())
        return nullptr;
    return m_packages[static_cast<size_t>(index)].get();
}

// ------------------------------------------------------------ istream_pack

istream_pack::istream_pack() : std::istream(nullptr)
{
    // The base is built before m_buffer exists, so it starts with no buffer; rdbuf attaches
    // m_buffer and clears the badbit that a null buffer sets.
    rdbuf(&m_buffer);
}

istream_pack::istream_pack(const char* path) : istream_pack()
{
    open(path);
}

bool istream_pack::open(const char* path)
{
    // filebuf::open fails on a buffer that is already open, so a reused stream closes its old file
    // first.
    if (m_buffer.is_open())
        m_buffer.close();
    const std::string disk = regularFile(path);
    if (disk.empty() || !m_buffer.open(disk, std::ios::in | std::ios::binary))
    {
        setstate(std::ios::failbit);
        return false;
    }
    // Drops eofbit and failbit left from an earlier file.
    clear();
    return true;
}

void istream_pack::close()
{
    if (!m_buffer.close())
        setstate(std::ios::failbit);
}
