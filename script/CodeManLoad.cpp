// Loading of units: the cached ".scb" file when it can be trusted, else a
// compile of the source, after which the cache is written again.
#include "script/CodeMan.h"

#include "script/CompileMessages.h"
#include "script/Compiler.h"
#include "script/ReferenceCreator.h"
#include "script/UnitCompiler.h"
#include "script/UnitFile.h"

#include "platform/common/FileReplace.h"
#include "platform/core/Pather.h"

#include <cstdio>
#include <filesystem>
#include <utility>

namespace
{
// The text after the last "\" (the whole path without one).
std::string fileNameOf(const std::string& path)
{
    const size_t slash = path.rfind('\\');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The path cut before the last "." of its file name (kept whole without one).
std::string withoutExtension(const std::string& path)
{
    const size_t slash = path.rfind('\\');
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return path;
    return path.substr(0, dot);
}

// Empties a unit that a failed or stale read left, so that the compile starts
// from nothing the file claimed.
void resetUnit(CECodeUnit& unit)
{
    unit.clearSymbols();
    unit.m_uFormat = 0;
    unit.m_includes.clear();
    unit.m_uVersionStamp = 0;
    unit.m_uDefinitionsStamp = 0;
    unit.m_instructions.clear();
    unit.m_functions.clear();
    unit.m_uValid = 0;
}
} // namespace

std::string CECodeMan::unitPath(const std::string& sourcePath) const
{
    if (!m_sUnitFolder.empty())
        return m_sUnitFolder + withoutExtension(fileNameOf(sourcePath)) + ".scb";
    return withoutExtension(sourcePath) + ".scb";
}

IUnitCompiler* CECodeMan::getUnitCompiler()
{
    if (m_pUnitCompiler)
        return m_pUnitCompiler;
    // The link follows the compiler: a manager whose compiler was replaced
    // or cleared must not reach the old one.
    if (m_pLinkedCompiler != m_pCompiler)
    {
        m_pCompilerLink.reset();
        m_pLinkedCompiler = m_pCompiler;
        if (auto* compiler = dynamic_cast<CExpCompiler*>(m_pCompiler))
            m_pCompilerLink = std::make_unique<CExpUnitCompiler>(*compiler);
    }
    return m_pCompilerLink.get();
}

int64_t CECodeMan::getFileTime(const std::string& path)
{
    std::error_code error;
    const auto written = std::filesystem::last_write_time(CPather::resolve(path), error);
    if (error)
        return 0;
    return static_cast<int64_t>(written.time_since_epoch().count());
}

CECodeUnit* CECodeMan::loadCode(const std::string& sourcePath, uint32_t flags)
{
    IUnitCompiler* compiler = getUnitCompiler();
    const uint32_t allowed = flags & m_uMode;
    const std::string path = normalizePath(sourcePath);
    std::string duplicateName;
    std::string missingPath;

    bool created = false;
    CECodeUnit* unit = acquireUnit(path, &created);
    if (created)
    {
        if ((allowed & LF_WRITE_CACHE) && !m_sUnitFolder.empty())
        {
            // Two sources of one file name would share one cached file.
            const std::string name = fileNameOf(path);
            if (!m_baseNames.insert(name).second)
                duplicateName = name;
        }
        if (allowed & LF_READ_CACHE)
        {
            const std::string cachePath = unitPath(path);
            unit->m_uFormat = 0;
            bool read = false;
            std::unique_ptr<std::istream> stream = m_pCompiler ? m_pCompiler->openSource(cachePath) : nullptr;
            if (stream)
            {
                if (!stream->fail() && !stream->bad())
                {
                    uint8_t key = unitFileNameKey(cachePath);
                    read = readCodeUnit(*unit, *stream, key);
                }
                m_pCompiler->closeSource(std::move(stream));
            }
            unit->m_uValid = (read && unit->m_uValid) ? 1 : 0;
            if (unit->m_uValid && (allowed & LF_COMPILE))
                unit->m_uValid = isUnitFresh(path, *unit) ? 1 : 0;
            if (!read)
                resetUnit(*unit); // what a refused file left is not to be run
            if (!unit->m_uValid && !(allowed & LF_COMPILE))
                missingPath = cachePath;
        }
    }

    if (!unit->m_uValid && (allowed & LF_COMPILE) && compiler)
    {
        resetUnit(*unit);
        if (compiler->compileUnit(path, *unit) && (allowed & LF_WRITE_CACHE))
        {
            const std::string cachePath = unitPath(path);
            // A failed write leaves the old unit whole; it is stale and compiled again.
            CFileReplace file(cachePath);
            uint8_t key = unitFileNameKey(cachePath);
            if (!file.isOpen() || !writeCodeUnit(*unit, file.file(), key) || !file.commit())
                compiler->reportUnitError(-1, CM_CANNOT_SAVE, cachePath);
        }
    }

    if (compiler)
    {
        if (!duplicateName.empty())
            compiler->reportUnitError(-1, CM_DUPLICATE_FILE_NAME, duplicateName);
        if (!missingPath.empty())
            compiler->reportUnitError(-1, CM_FILE_NOT_FOUND, missingPath);
    }
    return unit->m_uValid ? unit : nullptr;
}

bool CECodeMan::isUnitFresh(const std::string& sourcePath, const CECodeUnit& unit)
{
    const size_t slash = sourcePath.rfind('\\');
    const std::string folder = slash == std::string::npos ? std::string() : sourcePath.substr(0, slash + 1);

    IUnitCompiler* compiler = getUnitCompiler();
    if (compiler && compiler->definitionsStamp() != unit.m_uDefinitionsStamp)
        return false;
    if (!m_pCompiler)
        return true;

    // The stored stamps keep only day of month and time of day, so a source
    // changed a whole number of months later would pass them; a source
    // written after the cached file is stale as well.
    const int64_t cacheTime = getFileTime(unitPath(sourcePath));
    for (const SExpIncludeRecord& include : unit.m_includes)
    {
        const std::string includePath = include.m_uRelative ? folder + include.m_sName : include.m_sName;
        const uint32_t stamp = m_pCompiler->getSourceStamp(includePath);
        if (stamp == 0)
            continue; // a source that is gone does not make the unit stale
        if (stamp != include.m_uStamp)
            return false;
        if (cacheTime != 0)
        {
            const int64_t sourceTime = getFileTime(includePath);
            if (sourceTime != 0 && sourceTime > cacheTime)
                return false;
        }
    }
    return true;
}
