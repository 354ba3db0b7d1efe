#pragma once
// The generator log. Every stage reports through mgen_Log, one line per call
// beginning with its stage tag ("[core]", "[parser]", ...) and carrying its
// own "\n". Each line goes to standard output and, while a log file is open,
// is appended to it and flushed at once.
//
// mgen_OpenLog reads "mgenlog" of block "system" in "startup.cfg" (default
// 1): 0 opens no file, 2 one file per run named
// "_mgen_YY-MM-DD_HH-MM-SS_NNN_<kind name>" (NNN the run counter, right
// aligned in 3), anything else "_mgen.log", in the working directory. The
// run counter counts every opening but those of "mgenlog" 0. Process-wide
// and unguarded: one generation runs at a time, on the main thread.
#include <cstdint>
#include <memory>
#include <string>

class CPackageFile;

// The per-run log kinds and their file name endings.
enum EGeneratorLogKind : int32_t
{
    MGEN_LOG_OLD_CAREER = 0,  // "oldcareer.log": a mission or career mission
    MGEN_LOG_QUICK = 1,       // "quickmis.log": a quick mission
    MGEN_LOG_TARGET_POINT = 2, // "career_obj.log": the target-point query
    MGEN_LOG_ROUTE_POINTS = 3, // "career_wpt.log": the route-point query
    MGEN_LOG_CAREER_FINAL = 4, // "career-fin.log": the final career mission
};

void mgen_OpenLog(int32_t kind);
void mgen_Log(const char* format, ...) __attribute__((format(printf, 1, 2)));
void mgen_CloseLog();

namespace MissionGeneratorSpace
{
// The name mgen_OpenLog gives a per-run log ("mgenlog" 2) of that kind at
// the given run counter, from the runtime's local date and time texts.
std::string perRunLogName(int32_t kind, uint16_t counter);
// The run counter as it stands (for the checks of the log's callers).
uint16_t logRunCounter();
// A failed step's "[core]:error:" line; always false, for the step to return.
bool logCoreError(const char* words);
// The package file at path; one that cannot be opened puts its line
// `missing` (with its own "\n") into the log, and the answer is empty.
std::unique_ptr<CPackageFile> openOrLog(const std::string& path, const char* missing);
} // namespace MissionGeneratorSpace
