// The configuration reader: files, lookups, typed getters, name lists, the
// command line, building and writing.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/common/CfgReader.h"
#include "tests/support/PrintCapture.h"

namespace
{
const std::string kData = std::string(GAME_TEST_DATA) + "/CfgReader/";

std::string repeated(const std::string& text, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i)
        out += text;
    return out;
}

// The caller owns the reader. A parse fault is reported but does not stop the caller's test, and
// the reader is still returned with whatever it holds.
CFGREADER* parsed(const char* text)
{
    auto* r = new CFGREADER();
    EXPECT_TRUE(r->ParseText(text, strlen(text), "t.cfg")) << r->GetError();
    return r;
}

// Every variable's texts and sources and every block, recursively, in file order.
std::string full(const CFGREADER& r)
{
    std::string out = std::string(r.GetName()) + "<" + r.GetParam() + ">{";
    for (int i = 0; i < r.GetAllVars(); ++i)
    {
        const CFGVARIABLE* v = r.GetVar(i);
        // The value count is written out, so a variable without values gives "flag#0;" while one
        // holding an empty text still shows a pair of brackets. Variables come before blocks, so
        // the order of a variable relative to a block is not part of the result.
        out += std::string(v->Name) + "#" + std::to_string(v->AllVals);
        for (int k = 0; k < v->AllVals; ++k)
            out += std::string("[") + v->apVal[k]->Text + "|" + v->apVal[k]->Source + "]";
        out += ';';
    }
    for (int i = 0; i < r.GetAllBlocks(); ++i)
        out += full(*r.GetBlock(i));
    return out + "}";
}


TEST(CfgReader, ReadsAFileThroughAMixedCaseBackslashPath)
{
    // The folder and file are spelled WorldObjects/SampleObject.txt elsewhere in these tests, so
    // opening this path depends on matching without regard to case or separator. GetFileName must
    // still return the spelling that was passed in.
    const std::string path = kData + "worldobjects\\SAMPLEOBJECT.TXT";
    CFGREADER r(path.c_str(), true, false);
    ASSERT_FALSE(r.HasError()) << r.GetError();
    EXPECT_STREQ(r.GetFileName(), path.c_str());
    EXPECT_STREQ(r.GetName(), "");
    EXPECT_EQ(r.GetAllVars(), 9);
    EXPECT_EQ(r.GetAllBlocks(), 3);
    EXPECT_STREQ(r.GetVarString("class_name", ""), "CSolidTrash");
    EXPECT_STREQ(r.GetVarString("object_name", ""), "Ace Pilot");
    EXPECT_STREQ(r.GetVarString("script", ""), "LuaScripts\\scommon\\trash.txt");

    const CFGREADER* part1 = r.GetBlock(1);
    ASSERT_NE(part1, nullptr);
    EXPECT_STREQ(part1->GetName(), "object");
    EXPECT_EQ(atoi(part1->GetParam()), 1);
    EXPECT_STREQ(part1->GetFileName(), path.c_str());
    // Asking for two values returns null if the variable has fewer, so the check below also covers
    // the reads of apVal[0] and apVal[1].
    const CFGVARIABLE* name = part1->GetVar("name", 2);
    ASSERT_NE(name, nullptr);
    EXPECT_STREQ(name->apVal[0]->Text, "Wing, left");
    EXPECT_STREQ(name->apVal[1]->Text, "Say \"hi\"");
    EXPECT_EQ(name->uSrcLine, 21);

    const CFGREADER* gear = r.GetBlock("DEVICE");
    ASSERT_NE(gear, nullptr);
    EXPECT_STREQ(gear->GetParam(), "Main gear");
    // The nested block has the same kind as its parent. The search from the top finds "Main gear",
    // and the wheel is reached by searching inside that block.
    const CFGREADER* wheel = gear->GetBlock("device");
    ASSERT_NE(wheel, nullptr);
    EXPECT_STREQ(wheel->GetParam(), "wheel");
    EXPECT_FLOAT_EQ(wheel->GetVarFloat("width", 0.0f), 0.2f);
}

