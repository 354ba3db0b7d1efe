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

// What loading needs of the compiler besides its file handler: compiling a
// source into a unit, the stamp of the macros every compile starts with, and
// its error reporter (the errors of loading count like compile errors).
class IUnitCompiler
{
public:
    virtual ~IUnitCompiler() = default;
    // Compiles the source (a normalised path) into unit, which is left valid
    // exactly when the compile reported no error.
    virtual bool compileUnit(const std::string& sourcePath, CECodeUnit& unit) = 0;
    // The definitions stamp of the predefined macros as they stand now.
    virtual uint32_t definitionsStamp() = 0;
    // Reports compile message code with one text argument; a location of -1
    // gives a line without the "file (line): " prefix.
    virtual void reportUnitError(int32_t location, int code, const std::string& argument) = 0;
};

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

    // The cached file of a source: the unit folder + the source's file name
    // without its extension + ".scb"; without a unit folder the same beside
    // the source.
    std::string unitPath(const std::string& sourcePath) const;
    // The one entry through which scripts are obtained: the shared unit of
    // the source when it is valid, else null. Reads the cached file, checks it
    // against the sources, compiles and writes the cache as flags (masked with
    // the mode) allow. The unit stays in the manager whatever the outcome.
    CECodeUnit* loadCode(const std::string& sourcePath, uint32_t flags);
    // Whether a unit read from its cached file still matches the predefined
    // macros and every source it was compiled from (sourcePath normalised).
    bool isUnitFresh(const std::string& sourcePath, const CECodeUnit& unit);

    // The compiler that compiles for loadCode (not owned). Without one, a
    // manager over a CExpCompiler links that compiler itself; any other
    // manager then compiles nothing and reports nothing.
    void setUnitCompiler(IUnitCompiler* compiler) { m_pUnitCompiler = compiler; }
    IUnitCompiler* getUnitCompiler();

    uint32_t getMode() const { return m_uMode; }
    CReferenceCreator* getCompiler() const { return m_pCompiler; }
    // A derived manager that deletes its compiler first clears the link, so
    // that destruction no longer touches it.
    void setCompiler(CReferenceCreator* compiler) { m_pCompiler = compiler; }

protected:
    void unloadUnits();
    // The full last modification time of a file (file clock ticks), 0 when
    // unknown; a host that reads sources from packages may answer 0 for them.
    virtual int64_t getFileTime(const std::string& path);

    std::unordered_set<std::string> m_baseNames;
    std::unordered_map<std::string, std::unique_ptr<CECodeUnit>> m_units;
    std::string m_sUnitFolder;
    uint32_t m_uMode;
    CReferenceCreator* m_pCompiler; // not owned
    IUnitCompiler* m_pUnitCompiler = nullptr; // not owned
    std::unique_ptr<IUnitCompiler> m_pCompilerLink; // made for a CExpCompiler
    CReferenceCreator* m_pLinkedCompiler = nullptr; // the compiler of that link
};
