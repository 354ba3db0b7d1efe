#include "objects/ConfigLookup.h"

#include "platform/common/Strings.h"
#include "platform/core/GlobalError.h"
#include "platform/core/Pather.h"
#include "platform/core/Vararg.h"
#include "platform/win/MessageBox.h"

namespace
{
constexpr char lowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The FNV-1 step over every byte, as unsigned; no copy of the text is made,
// so any length hashes.
uint32_t fnv1(const char* text, size_t length, bool lower, uint32_t hash)
{
    for (size_t i = 0; i < length; ++i)
    {
        const char c = lower ? lowerAscii(text[i]) : text[i];
        hash = hash * CONFIG_HASH_PRIME;
        hash = hash ^ static_cast<unsigned char>(c);
    }
    return hash;
}

constexpr int NORMALIZED_PATH_SIZE = 2048; // bytes, terminator included
} // namespace

uint32_t hashName(const char* text, bool keepCase, uint32_t start)
{
    if (!text)
        return 0;
    return fnv1(text, std::char_traits<char>::length(text), !keepCase, start);
}

std::string normalizeConfigPath(const char* path)
{
    if (!path)
        return std::string();
    char buffer[NORMALIZED_PATH_SIZE];
    strcpy_t(buffer, path, NORMALIZED_PATH_SIZE);
    for (char* p = buffer; *p; ++p)
        *p = *p == '\\' ? '/' : lowerAscii(*p);
    return std::string(buffer);
}

namespace SimulationSystem
{
CConfigLookup::CConfigLookup(const char* folder)
{
    if (folder)
        scanFolder(folder);
}

CConfigLookup::~CConfigLookup() = default;

uint32_t CConfigLookup::getConfigHash(const char* path)
{
    const std::string corrected = CPather::correctSeparator(path ? path : "");
    return fnv1(corrected.data(), corrected.size(), true, CONFIG_HASH_BASIS);
}

const std::string& CConfigLookup::getConfigPath(uint32_t hash) const
{
    auto it = m_ConfigPaths.find(hash);
    return it == m_ConfigPaths.end() ? m_EmptyPath : it->second;
}

CFGREADER* CConfigLookup::getConfig(const char* path)
{
    SSmartPtr<CFGREADER> handle = CCFGPool::inst().getConfig(path);
    CFGREADER* reader = handle.get();
    if (!reader)
    {
        CGlobalError::ms_pErr->message("CGameObjectFactory::getConfig", "no reader for '%s'", path ? path : "");
        return nullptr;
    }
    // The pool hands out one reader per file however its path is spelt, so a
    // configuration that is missing or empty is reported once, when its
    // reader first enters the cache: objects ask for it again every tick.
    const bool first = m_ConfigCache.try_emplace(reader, handle).second;
    if (first && reader->GetAllVars() == 0 && reader->GetAllBlocks() == 0)
        MessageBoxA(nullptr, path ? path : "", "Object undefined", MB_OK);
    // The local handle goes here; the cache's copy keeps the reader alive.
    return reader;
}

void CConfigLookup::scanFolder(const char* folder)
{
    const CPather files(CPather::correctSeparator(folder), "*.txt");
    for (const std::string& path : files.files())
    {
        const uint32_t hash = getConfigHash(path.c_str());
        auto it = m_ConfigPaths.find(hash);
        if (it != m_ConfigPaths.end())
        {
            const CVararg text("Same hash for configs: '%s' and '%s'\nPlease rename file(s) name", path.c_str(),
                               it->second.c_str());
            MessageBoxA(nullptr, text, nullptr, MB_ICONERROR);
            it->second = path;
        }
        else
        {
            m_ConfigPaths.emplace(hash, path);
        }
    }
}
} // namespace SimulationSystem
