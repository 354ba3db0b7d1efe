#pragma once
// The console library: the developer console drawn over the game, its
// command registry and the buffer through which other threads print into
// it. The library registers with the loader under LIBRARY; its entry
// "createConsole" makes the console. Nothing is drawn: the console keeps its
// lines, its input line and whether it is open.
//
// Commands are functors answering bool (Functor.h), kept by name; one name
// may carry functors of different argument counts, and a line runs the one
// whose count matches its words. The console does not own them.
#include <OpenThreads/Mutex>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/console/Functor.h"
#include "platform/input/Input.h"

namespace console
{
inline constexpr const char* LIBRARY = "console";
inline constexpr const char* ENTRY_CREATE = "createConsole";

// What the console prints of a line it cannot run.
inline constexpr const char* TEXT_UNKNOWN_COMMAND = "Unknown command \"%s\"\n";
inline constexpr const char* TEXT_WRONG_COUNT = "\"%s\" does not take %d argument(s)\n";
inline constexpr const char* TEXT_BAD_LINE = "Console line refused: %s\n";
} // namespace console

class IEasyConsole
{
public:
    virtual ~IEasyConsole() = default;
    // False for an empty name, a null functor, one that does not answer bool
    // or takes more than IFunctor::MAX_ARGUMENTS, or a name that already
    // has a functor of the same argument count.
    virtual bool addCommand(const char* name, console::IFunctor* command) = 0;
    // Removes every functor of the name; false when it had none.
    virtual bool removeCommand(const char* name) = 0;
    // A typed character; true when the console took it (it is open).
    virtual bool onChar(uint32_t character) = 0;
};

class CDirectConsole : public IEasyConsole, public input::IEventListener
{
public:
    // The key that opens and closes the console (the grave accent).
    static constexpr uint32_t TOGGLE_KEY = 0x29;
    static constexpr uint32_t CHAR_ENTER = 0x0D;
    static constexpr uint32_t CHAR_BACKSPACE = 0x08;

    bool init(int32_t width, int32_t height, int32_t lineHeight, int32_t fontSize, int32_t historyLines,
              int32_t inputLength);
    bool isInitialised() const { return m_bInitialised; }
    bool isOpen() const { return m_bOpen; }
    void setOpen(bool open) { m_bOpen = open; }
    void print(const std::string& text);
    const std::vector<std::string>& getLines() const { return m_Lines; }
    const std::string& getInput() const { return m_sInput; }

    bool addCommand(const char* name, console::IFunctor* command) override;
    bool removeCommand(const char* name) override;
    // Enter runs the input line, backspace takes its last character back;
    // printable characters join it up to the input length.
    bool onChar(uint32_t character) override;
    bool onInputEvent(uint32_t code, bool down) override;
    // Number of functors registered, over every name.
    size_t getCommandCount() const;
    bool hasCommand(const char* name, int32_t argumentCount) const;

    // Runs one line: the command's functor of the line's word count, with
    // the words as typed values; its answer, or false (and a printed
    // reason) for a line that does not parse, an unknown command or a word
    // count no functor of the name takes. A blank line is true.
    bool executeLine(const char* text, size_t length);
    bool executeLine(const std::string& text) { return executeLine(text.data(), text.size()); }

private:
    void report(const char* format, const std::string& text, int32_t number = 0);

    bool m_bInitialised = false;
    bool m_bOpen = false;
    int32_t m_iHistoryLines = 0;
    int32_t m_iInputLength = 0;
    std::string m_sInput;
    std::vector<std::string> m_Lines;
    // By name, then by argument count.
    std::map<std::string, std::map<int32_t, console::TIFunctor<bool>*>> m_Commands;
};

// Lines printed by any thread, handed to the console on the main thread.
class CConsoleThreadBuffer
{
public:
    CConsoleThreadBuffer(OpenThreads::Mutex& lock, CDirectConsole* console);
    // Any thread.
    void print(const std::string& text);
    // Main thread: every pending line into the console.
    void flush();

private:
    OpenThreads::Mutex& m_lock;
    CDirectConsole* m_pConsole;
    std::vector<std::string> m_Pending;
};

namespace console
{
// The entry: a new console, owned by the caller. The argument is unused.
void* createConsole(void*);
} // namespace console
