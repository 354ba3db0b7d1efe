#pragma once
// Configuration look-up: the configuration hash, the hash-to-path table of
// the object configuration folder and the cache that keeps readers alive.
//
// A configuration is named between peers by its configuration hash, the
// 32-bit FNV-1 hash of its normalised path: every separator '/', repeated
// separators collapsed, ASCII letters in lower case. Every configuration hash
// of the program (the factory's, a game object's own, a replica's network
// type) goes through CConfigLookup::getConfigHash, so every spelling of one
// path gives one hash on every peer. Paths have no length limit.
#include <cstdint>
#include <map>
#include <string>

#include "platform/common/CfgPool.h"

constexpr uint32_t CONFIG_HASH_BASIS = 0x811C9DC5u; // FNV-1 offset basis
constexpr uint32_t CONFIG_HASH_PRIME = 16777619u;   // FNV-1 prime

// FNV-1 (multiply, then XOR each byte) of a text from start, its ASCII
// letters lower-cased unless keepCase is set. A null text gives 0.
// Separators are taken as written: configuration paths go through
// CConfigLookup::getConfigHash instead.
uint32_t hashName(const char* text, bool keepCase = false, uint32_t start = CONFIG_HASH_BASIS);

// The program's path normal form for mission and track file names: lower
// case, every backslash a slash, at most 2047 characters. A null path gives "".
std::string normalizeConfigPath(const char* path);

namespace SimulationSystem
{
// The configuration side of the object factory, which derives from it: the
// table of every configuration under the configuration folder by hash, and
// the readers handed out, kept until the factory is destroyed. Used on the
// factory's thread only.
class CConfigLookup
{
public:
    // Scans folder (and its subfolders) for "*.txt" files when one is given.
    // Two paths with one hash are reported in an error box; the scan goes on
    // and the later path in text order keeps the hash.
    explicit CConfigLookup(const char* folder = nullptr);
    CConfigLookup(const CConfigLookup&) = delete;
    CConfigLookup& operator=(const CConfigLookup&) = delete;

    // The configuration hash of a path (see above). "" gives CONFIG_HASH_BASIS.
    static uint32_t getConfigHash(const char* path);
    // The path text as the scan listed it, or "" for an unknown hash. The
    // text stays owned by this object.
    const std::string& getConfigPath(uint32_t hash) const;
    // The reader of the path, taken from the configuration pool and kept until
    // this object is destroyed; callers never release it. A reader without
    // variables and blocks (an empty or missing file) is reported in an
    // "Object undefined" box, once per reader (the first request of the
    // file, however its path is spelt), and still returned.
    CFGREADER* getConfig(const char* path);
    // Every scanned path in ascending order of hash.
    const std::map<uint32_t, std::string>& getConfigPaths() const { return m_ConfigPaths; }

protected:
    // The derived factory destroys its objects first; the cache goes last.
    ~CConfigLookup();

private:
    void scanFolder(const char* folder);

    std::map<uint32_t, std::string> m_ConfigPaths;
    std::map<const CFGREADER*, SSmartPtr<CFGREADER>> m_ConfigCache;
    const std::string m_EmptyPath;
};
} // namespace SimulationSystem
