// Fuzz target of the configuration reader. Any input either parses or fails
// with an error text; what parses writes back as text that parses to the same
// variables, values and blocks and writes back identically.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/common/CfgReader.h"

#include "FuzzCheck.h"

namespace
{
// Same names, values (Text and Source) and blocks, in order.
void checkSame(const CFGREADER& a, const CFGREADER& b)
{
    check(strcmp(a.GetName(), b.GetName()) == 0);
    check(strcmp(a.GetParam(), b.GetParam()) == 0);
    check(a.GetAllVars() == b.GetAllVars());
    check(a.GetAllBlocks() == b.GetAllBlocks());
    for (int i = 0; i < a.GetAllVars(); ++i)
    {
        const CFGVARIABLE* va = a.GetVar(i);
        const CFGVARIABLE* vb = b.GetVar(i);
        check(strcmp(va->Name, vb->Name) == 0);
        check(va->AllVals == vb->AllVals);
        for (int k = 0; k < va->AllVals; ++k)
        {
            check(strcmp(va->apVal[k]->Text, vb->apVal[k]->Text) == 0);
            check(strcmp(va->apVal[k]->Source, vb->apVal[k]->Source) == 0);
            check(va->apVal[k]->Type == vb->apVal[k]->Type);
        }
    }
    for (int i = 0; i < a.GetAllBlocks(); ++i)
        checkSame(*a.GetBlock(i), *b.GetBlock(i));
}

// Lookups over everything that was read, with names taken from the input.
void lookUp(const CFGREADER& r, const char* name)
{
    for (int i = 0; i < r.GetAllVars(); ++i)
    {
        const CFGVARIABLE* v = r.GetVar(i);
        check(v->AllVals >= 0 && v->AllVals <= CFG_MAX_VALUES);
        check(strlen(v->Name) < static_cast<size_t>(CFG_MAX_NAME));
        check(r.GetVar(v->Name, 0) != nullptr);
        r.GetVarID(i, name);
        float f[CFG_MAX_VALUES];
        r.GetVarFloatVector(f, CFG_MAX_VALUES, v->Name);
    }
    for (int i = 0; i < r.GetAllBlocks(); ++i)
    {
        r.GetBlockID(i, name);
        lookUp(*r.GetBlock(i), name);
    }
    char buf[16];
    r.GetVarString(buf, sizeof buf, name, name);
    r.GetVarInt(name, 0);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const char* text = reinterpret_cast<const char*>(data);
    CFGREADER first("", false, true);
    if (first.ParseText(text, size, "fuzz"))
    {
        check(!first.HasError());
        const std::string written = first.ToText();
        CFGREADER second("", false, true);
        check(second.ParseText(written.data(), written.size(), "written"));
        checkSame(first, second);
        check(second.ToText() == written);
    }
    else
    {
        check(first.HasError() && first.GetError().rfind("fuzz:", 0) == 0);
    }

    // The same bytes as a C string: a command line, a name list, a value text.
    const std::string line(text, strnlen(text, size));
    CFGREADER command("", false, true);
    const bool whole = command.ParseLine(line.c_str());
    // A skipped word is reported on one short line without control characters.
    check(whole == command.GetSkipped().empty());
    for (const std::string& skipped : command.GetSkipped())
    {
        check(skipped.size() < 320);
        for (unsigned char c : skipped)
            check(c >= 0x20 && c != 0x7f);
    }
    lookUp(first, line.c_str());
    lookUp(command, line.c_str());
    CFGREADER set("", false, true);
    if (set.SetVarText("v", line.c_str()))
    {
        const std::string written = set.ToText();
        CFGREADER back("", false, true);
        check(back.ParseText(written.data(), written.size(), "set"));
        checkSame(set, back);
    }
    return 0;
}
