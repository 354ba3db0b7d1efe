#pragma once
// A machine, a unit with one source file, an instance and an assembler, for
// tests that run hand-assembled code.
#include "Assembler.h"

#include "script/ExeInst.h"
#include "script/ReferenceCreator.h"
#include "script/VM.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// An instance that keeps every line the machine hands it.
class CRecordingInst : public CExeInst
{
public:
    using CExeInst::CExeInst;
    void onOutput(const char* text) override { m_lines.emplace_back(text); }
    std::vector<std::string> m_lines;
};

class VMTest : public testing::Test
{
protected:
    VMTest()
    {
        unit.m_includes.push_back({"scripts\\test.scr", 0, 0});
        vm.setLogPath(testing::TempDir() + "vm_test_exp.log");
    }

    // Runs the top-level code from instruction 0.
    bool runTop()
    {
        a.finish();
        return vm.call(&instance, 0, nullptr, nullptr, 0);
    }
    // Evaluates the code as one expression into result.
    bool evaluate(ScriptValue& result)
    {
        a.finish();
        return vm.evaluate(&unit, &instance, &result);
    }
    const std::vector<std::string>& errors() const { return vm.getRuntimeLog().getPending(); }
    CExpVMContext& context() { return *vm.getContext(); }
    // The value i places below the top of the operand stack after a run.
    const ScriptValue& stackValue(uint32_t i) { return context().m_aValues[context().m_uValueCount - 1 - i]; }
    // A line of the test's source file at line 1.
    static std::string line(const std::string& message) { return "scripts\\test.scr (1): " + message; }

    CReferenceCreator compiler;
    CECodeUnit unit{&compiler};
    CRecordingInst instance{&unit};
    CExpVM vm;
    CTestAssembler a{unit};
};
