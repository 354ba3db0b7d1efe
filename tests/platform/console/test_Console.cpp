/*
 * Tests the console in three parts: splitting a line into a name and typed arguments, running
 * registered commands, and collecting lines from a pipe on a reader thread. The dispatch tests use
 * a fixture that records command calls in one string and printed text in another, so order and
 * wording are compared together. The reader tests use real pipes, and their waits are bounded so
 * that a missing line fails the test instead of hanging it.
 */
#include "platform/console/Console.h"
#include "platform/console/ConsoleInput.h"
#include "platform/console/ConsoleLine.h"

#include "platform/core/Print.h"

#include "tests/support/Wait.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{
using namespace console;

// One line and its expected split; when parsed is false, name and words are expected to be empty.
struct SParseCase
{
    const char* text;
    bool parsed;
    const char* name;
    std::vector<std::string> words;
};

TEST(ConsoleLineParser, SplitsWordsAndQuotes)
{
    // Quotes must enclose a whole word: one that opens in mid-word, or a closing one followed by a
    // letter, refuses the line. An empty quoted word is a valid argument but not a valid command
    // name.
    const SParseCase cases[] = {
        {"", true, "", {}},
        {"   \t ", true, "", {}},
        {"exit", true, "exit", {}},
        {"  exit  5 \r\n", true, "exit", {"5"}},
        {"msg 2 \"hello there\"", true, "msg", {"2", "hello there"}},
        {"load_single \"\"", true, "load_single", {""}},
        {"a\tb  c", true, "a", {"b", "c"}},
        {"msg 2 \"open", false, "", {}},
        {"msg 2 ab\"c", false, "", {}},
        {"msg \"a\"b", false, "", {}},
        {"\"\" 1", false, "", {}},
    };
    for (const SParseCase& test : cases)
    {
        SConsoleLine line;
        std::string error;
        EXPECT_EQ(parseLine(test.text, std::strlen(test.text), line, error), test.parsed) << test.text;
        EXPECT_EQ(line.name, test.name) << test.text;
        EXPECT_EQ(line.words, test.words) << test.text;
        EXPECT_EQ(error.empty(), test.parsed) << test.text;
    }
    SConsoleLine line;
    std::string error;
    // The length of 7 keeps the zero byte inside the text; a line containing one is refused and
    // not cut there.
    const std::string zero("exit\0 1", 7);
    EXPECT_FALSE(parseLine(zero.data(), zero.size(), line, error));
    // MAX_LINE itself is still accepted, and one character more is refused.
    const std::string longest(MAX_LINE, 'x');
    EXPECT_TRUE(parseLine(longest.data(), longest.size(), line, error));
    const std::string tooLong(MAX_LINE + 1, 'x');
    EXPECT_FALSE(parseLine(tooLong.data(), tooLong.size(), line, error));
    EXPECT_NE(error.find("longer"), std::string::npos);
}

TEST(ConsoleLineParser, TypesAWordAsItsCommandTakesIt)
{
    // A word that does not fit the wanted type falls back to text instead of failing, and the type
    // name shows which happened. 2147483648 is one above the largest int and 1e99 is beyond float,
    // so both stay text. A null expected type also gives text.
    struct SCase
    {
        const char* word;
        const char* expected;
        const char* typeGot;
    } const cases[] = {
        {"12", "int", "int"},
        {"-2147483648", "int", "int"},
        {"2147483648", "int", "char const*"},
        {"1.5", "int", "char const*"},
        {"12abc", "int", "char const*"},
        {"+", "int", "char const*"},
        {"1.5", "float", "float"},
        {"7", "float", "float"},
        {"nan", "float", "char const*"},
        {"1e99", "float", "char const*"},
        {"0", "char const*", "char const*"},
        {"off", nullptr, "char const*"},
    };
    for (const SCase& test : cases)
    {
        const std::string word = test.word;
        const std::unique_ptr<IType> value = makeArgument(word, test.expected);
        EXPECT_STREQ(value->getTypeName(), test.typeGot) << test.word << " as " << (test.expected ? test.expected : "?");
    }
    const std::string word = "-42";
    const std::unique_ptr<IType> value = makeArgument(word, "int");
    // The cast to a reference throws if the argument is not an int, so a wrong type fails the test
    // here.
    EXPECT_EQ(dynamic_cast<const TCType<int>&>(*value).getValue(), -42);
}

