#pragma once
// The command line of the game: the keys it reads (one table, which the
// help lists and the start-up checks the words against) and the process's
// exit statuses.
#include <cstddef>
#include <string>
#include <vector>

class CFGREADER;

// The process's exit statuses.
// The start-up did not finish: no data folder, no window, the root object's
// initialisation failed, no single-instance lock.
constexpr int EXIT_STARTUP_FAILED = 1;
// The run could not do what its command line asked (no such mission, a
// mission or quick mission that did not load): it ended without flying
// anything else.
constexpr int EXIT_COMMAND_LINE_FAILED = 2;
// Another instance of the game runs.
constexpr int EXIT_ALREADY_RUNNING = 3;

// One key of the command line: its name, the form of its value, and what it
// does, each shown on one line of the help.
struct SCommandLineKey
{
    const char* name;
    const char* value;
    const char* text;
};

// Every key the program reads from its command line, in the order the help
// lists them. A key that reads the command line adds its line here.
const std::vector<SCommandLineKey>& commandLineKeys();
// The key of that name (letter case ignored, as the reader compares names);
// null when the program reads no such key.
const SCommandLineKey* findCommandLineKey(const char* name);

// True when the words ask for the help: "--help" or "-h".
bool asksForCommandLineHelp(const CFGREADER& commandLine);
// The help: a usage line, then one line per key (and one for the help's own
// words), each ending in a line break.
std::string commandLineHelp();

// The trace lines of the words the run does not take: those the reader
// could not read (CFGREADER::GetSkipped), then each key the program does not
// know, as "command line:1: unknown key '<name>' is skipped (--help lists
// the keys)". The run goes on without them.
std::vector<std::string> skippedCommandLineWords(const CFGREADER& commandLine);
