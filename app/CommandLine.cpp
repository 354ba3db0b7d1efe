/*
 * Holds the table of command-line keys and answers questions about it: which key a name stands
 * for, whether the help is wanted, what the help says and which words are not taken. The lookup,
 * the help text and the unknown-key check read the same table, so one added row reaches them
 * together. Parsing is left to CFGREADER; the functions here only read a reader that has already
 * taken in the line.
 */
#include "app/CommandLine.h"

#include "platform/common/CfgReader.h"
#include "platform/common/Strings.h"

#include <algorithm>
#include <cstring>

namespace
{
const char* const HELP_WORDS[] = {"--help", "-h"};
const char* const HELP_USAGE = "Usage: game [key=value ...]\n";

const char* const HELP_OWN_LINE = "--help, -h";
const char* const HELP_OWN_TEXT = "this list; the game does not start";
// The name column of the help: the widest "key=<value>" and two blanks.
constexpr size_t HELP_INDENT = 2;
constexpr size_t HELP_GAP = 2;

std::string keyColumn(const SCommandLineKey& key)
{
    // The value form is dereferenced, so a row must hold text there, not null; an empty form shows
    // the name without an equals sign.
    return *key.value ? std::string(key.name) + "=" + key.value : std::string(key.name);
}
} // namespace

const std::vector<SCommandLineKey>& commandLineKeys()
{
    // Built on the first call and kept until the program ends, so pointers handed out by
    // findCommandLineKey stay valid.
    static const std::vector<SCommandLineKey> s_keys = {
        {"mission", "<name>", "play a mission (<name>.msnbin, .mission or .cmpbin) once the menu is reached"},
        {"mission_time", "<ms>", "how much mission time that mission runs (5000: 250 ticks); with host= or join=, when to end or leave"},
        {"quick_mission", "<record>", "generate a quick mission (\"tvd=1&loc_filename=front&...\") and play it"},
        {"quick_seed", "<n>", "seed the random sequence before the quick mission is generated"},
        {"host", "<mission>", "log in to the master service, host the mission and serve until quit_after or a signal"},
        {"server_name", "<name>", "the name the hosted server is listed under (\"Game Server\")"},
        {"join", "<server>", "log in to the master service, find the server of that name in its list and join it"},
        {"record", "<track>", "record the flight of mission=, quick_mission=, host= or join= from its start"},
        {"play", "<track file>", "play the track back to its end, then go on in the main menu"},
        {"quit_after", "<ms>", "close the window after that many milliseconds"},
        {"console_stdin", "1", "run the console commands read from standard input"},
        {"exclusive", "0|1", "take the input devices exclusively (the setting input\\exclusive)"},
        {"or_enable", "0|1", "allow a headset (the setting graphics\\or_enable)"},
    };
    return s_keys;
}

const SCommandLineKey* findCommandLineKey(const char* name)
{
    if (!name)
        return nullptr;
    for (const SCommandLineKey& key : commandLineKeys())
        if (sameTextIgnoringCase(key.name, name))
            return &key;
    return nullptr;
}

bool asksForCommandLineHelp(const CFGREADER& commandLine)
{
    // A word counts as given when the reader holds a variable of that name; its value is not
    // looked at.
    for (const char* word : HELP_WORDS)
        if (commandLine.GetVar(word))
            return true;
    return false;
}

std::string commandLineHelp()
{
    // The widest left column sets the width, so the subtraction in the padding below cannot go
    // under zero. "quick_mission=<record>" has 22 characters; "host=<mission>" has 14 and is
    // followed by 22 - 14 + 2 = 10 blanks, which lines the texts up.
    size_t width = std::strlen(HELP_OWN_LINE);
    for (const SCommandLineKey& key : commandLineKeys())
        width = std::max(width, keyColumn(key).size());
    auto line = [width](const std::string& left, const char* text) {
        return std::string(HELP_INDENT, ' ') + left + std::string(width - left.size() + HELP_GAP, ' ') + text + "\n";
    };
    std::string help = HELP_USAGE;
    for (const SCommandLineKey& key : commandLineKeys())
        help += line(keyColumn(key), key.text);
    help += line(HELP_OWN_LINE, HELP_OWN_TEXT);
    help += "Exit status: 0 done, " + std::to_string(EXIT_STARTUP_FAILED) + " the game could not start, " +
            std::to_string(EXIT_COMMAND_LINE_FAILED) + " the command line asked for what cannot be done (a mission, " +
            "track or server that is not there or does not load), " + std::to_string(EXIT_ALREADY_RUNNING) + " another instance runs\n";
    return help;
}

std::vector<std::string> skippedCommandLineWords(const CFGREADER& commandLine)
{
    // Starts from a copy of the reader's own list, so its lines come before the unknown keys.
    std::vector<std::string> lines = commandLine.GetSkipped();
    for (int i = 0; i < commandLine.GetAllVars(); ++i)
    {
        const CFGVARIABLE* var = commandLine.GetVar(i);
        if (var && !findCommandLineKey(var->Name))
            lines.push_back(std::string("command line:1: unknown key '") + var->Name +
                            "' is skipped (--help lists the keys)");
    }
    return lines;
}
