/*
 * Parses UI script text with uikit::parseScript and checks both outcomes: a list of steps on
 * success, or an error that names a line and an empty list on refusal. One script with ten steps
 * shows which field each kind of step fills, and a table of faulty scripts pairs a text with its
 * exact message. The last test reads three movie files from disk and expects them to parse as
 * scripts too.
 */
#include "platform/uikit/UIScript.h"

#include <gtest/gtest.h>

using Scaleform::GFx::Value;
using uikit::SScript;
using uikit::SScriptStep;

namespace
{
// Each script with a fault and the error that names the line it is on.
const std::pair<const char*, const char*> s_badScripts[] = {
    {"", "line 0: not a UI script (expected \"uiscript 1\")"},
    {"# only a comment\n", "line 1: not a UI script (expected \"uiscript 1\")"},
    {"uiscript 2\n", "line 1: not a UI script (expected \"uiscript 1\")"},
    {"connector\nuiscript 1\n", "line 1: not a UI script (expected \"uiscript 1\")"},
    {"uiscript 1\njump 3\n", "line 2: unknown step \"jump\""},
    {"uiscript 1\nconnector now\n", "line 2: connector takes nothing"},
    {"uiscript 1\nobject root..x\n", "line 2: object needs a dotted path"},
    {"uiscript 1\nobject\n", "line 2: object needs a dotted path"},
    {"uiscript 1\nreturn f\n", "line 2: return needs a function name and one value"},
    {"uiscript 1\nreturn f i:1 i:2\n", "line 2: return needs a function name and one value"},
    {"uiscript 1\nreturn f i:x\n", "line 2: return needs a function name and one value"},
    {"uiscript 1\narray root\n", "line 2: array needs an object path and a member name"},
    {"uiscript 1\narray root m i:99999999999\n", "line 2: bad value \"i:99999999999\""},
    {"uiscript 1\narray root m u:-1\n", "line 2: bad value \"u:-1\""},
    {"uiscript 1\narray root m b:maybe\n", "line 2: bad value \"b:maybe\""},
    {"uiscript 1\narray root m n:1.5x\n", "line 2: bad value \"n:1.5x\""},
    {"uiscript 1\ncall\n", "line 2: call needs a name"},
    {"uiscript 1\nframes\n", "line 2: frames needs a count up to 1000000"},
    {"uiscript 1\nframes -1\n", "line 2: frames needs a count up to 1000000"},
    {"uiscript 1\nframes 1000001\n", "line 2: frames needs a count up to 1000000"},
    {"uiscript 1\nwait\n", "line 2: wait needs a UI function name"},
    {"uiscript 1\nexpect a.b\n", "line 2: expect needs a UI function name"},
    {"uiscript 1\npoll reply\n", "line 2: poll needs a UI function and a call"},
    {"uiscript 1\nkey 256 down\n", "line 2: key needs a key code (0 to 255) and down or up"},
    {"uiscript 1\nkey 65 pressed\n", "line 2: key needs a key code (0 to 255) and down or up"},
};
} // namespace