TEST(CfgReader, MissingFileGivesAnEmptyReaderAndAnError)
{
    // The capture has to exist before the reader, because the constructor itself parses the file
    // and prints the fault.
    CPrintCapture print;
    const std::string path = kData + "no_such_file.txt";
    CFGREADER loud(path.c_str(), true, false);
    EXPECT_EQ(loud.GetAllVars(), 0);
    EXPECT_EQ(loud.GetAllBlocks(), 0);
    EXPECT_EQ(loud.GetError(), path + ": cannot open file");
    EXPECT_EQ(print.text(), path + ": cannot open file\n");

    print.clear();
    // The third argument silences the printing but not the error state. Lookups on the failed
    // reader still work and give null or the default.
    CFGREADER quiet(path.c_str(), true, true);
    EXPECT_TRUE(quiet.HasError());
    EXPECT_EQ(print.text(), "");
    EXPECT_EQ(quiet.GetVar("anything", 0), nullptr);
    EXPECT_EQ(quiet.GetVarInt("anything", 7), 7);

    // With parsing turned off the file is not opened, so a missing path is no fault; the name is
    // kept all the same.
    CFGREADER unparsed(path.c_str(), false);
    EXPECT_FALSE(unparsed.HasError());
    EXPECT_STREQ(unparsed.GetFileName(), path.c_str());
}

TEST(CfgReader, FaultInAFileNamesThePathAndLine)
{
    CPrintCapture print;
    const std::string path = kData + "Broken.txt";
    CFGREADER r(path.c_str());
    EXPECT_EQ(r.GetError(), path + ":3: unterminated string");
    EXPECT_EQ(print.text(), path + ":3: unterminated string\n");
    // A fault does not empty the reader: a good variable can still be read after the parse has
    // failed.
    EXPECT_EQ(r.GetVarInt("good", 0), 1);
}

TEST(CfgReader, TypedGettersFallBackToTheirDefaults)
{
    std::unique_ptr<CFGREADER> r(parsed("i = 12\nf = 2.5\nb = on\ns = \"some text\"\nnone =\nlist = 4, 5.5, x"));
    EXPECT_EQ(r->GetVarInt("I", -1), 12);
    // The integer getter cuts 2.5 to 2 rather than treating a fraction as a mismatch and returning
    // the default.
    EXPECT_EQ(r->GetVarInt("f", -1), 2);
    EXPECT_EQ(r->GetVarInt("absent", -1), -1);
    EXPECT_EQ(r->GetVarInt("none", -1), -1); // a variable without values reads as absent
    EXPECT_FLOAT_EQ(r->GetVarFloat("f", 0.0f), 2.5f);
    EXPECT_FLOAT_EQ(r->GetVarFloat("absent", 9.5f), 9.5f);
    EXPECT_TRUE(r->GetVarBoolean("b", false));
    // The default stands in for an absent variable, not for an odd value: "some text" is present
    // and reads as false although the default is true.
    EXPECT_FALSE(r->GetVarBoolean("s", true));
    EXPECT_TRUE(r->GetVarBoolean("absent", true));
    EXPECT_STREQ(r->GetVarString("s", "d"), "some text");
    EXPECT_STREQ(r->GetVarString("absent", "d"), "d");
    EXPECT_STREQ(r->GetVarString("absent"), "");

    int i = 0;
    float f = 0;
    bool b = false;
    const char* s = nullptr;
    // These overloads return whether the variable was found and write the output either way. From
    // "4, 5.5, x" the first value is taken, so i becomes 4; for the absent name it becomes the
    // default 3.
    EXPECT_TRUE(r->GetVarInt(i, "list", 3));
    EXPECT_EQ(i, 4);
    EXPECT_FALSE(r->GetVarInt(i, "absent", 3));
    EXPECT_EQ(i, 3);
    EXPECT_TRUE(r->GetVarFloat(f, "list", 1.0f));
    EXPECT_FLOAT_EQ(f, 4.0f);
    EXPECT_FALSE(r->GetVarFloat(f, "absent", 1.5f));
    EXPECT_FLOAT_EQ(f, 1.5f);
    EXPECT_TRUE(r->GetVarBoolean(b, "i", false));
    EXPECT_TRUE(b);
    EXPECT_FALSE(r->GetVarBoolean(b, "absent", false));
    EXPECT_FALSE(b);
    EXPECT_TRUE(r->GetVarString(s, "s", "d"));
    EXPECT_STREQ(s, "some text");
    EXPECT_FALSE(r->GetVarString(s, "absent", "d"));
    EXPECT_STREQ(s, "d");
}

