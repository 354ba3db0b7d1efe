#include "platform/common/FileReplace.h"

#include "platform/core/Pather.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <system_error>

namespace
{
// Temporaries of one process never share a name, whatever thread saves.
std::atomic<unsigned> s_uTemporaries{0};

std::string folderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}
} // namespace

CFileReplace::CFileReplace(const std::string& path) : m_sPath(path)
{
    if (path.empty())
    {
        m_sError = "cannot write a file without a name";
        return;
    }
    m_sTarget = CPather::resolve(path);
    int fd = -1;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt)
    {
        m_sTemporary = m_sTarget + ".~" + std::to_string(getpid()) + "." + std::to_string(++s_uTemporaries);
        // 0666 less the umask, as a plain new file gets.
        fd = ::open(m_sTemporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0)
    {
        const int code = errno;
        m_sTemporary.clear();
        fail(code);
        return;
    }
    // The new file keeps the permissions of the one it replaces.
    struct stat old;
    if (::stat(m_sTarget.c_str(), &old) == 0 && S_ISREG(old.st_mode))
        ::fchmod(fd, old.st_mode & 07777);
    m_pFile = ::fdopen(fd, "wb");
    if (!m_pFile)
    {
        const int code = errno;
        ::close(fd);
        fail(code);
    }
}

CFileReplace::~CFileReplace()
{
    discard();
}

void CFileReplace::fail(int code)
{
    if (m_sError.empty())
        m_sError = "cannot write " + m_sPath + ": " + std::generic_category().message(code);
    discard();
}

void CFileReplace::discard()
{
    if (m_pFile)
    {
        std::fclose(m_pFile);
        m_pFile = nullptr;
    }
    if (!m_sTemporary.empty())
    {
        ::unlink(m_sTemporary.c_str());
        m_sTemporary.clear();
    }
}

bool CFileReplace::write(const void* data, size_t size)
{
    if (!m_pFile)
        return false;
    if (size > 0 && std::fwrite(data, 1, size, m_pFile) != size)
    {
        fail(errno ? errno : EIO);
        return false;
    }
    return true;
}

bool CFileReplace::commit()
{
    if (!m_pFile)
        return false;
    errno = 0;
    if (std::fflush(m_pFile) != 0 || std::ferror(m_pFile))
    {
        fail(errno ? errno : EIO);
        return false;
    }
    if (::fsync(fileno(m_pFile)) != 0)
    {
        fail(errno);
        return false;
    }
    FILE* file = m_pFile;
    m_pFile = nullptr;
    if (std::fclose(file) != 0)
    {
        fail(errno ? errno : EIO);
        return false;
    }
    if (::rename(m_sTemporary.c_str(), m_sTarget.c_str()) != 0)
    {
        fail(errno);
        return false;
    }
    m_sTemporary.clear();
    // The rename itself reaches the disk with its folder; a folder that
    // cannot be synced leaves the new file in place all the same.
    const int folder = ::open(folderOf(m_sTarget).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0)
    {
        ::fsync(folder);
        ::close(folder);
    }
    return true;
}

bool replaceFile(const std::string& path, const std::string& content, std::string* error)
{
    CFileReplace file(path);
    const bool done = file.write(content.data(), content.size()) && file.commit();
    if (!done && error)
        *error = file.error();
    return done;
}

namespace
{
// Copies the bytes of in (closed here) into file; false, with the error
// naming source, when in could not be read to its end.
bool copyInto(FILE* in, CFileReplace& file, const std::string& source, std::string* error)
{
    char buffer[65536];
    size_t got = 0;
    bool written = true;
    while (written && (got = std::fread(buffer, 1, sizeof buffer, in)) > 0)
        written = file.write(buffer, got);
    const bool readFault = std::ferror(in) != 0;
    std::fclose(in);
    if (readFault && error)
        *error = "cannot read " + source;
    return !readFault; // a failed write shows at the commit
}
} // namespace

bool replaceFileAppending(const std::string& path, const std::string& text, std::string* error)
{
    CFileReplace file(path);
    errno = 0;
    FILE* old = CPather::open(path, "rb");
    if (!old && errno != ENOENT)
    {
        // Appending to what could not be read would lose it.
        if (error)
            *error = "cannot read " + path + ": " + std::generic_category().message(errno);
        return false;
    }
    if (old && !copyInto(old, file, path, error))
        return false;
    const bool done = file.write(text.data(), text.size()) && file.commit();
    if (!done && error)
        *error = file.error();
    return done;
}

bool replaceFileByCopy(const std::string& source, const std::string& target, std::string* error)
{
    FILE* in = CPather::open(source, "rb");
    if (!in)
    {
        if (error)
            *error = "cannot read " + source + ": " + std::generic_category().message(errno);
        return false;
    }
    CFileReplace file(target);
    if (!copyInto(in, file, source, error))
        return false; // the temporary goes with file
    const bool done = file.commit();
    if (!done && error)
        *error = file.error();
    return done;
}
