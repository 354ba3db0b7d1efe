#pragma once
// A manager of file resources of one library (effects, models): a fixed
// number of slots, and the creators that build a resource of a kind from its
// file. Resources themselves are made by the owning library.
#include <cstdint>
#include <map>
#include <string>

class CFileResourceManager
{
public:
    // A creator of one kind of resource, owned by its library.
    class ICreator
    {
    public:
        virtual ~ICreator() = default;
        virtual const char* getKind() const = 0;
    };

    explicit CFileResourceManager(int32_t slots);

    int32_t getSlotCount() const { return m_iSlots; }
    // Adds a creator under its kind; false for null or a kind already held.
    bool addCreator(ICreator* creator);
    ICreator* getCreator(const std::string& kind) const;
    size_t getCreatorCount() const { return m_Creators.size(); }
    // Frees the resources no one holds any more (none are held here).
    void flushFree() { ++m_uFlushes; }
    uint32_t getFlushCount() const { return m_uFlushes; }
    // The same for the resources of one kind only.
    void flushFree(const std::string& kind) { ++m_KindFlushes[kind]; }
    uint32_t getFlushCount(const std::string& kind) const
    {
        auto it = m_KindFlushes.find(kind);
        return it == m_KindFlushes.end() ? 0 : it->second;
    }

private:
    int32_t m_iSlots;
    std::map<std::string, ICreator*> m_Creators;
    uint32_t m_uFlushes = 0;
    std::map<std::string, uint32_t> m_KindFlushes;
};