TEST(CfgReader, BoundedStringCopyAlwaysTerminates)
{
    std::unique_ptr<CFGREADER> r(parsed("s = abcdef"));
    char buf[8];
    memset(buf, 'x', sizeof buf);
    // The size includes the terminator: 4 bytes hold "abc" and a zero, and buf[4] must keep its
    // 'x'.
    EXPECT_TRUE(r->GetVarString(buf, 4, "s", ""));
    EXPECT_STREQ(buf, "abc");
    EXPECT_EQ(buf[4], 'x');
    EXPECT_TRUE(r->GetVarString(buf, sizeof buf, "s", ""));
    EXPECT_STREQ(buf, "abcdef");
    // A default is cut like a value: the nine characters of "default!!" become seven and a
    // terminator in 8 bytes.
    EXPECT_FALSE(r->GetVarString(buf, sizeof buf, "absent", "default!!"));
    EXPECT_STREQ(buf, "default");
    memset(buf, 'x', sizeof buf);
    // A size of zero leaves no room even for the terminator, so nothing is written. The result is
    // still true because the variable exists.
    EXPECT_TRUE(r->GetVarString(buf, 0, "s", ""));
    EXPECT_EQ(buf[0], 'x');
    EXPECT_FALSE(r->GetVarString(buf, sizeof buf, "absent", nullptr));
    EXPECT_STREQ(buf, "");
}

TEST(CfgReader, VectorsFillUpToCountAndLeaveTheRest)
{
    // One variable is shorter than its array and the other longer. Two values leave f[2] at -1 and
    // still count as success, while the third value of "rot" is dropped because n has two places.
    std::unique_ptr<CFGREADER> r(parsed("pos = 1.5, 2.5\nrot = 7, 8, 9"));
    float f[3] = {-1, -1, -1};
    EXPECT_TRUE(r->GetVarFloatVector(f, 3, "pos"));
    EXPECT_FLOAT_EQ(f[0], 1.5f);
    EXPECT_FLOAT_EQ(f[1], 2.5f);
    EXPECT_FLOAT_EQ(f[2], -1.0f);
    int n[2] = {0, 0};
    EXPECT_TRUE(r->GetVarIntVector(n, 2, "rot"));
    EXPECT_EQ(n[0], 7);
    EXPECT_EQ(n[1], 8);
    int untouched[2] = {5, 6};
    // Unlike the single-value getters there is no default here, so an absent name leaves the array
    // as the caller set it.
    EXPECT_FALSE(r->GetVarIntVector(untouched, 2, "absent"));
    EXPECT_EQ(untouched[0], 5);
    EXPECT_EQ(untouched[1], 6);
}

TEST(CfgReader, GetVarByNameTakesTheFirstAndChecksItsCount)
{
    // Names match without regard to case, so "r" and "R" are one name, and the second is reached
    // by index only. A count that the first match cannot meet gives null; the search does not go
    // on to the later one with two values.
    std::unique_ptr<CFGREADER> r(parsed("r = 1\nR = 1, 2\npos = 1, 2, 3\nflag"));
    EXPECT_EQ(r->GetVar("r", 1), r->GetVar(0));
    EXPECT_EQ(r->GetVar("r", 2), nullptr); // the first "r" has one value
    EXPECT_EQ(r->GetVar("POS", 3), r->GetVar(2));
    EXPECT_EQ(r->GetVar("pos", 4), nullptr);
    // A bare name in a file has no values, so it is found when none are required and not when one
    // is.
    EXPECT_EQ(r->GetVar("flag", 1), nullptr);
    EXPECT_EQ(r->GetVar("flag", 0), r->GetVar(3));
    EXPECT_EQ(r->GetVar("absent", 0), nullptr);
    EXPECT_EQ(r->GetVar(nullptr, 0), nullptr);
    EXPECT_EQ(r->GetVar(-1), nullptr);
    EXPECT_EQ(r->GetVar(4), nullptr);
    EXPECT_EQ(r->GetBlock(0), nullptr);
    EXPECT_EQ(r->GetBlock("absent"), nullptr);
}

