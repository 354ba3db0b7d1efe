#pragma once
// A compiler over in-memory sources (or the compiler sample folder), with
// readable dumps of expression trees and emitted code, and a machine to run
// what it compiled.
#include "script/Compiler.h"
#include "script/Instructions.h"
#include "script/ExeInst.h"
#include "script/Preprocessor.h"
#include "script/Tokens.h"
#include "script/Types.h"
#include "script/VM.h"

#include <gtest/gtest.h>

#include <bit>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

// The in-memory main source; messages show it as "worldobjects\main.scr".
constexpr const char* COMPILER_SOURCE = "luascripts\\worldobjects\\main.scr";

class CTestCompiler : public CExpCompiler
{
public:
    explicit CTestCompiler(const char* log = nullptr) : CExpCompiler(log) {}

    std::unique_ptr<std::istream> openSource(const std::string& path) override
    {
        auto found = files.find(path);
        if (found != files.end())
            return std::make_unique<std::istringstream>(found->second);
        if (!dataFolder.empty())
            return CFileHandler::openSource(dataFolder + "/" + path);
        return nullptr;
    }
    uint32_t getSourceStamp(const std::string&) override { return 1; }

    std::string messages() const
    {
        std::string out;
        for (const std::string& line : keptMessages())
            out += line + "\n";
        return out;
    }

    std::map<std::string, std::string> files;
    std::string dataFolder;
};

// The instruction's name and operand as tests write them: jumps as
// "->target" counted from `from`, references by name, immediates as their
// value.
inline std::string instructionText(const std::vector<SExpInstruction>& code, size_t index, size_t from = 0)
{
    const SExpInstruction& instruction = code[index];
    const int32_t opcode = instruction.opcode();
    std::string text = opcode >= 0 && opcode < kInstructionCount ? g_instructionNames[opcode] : "?";
    const uint64_t operand = instruction.m_uOperand;
    if (isJumpOpcode(opcode))
        return text + " ->" + std::to_string(int64_t(index) - int64_t(from) + 1 + ExpOperand::jumpOffset(operand));
    switch (opcode)
    {
    case OP_REFERENCE:
    {
        const auto* reference = reinterpret_cast<const CExpReference*>(static_cast<uintptr_t>(operand));
        return text + " " + (reference ? reference->getName().text() : std::string("null"));
    }
    case OP_LDI_I:
    case OP_LDS:
        return text + " " + std::to_string(int32_t(uint32_t(operand)));
    case OP_LDI_F:
    {
        std::ostringstream out;
        out << text << " " << std::bit_cast<float>(uint32_t(operand));
        return out.str();
    }
    case OP_LDI_D:
    {
        std::ostringstream out;
        out << text << " " << std::bit_cast<double>(operand);
        return out.str();
    }
    default:
        return operand ? text + " " + std::to_string(operand) : text;
    }
}

// The code from `from` on, the instructions joined by ", ".
inline std::string codeText(const CECodeUnit& unit, size_t from = 0)
{
    std::string out;
    for (size_t i = from; i < unit.m_instructions.size(); ++i)
    {
        if (!out.empty())
            out += ", ";
        out += instructionText(unit.m_instructions, i, from);
    }
    return out;
}

// A tree as nested "(NAME operands)", leaves by their reference's name.
inline std::string treeText(const SExpNode* node)
{
    if (!node)
        return "<null>";
    if (!node->m_bOperator)
    {
        if (node->m_pDetached)
            return "<default>";
        const CExpReference* reference = node->reference();
        return reference ? reference->getName().text() : g_instructionNames[node->opcode()];
    }
    std::string out = "(" + g_instructionNames[node->opcode()] + " " + treeText(node->m_pFirst);
    if (node->m_pSecond)
        out += " " + treeText(node->m_pSecond);
    return out + ")";
}

// A compiler bound to a unit, lexing expression texts through its own
// preprocessor, for front-end and emitter tests.
struct SExpressionBench
{
    SExpressionBench() { compiler.beginUnit(&unit, COMPILER_SOURCE); }

    // The tokens of a text (without the terminating record).
    std::vector<STokenRecord> lex(const std::string& text)
    {
        compiler.files[COMPILER_SOURCE] = text;
        compiler.preprocessor().reset();
        tokens.reset();
        compiler.preprocessor().preprocessFile(COMPILER_SOURCE, "", tokens, &compiler, 0);
        std::vector<STokenRecord> records = tokens.records();
        if (!records.empty())
            records.pop_back();
        return records;
    }

