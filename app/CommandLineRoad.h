#pragma once
// Where the command line's road is: hosting a mission, joining a server or
// playing a track back, each driven through the calls the menus make, and
// the recording of the command line's flight. The root object holds one
// and steps it once a frame (GameCommandLineRoad.cpp).
#include <cstdint>
#include <string>

enum ECommandLineRoad : int32_t
{
    ROAD_NONE = 0,
    ROAD_HOST = 1,
    ROAD_JOIN = 2,
    ROAD_PLAY = 3,
};

enum ECommandLineRoadStep : int32_t
{
    ROAD_STEP_UNREAD = 0,      // the command line is not read yet
    ROAD_STEP_WAIT_MENU = 1,   // until the first main menu (the UI's own login)
    ROAD_STEP_LOGIN = 2,       // the login to the master service is under way
    ROAD_STEP_PROFILE = 3,     // the pilot profiles are asked for
    ROAD_STEP_SERVER_LIST = 4, // the master service's server list is asked for
    ROAD_STEP_PRECONNECT = 5,  // the chosen server's connection data are asked for
    ROAD_STEP_LOADING = 6,     // the mission or track loads
    ROAD_STEP_RUNNING = 7,     // hosting, joined or playing
    ROAD_STEP_DONE = 8,
};

struct SCommandLineRoad
{
    // Waits on the master service and on the server's listing.
    static constexpr uint32_t SERVICE_WAIT_MS = 60000;
    static constexpr uint32_t LISTING_WAIT_MS = 20000;
    static constexpr uint32_t LIST_RETRY_MS = 1000;

    int32_t road = ROAD_NONE;
    int32_t step = ROAD_STEP_UNREAD;
    std::string target;     // the mission, server or track named
    std::string serverName; // host: the name the server is listed under
    std::string track;      // record=: the track the flight is recorded into
    uint32_t stepStart = 0; // tick count at which the current step began
    uint32_t lastRequest = 0;
    // Replies of the online service the road waits for, as the reply pass
    // saw them (after the UI host had its share).
    bool loginAnswered = false;
    bool loginAccepted = false;
    bool profilesAnswered = false;
    bool listAnswered = false;
    std::string listText;
    bool joinCheckAnswered = false;
    bool joinAllowed = false;
    // Host: the master service was told once that the mission waits in
    // its lobby (the host path's own report comes while it loads).
    bool readyReported = false;
    // Host and join with "mission_time=<ms>": the mission's tick count at
    // which the hosted game ends or the player leaves the server; 0 for no
    // end of the road's own.
    uint32_t endTick = 0;
    // The command line's flight: the track is armed, the "Record" control
    // was pressed, the tick-125 pause was resumed.
    bool recordPressed = false;
    bool autoPauseResumed = false;
};
