#include <string>

#include "app/Entry.h"
#include "app/GameThread.h"
#include "platform/win/HugePageHeap.h"

namespace
{
// The command line as one text, as the entry point expects it: the words
// after the program's name, a word with blanks in double quotes.
std::string joinCommandLine(int argc, char** argv)
{
    std::string line;
    for (int i = 1; i < argc; ++i)
    {
        std::string word = argv[i];
        if (!line.empty())
            line += ' ';
        if (word.find_first_of(" \t") != std::string::npos && word.find('"') == std::string::npos)
        {
            // key=value with blanks: quote the value so the key stays readable
            size_t equals = word.find('=');
            if (equals == std::string::npos)
                line += '"' + word + '"';
            else
                line += word.substr(0, equals + 1) + '"' + word.substr(equals + 1) + '"';
        }
        else
        {
            line += word;
        }
    }
    return line;
}
} // namespace

int main(int argc, char** argv)
{
    // Hundreds of objects in flight: their heap on huge pages (once, by
    // executing the game anew) before anything else starts.
    win::startWithHeapOnHugePages(argv);
    // The window's first active timer tick makes the root object through it.
    setGameRootFactory(&createGameThread);
    std::string commandLine = joinCommandLine(argc, argv);
    return WinMain(nullptr, nullptr, commandLine.data(), SW_SHOWDEFAULT);
}