TEST(CfgReader, NameListsGivePositions)
{
    std::unique_ptr<CFGREADER> r(
        parsed("vertex = 1,2,3,4\nface = 1,2,3\nPartArg = 4, 9\nother = 1\n"
               "daytime 1 {}\nSolidDebrisSingle {}\nDestroyDependance 3 {}"));
    struct SCase
    {
        int index;
        const char* list;
        int expected;
    };
    // A list holds names split by semicolons, each with an optional value count, and the result is
    // the position of the matching entry or -1. The variable "face" has three values, so
    // "vertex:4;face:4" gives -1 and "vertex:4;face:3" gives 1. Blanks around a name are ignored,
    // and an index outside the reader gives -1.
    const SCase vars[] = {
        {0, "vertex", 0},      {0, "VERTEX", 0},          {1, "vertex", -1},       {0, "vertex:4;face:4", 0},
        {1, "vertex:4;face:4", -1}, {1, "vertex:4;face:3", 1}, {1, "face;vertex", 0}, {0, "face;vertex", 1},
        {2, "PartArg:2", 0},   {2, "partarg:3", -1},      {3, "crashdelay;shield", -1}, {3, " a ; other ", 1},
        {9, "vertex", -1},     {-1, "vertex", -1},        {0, "", -1},
    };
    for (const SCase& c : vars)
        EXPECT_EQ(r->GetVarID(c.index, c.list), c.expected) << c.index << " " << c.list;

    // A list split beforehand can serve many lookups and must give the same positions as the text
    // form. Variable 0, "vertex" with four values, matches the last entry, at position 2.
    const SCFGList once("botclass:3;face:3;vertex:4");
    EXPECT_EQ(once.size(), 3);
    EXPECT_EQ(once.count(2), 4);
    EXPECT_EQ(r->GetVarID(0, once), 2);
    EXPECT_EQ(r->GetVarID(1, once), 1);

    // For blocks the number in a list entry does not have to agree with the block's parameter:
    // "destroydependance:5" still matches the block written with 3.
    const SCase blocks[] = {
        {0, "daytime", 0},
        {1, "daytime", -1},
        {1, "SolidDebrisSingle;DestroyDependance", 0},
        {2, "SolidDebrisSingle;DestroyDependance", 1},
        {2, "destroydependance:5", 0},
        {3, "daytime", -1},
    };
    for (const SCase& c : blocks)
        EXPECT_EQ(r->GetBlockID(c.index, c.list), c.expected) << c.index << " " << c.list;

    // A colon splits off a count when a number follows it. In "C:\path" and "a:x" it stays part of
    // the name, while "b:2" becomes the name "b" with count 2.
    const SCFGList colon("C:\\path;a:x;b:2");
    EXPECT_EQ(colon.name(0), "C:\\path");
    EXPECT_EQ(colon.name(1), "a:x");
    EXPECT_EQ(colon.name(2), "b");
    EXPECT_EQ(colon.count(2), 2);
}

struct SLineCase
{
    const char* line;
    const char* expected; // "name=text|text;" per variable
};

// The '=' appears with the first value, so a variable without values prints as "key;" and an empty
// middle value shows as two bars in a row.
std::string vars(const CFGREADER& r)
{
    std::string out;
    for (int i = 0; i < r.GetAllVars(); ++i)
    {
        const CFGVARIABLE* v = r.GetVar(i);
        out += v->Name;
        for (int k = 0; k < v->AllVals; ++k)
            out += std::string(k ? "|" : "=") + v->apVal[k]->Text;
        out += ';';
    }
    return out;
}

