#include "platform/uikit/Movie.h"
#include "platform/uikit/Transcript.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

using namespace Scaleform;
using Scaleform::GFx::Value;

namespace
{
// A movie file held in memory.
class CMemoryFile : public File
{
public:
    CMemoryFile(std::string path, std::string text, bool valid)
        : m_sPath(std::move(path)), m_sText(std::move(text)), m_bValid(valid)
    {
    }
    const char* GetFilePath() override { return m_sPath.c_str(); }
    bool IsValid() override { return m_bValid; }
    bool IsWritable() override { return false; }
    int Tell() override { return m_iPos; }
    int64_t LTell() override { return m_iPos; }
    int GetLength() override { return static_cast<int>(m_sText.size()); }
    int64_t LGetLength() override { return GetLength(); }
    int GetErrorCode() override { return 0; }
    int Write(const uint8_t*, int) override { return -1; }
    int Read(uint8_t* buffer, int count) override
    {
        const int n = std::min(count, GetLength() - m_iPos);
        std::copy_n(m_sText.data() + m_iPos, n, buffer);
        m_iPos += n;
        return n;
    }
    int SkipBytes(int) override { return -1; }
    int BytesAvailable() override { return GetLength() - m_iPos; }
    bool Flush() override { return false; }
    int Seek(int, int) override { return -1; }
    int64_t LSeek(int64_t, int) override { return -1; }
    bool ChangeSize(int) override { return false; }
    int CopyFromStream(File*, int) override { return -1; }
    bool Close() override { return true; }

private:
    std::string m_sPath, m_sText;
    bool m_bValid;
    int m_iPos = 0;
};

class CMemoryOpener : public GFx::FileOpener
{
public:
    std::map<std::string, std::string> files;
    std::unique_ptr<File> OpenFile(const char* url) override
    {
        const auto it = files.find(url);
        return std::make_unique<CMemoryFile>(url, it == files.end() ? "" : it->second, it != files.end());
    }
};

class CCollectLog : public Log
{
public:
    std::vector<std::string> lines;
    void LogMessageVarg(LogMessageType type, const char* format, va_list args) override
    {
        char text[512];
        FormatLog(text, sizeof(text), type, format, args);
        lines.push_back(text);
    }
};

// Stands in for the game: records each command and may answer it by
// invoking a UI function through the movie's connector.
class CGameSide : public GFx::FSCommandHandler
{
public:
    std::vector<std::string> commands;
    std::function<void(GFx::Movie*, const std::string&)> answer;

    void Callback(GFx::Movie* movie, const char* command, const char* args) override
    {
        commands.push_back(std::string(command) + "|" + args);
        if (answer)
            answer(movie, command);
    }
};

bool invokeUI(GFx::Movie* movie, const std::string& name, const std::string& text, Value* result = nullptr)
{
    Value connector;
    if (!movie->GetVariable(&connector, "root.cppConnector"))
        return false;
    const Value args[2] = {Value(name), Value(text)};
    return connector.Invoke("invoke", result, args, 2);
}

class MovieTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        uikit::transcript().clear();
        uikit::transcript().enable(true);
        m_pOpener = std::make_shared<CMemoryOpener>();
        m_pLog = std::make_shared<CCollectLog>();
        m_loader.SetFileOpener(m_pOpener);
        m_loader.SetLog(m_pLog);
        m_pGame = std::make_shared<CGameSide>();
    }
    void TearDown() override
    {
        uikit::transcript().enable(false);
        uikit::transcript().clear();
    }

    std::unique_ptr<GFx::Movie> play(const std::string& path, const std::string& text)
    {
        m_pOpener->files[path] = text;
        std::shared_ptr<GFx::MovieDef> def = m_loader.CreateMovie(path.c_str());
        if (!def)
            return nullptr;
        def->SetFSCommandHandler(m_pGame);
        return def->CreateInstance(GFx::MovieDef::MemoryParams(), true, nullptr);
    }

    std::string fixture(const char* name)
    {
        const std::string path = std::string(GAME_TEST_DATA) + "/" + name;
        FILE* file = std::fopen(path.c_str(), "rb");
        EXPECT_NE(file, nullptr) << path;
        std::string text(65536, '\0');
        text.resize(file ? std::fread(text.data(), 1, text.size(), file) : 0);
        if (file)
            std::fclose(file);
        return text;
    }

    GFx::Loader m_loader;
    std::shared_ptr<CMemoryOpener> m_pOpener;
    std::shared_ptr<CCollectLog> m_pLog;
    std::shared_ptr<CGameSide> m_pGame;
};
} // namespace