// Each method appends its name and argument to log, so a single string comparison shows which
// commands ran, in what order and with which values.
class CCommands
{
public:
    bool exit0()
    {
        log += "exit;";
        return true;
    }
    bool exit1(int code)
    {
        log += "exit " + std::to_string(code) + ";";
        // Returns false on purpose, so the tests can see that executeLine passes on the command's
        // own result.
        return false;
    }
    bool text(const char* word)
    {
        log += std::string("text ") + word + ";";
        return true;
    }
    bool slot(int index)
    {
        log += "slot " + std::to_string(index) + ";";
        return true;
    }
    std::string log;
};

class ConsoleTest : public ::testing::Test
{
protected:
    // Static because the sink is a plain function pointer; the fixture itself travels through the
    // user argument.
    static void sink(const char* text, void* user) { static_cast<ConsoleTest*>(user)->m_sPrinted += text; }
    void SetUp() override
    {
        core::setPrintQuiet(true);
        core::setPrintSink(&ConsoleTest::sink, this);
        // A fatal failure in SetUp keeps the test body from running on a console that was not set
        // up.
        ASSERT_TRUE(m_console.init(800, 600, 10, 16, 100, 32));
    }
    void TearDown() override
    {
        // The sink holds a pointer to this fixture, so it has to be removed before the fixture is
        // destroyed.
        core::setPrintSink(nullptr, nullptr);
        core::setPrintQuiet(false);
    }
    CDirectConsole m_console;
    // Declared before the functors, which refer to it, so it is built before them and destroyed
    // after them.
    CCommands m_commands;
    TCFunctor0<CCommands, bool> m_exit0{&m_commands, &CCommands::exit0};
    TCFunctor1<CCommands, bool, int> m_exit1{&m_commands, &CCommands::exit1};
    TCFunctor1<CCommands, bool, const char*> m_text{&m_commands, &CCommands::text};
    TCFunctor1<CCommands, bool, int> m_slot{&m_commands, &CCommands::slot};
    std::string m_sPrinted;
};

TEST_F(ConsoleTest, DispatchesByNameAndArgumentCount)
{
    EXPECT_TRUE(m_console.addCommand("exit", &m_exit0));
    EXPECT_TRUE(m_console.addCommand("exit", &m_exit1));
    // Commands are told apart by name and argument count, so "exit" may exist once with none and
    // once with one, but not twice with one.
    EXPECT_FALSE(m_console.addCommand("exit", &m_slot)) << "a second one-argument exit";
    EXPECT_TRUE(m_console.addCommand("say", &m_text));
    EXPECT_TRUE(m_console.addCommand("res", &m_slot));
    EXPECT_FALSE(m_console.addCommand("", &m_slot));
    EXPECT_FALSE(m_console.addCommand("x", nullptr));
    // Counts exit without an argument, exit with one, say and res; the three refused additions
    // leave no entry.
    EXPECT_EQ(m_console.getCommandCount(), 4u);

    EXPECT_TRUE(m_console.executeLine("exit"));
    EXPECT_FALSE(m_console.executeLine("exit 3"));
    EXPECT_TRUE(m_console.executeLine("say \"two words\""));
    EXPECT_TRUE(m_console.executeLine("say 0")) << "a number word is text for a text command";
    EXPECT_FALSE(m_console.executeLine("res abc")) << "text for an int: refused without a call";
    EXPECT_TRUE(m_console.executeLine("res -1"));
    // "res abc" has no entry, which shows that the type was checked before the command was called.
    EXPECT_EQ(m_commands.log, "exit;exit 3;text two words;text 0;slot -1;");

    EXPECT_FALSE(m_console.executeLine("exit 1 2"));
    EXPECT_FALSE(m_console.executeLine("nothing"));
    EXPECT_FALSE(m_console.executeLine("say \"open"));
    // A blank line counts as success and runs nothing.
    EXPECT_TRUE(m_console.executeLine("   "));
    // The exact comparison covers all output of the test so far, so the calls that worked must
    // have printed nothing.
    EXPECT_EQ(m_sPrinted, "\"exit\" does not take 2 argument(s)\n"
                          "Unknown command \"nothing\"\n"
                          "Console line refused: a quote is not closed\n");

    // Removal by name drops both "exit" commands at once, which is why the second attempt finds
    // none.
    EXPECT_TRUE(m_console.removeCommand("exit"));
    EXPECT_FALSE(m_console.removeCommand("exit"));
    EXPECT_FALSE(m_console.hasCommand("exit", 0));
    EXPECT_TRUE(m_console.hasCommand("res", 1));
}

