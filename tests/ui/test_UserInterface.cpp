/*
 * Runs small text scripts as UI movies and checks what passes between a movie and its host. A test
 * lists name and handler pairs in the host's calls and writes a script into the scratch folder.
 * loadMovie then registers the handlers, and advance runs the script's commands. Handlers get the
 * command's text as parsed values and may call back into the movie. The transcript records
 * commands and invokes in order, so tests can compare whole exchanges.
 */
#include "ui/UserInterface.h"

#include "UITestSupport.h"

#include <gtest/gtest.h>

using namespace uitest;

namespace
{
// Members are destroyed in reverse order, so the host is gone before the transcript and the
// scratch folder.
class UserInterfaceTest : public ::testing::Test
{
protected:
    CScratchDataFolder m_data;
    CTranscriptOn m_transcript;
    CTestHost m_host;
    std::vector<std::string> m_ran;

    void addCall(const std::string& name)
    {
        // The name is captured by value because the handler outlives this call. Each run appends
        // "name|text", so m_ran shows both the order and the arguments.
        m_host.calls.emplace_back(name, [this, name](CTestHost&, SUVarValues& args) {
            m_ran.push_back(name + "|" + args.getString(VARVAL_STRING));
        });
    }
};
} // namespace

TEST_F(UserInterfaceTest, DispatchesByExactNameOnly)
{
    addCall("onGetFile");
    addCall("onGetFileTree");
    writeMovie("swf/d.gfx", "connector\n"
                            "call onGetFile path=a%26b.txt&mode=w\n"
                            "call ongetfile path=x\n"
                            "call onGetFil\n"
                            "call onGetFile \n"
                            "call onGetFileTree rootdir=Missions/\n"
                            "call onUnknown a=1\n");
    ASSERT_TRUE(m_host.loadMovie("SWF\\D.GFX")) << "movie paths are found case-insensitively";
    m_host.advance();
    // The text form stays percent-encoded: a%26b is not turned into a&b here.
    const std::vector<std::string> expected = {
        "onGetFile|path=a%26b.txt&mode=w",
        "onGetFile|",
        "onGetFileTree|rootdir=Missions/",
    };
    EXPECT_EQ(m_ran, expected) << "mis-cased, prefixes and unknown names are dropped; an empty text still runs";
}

TEST_F(UserInterfaceTest, ArgumentsAreParsedAsKeyValueRecords)
{
    SUVarValues seen;
    m_host.calls.emplace_back("onSetFile", [&](CTestHost&, SUVarValues& args) { seen = args; });
    // Records are split at & and = before decoding, so x%3Dy%26z arrives as the single value
    // "x=y&z".
    writeMovie("swf/a.gfx", "connector\ncall onSetFile path=notes%2Fa.txt&data=x%3Dy%26z&count=12&flag=1\n");
    ASSERT_TRUE(m_host.loadMovie("swf/a.gfx"));
    m_host.advance();
    EXPECT_EQ(seen["path"].getString(), "notes/a.txt");
    EXPECT_EQ(seen["data"].getString(), "x=y&z");
    EXPECT_EQ(seen["count"].getInt(), 12);
    EXPECT_TRUE(seen["flag"].getBool());
    EXPECT_FALSE(seen.hasvalue("missing"));
    EXPECT_EQ(seen["missing"].getInt(), 0);
}

TEST_F(UserInterfaceTest, RegisterKeepsTheFirstHandler)
{
    int first = 0;
    CTestHost host;
    // This delegate has no method to call. It only fills the map and is dropped by unloadMovie
    // before anything is dispatched.
    EXPECT_TRUE(host.registerCall("onGetFile", new CUIDelegate<CTestHost>(&host, nullptr)));
    struct SCounter : CUIBaseDelegate
    {
        int* count;
        explicit SCounter(int* c) : count(c) {}
        void invoke(SUVarValues&) override { ++*count; }
    };
    // Unloading clears the map even with no movie loaded, which frees the name for the next
    // registration.
    host.unloadMovie();
    EXPECT_EQ(host.getCallCount(), 0u);
    EXPECT_TRUE(host.registerCall("onGetFile", new SCounter(&first)));
    int second = 0;
    EXPECT_FALSE(host.registerCall("onGetFile", new SCounter(&second)));
    EXPECT_FALSE(host.registerCall("x", nullptr));
    SUVarValues args;
    host.dispatch("onGetFile", args);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    EXPECT_EQ(host.getCallCount(), 1u);
}

