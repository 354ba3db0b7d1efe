/*
 * Compares installed files with the lists stored in the object, by reducing names and checksums on
 * both sides to one text form and testing for equality. Each check walks its list row by row,
 * reads cells through field(), computes a checksum with CCRC and formats it with crcText(). The
 * package check also walks the loaded packages in the opposite direction, so neither side may hold
 * an extra entry. Checks return only a verdict and change no member.
 */
#include "app/FileChecks.h"

#include "platform/common/CRC.h"
#include "platform/common/Packages.h"
#include "platform/core/LowerCase.h"

#include <cstdio>

namespace
{
// Longest texts the comparisons look at; anything beyond is cut.
constexpr size_t MAX_ALIAS = 127;
constexpr size_t MAX_CONFIG_PATH = 255;
constexpr size_t MAX_CRC = 31;
constexpr size_t MAX_MAP_PATH = 511;
constexpr size_t MAX_PATH_TEXT = 2047;

// Passing std::string::npos as maxLength lower-cases the text without cutting it.
std::string lowerCut(const std::string& text, size_t maxLength)
{
    return core::lowerCase(text.substr(0, maxLength));
}

std::string normalCut(const std::string& text, size_t maxLength)
{
    return core::lowerSlashes(text, maxLength);
}

// A missing column reads as an empty string, so a row without "crc" fails its comparison, since
// crcText() always yields eight digits. The static fallback keeps the returned reference valid;
// otherwise it refers to text inside the row, which must outlive it.
const std::string& field(const SUVarValues& row, const char* key)
{
    static const std::string empty;
    const SUVarVal* value = row.find(key);
    return value ? value->getString() : empty;
}
} // namespace

CServiceFileLists::CServiceFileLists(const CPackageManager* packages) : m_pPackages(packages)
{
    CCRC::crc_init();
}

const CPackageManager& CServiceFileLists::packages() const
{
    // PACKMAN is looked up at each call, not stored by the constructor.
    return m_pPackages ? *m_pPackages : *PACKMAN;
}

// Null package slots are skipped in both passes. With modesOn false, an empty list passes only if
// no package is loaded.
bool CServiceFileLists::checkPackageList(bool modesOn) const
{
    if (modesOn)
        return true;

    const CPackageManager& manager = packages();
    const int packageCount = manager.getPackageCount();

    for (int r = 0; r < m_packageList.size(); ++r)
    {
        const SUVarValues& row = *m_packageList.getRow(r);
        const std::string name = lowerCut(field(row, "name"), MAX_ALIAS);
        const std::string crc = lowerCut(field(row, "crc"), std::string::npos);
        const SUVarVal* size = row.find("size");
        // A row without "size" can match only a package whose size is 0.
        const int32_t listedSize = size ? size->getInt() : 0;

        bool satisfied = false;
        // The same alias may be loaded more than once; any copy may match.
        for (int p = 0; p < packageCount && !satisfied; ++p)
        {
            const CPackage* package = manager.getPackage(p);
            if (!package)
                continue;
            const std::string alias = lowerCut(package->getAlias(), MAX_ALIAS);
            if (alias != name)
                continue;
            // The alias is already lower case here, so "RIP_01" also takes the full checksum;
            // other aliases take the fast one.
            const uint32_t sum = alias.find("rip") != std::string::npos ? CCRC::CalcFileCRC(alias)
                                                                        : CCRC::CalcFileFastCRC(alias);
            satisfied = crcText(sum) == crc && package->getSize() == listedSize;
        }
        if (!satisfied)
            return false;
    }

    // No unlisted package may be loaded.
    for (int p = 0; p < packageCount; ++p)
    {
        const CPackage* package = manager.getPackage(p);
        if (!package)
            continue;
        const std::string alias = lowerCut(package->getAlias(), MAX_ALIAS);
        bool listed = false;
        for (int r = 0; r < m_packageList.size() && !listed; ++r)
            listed = lowerCut(field(*m_packageList.getRow(r), "name"), MAX_ALIAS) == alias;
        if (!listed)
            return false;
    }
    return true;
}

bool CServiceFileLists::checkConfigList() const
{
    for (int r = 0; r < m_configList.size(); ++r)
    {
        const SUVarValues& row = *m_configList.getRow(r);
        // The normalised, cut path is also the one whose file is summed.
        const std::string path = normalCut(field(row, "name"), MAX_CONFIG_PATH);
        if (crcText(CCRC::CalcFileCRC(path)) != lowerCut(field(row, "crc"), MAX_CRC))
            return false;
    }
    return true;
}

bool CServiceFileLists::checkMapFile(const char* path) const
{
    const std::string wanted = normalCut(path ? path : "", MAX_MAP_PATH);
    for (int r = 0; r < m_mapList.size(); ++r)
    {
        const SUVarValues& row = *m_mapList.getRow(r);
        if (normalCut(field(row, "name"), MAX_MAP_PATH) != wanted)
            continue;
        // The first listed row for the map decides.
        return crcText(CCRC::CalcFileFastCRC(wanted)) == lowerCut(field(row, "crc"), std::string::npos);
    }
    return false;
}

std::string CServiceFileLists::normalizePath(const char* text)
{
    return text ? normalCut(text, MAX_PATH_TEXT) : std::string();
}

std::string CServiceFileLists::crcText(uint32_t crc)
{
    // Eight digits plus the terminator; zero padding matters to the text comparison, e.g. 0x1A2B
    // becomes "00001a2b".
    char text[9];
    std::snprintf(text, sizeof(text), "%08x", static_cast<unsigned>(crc));
    return text;
}