TEST(CfgReader, CommandLinesBecomeVariables)
{
    // A bare word becomes a variable with the value 1 and keeps a leading dash, whereas "key=" has
    // no values at all. The first unquoted '=' ends the name, so "eq=a=b" gives the value "a=b".
    // Quotes keep blanks and commas inside one value, and an unclosed quote runs to the end of the
    // line. Backslashes are taken as they stand, so Windows paths need no escaping.
    const SLineCase cases[] = {
        {"", ""},
        {"   ", ""},
        {"-window", "-window=1;"},
        {"res=1920,1080 fullscreen", "res=1920|1080;fullscreen=1;"},
        {"name=\"Ace Pilot\" path=C:\\Games\\x.mission", "name=Ace Pilot;path=C:\\Games\\x.mission;"},
        {"\"quoted key=v\"", "quoted key=v=1;"}, // a quoted '=' does not split
        {"\"quoted key\"=v", "quoted key=v;"},
        {"list=\"a,b\",c", "list=a,b|c;"},
        {"a=1,,2 key=", "a=1||2;key;"},
        {"  spaced\t\ttabs  ", "spaced=1;tabs=1;"},
        {"open=\"never closed", "open=never closed;"},
        {"eq=a=b", "eq=a=b;"},
    };
    for (const SLineCase& c : cases)
    {
        CFGREADER r("", false);
        EXPECT_TRUE(r.ParseLine(c.line)) << c.line << " " << r.GetError();
        EXPECT_EQ(vars(r), c.expected) << c.line;
    }

    // Calls add to the same reader: the second line does not clear what the first one set.
    CFGREADER r("", false);
    ASSERT_TRUE(r.ParseLine("a=1"));
    ASSERT_TRUE(r.ParseLine("b"));
    EXPECT_EQ(vars(r), "a=1;b=1;");
    EXPECT_TRUE(r.GetVarBoolean("b", false));
    // A value from the command line writes back in file syntax.
    ASSERT_TRUE(r.ParseLine("t=\"x, y\""));
    EXPECT_STREQ(r.GetVar("t")->apVal[0]->Source, "\"x, y\"");
}

TEST(CfgReader, CommandLineFaults)
{
    CPrintCapture print;
    CFGREADER longKey("", false);
    // The longest allowed name has 63 characters, so 64 is the first length to fail. The word is
    // 66 bytes with its "=1", and the report quotes 40 of them.
    EXPECT_FALSE(longKey.ParseLine((std::string(64, 'k') + "=1").c_str()));
    EXPECT_EQ(longKey.GetError(), "command line:1: name longer than 63 characters");
    EXPECT_EQ(longKey.GetErrorLine(), 1);
    EXPECT_EQ(print.text(), "command line:1: name longer than 63 characters; the word \"" + std::string(40, 'k') +
                              "...\" (66 bytes) is skipped\n");

    CFGREADER many("", false, true);
    // The list holds 17 values, one above the limit. The whole word is dropped instead of being
    // cut to 16, and "ok" before it is kept.
    EXPECT_FALSE(many.ParseLine("ok=1 v=1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17"));
    EXPECT_EQ(many.GetError(), "command line:1: more than 16 values for 'v'");
    EXPECT_EQ(many.GetVarInt("ok", 0), 1);
}

// A word that cannot be read is dropped alone: the keys on both sides of it
// keep their values, and each dropped word gets one readable trace line.
TEST(CfgReader, CommandLineSkipsAWordThatCannotBeReadAndKeepsTheRest)
{
    struct SCase
    {
        std::string bad;
        std::string skipped; // the trace line
    };
    // The report quotes up to 40 bytes of a word, counted before unprintable bytes are escaped.
    // The list of 17 numbers is 43 bytes long, so its last three, ",17", give way to dots. The
    // word with twenty high bytes has 27 bytes and is quoted whole, although each of those bytes
    // takes four characters on the screen.
    const SCase cases[] = {
        {std::string(100 * 1024, 'x'),
         "command line:1: name longer than 63 characters; the word \"" + std::string(40, 'x') +
             "...\" (102400 bytes) is skipped"},
        {"v=1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17",
         "command line:1: more than 16 values for 'v'; the word \"v=1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16...\" (43 "
         "bytes) is skipped"},
        {"bell\x07=1", "command line:1: control character in a name; the word \"bell\\x07=1\" is skipped"},
        {"key=\"a\x01z\"",
         "command line:1: control character in a value of 'key'; the word \"key=\"a\\x01z\"\" is skipped"},
        // A quoted name may hold a tab or a high byte; the report still shows none.
        {"\"k\t\xBD\"=\"a\x01\"",
         "command line:1: control character in a value of 'k\\x09\\xBD'; the word \"\"k\\x09\\xBD\"=\"a\\x01\"\" is skipped"},
        // A long one shows its first 12 bytes, so the line stays short.
        {"\"" + std::string(20, '\xBD') + "\"=\"a\x01\"",
         "command line:1: control character in a value of '" + repeated("\\xBD", 12) + "...'; the word \"\"" +
             repeated("\\xBD", 20) + "\"=\"a\\x01\"\" is skipped"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.skipped);
        CPrintCapture print;
        CFGREADER r("", false, true);
        // Good words stand on both sides of the bad one, so a parser that stopped at the fault
        // would lose quit_after and last.
        EXPECT_FALSE(r.ParseLine(("first=1 " + c.bad + " quit_after=250 last").c_str()));
        EXPECT_EQ(vars(r), "first=1;quit_after=250;last=1;");
        EXPECT_EQ(r.GetSkipped(), std::vector<std::string>{c.skipped});
        EXPECT_EQ(print.text(), "") << "a quiet reader prints nothing";
    }

    CPrintCapture print;
    CFGREADER r("", false);
    // Two bad words around a good one give two trace lines in order. This reader is not quiet, so
    // the printed text must equal the stored lines, each with a line break.
    EXPECT_FALSE(r.ParseLine((std::string(70, 'a') + " b=2 " + std::string(70, 'c') + "=3").c_str()));
    EXPECT_EQ(vars(r), "b=2;");
    ASSERT_EQ(r.GetSkipped().size(), 2u);
    EXPECT_EQ(print.text(), r.GetSkipped()[0] + "\n" + r.GetSkipped()[1] + "\n");
    EXPECT_EQ(r.GetError(), "command line:1: name longer than 63 characters") << "the first fault";
}