TEST_F(MovieTest, LoadFailuresAreLoggedErrors)
{
    struct SCase
    {
        const char* path;
        const char* text; // null: the file is missing
        const char* logged;
    };
    const SCase cases[] = {
        {"swf\\missing.gfx", nullptr, "Error: Loader failed to open \"swf\\missing.gfx\"\n"},
        {"swf\\cfg.gfx", "a = 1\n", "Error: Loader: \"swf\\cfg.gfx\" is not a UI script: line 1: not a UI script "
                                    "(expected \"uiscript 1\")\n"},
        {"swf\\bad.gfx", "uiscript 1\nfly away\n",
         "Error: Loader: \"swf\\bad.gfx\" is not a UI script: line 2: unknown step \"fly\"\n"},
    };
    for (const SCase& c : cases)
    {
        m_pLog->lines.clear();
        if (c.text)
            m_pOpener->files[c.path] = c.text;
        EXPECT_EQ(m_loader.CreateMovie(c.path), nullptr) << c.path;
        ASSERT_EQ(m_pLog->lines.size(), 1u) << c.path;
        EXPECT_EQ(m_pLog->lines[0], c.logged);
    }
    GFx::Loader noOpener;
    noOpener.SetLog(m_pLog);
    EXPECT_EQ(noOpener.CreateMovie("swf\\x.gfx"), nullptr);
}

TEST_F(MovieTest, PlaysStepsInOrderAcrossAdvances)
{
    std::unique_ptr<GFx::Movie> movie = play("swf\\steps.gfx", fixture("steps.gfx"));
    ASSERT_NE(movie, nullptr) << (m_pLog->lines.empty() ? "" : m_pLog->lines.back());
    EXPECT_EQ(movie->GetMovieDef()->GetName(), "steps");

    // The build steps ran when the instance was made: the game can invoke
    // and read before the first advance.
    Value result;
    EXPECT_TRUE(invokeUI(movie.get(), "askFlag", "", &result));
    EXPECT_EQ(result.GetType(), Value::VT_Boolean);
    EXPECT_TRUE(result.GetBool());
    EXPECT_TRUE(invokeUI(movie.get(), "other", "x=1", &result));
    EXPECT_TRUE(result.IsUndefined()) << "functions without a return value answer nothing";
    Value staged;
    ASSERT_TRUE(movie->GetVariable(&staged, "root.cppConnector.batch.staged"));
    ASSERT_EQ(staged.GetArraySize(), 4u);
    Value element;
    staged.GetElement(2, &element);
    EXPECT_EQ(element.GetString(), "two words");
    EXPECT_TRUE(m_pGame->commands.empty());

    movie->Advance(0.03f);
    EXPECT_EQ(m_pGame->commands, std::vector<std::string>{"onFirst|a=1&b=two"}) << "then frames 2 holds the script";
    movie->Advance(0.03f);
    EXPECT_EQ(m_pGame->commands.size(), 1u);
    // The wait matches on a subset of keys; a wrong value does not count.
    invokeUI(movie.get(), "reply", "STATUS=2&x=1");
    movie->Advance(0.03f);
    EXPECT_EQ(m_pGame->commands.size(), 1u) << "waiting for reply with STATUS=1";
    invokeUI(movie.get(), "reply", "x=1&STATUS=1");

    // From here the poll: the game answers pending twice, then final.
    int asked = 0;
    m_pGame->answer = [&](GFx::Movie* m, const std::string& command) {
        if (command == "onAsk")
            invokeUI(m, "pending", ++asked < 3 ? "STATUS=0" : "STATUS=1&data=x");
    };
    movie->Advance(0.03f);
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(movie->IsScriptDone());
    movie->Advance(0.03f);
    EXPECT_EQ(asked, 2);
    movie->Advance(0.03f);
    EXPECT_EQ(asked, 3);
    EXPECT_TRUE(movie->IsScriptDone()) << "the final answer ends the poll and the rest runs in the same advance";
    movie->Advance(0.03f);
    EXPECT_EQ(asked, 3) << "an ended script raises nothing more";

    const std::vector<std::string> expected = {"onFirst|a=1&b=two", "onSecond|", "onAsk|id=4", "onAsk|id=4",
                                               "onAsk|id=4", "onLast|"};
    EXPECT_EQ(m_pGame->commands, expected);
    EXPECT_EQ(movie->GetFrameCount(), 7u);
    EXPECT_NEAR(movie->GetTime(), 0.21, 1e-6);

    const std::vector<std::string> lines = uikit::transcript().lines();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "[steps] invoke askFlag");
    EXPECT_EQ(lines[1], "[steps] invoke other x=1");
    EXPECT_EQ(lines[2], "[steps] call onFirst a=1&b=two");
    EXPECT_EQ(lines[lines.size() - 2], "[steps] key 65 down 0");
    EXPECT_EQ(lines.back(), "[steps] call onLast");
}

