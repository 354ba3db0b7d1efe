// Fuzz target of the radio phrases: the bytes up to the first NUL are the
// phrase configuration, the bytes after it the radio database (without a
// NUL the same bytes are both). The configuration builds a generator whose
// chunks read their tables; the database either reads or is refused whole,
// and every template it names is generated for a few speakers, vectors and
// arguments: the ids fit the buffer or are none, and the text comes out
// tidied.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "FuzzScratch.h"
#include "FuzzCheck.h"

#include "platform/common/CfgReader.h"
#include "platform/common/VarValues.h"
#include "platform/core/Print.h"
#include "platform/mission/Mission.h"
#include "platform/sound/Sound.h"
#include "simulation/GameChat.h"
#include "simulation/GameMessages.h"
#include "simulation/GameMissionLink.h"
#include "simulation/RadioPhraseGenerator.h"
#include "simulation/SimulationThread.h"
#include "tests/simulation/FakeMission.h"

namespace
{
using namespace SimulationSystem;

using CFuzzMission = CFakeMission;

// The using-declaration makes setSoundManager callable on this type, so SWorld can give the thread
// its own sound manager.
class CFuzzThread : public CSimulationThread
{
public:
    using CSimulationThread::setSoundManager;
};

// The members point at one another: the thread holds the addresses given to it here, and the chat
// is built last on a thread that already has its managers, mission and language.
struct SWorld
{
    SWorld() : scratch("fuzz_radio_phrases", "SoundEngine.cfg")
    {
        core::setPrintQuiet(true);
        manager.createMission()->setCountryCoalition(101, 1);
        manager.getDBLandscape()->setMapLimits(5000, 2000, 95000, 98000);
        thread.setMissionManager(&manager);
        thread.setSoundManager(&sound);
        thread.setMission(&mission);
        const char language[] = "eng";
        // The array includes its terminating NUL, so the message is 4 bytes long, not 3.
        thread.handleGameMessage(IN_MSG_LANGUAGE, reinterpret_cast<const uint8_t*>(language), sizeof(language));
        chat = new CGameChat(1, 0, &thread);
    }
    FuzzScratch scratch;
    CFuzzThread thread;
    MissionManagerSpace::MissionManager manager;
    SoundEngine::ISoundManager sound;
    CFuzzMission mission;
    CGameChat* chat = nullptr;
};

// Built on the first input and never deleted, so no destructor runs at exit and whatever one input
// changes in it is still there for the next.
SWorld& world()
{
    static SWorld* instance = new SWorld();
    return *instance;
}

// Empty text passes. "road, 5" passes, while "road ,5" fails on the space before the comma; a
// trailing space is not tested.
void checkTidy(const std::string& text)
{
    check(text.empty() || text[0] != ' ');
    check(text.find("  ") == std::string::npos && text.find(" ,") == std::string::npos &&
          text.find(",,") == std::string::npos);
}

// The line is handed over as a C string, so words after an embedded NUL are not seen. Only spaces
// and tabs are ruled out inside a word.
void checkWords(const std::string& line)
{
    for (const std::string& word : CPhraseGenerator::splitWords(line.c_str()))
    {
        check(!word.empty() && word.size() <= CPhraseGenerator::kMaxWord);
        check(word.find_first_of(" \t") == std::string::npos);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SWorld& w = world();
    const char* text = reinterpret_cast<const char*>(data);
    const void* nul = std::memchr(data, 0, size);
    // For the five bytes "ab", NUL, "cd" this gives a configSize of 2, a database starting at
    // offset 3 and a databaseSize of 2. A NUL in last place leaves an empty database.
    const size_t configSize = nul ? static_cast<size_t>(static_cast<const uint8_t*>(nul) - data) : size;
    const char* database = nul ? text + configSize + 1 : text;
    const size_t databaseSize = nul ? size - configSize - 1 : size;
    checkWords(std::string(text, configSize));

    // The temporary stream closes at the end of this statement, so the file is complete before the
    // generator is given its path; truncation drops the previous input's text.
    std::ofstream(w.scratch.path, std::ios::binary | std::ios::trunc).write(text, static_cast<std::streamsize>(configSize));
    CPhraseGenerator generator(&w.sound, &w.mission, w.chat, w.scratch.path.c_str());
    check(generator.getTokenCount() == 30);

    SoundEngine::CRadioDatabase& db = w.sound.getRadioDatabase();
    // The database belongs to the shared world, so it is emptied before each parse.
    db.clear();
    std::string error;
    if (!db.parse(database, databaseSize, "radio", error))
    {
        // A refusal must give a reason and leave no partly read entries behind.
        check(!error.empty() && db.getTemplateCount() == 0 && db.getSampleCount() == 0 && db.getTextCount() == 0);
        return 0;
    }
    CFGREADER reader;
    // The accepted text is parsed a second time as plain blocks, to find the template names and
    // speech lines that drive the generator.
    reader.ParseText(database, databaseSize, "radio");
    SPhraseActor speaker;
    speaker.objectId = speaker.objectId2 = 7;
    speaker.callSign = 200;
    speaker.callNumber = 255;
    speaker.nameHash = 0xFFFFFFFFu;
    speaker.position[0] = 1e300;
    speaker.heading = std::numeric_limits<float>::quiet_NaN();
    SPhraseActor addressee = speaker;
    addressee.objectId = addressee.objectId2 = 8;
    addressee.infoFlags = 6;
    const double inf = std::numeric_limits<double>::infinity();
    const double vectors[][4] = {{3000, -1000, 0, 0}, {1e30, std::nan(""), -1e30, inf}, {94000, 0, 13000, 0}};
    SUVarValues arguments;
    // The parity of the name's length picks the value: "speed" (5) gets 1, "road" (4) gets
    // -2147483647, which can still be negated without overflow.
    for (const char* name : {"road", "speed", "angleNum", "direction", "interval", "ammo", "formation", "ammotype",
                             "ammoleft", "targetGID"})
        arguments[name] = std::string(name).size() % 2 ? 1 : -2147483647;
    // The cap of 16 blocks bounds the work one input can cause.
    for (int b = 0; b < reader.GetAllBlocks() && b < 16; ++b)
    {
        const CFGREADER* block = reader.GetBlock(b);
        const char* name = block->GetParam();
        checkWords(name);
        for (int v = 0; v < block->GetAllVars(); ++v)
        {
            const CFGVARIABLE* var = block->GetVar(v);
            // Both values are read below, the country from the first and the phrase from the
            // second, so shorter lines must be skipped.
            if (std::strcmp(var->Name, "speech") != 0 || var->AllVals < 2)
                continue;
            checkWords(var->apVal[1]->Text);
            speaker.country = var->apVal[0]->I;
            speaker.attributeFlag = static_cast<uint8_t>(v & 1);
            for (const auto& vector : vectors)
            {
                uint8_t buffer[129];
                // The generator is told of 128 bytes; the extra one is a marker that changes if it
                // writes just past the end.
                buffer[128] = 0xA5;
                int32_t bytes = -1, priority = -1;
                generator.generateSamples(buffer, 128, bytes, priority, name, speaker, addressee, vector, &arguments);
                // Since bytes starts at -1, the generator must set it even when it yields nothing;
                // priority may stay -1.
                check(bytes >= 0 && bytes <= 128 && bytes % 2 == 0 && buffer[128] == 0xA5);
                check(priority >= -1 && priority <= 255);
                std::string line;
                generator.generateText(line, name, speaker, addressee, vector, &arguments);
                checkTidy(line);
            }
        }
    }
    return 0;
}
