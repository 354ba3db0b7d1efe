/*
 * Serves the UI kit's file requests from the game's packages and takes its log messages back. The
 * opener wraps each URL in a file object that owns one package handle until Close or destruction,
 * and position, size and read calls go through that handle. Both logs format a message into a
 * stack buffer first; one then writes it to files under a mutex, the other prints it.
 */
#include "ui/UIKitFiles.h"

#include "platform/common/Packages.h"
#include "platform/core/Pather.h"
#include "platform/core/Print.h"

#include <cstring>

CGFXPackFile::CGFXPackFile(const char* path) : m_pFile(nullptr), m_sPath(path ? path : "")
{
    m_pFile = PACKMAN->open(m_sPath.c_str());
}

CGFXPackFile::~CGFXPackFile()
{
    delete m_pFile;
}

int CGFXPackFile::Tell()
{
    return m_pFile ? m_pFile->tell() : 0;
}

int CGFXPackFile::GetLength()
{
    return m_pFile ? m_pFile->size() : 0;
}

int CGFXPackFile::BytesAvailable()
{
    return m_pFile ? GetLength() - Tell() : 0;
}

int CGFXPackFile::Read(uint8_t* buffer, int count)
{
    if (!m_pFile)
        return -1;
    if (count <= 0 || !buffer)
        return 0;
    return m_pFile->read(buffer, count);
}

int CGFXPackFile::SkipBytes(int count)
{
    if (!m_pFile)
        return -1;
    const int left = BytesAvailable();
    // Clamps to what is left: at byte 90 of 100, a skip of 25 moves 10 and returns 10. At the end,
    // or for a negative count, nothing moves and the answer is 0.
    if (count > left)
        count = left;
    if (count <= 0)
        return 0;
    return m_pFile->seek(count, SEEK_CUR) ? count : -1;
}

int CGFXPackFile::Seek(int offset, int origin)
{
    if (!m_pFile)
        return -1;
    // The kit's origin indexes this table, so the range test must stay ahead of the lookup.
    static const int s_origins[] = {SEEK_SET, SEEK_CUR, SEEK_END};
    if (origin < 0 || origin > 2)
        return -1;
    if (!m_pFile->seek(offset, s_origins[origin]))
        return -1;
    // Answers the new absolute position, not 0 as fseek does: offset -10 from the end of 100 bytes
    // gives 90.
    return m_pFile->tell();
}

int64_t CGFXPackFile::LSeek(int64_t offset, int origin)
{
    // Tested before the cast, since narrowing 4294967296 to int would give 0 and seek to the wrong
    // place.
    if (offset < INT32_MIN || offset > INT32_MAX)
        return -1;
    return Seek(static_cast<int>(offset), origin);
}

bool CGFXPackFile::Close()
{
    if (!m_pFile)
        return false;
    delete m_pFile;
    // The null makes a second Close answer false and keeps the destructor from deleting the handle
    // again.
    m_pFile = nullptr;
    return true;
}

std::unique_ptr<Scaleform::File> FxPlayerFileOpener::OpenFile(const char* url)
{
    return std::make_unique<CGFXPackFile>(url);
}

COstrelLog::COstrelLog(bool enabled, const char* path) : m_bEnabled(enabled)
{
    if (!enabled || !path || !*path)
        return;
    m_pMain = CPather::open(path, "w");
    // Append mode keeps errors of earlier runs, while "w" empties the main file on each open.
    m_pErrors = CPather::open(std::string(path) + ".err", "a+");
}

COstrelLog::~COstrelLog()
{
    if (m_pMain)
        std::fclose(m_pMain);
    if (m_pErrors)
        std::fclose(m_pErrors);
}

void COstrelLog::LogMessageVarg(Scaleform::LogMessageType type, const char* format, va_list args)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_pMain && !m_pErrors)
        return;
    char text[MESSAGE_BYTES];
    const int length = FormatLog(text, MESSAGE_BYTES, type, format, args);
    if (m_pMain)
        std::fwrite(text, 1, static_cast<size_t>(length), m_pMain);
    // Searches the formatted text, not the type, and case counts: "error" alone stays out of this
    // file.
    if (m_pErrors && std::strstr(text, "Error"))
    {
        std::fwrite(text, 1, static_cast<size_t>(length), m_pErrors);
        std::fflush(m_pErrors);
    }
}

void CKitTraceLog::LogMessageVarg(Scaleform::LogMessageType type, const char* format, va_list args)
{
    if (type != Scaleform::Log_Warning && type != Scaleform::Log_Error)
        return;
    char text[COstrelLog::MESSAGE_BYTES];
    FormatLog(text, sizeof(text), type, format, args);
    // Passed as an argument, so a percent sign in the message is not read as a format.
    CGPrintf("%s", text);
}