TEST_F(MovieTest, WaitSeesAnswersThatCameDuringAnEarlierCall)
{
    std::unique_ptr<GFx::Movie> movie =
        play("swf\\w.gfx", "uiscript 1\nconnector\ncall onGet\nwait setGot v=1\ncall onDone\n");
    ASSERT_NE(movie, nullptr);
    m_pGame->answer = [](GFx::Movie* m, const std::string& command) {
        if (command == "onGet")
            invokeUI(m, "setGot", "v=1");
    };
    movie->Advance(0.01f);
    EXPECT_EQ(m_pGame->commands, (std::vector<std::string>{"onGet|", "onDone|"}));
}

TEST_F(MovieTest, PollWithoutAnyAnswerKeepsAsking)
{
    std::unique_ptr<GFx::Movie> movie = play("swf\\p.gfx", "uiscript 1\nconnector\npoll setX onX\ncall onAfter\n");
    ASSERT_NE(movie, nullptr);
    for (int i = 0; i < 3; ++i)
        movie->Advance(0.01f);
    EXPECT_EQ(m_pGame->commands, (std::vector<std::string>(3, "onX|")));
    // An answer without "STATUS" is final.
    m_pGame->answer = [](GFx::Movie* m, const std::string&) { invokeUI(m, "setX", "list=a"); };
    movie->Advance(0.01f);
    EXPECT_EQ(m_pGame->commands.back(), "onAfter|");
}

TEST_F(MovieTest, VariablesArraysAndTheirTranscript)
{
    std::unique_ptr<GFx::Movie> movie = play("swf\\v.gfx", "uiscript 1\nobject root.a.b\n");
    ASSERT_NE(movie, nullptr);
    Value object;
    ASSERT_TRUE(movie->GetVariable(&object, "root.a.b"));
    EXPECT_TRUE(object.IsObject());
    Value none;
    EXPECT_FALSE(movie->GetVariable(&none, "root.a.c"));
    EXPECT_FALSE(movie->GetVariable(&none, "root.a.b.c.d"));
    Value connector;
    EXPECT_FALSE(invokeUI(movie.get(), "f", "")) << "a movie without a connector cannot be invoked";

    EXPECT_TRUE(movie->SetVariable("root.a.flag", Value(true)));
    EXPECT_FALSE(movie->SetVariable("root.nowhere.flag", Value(true)));
    EXPECT_TRUE(movie->SetVariableArraySize("root.a.list", 3));
    Value list;
    ASSERT_TRUE(movie->GetVariable(&list, "root.a.list"));
    EXPECT_EQ(list.GetArraySize(), 3u);
    const Value values[] = {Value(int32_t(0)), Value(int32_t(0)), Value(int32_t(0)), Value("x")};
    EXPECT_TRUE(movie->SetVariableArray("root.a.list", 1, values, 4));
    EXPECT_EQ(list.GetArraySize(), 5u) << "writing past the end grows the array";
    EXPECT_TRUE(movie->SetVariableArray("root.a.list", 0, nullptr, 0));
    EXPECT_EQ(list.GetArraySize(), 0u);

    Value made;
    movie->CreateArray(&made);
    object.SetMember("made", made);
    made.SetElement(0, Value(1.5));
    made.SetElement(2, Value("gap"));

    const std::vector<std::string> expected = {
        "[v] set root.a.flag = b:1",
        "[v] size root.a.list 3",
        "[v] array root.a.list[1] = i:0*3 s:x",
        "[v] reset root.a.list",
        "[v] array root.a.b.made[0] = n:1.5",
        "[v] array root.a.b.made[2] = s:gap",
    };
    EXPECT_EQ(uikit::transcript().lines(), expected);
}

