#pragma once
// The code-unit manager: owns every loaded unit, keyed by the normalised
// source path, so that all objects naming one script share one unit and a
// script is compiled or read at most once per manager. It also links the
// compiler, which owns the references the units point to. Used only by the
// thread that owns it; nothing is locked.
#include "script/CodeUnit.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>

class CReferenceCreator;

// Load flags; a request's flags are masked with the manager's mode.
enum ELoadFlags : uint32_t
{
    LF_COMPILE = 1,
    LF_READ_CACHE = 2,
    LF_WRITE_CACHE = 4,
};

class CECodeMan
{
public:
    // compiler is not owned; mode is the set of load flags allowed.
    CECodeMan(CReferenceCreator* compiler, uint32_t mode);
    virtual ~CECodeMan();

    CECodeMan(const CECodeMan&) = delete;
    CECodeMan& operator=(const CECodeMan&) = delete;

    // Deletes every unit and has the compiler release the references it made
    // for them; nothing without a compiler. Later requests build new units.
    virtual void unloadAll();

    // The folder of cached units: folder + "\" with "/" turned into "\",
    // doubled separators collapsed and one leading "\" removed (case kept).
    void setUnitFolder(const std::string& folder);
    const std::string& getUnitFolder() const { return m_sUnitFolder; }

    // The key of a source path: "/" becomes "\", doubled "\" collapse, lower
    // case, one leading "\" removed.
    static std::string normalizePath(const std::string& path);

    // The unit of a source path (normalised), or null when none was made.
    CECodeUnit* findUnit(const std::string& sourcePath) const;
    // The unit of a source path, made empty (invalid, linked to the compiler)
    // on the first request; created is set when it was made now. The unit
    // stays until unloadAll.
    CECodeUnit* acquireUnit(const std::string& sourcePath, bool* created = nullptr);
    size_t getUnitCount() const { return m_units.size(); }

    uint32_t getMode() const { return m_uMode; }
    CReferenceCreator* getCompiler() const { return m_pCompiler; }
    // A derived manager that deletes its compiler first clears the link, so
    // that destruction no longer touches it.
    void setCompiler(CReferenceCreator* compiler) { m_pCompiler = compiler; }

protected:
    void unloadUnits();

    std::unordered_set<std::string> m_baseNames;
    std::unordered_map<std::string, std::unique_ptr<CECodeUnit>> m_units;
    std::string m_sUnitFolder;
    uint32_t m_uMode;
    CReferenceCreator* m_pCompiler; // not owned
};