TEST_F(ConsoleTest, TypedLinesRunOnEnterOnlyWhileOpen)
{
    ASSERT_TRUE(m_console.addCommand("res", &m_slot));
    // The result tells the caller whether the console used the key; while closed it must not
    // swallow it.
    EXPECT_FALSE(m_console.onChar('r')) << "closed: the key goes on to the game";
    EXPECT_TRUE(m_console.onInputEvent(CDirectConsole::TOGGLE_KEY, true));
    EXPECT_TRUE(m_console.isOpen());
    for (char c : std::string("res 45"))
        EXPECT_TRUE(m_console.onChar(static_cast<unsigned char>(c)));
    // Removes the 5 of "res 45", so Enter runs the command with 4.
    EXPECT_TRUE(m_console.onChar(CDirectConsole::CHAR_BACKSPACE));
    EXPECT_EQ(m_console.getInput(), "res 4");
    EXPECT_TRUE(m_console.onChar(CDirectConsole::CHAR_ENTER));
    EXPECT_EQ(m_commands.log, "slot 4;");
    EXPECT_EQ(m_console.getInput(), "");
    EXPECT_TRUE(m_console.onInputEvent(CDirectConsole::TOGGLE_KEY, true));
    EXPECT_FALSE(m_console.isOpen());
}

// Waits on the wall clock for the reader's thread (a bounded wait): the
// lines once there are count, else those read when the bound passed.
std::vector<std::string> readLines(CConsoleInputReader& reader, size_t count)
{
    // Lines are gathered over repeated takeLines calls, since the thread may deliver them in
    // several portions.
    std::vector<std::string> lines;
    test_support::waitFor([&] { return lines.size() >= count; },
                          [&] {
                              for (std::string& line : reader.takeLines())
                                  lines.push_back(std::move(line));
                          });
    return lines;
}

TEST(ConsoleInputReader, GathersWholeLinesFromAPipe)
{
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    EXPECT_TRUE(CConsoleInputReader::isTerminalOrPipe(ends[0]));
    {
        // The inner block ends the reader before the read end of the pipe is closed below.
        CConsoleInputReader reader(ends[0]);
        EXPECT_TRUE(reader.takeLines().empty()) << "nothing typed: nothing waits";
        // The text stops in the middle of the second line: "res " must be held back until "3" and
        // a line feed arrive, and then come out as "res 3".
        const std::string first = "exit 1\r\nres ";
        ASSERT_EQ(write(ends[1], first.data(), first.size()), static_cast<ssize_t>(first.size()));
        EXPECT_EQ(readLines(reader, 1), std::vector<std::string>{"exit 1"});
        const std::string rest = "3\n" + std::string(MAX_LINE + 50, 'x') + "\nlast";
        ASSERT_EQ(write(ends[1], rest.data(), rest.size()), static_cast<ssize_t>(rest.size()));
        const std::vector<std::string> lines = readLines(reader, 2);
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0], "res 3");
        // An over-long line keeps MAX_LINE + 1 characters, just enough for parseLine to refuse it;
        // cut to MAX_LINE it would pass as a valid line.
        EXPECT_EQ(lines[1].size(), MAX_LINE + 1) << "cut so that the console refuses it";
        // Closing the only write end signals the end of input, which releases the unfinished line
        // "last" and lets the reader finish.
        close(ends[1]);
        EXPECT_EQ(readLines(reader, 1), std::vector<std::string>{"last"}) << "the last line at the end of input";
        EXPECT_TRUE(test_support::waitFor([&] { return reader.isFinished(); }));
    }
    close(ends[0]);
}

TEST(ConsoleInputReader, EndsAtOnceWhileNothingIsTyped)
{
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    const auto start = std::chrono::steady_clock::now();
    {
        CConsoleInputReader reader(ends[0]);
        // Gives the reader's thread time to start waiting on the empty pipe before the end of the
        // block destroys the reader.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Not a speed check: a reader that waited in its read would never end.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(test_support::kWaitMs));
    close(ends[0]);
    // The write end stays open until after the measurement, because closing it earlier would end
    // the input and free even a reader stuck in its read.
    close(ends[1]);
}
} // namespace