    // The tree of an expression, or "" when the front end refused it.
    std::string tree(const std::string& text)
    {
        std::vector<STokenRecord> run = lex(text);
        if (!run.empty())
            compiler.setLocation(run.front().m_iPosition);
        SExpressionWork work;
        if (!compiler.prepareExpression(run.data(), int32_t(run.size()), work) || !compiler.buildExpressionTree(work))
            return "";
        return treeText(work.m_pRoot);
    }

    // Compiles an expression into the unit; the code it added.
    std::string code(const std::string& text, bool discard = true, bool declare = true)
    {
        std::vector<STokenRecord> run = lex(text);
        const size_t before = unit.m_instructions.size();
        ok = compiler.compileExpression(run.data(), int32_t(run.size()), discard, declare);
        return codeText(unit, before);
    }

    std::string messages() const { return compiler.messages(); }

    CTestCompiler compiler;
    CECodeUnit unit{&compiler};
    STokenList tokens;
    bool ok = false;
};

// A compiled source run on a machine: compiles `source` as the main source
// and runs its top-level code.
struct SCompiledRun
{
    explicit SCompiledRun(const std::string& source, const std::string& logName = "compiler_test_exp.log")
    {
        compiler.files[COMPILER_SOURCE] = source;
        compiler.setLogFileName(testing::TempDir() + logName);
        vm.setLogPath(testing::TempDir() + logName);
        compiled = compiler.compile(COMPILER_SOURCE, nullptr, &unit);
    }

    bool run()
    {
        instance = std::make_unique<CExeInst>(&unit);
        return vm.call(instance.get(), 0, nullptr, nullptr, 0);
    }

    // The fetched value of a global variable of the instance after the run
    // (kind VK_NULL when there is none).
    ScriptValue global(const std::string& name)
    {
        ScriptValue value{0, VK_NULL, nullptr};
        if (!instance)
            return value;
        const uint64_t hash = makeHashedName(name.c_str()).hash();
        for (const CExeInst::SStatic& entry : instance->getStatics())
        {
            if (entry.m_uKey != hash || !entry.m_pValue)
                continue;
            value = *entry.m_pValue;
            if (value.kind() == VK_TYPED && value.m_pType)
                value.m_pType->fetchValue(vm.getContext(), value);
            return value;
        }
        return value;
    }
    int32_t globalInt(const std::string& name) { return int32_t(uint32_t(global(name).m_uPayload)); }
    double globalReal(const std::string& name)
    {
        const ScriptValue value = global(name);
        return value.kind() == VK_FLOAT ? value.getFloat() : value.getDouble();
    }

    CTestCompiler compiler;
    CECodeUnit unit{&compiler};
    CExpVM vm;
    std::unique_ptr<CExeInst> instance;
    bool compiled = false;
};

// A source and the int a global of it holds after its run.
struct SIntRunCase
{
    const char* source;
    const char* variable;
    int32_t value;
};

// Each source compiled and run on the machine, its global checked; a
// source that does not compile or run ends the checks.
template <size_t N> void expectIntRuns(const SIntRunCase (&cases)[N])
{
    for (const SIntRunCase& c : cases)
    {
        SCompiledRun run(c.source);
        ASSERT_TRUE(run.compiled) << c.source << "\n" << run.compiler.messages();
        ASSERT_TRUE(run.run()) << c.source << "\n" << codeText(run.unit);
        EXPECT_EQ(run.globalInt(c.variable), c.value) << c.source << "\n" << codeText(run.unit);
    }
}

// A source and every message line it must give (each ended by a line feed;
// empty when it compiles cleanly).
struct SMessageCase
{
    const char* source;
    std::string messages;
};

// A statement of the main source's first line and the one message it
// gives there (without the message's place prefix).
struct SStatementError
{
    const char* statement;
    const char* message;
};

// A source and the exact text of the code it compiles to.
struct SShapeCase
{
    const char* source;
    const char* code;
};

template <size_t N>
void expectCompileMessages(const SMessageCase (&cases)[N])
{
    for (const SMessageCase& c : cases)
    {
        SCompiledRun run(c.source);
        EXPECT_EQ(run.compiler.messages(), c.messages) << c.source;
        EXPECT_EQ(run.compiled, c.messages.empty()) << c.source;
    }
}

template <size_t N>
void expectCodeShapes(const SShapeCase (&cases)[N])
{
    for (const SShapeCase& c : cases)
    {
        SCompiledRun run(c.source);
        EXPECT_TRUE(run.compiled) << c.source << "\n" << run.compiler.messages();
        if (run.compiled)
            EXPECT_EQ(codeText(run.unit), c.code) << c.source;
    }
}
