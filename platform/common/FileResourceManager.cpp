/*
 * Registers and looks up creators by kind, holding plain pointers that it never deletes.
 */
#include "platform/common/FileResourceManager.h"

CFileResourceManager::CFileResourceManager(int32_t slots) : m_iSlots(slots > 0 ? slots : 0) {}

bool CFileResourceManager::addCreator(ICreator* creator)
{
    if (!creator || !creator->getKind())
        return false;
    // emplace keeps an existing entry, so the first creator of a kind stays.
    return m_Creators.emplace(creator->getKind(), creator).second;
}

CFileResourceManager::ICreator* CFileResourceManager::getCreator(const std::string& kind) const
{
    auto found = m_Creators.find(kind);
    return found == m_Creators.end() ? nullptr : found->second;
}
