#pragma once
// The checks of what is installed against the file lists the master service
// sends at login: the loaded packages, a set of configuration files and the
// map file of a mission to join. The callers decide what a failed check does.
//
// Comparisons use the path normal form (lower case, "\" turned into "/") and
// the checksum normal form ("%08x", lower case); a listed "crc" is lower-cased
// before the exact text comparison.
#include "platform/common/VarValues.h"

#include <cstdint>
#include <string>

class CPackageManager;

class CServiceFileLists
{
public:
    // Checks against the given package manager; null means the process-wide
    // one (PACKMAN).
    explicit CServiceFileLists(const CPackageManager* packages = nullptr);

    // Each list is replaced as a whole when a new login reply arrives.
    // Package rows: "name" (alias), "crc", "size"; other rows: "name", "crc".
    void setPackageList(const SUVarValuesTable& list) { m_packageList = list; }
    void setConfigList(const SUVarValuesTable& list) { m_configList = list; }
    void setMapList(const SUVarValuesTable& list) { m_mapList = list; }
    const SUVarValuesTable& getPackageList() const { return m_packageList; }
    const SUVarValuesTable& getConfigList() const { return m_configList; }
    const SUVarValuesTable& getMapList() const { return m_mapList; }

    // True when every listed package is loaded with the listed checksum and
    // size and no unlisted package is loaded. modesOn ("system\modes" set:
    // loose files win) passes without looking.
    bool checkPackageList(bool modesOn) const;
    // True when every listed configuration file has the listed checksum; an
    // empty list passes.
    bool checkConfigList() const;
    // True when the map file is listed and its fast checksum matches; an
    // empty list fails every map.
    bool checkMapFile(const char* path) const;
    bool checkMapFile(const std::string& path) const { return checkMapFile(path.c_str()); }

    // The path normal form of at most the first 2047 characters; null gives "".
    static std::string normalizePath(const char* text);
    static std::string normalizePath(const std::string& text) { return normalizePath(text.c_str()); }
    // A checksum as the lists write it: eight lower-case hex digits.
    static std::string crcText(uint32_t crc);

private:
    const CPackageManager& packages() const;

    const CPackageManager* m_pPackages;
    SUVarValuesTable m_packageList;
    SUVarValuesTable m_configList;
    SUVarValuesTable m_mapList;
};