TEST_F(UserInterfaceTest, WithoutAMovieEveryOperationAnswersItsDefault)
{
    EXPECT_FALSE(m_host.loadMovie("swf/none.gfx"));
    EXPECT_EQ(m_host.getMovie(), nullptr);
    EXPECT_EQ(m_host.registerCount, 0) << "no calls without a movie";

    SUVarVal values[2];
    // A marker value: the failed array read below must return -1 and leave it in place.
    values[0] = 7;
    m_host.advance();
    m_host.render();
    EXPECT_FALSE(m_host.invoke("f", "a=1"));
    EXPECT_FALSE(m_host.setVariable("root.x", SUVarVal(1)));
    EXPECT_FALSE(m_host.setVariableArray("root", "m", values, 2));
    EXPECT_EQ(m_host.getVariableArray("root", "m", values, 2), -1);
    EXPECT_EQ(values[0].getInt(), 7) << "untouched";
    m_host.clearArrays("root");
    EXPECT_FALSE(m_host.setVariableArraySize("root.m", 3));
    EXPECT_EQ(m_host.getVariableArraySize("root", "m"), 0);
    EXPECT_FALSE(m_host.resetVariableArray("root.m"));
    m_host.setClipboardText("x");
    m_host.createLog(true, "ui.log");
    EXPECT_FALSE(std::filesystem::exists("ui.log"));
    EXPECT_TRUE(m_host.unloadMovie());
    EXPECT_TRUE(m_transcript.lines().empty());
}

TEST_F(UserInterfaceTest, HandlerRepliesReachTheMovieBeforeTheCommandReturns)
{
    m_host.calls.emplace_back("onAsk", [](CTestHost& host, SUVarValues& args) {
        SUVarValues reply;
        reply["STATUS"] = 1;
        // args["q"] is the decoded "a&b". Writing the reply as text encodes it again, giving
        // echo=a%26b in the transcript.
        reply["echo"] = args["q"].getString();
        host.invokef("setAnswer", "%s", reply.getString(VARVAL_STRING).c_str());
    });
    writeMovie("swf/r.gfx", "connector\ncall onAsk q=a%26b\nwait setAnswer STATUS=1\ncall onAfter\n");
    ASSERT_TRUE(m_host.loadMovie("swf/r.gfx"));
    m_host.advance();
    // One advance yields all three lines. The reply stands before onAfter, and onAfter is recorded
    // although it has no handler.
    const std::vector<std::string> expected = {"[r] call onAsk q=a%26b", "[r] invoke setAnswer STATUS=1&echo=a%26b",
                                               "[r] call onAfter"};
    EXPECT_EQ(m_transcript.lines(), expected);
}

TEST_F(UserInterfaceTest, UnloadEmptiesTheMapAndReloadRegistersAgain)
{
    int runs = 0;
    m_host.calls.emplace_back("onTick", [&](CTestHost&, SUVarValues&) { ++runs; });
    writeMovie("swf/t.gfx", "connector\ncall onTick\n");
    ASSERT_TRUE(m_host.loadMovie("swf/t.gfx"));
    EXPECT_EQ(m_host.getCallCount(), 1u);
    EXPECT_TRUE(m_host.unloadMovie());
    EXPECT_EQ(m_host.getCallCount(), 0u);
    EXPECT_EQ(m_host.getMovie(), nullptr);
    ASSERT_TRUE(m_host.loadMovie("swf/t.gfx"));
    // Each of the two successful loads registers once. The first movie was never advanced, so only
    // the second one adds to runs.
    EXPECT_EQ(m_host.registerCount, 2);
    m_host.advance();
    m_host.advance();
    EXPECT_EQ(runs, 1) << "each command runs its handler exactly once";
}

TEST_F(UserInterfaceTest, AMovieWithoutOwnerIgnoresCommands)
{
    addCall("onTick");
    writeMovie("swf/o.gfx", "connector\ncall onTick\n");
    // The movie is built directly with a null owner, so the fixture's onTick handler is out of its
    // reach. The command is still recorded.
    CUI4Movie orphan(nullptr, CGFX4Single::getInstance());
    ASSERT_TRUE(orphan.load("swf/o.gfx"));
    orphan.advance();
    EXPECT_TRUE(m_ran.empty());
    EXPECT_EQ(m_transcript.lines(), std::vector<std::string>{"[o] call onTick"});
}

TEST_F(UserInterfaceTest, RepliesLongerThanTheBufferAreCut)
{
    writeMovie("swf/l.gfx", "connector\n");
    ASSERT_TRUE(m_host.loadMovie("swf/l.gfx"));
    const std::string longText(UI_TEXT_BUFFER_SIZE + 100, 'x');
    EXPECT_TRUE(m_host.invokef("setLong", "%s", longText.c_str()));
    const std::vector<std::string> lines = m_transcript.lines();
    ASSERT_EQ(lines.size(), 1u);
    // The buffer keeps one place for the terminating zero, so UI_TEXT_BUFFER_SIZE - 1 characters
    // remain after the 19-character prefix. The cut is not reported: invokef still returns true.
    EXPECT_EQ(lines[0].size(), std::string("[l] invoke setLong ").size() + UI_TEXT_BUFFER_SIZE - 1);
}
