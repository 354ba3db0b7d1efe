/*
 * Keeps a static table of registered libraries with their entry functions and hands them out
 * through the one loader instance behind LOADER. A CLibraryRegistration fills the table;
 * loadLibrary then marks a registered library as loaded, and only after that do getLibrary and
 * loadAndCall find it. One mutex guards the table, the loaded map and the folder.
 */
#include "platform/settings/Loader.h"

#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>

namespace REGISTRY
{
namespace
{
class CLibrary : public ILibrary
{
public:
    explicit CLibrary(const std::string& name) : m_sName(name) {}
    const char* getName() const override { return m_sName.c_str(); }
    FUNCTION getFunction(const char* name) const override
    {
        if (!name)
            return nullptr;
        auto it = m_functions.find(name);
        return it == m_functions.end() ? nullptr : it->second;
    }

    std::string m_sName;
    std::map<std::string, FUNCTION> m_functions;
};

// Filled by static registrations before the entry point runs, so it is
// built on first use rather than relying on the order of static objects.
std::map<std::string, std::unique_ptr<CLibrary>>& registered()
{
    static std::map<std::string, std::unique_ptr<CLibrary>> table;
    return table;
}

std::mutex& tableMutex()
{
    static std::mutex mutex;
    return mutex;
}

class CLoader : public ILoader
{
public:
    void setFolder(char* folder) override
    {
        if (!folder)
            return;
        std::lock_guard<std::mutex> guard(tableMutex());
        size_t length = strnlen(folder, FOLDER_SIZE);
        // A full buffer with no terminator gives length 1024 and is handled like an empty one: it
        // is overwritten with the loader's folder.
        if (length > 0 && length < FOLDER_SIZE)
        {
            m_sFolder.assign(folder, length);
            return;
        }
        if (m_sFolder.empty())
        {
            // The working folder is remembered from the first query, so later queries repeat it;
            // if it cannot be read, the string stays empty and the next query tries again.
            std::error_code error;
            m_sFolder = std::filesystem::current_path(error).string();
        }
        if (m_sFolder.size() < FOLDER_SIZE)
            memcpy(folder, m_sFolder.c_str(), m_sFolder.size() + 1);
        else
            folder[0] = 0;
    }

    bool loadLibrary(const char* name) override
    {
        if (!name)
            return false;
        std::lock_guard<std::mutex> guard(tableMutex());
        auto it = registered().find(name);
        if (it == registered().end())
            return false;
        // The pointer is borrowed: the table owns the library and drops no entry, so it stays
        // valid as long as the table does.
        m_loaded[name] = it->second.get();
        return true;
    }

    ILibrary* getLibrary(const char* name) override
    {
        if (!name)
            return nullptr;
        std::lock_guard<std::mutex> guard(tableMutex());
        auto it = m_loaded.find(name);
        return it == m_loaded.end() ? nullptr : it->second;
    }

    void* loadAndCall(const char* library, const char* function) override
    {
        ILibrary* lib = getLibrary(library);
        if (!lib)
            return nullptr;
        FUNCTION entry = lib->getFunction(function);
        if (!entry)
            return nullptr;
        // No lock is held here, as getLibrary has released it, so an entry may call the loader
        // again without deadlocking on the non-recursive mutex.
        return reinterpret_cast<ENTRY>(entry)(nullptr);
    }

    void reset()
    {
        std::lock_guard<std::mutex> guard(tableMutex());
        m_loaded.clear();
        m_sFolder.clear();
    }

private:
    std::map<std::string, ILibrary*> m_loaded;
    std::string m_sFolder;
};

CLoader& loader()
{
    static CLoader instance;
    return instance;
}
} // namespace

ILoader* LOADER = &loader();

CLibraryRegistration::CLibraryRegistration(const char* library, std::initializer_list<SEntry> functions)
{
    if (!library)
        return;
    std::lock_guard<std::mutex> guard(tableMutex());
    auto& slot = registered()[library];
    if (!slot)
        slot = std::make_unique<CLibrary>(library);
    for (const SEntry& entry : functions)
    {
        // Entries without a name or function are skipped; a function name registered twice keeps
        // the later function.
        if (entry.name && entry.function)
            slot->m_functions[entry.name] = entry.function;
    }
}

void resetLoader()
{
    loader().reset();
}
} // namespace REGISTRY
