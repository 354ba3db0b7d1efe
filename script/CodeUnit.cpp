/*
 * Answers queries on a compiled unit: function entry points, source names and the registry of the
 * linked compiler.
 */
#include "script/CodeUnit.h"

CECodeUnit::CECodeUnit(CReferenceCreator* compiler) : m_pCompiler(compiler) {}

CECodeUnit::~CECodeUnit() = default;

int32_t CECodeUnit::findFunction(const char* name, int32_t argCount) const
{
    const auto found = m_functions.find(makeHashedName(name));
    if (found == m_functions.end())
        return -1;
    // A negative argCount skips this check, so lookup goes by name alone.
    if (argCount >= 0 && static_cast<size_t>(argCount) != found->second.m_argumentNames.size())
        return -1;
    return found->second.m_iEntry;
}

const std::vector<std::string>& CECodeUnit::getSourceFiles() const
{
    // Names are compared one by one as well as counted, since m_includes is public and can change
    // without notice; a rebuild invalidates references to the old strings.
    bool same = m_sourceFiles.size() == m_includes.size();
    for (size_t i = 0; same && i < m_includes.size(); ++i)
        same = m_sourceFiles[i] == m_includes[i].m_sName;
    if (!same)
    {
        m_sourceFiles.clear();
        for (const SExpIncludeRecord& record : m_includes)
            m_sourceFiles.push_back(record.m_sName);
    }
    return m_sourceFiles;
}

const CExpBuiltins* CECodeUnit::getEnvironment() const
{
    return m_pCompiler ? &m_pCompiler->getRegistry() : nullptr;
}