TEST(CfgReader, ReadWriteReadKeepsSourcesAndTexts)
{
    std::vector<std::string> texts;
    {
        // Binary mode keeps the line ends and any leading mark as they are in the file, so the
        // parser gets the real bytes.
        FILE* f = fopen((kData + "WorldObjects/SampleObject.txt").c_str(), "rb");
        ASSERT_NE(f, nullptr);
        std::string t;
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, f)) > 0)
            t.append(buf, n);
        fclose(f);
        texts.push_back(t);
    }
    // The literal is split after the byte order mark because a hex escape takes in every hex digit
    // that follows, and the "a" would become part of the last byte. The next text is split before
    // its "2" for the same reason.
    texts.push_back("\xEF\xBB\xBF" "a = 1 /* c */ , \"x\"\"y\" ; b\r\nk \"title, with comma\" { \"\" = \"\" }\n");
    texts.push_back("\xEF\xBB\xBF\xEF\xBB\xBF" "2\r\n"); // a second mark is a name
    texts.push_back("n = \" lead\", \"tail \", a b  c, \"{}\", \"//\"\nblk 1 2 3\n{\n  in { deep = 1 }\n}");
    for (const std::string& t : texts)
    {
        CFGREADER first;
        ASSERT_TRUE(first.ParseText(t.data(), t.size(), "t.cfg")) << first.GetError();
        const std::string written = first.ToText();
        CFGREADER second;
        ASSERT_TRUE(second.ParseText(written.data(), written.size(), "w.cfg")) << second.GetError() << "\n"
                                                                               << written;
        // Equal dumps show that writing lost no name, value or source text. The second check shows
        // that the written form is stable: reading it and writing it again changes nothing.
        EXPECT_EQ(full(first), full(second)) << written;
        EXPECT_EQ(second.ToText(), written);
    }
}

