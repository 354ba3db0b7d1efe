#pragma once
// A machine bound to a small unit and instance, so that native functions
// run with the context they get from scripts: temporary area, frame stack,
// heap blocks, error reports (kept in the machine's runtime log).
#include "script/Builtins.h"
#include "script/CodeUnit.h"
#include "script/Converters.h"
#include "script/ExeInst.h"
#include "script/ReferenceCreator.h"
#include "script/TypesTypedef.h"
#include "script/VM.h"
#include "script/VMContext.h"

#include "ScriptValues.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace native_test
{
// A string literal as scripts hold it: pointer to const char.
inline ScriptValue constText(const char* text)
{
    return typedValue(text, getConstCharPointerType().get());
}
// A writable buffer: pointer to char.
inline ScriptValue charBuffer(char* text)
{
    return typedValue(text, getCharPointerType().get());
}
} // namespace native_test

class CNativeFixture : public ::testing::Test
{
protected:
    CNativeFixture() : m_unit(&m_compiler), m_instance(&m_unit), m_context(*m_vm.getContext())
    {
        m_compiler.addRegistry(&CExpBuiltins::math());
        SExpIncludeRecord main;
        main.m_sName = "scripts\\native.s";
        m_unit.m_includes.push_back(main);
        m_context.beginRun(&m_unit, &m_instance, 0);
    }

    // Calls a function of the unit's registry by name with args laid out as
    // a call site leaves them (on the frame stack, first argument on top).
    bool call(const char* name, std::vector<ScriptValue> args, ScriptValue& result)
    {
        const CExpBuiltins& registry = m_compiler.getRegistry();
        const int32_t index = registry.findFunction(name);
        EXPECT_GE(index, 0) << name;
        if (index < 0)
            return false;
        ScriptValue* at = pushFrame(args);
        const bool ok = registry.getFunctionTable()[index](at, static_cast<int32_t>(args.size()), &result, &m_context);
        m_context.m_iFrameTop += static_cast<int32_t>(args.size());
        return ok;
    }
    ScriptValue callOk(const char* name, std::vector<ScriptValue> args)
    {
        ScriptValue result{};
        EXPECT_TRUE(call(name, std::move(args), result)) << name;
        return result;
    }

    // Pushes the last argument first; answers the first argument's entry.
    ScriptValue* pushFrame(const std::vector<ScriptValue>& args)
    {
        for (size_t i = args.size(); i-- > 0;)
            EXPECT_TRUE(m_context.pushFrame(args[i]));
        return m_context.m_aFrame.data() + (m_context.m_iFrameTop + 1);
    }

    const std::vector<std::string>& reported() const { return m_vm.getRuntimeLog().getPending(); }

    CReferenceCreator m_compiler;
    CECodeUnit m_unit;
    CExeInst m_instance;
    CExpVM m_vm;
    CExpVMContext& m_context;
};
