// Fuzz target of the root object's simulation-message pass: the bytes are a
// list of outgoing messages of the simulation thread (kind, value, sub-kind,
// payload), handled in the game state of the last record, with a main UI
// host. Every payload is outside data: nothing may read
// past it, no count may make the pass allocate or loop beyond it, and every
// data block is freed. Then the draw pass's UI feeds read what the messages
// left (the aim and target records, the object table, the player lists):
// the screen icons, the targeting text and the players list.
//
// Input: records of a kind byte, a state byte (its low bits pick the game
// state), two 32-bit values, a 16-bit payload length, then the payload (cut
// to the bytes left).
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/GameThread.h"
#include "platform/core/Print.h"
#include "platform/win/Time.h"
#include "simulation/SimulationThread.h"
#include "ui/GameInterface.h"
#include "ui/IconOverlay.h"

namespace
{
struct SFuzzWorld
{
    SFuzzWorld()
    {
        // The run's working folder is a scratch folder: the movie lies there,
        // and what the UI's settings calls write lands there.
        std::filesystem::create_directories("swf");
        core::setPrintQuiet(true);
        std::FILE* movie = std::fopen("swf/interface.gfx", "wb");
        if (movie)
        {
            std::fputs("connector\nobject root.cppConnector.batch\n", movie);
            std::fclose(movie);
        }
        host = new CGameInterface(&game);
        host->loadMovie(CGameInterface::MOVIE_PATH);
        host->setGameLink(&game.m_uiLink);
        game.m_pMainUI = host;
        game.m_pSimulationThread = &simulation;
        game.m_pInstruments = instruments;
        game.m_pCurrentTarget = target;
        game.m_pAimRecord = aim;
        game.m_pIconOverlay = &overlay;
    }

    CGameThread game{0, 0, false};
    SimulationSystem::CSimulationThread simulation;
    CGameInterface* host = nullptr;
    uint8_t instruments[1080] = {};
    uint8_t target[72] = {};
    uint8_t aim[856] = {};
    CIconOverlay overlay;
};

SFuzzWorld& world()
{
    // Time moves only as the code sleeps: what a run reaches must not change
    // with the clock.
    static win::CManualClock clock(1000);
    static win::IClock* const previous = win::setClock(&clock);
    (void)previous;
    static SFuzzWorld* instance = new SFuzzWorld();
    return *instance;
}

// The game states the pass tells apart.
const int32_t STATES[] = {GTS_MAIN_MENU, GTS_SINGLE_GAME, GTS_HOSTED_GAME, GTS_JOINED_GAME,
                          GTS_JOINED_LOBBY, GTS_NONE, GTS_STATISTICS, GTS_TRACK_PLAYBACK};

// Kinds whose handling is a blocking mission request or the end of a
// mission, which an idle simulation thread does not serve: left out.
bool skipped(int32_t kind)
{
    return kind == 24 || kind == 25;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SFuzzWorld& w = world();
    size_t at = 0;
    int32_t state = GTS_SINGLE_GAME;
    int records = 0;
    while (at + 12 <= size && records < 64)
    {
        const int32_t kind = data[at] % 75;
        state = STATES[data[at + 1] % (sizeof(STATES) / sizeof(STATES[0]))];
        int32_t value, subKind;
        std::memcpy(&value, data + at + 2, 4);
        std::memcpy(&subKind, data + at + 6, 4);
        uint16_t length;
        std::memcpy(&length, data + at + 10, 2);
        at += 12;
        const size_t taken = std::min<size_t>(length, size - at);
        if (!skipped(kind))
        {
            SStructMessage message;
            message.kind = kind;
            message.param1 = value;
            message.param2 = subKind;
            message.size = static_cast<int32_t>(taken);
            message.data = const_cast<uint8_t*>(data + at);
            w.simulation.getOutQueue().PostOutMessage(message);
        }
        at += taken;
        ++records;
    }
    w.game.m_iGameState = state;
    w.game.processSimulationMessages();
    w.game.m_bInMissionPass = true;
    w.game.feedFrameUI();
    // Drop what the pass posted to the (idle) simulation thread.
    for (int round = 0; round < 2; ++round)
        while (w.simulation.nextMessage())
        {
        }
    return 0;
}
