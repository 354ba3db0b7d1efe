// Fuzz target of the replicated state of static blocks, block arrays,
// airfields, capture flags and influence areas (packet slot 27): a block
// copy reads the static body's transform, the static id and part bytes; an
// array copy its excluded statics and the part bytes of every static; an
// airfield, a flag and an area their own fields after the body's. The
// input is a run of records (uint16 length, that many bytes), taken by the
// five copies in turn, each followed by a tick. A record shorter than the
// block's transform changes nothing of the block; a record without a whole
// excluded list leaves the array's exclusions as they were.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "FuzzHost.h"
#include "FuzzRecords.h"

#include "FuzzScratch.h"
#include "FuzzCheck.h"

#include "objects/SimulationHost.h"

#include "platform/common/CfgReader.h"
#include "platform/mission/DamageableStatic.h"
#include "platform/mission/Mission.h"
#include "platform/net/NetPacket.h"

#include "collision/ConvexLibrary.h"

#include "world/Airfield.h"
#include "world/BlocksArray.h"
#include "world/Flag.h"
#include "world/InfluenceArea.h"
#include "world/StaticBlock.h"

using namespace SimulationSystem;

namespace
{
class CFuzzHost : public CFuzzHostBase
{
public:
    int32_t getNetworkMode() const override { return 2; }
    MissionManagerSpace::MissionManager* getMissionManager() override { return &manager; }

    MissionManagerSpace::MissionManager manager;
};

const char* kCube = "allobjects = 1\nobject 0 {\n name = ~part_1\n"
                    " vertex = 0, -1, -1, -1\n vertex = 1, 1, -1, -1\n vertex = 2, -1, 1, -1\n vertex = 3, 1, 1, -1\n"
                    " vertex = 4, -1, -1, 1\n vertex = 5, 1, -1, 1\n vertex = 6, -1, 1, 1\n vertex = 7, 1, 1, 1\n"
                    " face = 0, 0, 4, 6\n face = 1, 0, 6, 2\n face = 2, 1, 3, 7\n face = 3, 1, 7, 5\n"
                    " face = 4, 0, 1, 5\n face = 5, 0, 5, 4\n face = 6, 2, 6, 7\n face = 7, 2, 7, 3\n"
                    " face = 8, 0, 2, 3\n face = 9, 0, 3, 1\n face = 10, 4, 5, 7\n face = 11, 4, 7, 6\n}\n";

void writeFile(const std::string& path, const std::string& text)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    check(file != nullptr);
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
}

struct SWorld
{
    SWorld() : scratch("fuzz_block_state", "cube.col")
    {
        writeFile(scratch.path, kCube);
        const std::string model = (scratch.folder / "cube.mgm").string();
        const std::string mission = (scratch.folder / "blocks.mission").string();
        writeFile(mission, "Mission { Type = 1 }\n"
                           "Block { Index = 1; Script = \"b.txt\"; Model = \"" + model +
                               "\"; Durability = 10 }\n"
                               "Block { Index = 2; Script = \"b.txt\"; Model = \"" + model +
                               "\"; Position = 5, 0, 0; Durability = 10 }\n");
        check(host.manager.openMission(mission) == 0);
        const std::string body = "collisionbody = " + scratch.path + "\n";
        blockConfig.ParseText(body.data(), body.size(), "Block.txt");
    }
    ~SWorld() { Collision::CConvexLibrary::instance()->clear(); }

    FuzzScratch scratch;
    CFuzzHost host;
    CFGREADER blockConfig;
    CFGREADER arrayConfig;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static SWorld world;
    CStaticBlock block(0x1000, 0, &world.host);
    initReplica(block, world.blockConfig);
    CBlocksArray array(0x1001, 0, &world.host);
    initReplica(array, world.arrayConfig);
    CAirfield airfield(0x1002, 0, &world.host);
    initReplica(airfield, world.blockConfig);
    CFlag flag(0x1003, 0, &world.host);
    initReplica(flag, world.arrayConfig);
    CInfluenceArea area(0x1004, 0, &world.host);
    initReplica(area, world.arrayConfig);
    int turn = 0;
    forEachFuzzRecord(data, size, [&](CNetPacket& packet, const uint8_t* bytes, size_t length) {
        if (turn == 2 || turn == 3 || turn == 4)
        {
            CStaticBody& body = turn == 2 ? static_cast<CStaticBody&>(airfield)
                                          : turn == 3 ? static_cast<CStaticBody&>(flag) : area;
            const SStaticTransform before = body.getStaticTransform();
            body.readStaticState(&packet);
            if (length < kStaticTransformSize + 1)
                check(std::memcmp(&before, &body.getStaticTransform(), sizeof before) == 0);
            body.simulate(0.02f);
            SSpawnPlaneRecord record;
            airfield.describePlane(0, record);
            SFlagInfo info;
            flag.fillStateRecord(info);
            check(info.height >= 0 && info.height <= 1);
        }
        else if (turn == 0)
        {
            const SStaticTransform before = block.getStaticTransform();
            const int32_t id = block.getStaticId();
            block.readStaticState(&packet);
            if (length < kStaticTransformSize + 1)
            {
                check(std::memcmp(&before, &block.getStaticTransform(), sizeof before) == 0);
                check(block.getStaticId() == id);
            }
            block.simulate(0.02f);
            check(block.getLocalHealth() >= 0 && block.getLocalHealth() <= 1);
        }
        else
        {
            const std::set<int32_t> before = array.getExcludedStatics();
            const size_t listed = length >= 2 ? (bytes[0] | (bytes[1] << 8)) : 0;
            array.readStaticState(&packet);
            if (length < 2 + 4 * listed || length < 2)
                check(array.getExcludedStatics() == before);
            array.simulate(0.02f);
            SContactPoint hits[4];
            const double from[3] = {0, 5, 0}, to[3] = {0, -5, 0};
            array.intersectSegment(from, to, hits, 4, 0, 1);
        }
        turn = (turn + 1) % 5;
    });
    // Damage the state brought in is reset for the next input.
    for (int32_t id : {1, 2})
        if (auto* target = dynamic_cast<MissionManagerSpace::MDamageableStatic*>(world.host.manager.getObjectByID(id)))
            for (int32_t part = 0; part < MissionManagerSpace::MDamageableStatic::kPartCount; ++part)
                target->setDamageLevel(part, 0);
    area.uninit();
    flag.uninit();
    airfield.uninit();
    array.uninit();
    block.uninit();
    return 0;
}