TEST_F(MovieTest, TranscriptIsOffByDefaultAndEscapesTexts)
{
    uikit::CTranscript transcript;
    transcript.add("m", "dropped");
    EXPECT_TRUE(transcript.lines().empty());
    transcript.enable(true);
    transcript.add("m", "invoke f a=1\nb=2\\");
    EXPECT_EQ(transcript.text(), "[m] invoke f a=1\\nb=2\\\\\n");

    const std::string path = ::testing::TempDir() + "/uikit_transcript.txt";
    ASSERT_TRUE(transcript.writeFile(path));
    FILE* file = std::fopen(path.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    char buffer[64] = {};
    std::fread(buffer, 1, sizeof(buffer) - 1, file);
    std::fclose(file);
    std::remove(path.c_str());
    EXPECT_EQ(std::string(buffer), transcript.text());
    EXPECT_FALSE(transcript.writeFile("/nonexistent-folder/x.txt"));
}

TEST_F(MovieTest, MovieGoneDuringItsOwnCallStopsCleanly)
{
    std::unique_ptr<GFx::Movie> movie = play("swf\\gone.gfx", "uiscript 1\nconnector\ncall onBye\ncall onNever\n");
    ASSERT_NE(movie, nullptr);
    Value connector;
    ASSERT_TRUE(movie->GetVariable(&connector, "root.cppConnector"));
    m_pGame->answer = [&](GFx::Movie*, const std::string&) { movie.reset(); };
    movie->Advance(0.01f);
    EXPECT_EQ(m_pGame->commands, std::vector<std::string>{"onBye|"});
    // A connector kept past its movie refuses calls instead of touching it.
    const Value args[2] = {Value("f"), Value("")};
    EXPECT_FALSE(connector.Invoke("invoke", nullptr, args, 2));
}

TEST(KitLogTest, FormatsPrefixesAndLineEnds)
{
    struct SCase
    {
        LogMessageType type;
        const char* expected;
    };
    const SCase cases[] = {{Log_Message, "x 1\n"},
                           {Log_Warning, "Warning: x 1\n"},
                           {Log_Error, "Error: x 1\n"},
                           {Log_Assert, "Assert: x 1\n"},
                           {Log_Text, "x 1"}};
    for (const SCase& c : cases)
    {
        char buffer[64];
        auto format = [&](const char* fmt, ...) {
            va_list args;
            va_start(args, fmt);
            const int n = Log::FormatLog(buffer, sizeof(buffer), c.type, fmt, args);
            va_end(args);
            return n;
        };
        EXPECT_EQ(format("x %d", 1), static_cast<int>(std::strlen(c.expected)));
        EXPECT_STREQ(buffer, c.expected);
    }
    char small[8];
    auto formatSmall = [&](const char* fmt, ...) {
        va_list args;
        va_start(args, fmt);
        const int n = Log::FormatLog(small, sizeof(small), Log_Error, fmt, args);
        va_end(args);
        return n;
    };
    EXPECT_EQ(formatSmall("%s", "long text"), 7);
    EXPECT_STREQ(small, "Error: ");
}

TEST_F(MovieTest, ACutLastStepIsSkippedAndLogged)
{
    // A file cut inside its last step: the step does not run, the load says
    // which file and line.
    std::unique_ptr<GFx::Movie> movie = play("swf\\interface.gfx", "uiscript 1\nconnector\ncall onGetLocale\ncall onQui");
    ASSERT_NE(movie, nullptr);
    EXPECT_EQ(m_pLog->lines, std::vector<std::string>{"Warning: Loader: \"swf\\interface.gfx\" line 4: cut step "
                                                      "\"call onQui\" skipped (the file ends inside it)\n"});
    movie->Advance(0.1f);
    EXPECT_EQ(m_pGame->commands, std::vector<std::string>{"onGetLocale|"});
    EXPECT_TRUE(movie->IsScriptDone());

    m_pLog->lines.clear();
    struct SCase
    {
        const char* text;
        size_t steps;
        size_t warnings;
    };
    const SCase cases[] = {
        {"uiscript 1\ncall onQuitGame\n", 1, 0},
        {"uiscript 1\ncall onQuitGame\n# a last comment", 1, 0},
        {"uiscript 1\ncall onQuitGame\n   ", 1, 0},
        {"uiscript 1", 0, 0},
        {"uiscript 1\nframes 1", 0, 1},
        {"uiscript 1\nflies away", 0, 1},
    };
    for (const SCase& c : cases)
    {
        uikit::SScript script;
        std::string error;
        ASSERT_TRUE(uikit::parseScript(c.text, script, error)) << c.text << ": " << error;
        EXPECT_EQ(script.steps.size(), c.steps) << c.text;
        EXPECT_EQ(script.warnings.size(), c.warnings) << c.text;
    }
    uikit::SScript script;
    std::string error;
    ASSERT_TRUE(uikit::parseScript("uiscript 1\ncall " + std::string(500, 'x'), script, error));
    ASSERT_EQ(script.warnings.size(), 1u);
    EXPECT_LT(script.warnings[0].size(), 160u) << "a long cut line is shown cut to a readable length";
}

TEST_F(MovieTest, ExpectChecksAnAnswerAndEndsTheScriptWhenItFails)
{
    m_pGame->answer = [](GFx::Movie* movie, const std::string& command) {
        if (command == "onGetLocale")
            invokeUI(movie, "setLocale", "locale=eng&STATUS=1");
    };
    std::unique_ptr<GFx::Movie> movie = play("swf\\check.gfx", "uiscript 1\nconnector\n"
                                                               "call onGetLocale\n"
                                                               "expect setLocale locale=eng\n"
                                                               "call onGetLocale\n"
                                                               "expect setLocale locale=ger\n"
                                                               "call onQuitGame\n");
    ASSERT_NE(movie, nullptr);
    movie->SetLog(m_pLog);
    uikit::transcript().clear();
    movie->Advance(0.1f);
    EXPECT_EQ(m_pGame->commands, (std::vector<std::string>{"onGetLocale|", "onGetLocale|"}))
        << "the script ended at the failed check";
    EXPECT_TRUE(movie->IsScriptDone());
    EXPECT_EQ(movie->GetFailedExpects(), 1u);
    const std::vector<std::string> lines = uikit::transcript().lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "[check] expect failed line 6: setLocale locale=ger (got locale=eng&STATUS=1)");
    ASSERT_FALSE(m_pLog->lines.empty());
    EXPECT_EQ(m_pLog->lines.back(),
              "Error: Movie \"swf\\check.gfx\" line 6: expected setLocale locale=ger, got locale=eng&STATUS=1\n");

    std::unique_ptr<GFx::Movie> silent = play("swf\\silent.gfx", "uiscript 1\nconnector\nexpect setLocale\n");
    ASSERT_NE(silent, nullptr);
    silent->SetLog(m_pLog);
    silent->Advance(0.1f);
    EXPECT_EQ(silent->GetFailedExpects(), 1u);
    EXPECT_EQ(m_pLog->lines.back(), "Error: Movie \"swf\\silent.gfx\" line 3: expected setLocale, not invoked\n");
}

