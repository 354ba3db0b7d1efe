// Fuzz target of the packet receivers of a person's and a canopy's network
// copies. The input is a run of records (receiver byte, uint16 length, that
// many bytes): receiver 0 hands them to the canopy as its state packet, 1 to
// the person as animation commands, 2 reads them as the person's two command
// words (action state, animation id) and runs its copy's tick, 3 runs the
// canopy's tick. Besides what the sanitizers watch: the canopy's place stays
// finite and, once it has stepped, no packet moves it; the person's state,
// argument and animator stay within their bounds.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "characters/BotCharacter.h"
#include "characters/Parachute.h"

#include "tests/characters/BotTestHost.h"
#include "tests/characters/FigureText.h"
#include "tests/fuzz/FuzzScratch.h"
#include "FuzzCheck.h"

#include "platform/common/CfgReader.h"
#include "platform/net/NetPacket.h"

using namespace SimulationSystem;

namespace
{
// A figure with the animations the person plays.
std::string figure()
{
    return figureWith("keyframes = Figures/Free.kfr\nframescount = 200\nfps = 10\nargalias = 1, 1\n",
                      {"stand", "idle", "lie", "lie_free_basis", "fall", "leave", "leave1", "parachutefall",
                       "walk_forward", "death", "sign_0", "sign_1", "sign_2", "open", "close", "damage"});
}

struct SFixture
{
    SFixture() : scratch("fuzz_character_packets", "figure.txt")
    {
        std::ofstream(scratch.path) << figure();
        const std::string keys = "animator = " + scratch.path + "\nanimator = " + scratch.path + ", GOT_PLANE\n";
        botReader.ParseText(keys.c_str(), keys.size(), "bot.txt");
        canopyReader.ParseText(keys.c_str(), keys.size(), "canopy.txt");
    }
    FuzzScratch scratch;
    CFGREADER botReader, canopyReader;
};

uint32_t word(const uint8_t* p, size_t n, size_t at)
{
    uint32_t v = 0;
    for (size_t i = 0; i < 4 && at + i < n; ++i)
        v |= static_cast<uint32_t>(p[at + i]) << (8 * i);
    return v;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static SFixture fixture;
    CBotTestHost host;
    host.hasBuffer = false;
    CBotCharacter person{0x1100, 5, &host};
    person.setNetReplica();
    check(person.init(&fixture.botReader, SObjectAttr{}));
    CParachute canopy{0x1200, 7, &host};
    canopy.setNetReplica();
    check(canopy.init(&fixture.canopyReader, SObjectAttr{}));
    host.objects[person.getGID()] = &person;
    host.objects[canopy.getGID()] = &canopy;

    bool stepped = false;
    size_t at = 0;
    while (at + 3 <= size)
    {
        const uint8_t receiver = data[at] & 3;
        const size_t length = std::min<size_t>(data[at + 1] | (data[at + 2] << 8), size - at - 3);
        const uint8_t* body = data + at + 3;
        at += 3 + length;
        switch (receiver)
        {
        case 0:
        {
            double before[3];
            std::memcpy(before, canopy.getPosition(), sizeof before);
            CNetPacket packet{SNetPacketHeader{}};
            packet.assignBody(body, length);
            check(canopy.onPacket(&packet));
            if (stepped)
                check(std::memcmp(before, canopy.getPosition(), sizeof before) == 0);
            break;
        }
        case 1:
        {
            CNetPacket packet{SNetPacketHeader{}};
            packet.assignBody(body, length);
            check(person.onAnimationCommands(&packet));
            break;
        }
        case 2:
            person.setCommandValue(CHARACTER_CMD_ACTION, word(body, length, 0), 2);
            person.setCommandValue(CHARACTER_CMD_ANIMATION, word(body, length, 4), 2);
            person.networkUpdate(0.02f, 0.0f);
            check(person.getMotion().getActionState() >= 0 && person.getMotion().getActionState() <= 0xFF);
            check(person.getMotion().getActionArgument() >= 0 && person.getMotion().getActionArgument() <= 0xFF);
            check(person.getCurrentAnimatorIndex() >= -1 && person.getCurrentAnimatorIndex() < person.getAnimatorCount());
            break;
        default:
            canopy.networkUpdate(0.02f, 0.0f);
            stepped = true;
            break;
        }
        for (int i = 0; i < 3; ++i)
            check(std::isfinite(canopy.getPosition()[i]));
    }
    canopy.uninit();
    person.uninit();
    return 0;
}
