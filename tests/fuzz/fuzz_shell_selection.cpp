// Fuzz target of the root object's readers of UI records and configuration
// files around the menu scenes and the generator: the bytes are a UI record
// text, a configuration text and a conditions text, separated by zero
// bytes. The record goes to every generator call and, as a hangar choice,
// to the player's object settings; the configuration is the chosen
// aircraft's (its "parallaxdistance" and "weaponmode" blocks, applied with a
// mask taken from the bytes); the conditions file is the theatre's. The
// record's texts stay inside their fields, the scene's arguments are 0 or 1,
// no turret takes an empty model, and every generator call gets ten
// overlays where it asks for them.
#include "FuzzScratch.h"
#include "FuzzCheck.h"

#include "app/GameThread.h"
#include "app/MissionGenerator.h"
#include "missiongen/base/PropertyNode.h"
#include "platform/common/CfgPool.h"
#include "platform/common/Packages.h"
#include "platform/core/Print.h"
#include "ui/MenuScene.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace
{
using MissionGeneratorSpace::PropertyNode;

int overlays(const PropertyNode& tree)
{
    int count = 0;
    for (const auto& property : tree.properties())
        count += property.name == "$overlay";
    return count;
}

// Accepts every call; checks the trees it is given.
class CCheckingGenerator : public IMissionGenerator
{
public:
    // A new career's record may bring "$overlay" keys of its own.
    bool generateMission(PropertyNode& tree, const std::string&, int newCareer) override
    {
        const int count = overlays(tree);
        check(newCareer ? count >= 10 : count == 2);
        return true;
    }
    bool generateQuickMission(PropertyNode& tree, const std::string&) override
    {
        check(overlays(tree) >= 10);
        return true;
    }
    bool getRoutePoints(PropertyNode& tree, std::string& out) override
    {
        check(overlays(tree) >= 10);
        out = "r";
        return true;
    }
    bool getTargetPoint(PropertyNode& tree, std::string& out) override
    {
        check(tree.properties().size() == 22);
        out = "t";
        return true;
    }
    bool getSquadronConditions(const std::string&, const std::string& theatre, const std::string&, const std::string&,
                               std::string&) override
    {
        check(theatre.rfind("scg\\", 0) == 0);
        return true;
    }
    bool getCareerAces(const std::string&, const std::string&, const std::string&, std::string&) override { return true; }
    bool getSquadronPeriodsById(int, const std::string&, std::string&) override { return true; }
    bool getSquadronPeriodsByPlaneType(const std::string&, const std::string&, std::string&) override { return true; }
};

struct SFuzzWorld
{
    SFuzzWorld() : scratch("fuzz_shell_selection", "record")
    {
        std::filesystem::current_path(scratch.folder);
        std::filesystem::create_directories("cfg");
        std::filesystem::create_directories("scg/scripts");
        core::setPrintQuiet(true);
        game.setMissionGenerator(&generator);
        game.m_pPackages = &packages;
        game.createHangarScene();
    }

    FuzzScratch scratch;
    CPackageManager packages;
    CCheckingGenerator generator;
    CGameThread game{0, 0, false};
};

SFuzzWorld& world()
{
    static SFuzzWorld* instance = new SFuzzWorld();
    return *instance;
}

// The next part of the bytes, up to a zero byte or the end.
std::string part(const uint8_t* data, size_t size, size_t& at)
{
    const size_t start = at;
    while (at < size && data[at] != 0)
        ++at;
    std::string text(reinterpret_cast<const char*>(data + start), at - start);
    if (at < size)
        ++at;
    return text;
}

template <size_t N> void checkField(const char (&field)[N])
{
    check(strnlen(field, N) < N);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SFuzzWorld& w = world();
    size_t at = 0;
    const std::string record = part(data, size, at);
    const std::string config = part(data, size, at);
    const std::string conditions = part(data, size, at);
    uint32_t mask = 0;
    for (size_t i = 0; i < 4 && at + i < size; ++i)
        mask |= static_cast<uint32_t>(data[at + i]) << (8 * i);

    CCFGPool::inst().destroy();
    std::ofstream("cfg/fuzz.txt", std::ios::binary | std::ios::trunc) << config;
    std::ofstream("scg/scripts/0conditions.cfg", std::ios::binary | std::ios::trunc) << conditions;

    CGameThread& game = w.game;
    game.generateMission(record, "out");
    game.runMissionGenerator(record, "out");
    game.prepareGeneratedMission(record, "out");
    game.queryRoutePoints(record);
    game.queryTargetPoint(record);
    game.queryAirfieldSquadrons("tvd=0&" + record);
    game.queryCareerAces(record);
    game.querySquadronPeriodsById(record);
    game.querySquadronPeriodsByPlaneType(record);

    game.applyHangarSelection(3, "cfg=cfg/fuzz.txt&" + record);
    game.applyHangarSelection(2, record);
    const SUserObjectSettings& object = game.m_userObject;
    checkField(object.config);
    checkField(object.skin);
    checkField(object.tacticalCode);
    checkField(object.tacticalColours);

    CMenuScene scene;
    game.applyWeaponModMask(&scene, "cfg/fuzz.txt", mask);
    for (const auto& [argument, value] : scene.getAnimations())
        check(value == 0.0f || value == 1.0f);
    for (const auto& [site, model] : scene.getTurretModels())
        check(site >= 0 && !model.empty());
    return 0;
}
