#include "online/BaseTarnProxy.h"

#include "platform/common/FileReplace.h"

#include <cstdio>

namespace NetConsoleSpace
{
namespace
{
constexpr size_t kCopyChunk = 2048;
} // namespace

bool CBaseTarnProxy::appendFileToStream(const std::string& path, int partId, bool deleteAfter)
{
    if (!m_pContext)
        return true;
    if (partId == 0)
        m_pContext->logStream.Close(true);
    FILE* file = path.empty() ? nullptr : std::fopen(path.c_str(), "rb");
    if (!file)
        return true;
    // Parts are appended behind what is kept, wherever a reader left the position.
    m_pContext->logStream.Seek(m_pContext->logStream.GetSize());
    char chunk[kCopyChunk];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof(chunk), file)) > 0)
        m_pContext->logStream.Write(chunk, 1, got);
    std::fclose(file);
    if (deleteAfter)
        std::remove(path.c_str());
    return true;
}

bool CBaseTarnProxy::writeStreamToFile(const std::string& path)
{
    // A saved flight log is a new file renamed over the old one: it is there
    // whole, or the older one stays.
    CFileReplace file(path);
    if (m_pContext && m_pContext->logStream.GetSize())
        file.write(m_pContext->logStream.GetDataPointer(), m_pContext->logStream.GetSize());
    return file.commit();
}
} // namespace NetConsoleSpace
