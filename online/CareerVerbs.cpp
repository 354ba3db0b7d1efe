/*
 * Keeps the fixed table of career verbs and answers from it both the exact membership test and the
 * listing, so a verb added to the table reaches both at once.
 */
#include "online/CareerVerbs.h"

#include <string_view>

namespace NetConsoleSpace
{
namespace
{
constexpr const char* kCareerVerbs[] = {
    "CAREER/GETTVDS",           "CAREER/GETRANDOMPILOTNAME", "CAREER/GETSQUADS",        "CAREER/GETCAREERS",
    "CAREER/GETSTATE",          "CAREER/MAKENEWCAREER",      "CAREER/DELETECAREER",     "CAREER/DELETEPROFILE",
    "CAREER/GETFUTUREDAYS",     "CAREER/FORCENEXTDAY",       "CAREER/NEXTDAY",          "CAREER/SHEDULELONEPATROL",
    "CAREER/GETCALENDAR",       "CAREER/GETDAYINFO",         "CAREER/GETPILOTINFO",     "CAREER/GETCURRENTPLANES",
    "CAREER/GETSQUADPLANES",    "CAREER/GETEVENTS",          "CAREER/GETSQUADRONINFO",  "CAREER/GETMISSION",
    "CAREER/UPDATEMISSION",     "CAREER/UPDATEMISSIONROUTE", "CAREER/AUTOMISSION",      "CAREER/SUBMITLOG",
    "CAREER/REQUESTTRANSFER",   "CAREER/GETSQUADPLACE",      "CAREER/GETPILOTPLACE",    "CAREER/INSERTTESTEVENTS",
    "CAREER/UNITTEST",          "CAREER/GETCONFIG",          "CAREER/UPDATECONFIG",     "CAREER/FINISHPHASE",
    "CAREER/EXTENDCAREER",      "CAREER/GETRANDOMNAMES",
};
constexpr std::string_view kCareerPrefix = "CAREER/";
} // namespace

bool isCareerAction(const std::string& verb)
{
    // The prefix alone doesn't decide: "CAREER/NEXTDAY" goes on to the table and matches,
    // "CAREER/NEXT" goes on and fails there, and "SCG/GETCAREERS" is refused here without a table
    // walk.
    if (verb.empty() || !verb.starts_with(kCareerPrefix))
        return false;
    for (const char* career : kCareerVerbs)
        if (verb == career)
            return true;
    return false;
}

const char* const* careerVerbs(size_t& count)
{
    // The table has no closing null, so callers must stop at this count.
    count = sizeof(kCareerVerbs) / sizeof(kCareerVerbs[0]);
    return kCareerVerbs;
}
} // namespace NetConsoleSpace