// Each line of the text covers one form of input, and the checks index the steps in the order of
// the lines. A line that is added or moved therefore shifts the indexes below it.
TEST(UIScriptTest, ReadsEveryStepKind)
{
    // The literal can run on after the mark because "u" is not a hex digit, so the escape \xBF
    // ends there. A first letter from a to f would be taken into the escape.
    const char* text = "\xEF\xBB\xBFuiscript 1\n"
                       "  # indented comment\n"
                       "\n"
                       "connector\r\n"
                       "object root.cppConnector.batch\n"
                       "return f s:a%26b\n"
                       "array root.x col i:-3 u:7 n:0.5 b:true s:x%20y plain null undefined\n"
                       "call onX   a=1&b=two words  \n"
                       "call onEmpty\n"
                       "frames 0\n"
                       "wait setY STATUS=1&id=2\n"
                       "poll setZ onZ id=4\n"
                       "key 20 up\n";
    SScript script;
    std::string error;
    // The byte-order mark an editor may write is skipped.
    ASSERT_TRUE(uikit::parseScript(text, script, error)) << error;
    // The step count is asserted because the checks below index up to s[9]. The comment, the blank
    // line and the header give no step.
    ASSERT_EQ(script.steps.size(), 10u);

    const auto& s = script.steps;
    EXPECT_EQ(s[0].eKind, SScriptStep::STEP_CONNECTOR);
    EXPECT_EQ(s[0].iLine, 4);
    EXPECT_EQ(s[1].sName, "root.cppConnector.batch");
    EXPECT_EQ(s[2].sName, "f");
    // Percent codes in a value are decoded, so a%26b becomes "a&b", and x%20y below becomes "x y".
    // This is how a value holds a blank although blanks part the words.
    EXPECT_EQ(s[2].values.at(0).GetString(), "a&b");

    ASSERT_EQ(s[3].values.size(), 8u);
    EXPECT_EQ(s[3].sName, "root.x");
    EXPECT_EQ(s[3].sMember, "col");
    EXPECT_EQ(s[3].values[0].GetType(), Value::VT_Int);
    EXPECT_EQ(s[3].values[0].GetInt(), -3);
    EXPECT_EQ(s[3].values[1].GetUInt(), 7u);
    EXPECT_DOUBLE_EQ(s[3].values[2].GetNumber(), 0.5);
    EXPECT_TRUE(s[3].values[3].GetBool());
    EXPECT_EQ(s[3].values[4].GetString(), "x y");
    // A word without a type prefix is a string, except for the bare words null and undefined,
    // which give their own types.
    EXPECT_EQ(s[3].values[5].GetType(), Value::VT_String);
    EXPECT_EQ(s[3].values[6].GetType(), Value::VT_Null);
    EXPECT_EQ(s[3].values[7].GetType(), Value::VT_Undefined);

    EXPECT_EQ(s[4].sName, "onX");
    EXPECT_EQ(s[4].sText, "a=1&b=two words") << "the argument text is the rest of the line, trimmed";
    EXPECT_EQ(s[5].sText, "");
    EXPECT_EQ(s[6].eKind, SScriptStep::STEP_FRAMES);
    EXPECT_EQ(s[6].uCount, 0u);
    EXPECT_EQ(s[7].sName, "setY");
    EXPECT_EQ(s[7].sText, "STATUS=1&id=2");
    // A poll step spreads over three fields: the UI function in sName, the call in sMember and the
    // rest of the line in sText.
    EXPECT_EQ(s[8].sName, "setZ");
    EXPECT_EQ(s[8].sMember, "onZ");
    EXPECT_EQ(s[8].sText, "id=4");
    // A key step keeps its key code in uCount, the field that holds the count of a frames step.
    EXPECT_EQ(s[9].uCount, 20u);
    EXPECT_FALSE(s[9].bDown);
}

TEST(UIScriptTest, FaultsNameTheirLine)
{
    for (const auto& [text, expected] : s_badScripts)
    {
        SScript script;
        // Three steps are put in beforehand, so the empty list expected below shows that a refusal
        // clears old content and not merely that nothing was added.
        script.steps.resize(3);
        std::string error;
        EXPECT_FALSE(uikit::parseScript(text, script, error)) << text;
        EXPECT_EQ(error, expected) << text;
        EXPECT_TRUE(script.steps.empty()) << "a refused script leaves no steps: " << text;
    }
}

TEST(UIScriptTest, ShippedMoviesAreScripts)
{
    for (const char* name : {"gamesplash.gfx", "preloader.gfx", "interface.gfx"})
    {
        const std::string path = std::string(GAME_TEST_DATA) + "/../../../../data/swf/" + name;
        FILE* file = std::fopen(path.c_str(), "rb");
        ASSERT_NE(file, nullptr) << path;
        // At most 4096 bytes are read, and the resize cuts the zero filling down to the count
        // fread returned, so the parser gets no trailing zeros.
        std::string text(4096, '\0');
        text.resize(std::fread(text.data(), 1, text.size(), file));
        std::fclose(file);
        SScript script;
        std::string error;
        EXPECT_TRUE(uikit::parseScript(text, script, error)) << name << ": " << error;
        if (std::string(name) == "interface.gfx")
        {
            // Asserted first because back() on an empty vector is undefined.
            ASSERT_FALSE(script.steps.empty());
            EXPECT_EQ(script.steps.back().eKind, SScriptStep::STEP_CALL);
            EXPECT_EQ(script.steps.back().sName, "onQuitGame") << "the menu ends the run as a player does";
        }
    }
}
