#pragma once
// The console library: the developer console drawn over the game, its
// command interface and the buffer through which other threads print into
// it. The library registers with the loader under LIBRARY; its entry
// "createConsole" makes the console. Nothing is drawn: the console keeps its
// lines and whether it is open.
#include <OpenThreads/Mutex>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/input/Input.h"

namespace console
{
inline constexpr const char* LIBRARY = "console";
inline constexpr const char* ENTRY_CREATE = "createConsole";
} // namespace console

// A console command's handler.
class IConsoleCommand
{
public:
    virtual ~IConsoleCommand() = default;
    virtual bool execute(const std::vector<std::string>& arguments) = 0;
};

class IEasyConsole
{
public:
    virtual ~IEasyConsole() = default;
    // False for an empty name, a null handler or a name already taken.
    virtual bool addCommand(const char* name, IConsoleCommand* command) = 0;
    virtual bool removeCommand(const char* name) = 0;
    // A typed character; true when the console took it (it is open).
    virtual bool onChar(uint32_t character) = 0;
};

class CDirectConsole : public IEasyConsole, public input::IEventListener
{
public:
    // The key that opens and closes the console (the grave accent).
    static constexpr uint32_t TOGGLE_KEY = 0x29;

    bool init(int32_t width, int32_t height, int32_t lineHeight, int32_t fontSize, int32_t historyLines,
              int32_t inputLength);
    bool isInitialised() const { return m_bInitialised; }
    bool isOpen() const { return m_bOpen; }
    void setOpen(bool open) { m_bOpen = open; }
    void print(const std::string& text);
    const std::vector<std::string>& getLines() const { return m_Lines; }

    bool addCommand(const char* name, IConsoleCommand* command) override;
    bool removeCommand(const char* name) override;
    bool onChar(uint32_t character) override;
    bool onInputEvent(uint32_t code, bool down) override;
    size_t getCommandCount() const { return m_Commands.size(); }

private:
    bool m_bInitialised = false;
    bool m_bOpen = false;
    int32_t m_iHistoryLines = 0;
    int32_t m_iInputLength = 0;
    std::string m_sInput;
    std::vector<std::string> m_Lines;
    std::map<std::string, IConsoleCommand*> m_Commands;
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
