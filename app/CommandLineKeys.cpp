/*
 * Holds the help rows for hosting, joining, recording and playback and hands them out as a pointer
 * with a count.
 */
#include "app/CommandLineKeys.h"

namespace commandline
{
namespace
{
const SCommandLineKey kRoadKeys[] = {
    {KEY_HOST, "<mission>", "log in to the master service, host the mission and serve until quit_after or a signal"},
    {KEY_SERVER_NAME, "<name>", "the name the hosted server is listed under (default \"Game Server\")"},
    {KEY_JOIN, "<server>", "log in to the master service, find the server of that name in its list and join it"},
    {KEY_RECORD, "<track>", "record the command line's flight from its start into <track>.<date>_NN.trk (e.g. Tracks/flight)"},
    {KEY_PLAY, "<track>", "play the track file back to its end, then go on in the main menu"},
};
} // namespace

const SCommandLineKey* roadKeys(size_t& count)
{
    // The count comes from the array itself, five here, so an added row is included without
    // another edit.
    count = sizeof(kRoadKeys) / sizeof(kRoadKeys[0]);
    return kRoadKeys;
}
} // namespace commandline