TEST_F(MovieTest, WithinWaitsABoundedNumberOfAdvancesThenGoesOn)
{
    std::unique_ptr<GFx::Movie> movie = play("swf\\within.gfx", "uiscript 1\nconnector\n"
                                                                "within 2 setState value=Debriefing\n"
                                                                "call onAfterFirst\n"
                                                                "within 5 setState value=Menu\n"
                                                                "call onAfterSecond\n");
    ASSERT_NE(movie, nullptr);
    movie->SetLog(m_pLog);
    uikit::transcript().clear();
    for (int i = 0; i < 2; ++i)
    {
        movie->Advance(0.1f);
        EXPECT_TRUE(m_pGame->commands.empty()) << "advance " << i << " waits";
    }
    movie->Advance(0.1f);
    EXPECT_EQ(m_pGame->commands, (std::vector<std::string>{"onAfterFirst|"})) << "after two advances it goes on";
    EXPECT_EQ(uikit::transcript().lines().front(), "[within] within passed line 3: setState value=Debriefing");
    ASSERT_FALSE(m_pLog->lines.empty());
    EXPECT_EQ(m_pLog->lines.back(),
              "Warning: Movie \"swf\\within.gfx\" line 3: setState value=Debriefing did not come within 2 frames\n");

    movie->Advance(0.1f);
    invokeUI(movie.get(), "setState", "value=Menu");
    movie->Advance(0.1f);
    EXPECT_EQ(m_pGame->commands, (std::vector<std::string>{"onAfterFirst|", "onAfterSecond|"}))
        << "an answer in time ends the wait at once";
    EXPECT_TRUE(movie->IsScriptDone());
    EXPECT_EQ(m_pLog->lines.size(), 1u) << "only the missed answer is logged";

    uikit::SScript script;
    std::string error;
    EXPECT_FALSE(uikit::parseScript("uiscript 1\nwithin x setState\n", script, error));
    EXPECT_EQ(error, "line 2: within needs a count up to 1000000 and a UI function name");
    EXPECT_FALSE(uikit::parseScript("uiscript 1\nwithin 3\n", script, error));
}
