/*
 * Keeps one heap-allocated unit per normalised source path and hands out plain pointers to it.
 * Lookups and insertions pass through the same normalisation, so "Scripts/A.c" and "scripts\\a.c"
 * reach one unit. Unloading ends the life of every pointer handed out before.
 */
#include "script/CodeMan.h"

#include "script/ReferenceCreator.h"
#include "platform/core/LowerCase.h"

#include <cctype>

namespace
{
std::string normalizeSeparators(std::string path)
{
    for (char& c : path)
        if (c == '/')
            c = '\\';
    // Collapsing runs after the slashes are unified, so mixed pairs count as doubles too: "/\a//b"
    // becomes "\a\b" here and "a\b" at the end.
    std::string collapsed;
    collapsed.reserve(path.size());
    for (char c : path)
        if (!(c == '\\' && !collapsed.empty() && collapsed.back() == '\\'))
            collapsed += c;
    if (!collapsed.empty() && collapsed.front() == '\\')
        collapsed.erase(0, 1);
    return collapsed;
}
} // namespace

CECodeMan::CECodeMan(CReferenceCreator* compiler, uint32_t mode) : m_uMode(mode), m_pCompiler(compiler)
{
    m_baseNames.rehash(8);
    m_units.rehash(8);
}

CECodeMan::~CECodeMan()
{
    if (m_pCompiler)
        unloadUnits();
}

void CECodeMan::unloadAll()
{
    if (m_pCompiler)
        unloadUnits();
}

void CECodeMan::unloadUnits()
{
    m_units.clear();
    m_units.rehash(8);
    // Forgetting the base names lets the same sources load again without being taken for
    // duplicates.
    m_baseNames.clear();
    m_baseNames.rehash(8);
    if (m_pCompiler)
        m_pCompiler->clearListedReferences();
}

void CECodeMan::setUnitFolder(const std::string& folder)
{
    // An empty folder ends up empty, as the added separator is removed again as a leading one;
    // unitPath then uses the source's own folder.
    m_sUnitFolder = normalizeSeparators(folder + "\\");
}

std::string CECodeMan::normalizePath(const std::string& path)
{
    return core::lowerCase(normalizeSeparators(path));
}

CECodeUnit* CECodeMan::findUnit(const std::string& sourcePath) const
{
    const auto found = m_units.find(normalizePath(sourcePath));
    return found == m_units.end() ? nullptr : found->second.get();
}

CECodeUnit* CECodeMan::acquireUnit(const std::string& sourcePath, bool* created)
{
    const std::string key = normalizePath(sourcePath);
    auto found = m_units.find(key);
    if (created)
        *created = found == m_units.end();
    if (found != m_units.end())
        return found->second.get();
    auto unit = std::make_unique<CECodeUnit>(m_pCompiler);
    // Taken before the move empties unit; the object itself stays put when the map rehashes.
    CECodeUnit* result = unit.get();
    m_units.emplace(key, std::move(unit));
    return result;
}
