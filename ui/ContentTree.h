#pragma once
// SDTreeLeaf: a content browser tree of the UI (missions, tracks or
// campaigns): the interface language it is built for, its kind, the name of
// its cache and its root folders, in the order they were added.
#include <cstdint>
#include <string>
#include <vector>

class SDTreeLeaf
{
public:
    enum ETreeKind : int32_t
    {
        TREE_MISSIONS = 0,
        TREE_TRACKS = 2,
        TREE_CAMPAIGNS = 3,
    };

    SDTreeLeaf(const std::string& language, int32_t kind, const std::string& cacheName)
        : m_sLanguage(language), m_iKind(kind), m_sCacheName(cacheName)
    {
    }
    void addRootFolder(const std::string& name) { m_vRoots.push_back(name); }
    // Before deletion: the folders are forgotten.
    void cleanUp() { m_vRoots.clear(); }

    const std::string& getLanguage() const { return m_sLanguage; }
    int32_t getKind() const { return m_iKind; }
    const std::string& getCacheName() const { return m_sCacheName; }
    const std::vector<std::string>& getRootFolders() const { return m_vRoots; }

private:
    std::string m_sLanguage;
    int32_t m_iKind;
    std::string m_sCacheName;
    std::vector<std::string> m_vRoots;
};
