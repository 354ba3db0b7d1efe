// The configuration text syntax: what each small text reads as, the value
// readings, and every fault with its file and line.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstddef>
#include <string>
#include <type_traits>

#include "platform/common/CfgReader.h"
#include "platform/core/Print.h"

namespace
{
// Faults are printed on the print channel; keep the test output clean.
class CfgReaderSyntax : public testing::Test
{
protected:
    // The quiet flag lives outside the fixture, so it must be cleared again after each test;
    // TearDown sets it to false outright rather than restoring an earlier state.
    void SetUp() override { core::setPrintQuiet(true); }
    void TearDown() override { core::setPrintQuiet(false); }
};

// Compact form of a reader: "name=text|text;" per variable and
// "kind<title>{...}" per block, in file order of each list.
std::string dump(const CFGREADER& r, bool sources = false)
{
    // The result lists a reader's variables first and its blocks after them, even where the text
    // mixes the two: "a { b { c = 1 } d = 2 }" dumps as "a<>{d=2;b<>{c=1;}}".
    std::string out;
    for (int i = 0; i < r.GetAllVars(); ++i)
    {
        const CFGVARIABLE* v = r.GetVar(i);
        out += v->Name;
        // A variable without values prints no '=' at all, which keeps "a = " (dumped "a;") apart
        // from an explicit empty string, e = "" (dumped "e=;").
        for (int k = 0; k < v->AllVals; ++k)
            out += std::string(k == 0 ? "=" : "|") + (sources ? v->apVal[k]->Source : v->apVal[k]->Text);
        out += ';';
    }
    for (int i = 0; i < r.GetAllBlocks(); ++i)
    {
        const CFGREADER* b = r.GetBlock(i);
        // The recursion passes the sources flag down, so nested blocks show the same form of their
        // values as the outer reader.
        out += std::string(b->GetName()) + "<" + b->GetParam() + ">{" + dump(*b, sources) + "}";
    }
    return out;
}

// Each text and the dump of what it reads as.
const std::pair<const char*, const char*> kSyntax[] = {
    {"", ""},
    {"a = 1", "a=1;"},
    {"a = 1, 2 ,3", "a=1|2|3;"},
    {"a=\t1\t,\t2", "a=1|2;"},
    {"name = Ace Pilot", "name=Ace Pilot;"},
    {"x = a b, c", "x=a b|c;"},
    {"s = \"a, b\", \" c \"", "s=a, b| c ;"},
    {"q = \"say \"\"hi\"\"\"", "q=say \"hi\";"},
    {"e = \"\"", "e=;"},
    {"p = LuaScripts\\scommon\\x.txt, a/b", "p=LuaScripts\\scommon\\x.txt|a/b;"},
    {"a = 1 // comment, 2\nb = 2", "a=1;b=2;"},
    {"a = 1 /* c */ , 2", "a=1|2;"},
    {"/* multi\nline */ a = 1", "a=1;"},
    {"a = 1 /* spans\nlines */ b = 2", "a=1;b=2;"},
    {"a = \"//kept\", \"/*kept*/\"", "a=//kept|/*kept*/;"},
    {"a = 1; b = 2;;", "a=1;b=2;"},
    {"k = 1,2 ; l", "k=1|2;l;"},
    {"a = x=y", "a=x=y;"},
    {"a = ", "a;"},
    {"flag", "flag;"},
    {"flag\nother = 1", "flag;other=1;"},
    {"\"\" = 1", "=1;"},
    {"\"a b\" = 2", "a b=2;"},
    {"a.b-c[0]:\\d/e = 1", "a.b-c[0]:\\d/e=1;"},
    {"rep = 1\nrep = 2\nREP = 3", "rep=1;rep=2;REP=3;"},
    {"obj 3 { x = 1 }", "obj<3>{x=1;}"},
    {"obj\n{\n  x = 1\n}", "obj<>{x=1;}"},
    {"point a b, c\n\n// between\n{\n}", "point<a b, c>{}"},
    {"obj \"My Title\" { }", "obj<My Title>{}"},
    {"empty {}", "empty<>{}"},
    {"blk { flag }", "blk<>{flag;}"},
    {"a { b { c = 1 } d = 2 }", "a<>{d=2;b<>{c=1;}}"},
    {"v = 1\nb {\n}\nw = 2", "v=1;w=2;b<>{}"},
    {"\xEF\xBB\xBF" "a = 1\r\nb = \"x\"\r\n", "a=1;b=x;"},
    {"u = \xC3\xA9t\xC3\xA9", "u=\xC3\xA9t\xC3\xA9;"},
    {"x = \"a;b{c}\"", "x=a;b{c};"},
};

TEST_F(CfgReaderSyntax, TextsReadAsExpected)
{
    for (const auto& [text, expected] : kSyntax)
    {
        // Each row gets its own reader, because a recorded fault outlives later ParseText calls on
        // the same object.
        CFGREADER r;
        // A row that does not parse ends the whole test here, while a wrong dump is reported and
        // the remaining rows still run.
        ASSERT_TRUE(r.ParseText(text, strlen(text), "t.cfg")) << text << "\n" << r.GetError();
        EXPECT_EQ(dump(r), expected) << text;
    }
}

TEST_F(CfgReaderSyntax, SourcesKeepTheValuesAsWritten)
{
    // The last value is written as "q""": the outer quotes delimit it and the doubled quote stands
    // for one, so its Text is q" while its Source keeps all the quotes. Blanks around the commas
    // and the trailing comment belong to neither form.
    const char text[] = "s = \"a, b\" , plain text ,5, \"q\"\"\" // c";
    CFGREADER r;
    // The length leaves out the literal's terminator, since a NUL inside the given length is a
    // fault of its own.
    ASSERT_TRUE(r.ParseText(text, sizeof text - 1, "t.cfg"));
    EXPECT_EQ(dump(r, true), "s=\"a, b\"|plain text|5|\"q\"\"\";");
    EXPECT_EQ(dump(r), "s=a, b|plain text|5|q\";");
}

TEST_F(CfgReaderSyntax, LimitsAreInclusive)
{
    // 63 characters is the longest name accepted; the fault table below uses 64 to cross the same
    // line, as it uses 17 values against the 16 here.
    std::string name(63, 'n');
    std::string text = name + " = 1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16";
    // The newline before each "b" ends the entry before it, so the first block does not become
    // part of the sixteenth value. The closing braces need no separator.
    for (int i = 0; i < CFG_MAX_DEPTH; ++i)
        text += "\nb {";
    for (int i = 0; i < CFG_MAX_DEPTH; ++i)
        text += "}";
    CFGREADER r;
    ASSERT_TRUE(r.ParseText(text.data(), text.size(), "t.cfg")) << r.GetError();
    ASSERT_NE(r.GetVar(name.c_str(), 16), nullptr);
    EXPECT_EQ(r.GetVar(0)->AllVals, 16);
    EXPECT_STREQ(r.GetVar(0)->apVal[15]->Text, "16");
}

TEST_F(CfgReaderSyntax, SourceLinesAreCounted)
{
    // The lines count as follows: "a" is on 1, the comment covers 2 and 3, "b {" is on 4, 5 is
    // blank and "c" is on 6. The CR LF pair therefore counts once, and newlines inside comments
    // and blocks count too.
    const char text[] = "a = 1\r\n/* two\nlines */\nb {\n\n  c = 2\n}\n";
    CFGREADER r;
    ASSERT_TRUE(r.ParseText(text, sizeof text - 1, "t.cfg"));
    EXPECT_EQ(r.GetVar("a")->uSrcLine, 1);
    EXPECT_EQ(r.GetBlock("b")->GetVar("c")->uSrcLine, 6);
}

struct SFaultCase
{
    // A std::string instead of a plain pointer, because some rows contain NUL bytes and need their
    // explicit length to survive up to ParseText.
    std::string text;
    const char* error;
};

std::string nested(int depth)
{
    std::string s;
    for (int i = 0; i < depth; ++i)
        s += "b {\n";
    return s;
}

TEST_F(CfgReaderSyntax, EveryFaultNamesFileAndLine)
{
    const SFaultCase cases[] = {
        {"a = \"abc", "t.cfg:1: unterminated string"},
        {"x = 1\na = \"abc\nb = 1", "t.cfg:2: unterminated string"},
        {"a = \"x\r\ny\"", "t.cfg:1: unterminated string"},
        {"\"name", "t.cfg:1: unterminated string"},
        {"blk {\n  a = 1\n", "t.cfg:1: unterminated block 'blk'"},
        {"outer {\n inner 2\n {\n}", "t.cfg:1: unterminated block 'outer'"},
        {"a = 1\n}", "t.cfg:2: stray '}'"},
        {std::string(64, 'n') + " = 1", "t.cfg:1: name longer than 63 characters"},
        {"\n" + std::string(64, 'k') + " {}", "t.cfg:2: name longer than 63 characters"},
        {"v = 1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17", "t.cfg:1: more than 16 values for 'v'"},
        {std::string("a = 1\nb = x\0y", 13), "t.cfg:2: NUL byte in text"},
        {std::string("\0\0\0", 3), "t.cfg:1: NUL byte in text"},
        {"a = \x01", "t.cfg:1: control character 0x01 in text"},
        {"// \x1b[31m\n", "t.cfg:1: control character 0x1B in text"},
        {"a = \"x\ry\"", "t.cfg:1: control character 0x0D in text"},
        {"a = x\ry", "t.cfg:1: control character 0x0D in text"},
        {"a = 1 \r b = 2", "t.cfg:1: control character 0x0D in text"},
        {nested(65), "t.cfg:65: blocks nested deeper than 64"},
        {"pos 1, 2, 3", "t.cfg:1: expected '=' or '{' after 'pos'"},
        {"a = 1,,2", "t.cfg:1: empty value"},
        {"a = 1,", "t.cfg:1: empty value"},
        {"a = , 1", "t.cfg:1: empty value"},
        {"a = \"x\" y", "t.cfg:1: text after closing quote"},
        {"a = x\"y\"", "t.cfg:1: unexpected '\"'"},
        {"a = {", "t.cfg:1: unexpected '{'"},
        {"\n= 5", "t.cfg:2: unexpected '='"},
        {"{ a = 1 }", "t.cfg:1: unexpected '{'"},
        {"kind a = b {", "t.cfg:1: unexpected '='"},
        {"ok = 1\n/* never closed", "t.cfg:2: unterminated comment"},
    };
    for (const SFaultCase& c : cases)
    {
        CFGREADER r;
        EXPECT_FALSE(r.ParseText(c.text.data(), c.text.size(), "t.cfg")) << c.text;
        EXPECT_TRUE(r.HasError());
        // The whole message is compared, so wording, file name and line number are all part of the
        // contract.
        EXPECT_EQ(r.GetError(), c.error) << c.text;
    }
}

TEST_F(CfgReaderSyntax, ParsingStopsAtTheFirstFaultAndKeepsWhatCameBefore)
{
    const char text[] = "a = 1\nb = }\nc = 3\n}";
    CFGREADER r;
    EXPECT_FALSE(r.ParseText(text, sizeof text - 1, "t.cfg"));
    EXPECT_EQ(r.GetVarInt("a", 0), 1);
    EXPECT_EQ(r.GetVar("c", 0), nullptr);
    EXPECT_EQ(r.GetError(), "t.cfg:2: stray '}'");
    // A later fault does not replace the first.
    const char more[] = "}";
    // The second text has the same fault under another file name, so a replaced message would show
    // as "u.cfg:1".
    EXPECT_FALSE(r.ParseText(more, 1, "u.cfg"));
    EXPECT_EQ(r.GetError(), "t.cfg:2: stray '}'");
}

TEST_F(CfgReaderSyntax, TextWithoutNameSaysSo)
{
    CFGREADER r;
    // A null name is allowed and is shown as "<text>" in messages.
    EXPECT_FALSE(r.ParseText("}", 1, nullptr));
    EXPECT_EQ(r.GetError(), "<text>:1: stray '}'");
}

struct SValueCase
{
    // The value as it stands in the text, put after "v = "; the other fields are the readings
    // expected from it.
    const char* written;
    int i;
    float f;
    bool b;
    char type;
};

TEST_F(CfgReaderSyntax, ValuesCarryTheirReadings)
{
    // Numbers are read from the front of the text, so "12abc" gives 12 but keeps the text type,
    // and quoted values are read the same way while staying quoted. Fractions are cut toward zero
    // (-2.75 gives -2) and integers too large are clamped to the int range. The bool follows the
    // float, not the integer: .5 has I 0 yet B true, while 1e-999 underflows to 0 and is false.
    // Words such as "Yes" set B alone.
    const SValueCase cases[] = {
        {"42", 42, 42.0f, true, CFGVAL_INT},
        {"-7", -7, -7.0f, true, CFGVAL_INT},
        {"+3", 3, 3.0f, true, CFGVAL_INT},
        {"0", 0, 0.0f, false, CFGVAL_INT},
        {"2.75", 2, 2.75f, true, CFGVAL_FLOAT},
        {"-2.75", -2, -2.75f, true, CFGVAL_FLOAT},
        {".5", 0, 0.5f, true, CFGVAL_FLOAT},
        {"1e3", 1000, 1000.0f, true, CFGVAL_FLOAT},
        {"1e-999", 0, 0.0f, false, CFGVAL_FLOAT},
        {"99999999999", INT_MAX, 99999999999.0f, true, CFGVAL_INT},
        {"-99999999999", INT_MIN, -99999999999.0f, true, CFGVAL_INT},
        {"12abc", 12, 12.0f, true, CFGVAL_TEXT},
        {"1e", 1, 1.0f, true, CFGVAL_TEXT},
        {"abc", 0, 0.0f, false, CFGVAL_TEXT},
        {"true", 0, 0.0f, true, CFGVAL_TEXT},
        {"Yes", 0, 0.0f, true, CFGVAL_TEXT},
        {"ON", 0, 0.0f, true, CFGVAL_TEXT},
        {"false", 0, 0.0f, false, CFGVAL_TEXT},
        {"\"5\"", 5, 5.0f, true, CFGVAL_QUOTED},
        {"\" 6 m\"", 6, 6.0f, true, CFGVAL_QUOTED},
        {"\"true\"", 0, 0.0f, true, CFGVAL_QUOTED},
    };
    for (const SValueCase& c : cases)
    {
        const std::string text = std::string("v = ") + c.written;
        CFGREADER r;
        ASSERT_TRUE(r.ParseText(text.data(), text.size(), "t.cfg")) << text;
        const SCFGValue* v = r.GetVar("v")->apVal[0];
        EXPECT_EQ(v->I, c.i) << c.written;
        EXPECT_FLOAT_EQ(v->F, c.f) << c.written;
        EXPECT_EQ(v->B, c.b) << c.written;
        EXPECT_EQ(v->Type, c.type) << c.written;
    }
    CFGREADER big;
    const char text[] = "v = 1e999, -1e999";
    ASSERT_TRUE(big.ParseText(text, sizeof text - 1, "t.cfg"));
    EXPECT_TRUE(std::isinf(big.GetVar("v")->apVal[0]->F));
    EXPECT_EQ(big.GetVar("v")->apVal[0]->I, INT_MAX);
    EXPECT_EQ(big.GetVar("v")->apVal[1]->I, INT_MIN);
}

// Scripts read the records by offset on the 64-bit target.
TEST_F(CfgReaderSyntax, RecordLayoutsAreFixed)
{
    // offsetof is only guaranteed for standard-layout types, so the checks below depend on these
    // two.
    static_assert(std::is_standard_layout_v<SCFGValue>);
    static_assert(std::is_standard_layout_v<CFGVARIABLE>);
    EXPECT_EQ(offsetof(SCFGValue, Text), 0u);
    EXPECT_EQ(offsetof(SCFGValue, Source), 8u);
    EXPECT_EQ(offsetof(SCFGValue, I), 16u);
    EXPECT_EQ(offsetof(SCFGValue, F), 20u);
    EXPECT_EQ(offsetof(SCFGValue, B), 24u);
    EXPECT_EQ(offsetof(SCFGValue, Type), 25u);
    EXPECT_EQ(offsetof(CFGVARIABLE, Name), 0u);
    // Name takes 64 bytes, which is the 63-character limit plus the terminator.
    EXPECT_EQ(offsetof(CFGVARIABLE, apVal), 64u);
    // Sixteen 8-byte pointers follow the name: 64 + 16 * 8 = 192. Raising the value limit would
    // move both fields after the array.
    EXPECT_EQ(offsetof(CFGVARIABLE, uSrcLine), 192u);
    EXPECT_EQ(offsetof(CFGVARIABLE, AllVals), 194u);
}
} // namespace
