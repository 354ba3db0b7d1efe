#include "platform/common/CfgPool.h"

#include <vector>

#include "platform/core/Pather.h"

CCFGPool::CCFGPool()
{
    // The handle mutex must outlive the pool's handles: build it first.
    configHandleMutex();
}

CCFGPool::~CCFGPool()
{
    destroy();
}

CCFGPool& CCFGPool::inst()
{
    static CCFGPool s_pool;
    return s_pool;
}

std::string CCFGPool::key(const char* path)
{
    std::string k = CPather::correctSeparator(path ? path : "");
    for (char& c : k)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return k;
}

SSmartPtr<CFGREADER> CCFGPool::getConfig(const char* path)
{
    const std::string k = key(path);
    // Parsing under the lock: a file is parsed once even when two threads
    // ask for it at the same time.
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_entries.find(k);
    if (it == m_entries.end())
        it = m_entries.emplace(k, SSmartPtr<CFGREADER>(new CFGREADER(path ? path : "", true, false))).first;
    return it->second;
}

void CCFGPool::free(const char* path)
{
    SSmartPtr<CFGREADER> dropped;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_entries.find(key(path));
        if (it == m_entries.end())
            return;
        dropped = std::move(it->second);
        m_entries.erase(it);
    }
    // The reader, when no one else holds it, is deleted here, outside the lock.
}

void CCFGPool::free()
{
    std::vector<SSmartPtr<CFGREADER>> dropped;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Counts change under the handle mutex: hold it so that no holder
        // copies a handle between the test and the erase.
        std::lock_guard<std::recursive_mutex> handles(configHandleMutex());
        for (auto it = m_entries.begin(); it != m_entries.end();)
        {
            if (it->second.useCount() == 1)
            {
                dropped.push_back(std::move(it->second));
                it = m_entries.erase(it);
            }
            else
            {
                ++it;
            }
        }
    }
}

void CCFGPool::destroy()
{
    std::map<std::string, SSmartPtr<CFGREADER>> dropped;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        dropped.swap(m_entries);
    }
}

size_t CCFGPool::size() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_entries.size();
}