TEST(CfgReader, BuiltReadersWriteTextThatReadsBack)
{
    CFGREADER r;
    // Apart from "plain", these texts would be misread or altered if they were written bare: a
    // comma would split the value, "//" would start a comment, and an outer blank would be
    // trimmed.
    const char* awkward[] = {"plain", "a, b", " lead", "", "x\"y", "//c", "{", "semi;colon", "tab\tinside"};
    CFGVARIABLE* v = r.AddVar("awkward");
    ASSERT_NE(v, nullptr);
    for (const char* t : awkward)
        EXPECT_TRUE(r.AddValue(v, t)) << t;
    EXPECT_EQ(v->AllVals, 9);
    EXPECT_STREQ(v->apVal[0]->Source, "plain");
    EXPECT_STREQ(v->apVal[1]->Source, "\"a, b\"");
    EXPECT_EQ(v->apVal[1]->Type, CFGVAL_QUOTED);
    // Quoting cannot carry a line break, so the value is refused and the count stays at 9.
    EXPECT_FALSE(r.AddValue(v, "line\nbreak"));
    EXPECT_EQ(v->AllVals, 9);
    for (const char* name : {"", "a b", "x=y", "//n", "plain.name"})
        ASSERT_NE(r.AddVar(name), nullptr) << name;
    EXPECT_EQ(r.AddVar(std::string(64, 'n').c_str()), nullptr);
    CFGREADER* b = r.AddBlock("object", "1, 2");
    ASSERT_NE(b, nullptr);
    // SetVarText parses file syntax, so this makes three values. AddValue takes its text as one
    // finished value, which is why "a, b" above stayed whole.
    ASSERT_TRUE(b->SetVarText("pos", "1, 2, 3"));
    ASSERT_NE(b->AddBlock("inner", "a{b"), nullptr);
    ASSERT_NE(b->AddBlock("quoted kind", ""), nullptr);
    EXPECT_EQ(r.AddBlock(std::string(64, 'k').c_str(), ""), nullptr);

    const std::string path = testing::TempDir() + "cfgreader_built.cfg";
    ASSERT_TRUE(r.Write(path.c_str()));
    // Reading the file back quietly leaves a fault to the assertion below, which prints the error
    // together with the text that was written.
    CFGREADER back(path.c_str(), true, true);
    ASSERT_FALSE(back.HasError()) << back.GetError() << "\n" << r.ToText();
    EXPECT_EQ(full(back), full(r)) << r.ToText();
    std::remove(path.c_str());
    // Write does not create missing folders; it returns false.
    EXPECT_FALSE(r.Write((testing::TempDir() + "no_such_folder/x.cfg").c_str()));
}

TEST(CfgReader, AVariableHoldsAtMostSixteenValues)
{
    CFGREADER r;
    CFGVARIABLE* v = r.AddVar("v");
    for (int i = 0; i < CFG_MAX_VALUES; ++i)
        EXPECT_TRUE(r.AddValue(v, std::to_string(i).c_str()));
    // Values 0 to 15 have filled the sixteen places, so this one is the seventeenth and must leave
    // the count alone.
    EXPECT_FALSE(r.AddValue(v, "16"));
    EXPECT_EQ(v->AllVals, CFG_MAX_VALUES);
    EXPECT_FALSE(r.AddValue(nullptr, "x"));
}

TEST(CfgReader, SetVarTextReplacesOrAppends)
{
    std::unique_ptr<CFGREADER> r(parsed("speed = 6\nspeed = 7\nmode = PV"));
    // The first "speed" is replaced in place and the second is left alone, so there are still
    // three variables. The stored spelling and source line stay those of the file, not those of
    // this call.
    EXPECT_TRUE(r->SetVarText("Speed", "0.2, \"x, y\""));
    EXPECT_EQ(r->GetAllVars(), 3);
    const CFGVARIABLE* v = r->GetVar(0);
    EXPECT_STREQ(v->Name, "speed");
    ASSERT_EQ(v->AllVals, 2);
    EXPECT_FLOAT_EQ(v->apVal[0]->F, 0.2f);
    EXPECT_STREQ(v->apVal[1]->Text, "x, y");
    EXPECT_STREQ(v->apVal[1]->Source, "\"x, y\"");
    EXPECT_EQ(v->uSrcLine, 1);
    EXPECT_EQ(r->GetVarInt("speed", 0), 0);

    EXPECT_TRUE(r->SetVarText("fresh", "\"CSV\""));
    EXPECT_STREQ(r->GetVarString("fresh", ""), "CSV");
    // Empty text leaves a variable without values instead of removing it, so a lookup that
    // requires none still finds it.
    EXPECT_TRUE(r->SetVarText("cleared", ""));
    EXPECT_NE(r->GetVar("cleared", 0), nullptr);
    EXPECT_EQ(r->GetVar("cleared", 0)->AllVals, 0);

    // A bad text is refused as a whole and the old value stays. "1; b = 2" would start a second
    // variable, and "1,,2" fails here although the command line accepts an empty value between
    // commas.
    for (const char* bad : {"\"open", "1; b = 2", "1,,2", "a\nb", "}", "x \"y\""})
    {
        EXPECT_FALSE(r->SetVarText("mode", bad)) << bad;
        EXPECT_STREQ(r->GetVarString("mode", ""), "PV") << bad;
    }
    EXPECT_FALSE(r->SetVarText(std::string(64, 'n').c_str(), "1"));
    EXPECT_FALSE(r->HasError()); // SetVarText reports by its result only
}
} // namespace
