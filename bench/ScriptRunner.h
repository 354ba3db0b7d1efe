#pragma once
// A script file set up for repeated calls, shared by the script benchmarks:
// compiled through the code-unit manager (no cache), its top-level code run
// once, then one function without arguments called as often as measured.
#include "script/CodeMan.h"
#include "script/Compiler.h"
#include "script/ExeInst.h"
#include "script/VM.h"

#include <filesystem>
#include <memory>
#include <string>

class CBenchScript
{
public:
    CBenchScript()
        : m_compiler(logPath().c_str()), m_units(&m_compiler, LF_COMPILE)
    {
        m_vm.setLogPath(logPath());
    }

    // Compiles path (relative to the working folder, as in the game), runs its top-level code and finds function; the error
    // text when any step fails.
    bool load(const std::string& path, const std::string& function, std::string& error)
    {
        const std::string relative = std::filesystem::relative(path).string();
        CECodeUnit* unit = m_units.loadCode(relative, LF_COMPILE);
        std::string errors;
        m_compiler.flushErrors(&errors);
        if (!unit)
        {
            error = "compile failed: " + relative + "\n" + errors;
            return false;
        }
        m_pInstance = std::make_unique<CExeInst>(unit);
        if (!m_vm.call(m_pInstance.get(), 0, nullptr, nullptr, 0))
        {
            error = "top-level code failed";
            return false;
        }
        m_iEntry = unit->findFunction(function.c_str(), 0);
        if (m_iEntry < 0)
        {
            error = "no function " + function + "() without arguments";
            return false;
        }
        return true;
    }

    bool call(ScriptValue& result) { return m_vm.call(m_pInstance.get(), m_iEntry, &result, nullptr, 0); }

    // The value a call left, as a number for a counter.
    static double numberOf(const ScriptValue& value)
    {
        switch (value.kind())
        {
        case VK_FLOAT: return value.getFloat();
        case VK_DOUBLE: return value.getDouble();
        default: return static_cast<double>(static_cast<int32_t>(static_cast<uint32_t>(value.m_uPayload)));
        }
    }

    // The benchmark sources, found from the program: the build folder's data
    // link leads back to the clone (no object holds the clone's path, so the
    // compiler cache serves every clone).
    static std::filesystem::path benchFolder()
    {
        const auto program = std::filesystem::read_symlink("/proc/self/exe");
        return std::filesystem::canonical(program.parent_path() / ".." / "data").parent_path() / "bench";
    }
    // Makes the samples folder the working folder, so that the loader, which
    // takes paths below the working folder only, finds the samples by name.
    static void enterSamplesFolder() { std::filesystem::current_path(benchFolder() / "scripts"); }

private:
    static std::string logPath() { return (std::filesystem::temp_directory_path() / "bench_exp.log").string(); }

    CExpCompiler m_compiler;
    CECodeMan m_units;
    CExpVM m_vm;
    std::unique_ptr<CExeInst> m_pInstance;
    int32_t m_iEntry = -1;
};
