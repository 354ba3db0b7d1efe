#pragma once
// The process-wide pool of configuration readers: each file is parsed once
// and the reader shared by every holder on every thread. Paths that differ
// only in letter case or separators name one entry.
#include <map>
#include <mutex>
#include <string>

#include "platform/common/CfgReader.h"
#include "platform/common/SmartPtr.h"

class CCFGPool
{
public:
    static CCFGPool& inst();

    // The reader of the file, parsed on first request. A missing file gives
    // an empty reader (kept, so it is not looked for again). Never empty.
    SSmartPtr<CFGREADER> getConfig(const char* path);
    // Drops the pool's hold on one path; the next request reads the file anew.
    // Holders keep their reader alive until they release it.
    void free(const char* path);
    // The same, as the settings writers call it after rewriting a file.
    void resetConfig(const char* path) { free(path); }
    // Drops every entry that only the pool holds.
    void free();
    // Drops every entry.
    void destroy();

    size_t size() const;
    // The entry key of a path: lower case, '/' separators.
    static std::string key(const char* path);

private:
    CCFGPool();
    ~CCFGPool();

    mutable std::mutex m_mutex;
    std::map<std::string, SSmartPtr<CFGREADER>> m_entries;
};
