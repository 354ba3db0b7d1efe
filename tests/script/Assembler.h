#pragma once
// A small assembler for driving the script machine without the compiler:
// appends instructions to a unit, interns references through the unit's
// compiler, and patches jumps, branches and calls to named labels.
#include "script/CodeUnit.h"
#include "script/Instructions.h"
#include "script/Reference.h"

#include <bit>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

class CTestAssembler
{
public:
    explicit CTestAssembler(CECodeUnit& unit) : m_unit(unit)
    {
        initInstructionDescs();
        if (unit.m_pCompiler)
            unit.m_pCompiler->setSymbolTable(&unit.m_symbols);
    }

    // The location of the next instructions: file index and line.
    void at(int32_t line, int32_t file = 0) { m_iLocation = (file << 24) | line; }

    int32_t emit(int32_t opcode, uint64_t operand = 0)
    {
        SExpInstruction instruction;
        instruction.m_pDesc = &g_instructionDescs[opcode];
        instruction.m_uOperand = operand;
        instruction.m_iLocation = m_iLocation;
        m_unit.m_instructions.push_back(instruction);
        return here() - 1;
    }
    int32_t here() const { return static_cast<int32_t>(m_unit.m_instructions.size()); }

    int32_t ldi(int32_t value) { return emit(OP_LDI_I, static_cast<uint32_t>(value)); }
    int32_t ldu(uint32_t value) { return emit(OP_LDI_DW, value); }
    int32_t ldc(int8_t value) { return emit(OP_LDI_C, static_cast<uint8_t>(value)); }
    int32_t ldb(uint8_t value) { return emit(OP_LDI_B, value); }
    int32_t ldf(float value) { return emit(OP_LDI_F, std::bit_cast<uint32_t>(value)); }
    int32_t ldd(double value) { return emit(OP_LDI_D, std::bit_cast<uint64_t>(value)); }
    // A binary operator whose result is kept (drop 1).
    int32_t op(int32_t opcode, uint64_t drop = 1) { return emit(opcode, drop); }

    CExpReference* reference(int kind, const char* name)
    {
        CExpReference* reference = m_unit.m_pCompiler ? m_unit.m_pCompiler->createReference(kind, name) : nullptr;
        if (!reference)
            throw std::runtime_error(std::string("no reference for ") + name);
        return reference;
    }
    int32_t ref(int kind, const char* name) { return emit(OP_REFERENCE, reinterpret_cast<uintptr_t>(reference(kind, name))); }
    int32_t text(const std::string& value) { return ref(REF_CONST, ("\"" + value + "\"").c_str()); }

    // Declares a local (or static) named name from the value on the stack.
    void declare(int kind, const char* name, uint64_t flags = 0)
    {
        ref(kind, name);
        emit(OP_ASSIGN, ExpOperand::kResultUnused | flags);
    }

    // Creates the array type[dims...] as a local (or static) named name;
    // the dimensions are given as written, the last one pushed first.
    int32_t array(const char* type, int kind, const char* name, std::initializer_list<int32_t> dims)
    {
        ref(REF_GLOBAL_FUNC, type);
        ref(kind, name);
        for (auto dim = dims.end(); dim != dims.begin();)
            ldi(*--dim);
        return emit(OP_CREATE_ARRAY, dims.size());
    }

    void label(const std::string& name) { m_labels[name] = here(); }
    // JUMP or a branch to a label (patched by finish).
    int32_t jump(int32_t opcode, const std::string& target)
    {
        const int32_t index = emit(opcode);
        m_jumps.emplace_back(index, target);
        return index;
    }
    int32_t call(const std::string& target)
    {
        const int32_t index = emit(OP_CALL);
        m_calls.emplace_back(index, target);
        return index;
    }

    // A function body opened with its parameter word; answers the entry.
    int32_t function(const std::string& name, int32_t parameters, bool varArgs = false)
    {
        label(name);
        return emit(OP_SP_STORE_LEVEL, (static_cast<uint64_t>(parameters) << ExpOperand::kParamCountShift) | (varArgs ? 1 : 0));
    }

    // add(a, b) { return a + b; } as the compiler lays it out, jumped over
    // by the code before it.
    void addFunction()
    {
        jump(OP_JUMP, "after");
        function("add", 2);
        emit(OP_LD_STACK, 2);
        declare(REF_LOCAL, "a");
        emit(OP_LD_STACK, 4);
        declare(REF_LOCAL, "b");
        emit(OP_LDS, 2);
        emit(OP_LDS, 1);
        op(OP_ADD);
        emit(OP_SP_RESTORE, 0);
        emit(OP_RET, 1);
        label("after");
    }

    int32_t labelIndex(const std::string& name) const
    {
        const auto found = m_labels.find(name);
        if (found == m_labels.end())
            throw std::runtime_error("no label " + name);
        return found->second;
    }

    void finish()
    {
        for (const auto& [index, target] : m_jumps)
        {
            uint64_t& operand = m_unit.m_instructions[index].m_uOperand;
            operand = (operand & 0xFFFF) | ExpOperand::makeJump(labelIndex(target) - index - 1);
        }
        for (const auto& [index, target] : m_calls)
            m_unit.m_instructions[index].m_uOperand = static_cast<uint32_t>(labelIndex(target));
        m_jumps.clear();
        m_calls.clear();
    }

private:
    CECodeUnit& m_unit;
    int32_t m_iLocation = 1;
    std::map<std::string, int32_t> m_labels;
    std::vector<std::pair<int32_t, std::string>> m_jumps;
    std::vector<std::pair<int32_t, std::string>> m_calls;
};
