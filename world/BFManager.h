#pragma once
// The bot-field manager brings the statics around the viewer to life: every
// damageable mission static within 2000 m of the view point gets a bot
// field, a walking graph read from the collision file of its model, along
// which ambient people are spawned on routes and alarmed by explosions
// nearby; and statics near the viewer play ambient sounds chosen by their
// model name. A static world object without collision (type 26), made from
// its configuration ("botclass" and "ambientsound" lines).
#include "world/StaticBody.h"

#include "characters/BFGraph.h"
#include "characters/BotFieldController.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace MissionManagerSpace
{
class CDBStatics;
}

namespace SimulationSystem
{
class CBFManager : public CStaticBody
{
public:
    static constexpr double kFieldReach = 2000;   // m from the view point
    static constexpr int32_t kFieldLifeTicks = 1000;
    static constexpr double kSoundReach = 200;    // m from the view point
    static constexpr int kMaxBots = 8;

    struct SAmbientSound
    {
        std::string pattern; // part of a model name; empty matches any
        std::string item;    // batch item name
        float probability = 0;
    };

    // One static's field: where it stood when made, its mission id, how many
    // bots it may hold, its country, its graph (the manager's), the ids of
    // the bots it spawned, its clock and spawn chance, the alarm cool-down,
    // the tick of its last update and the explosions it has seen.
    struct SBotField
    {
        CBFManager* manager = nullptr;
        double position[3] = {0, 0, 0};
        int32_t objectId = 0;
        int16_t maxBots = 0;
        int32_t country = 0;
        const CBFGraph* graph = nullptr;
        std::vector<uint32_t> bots;
        float clock = 0;
        float lastSpawn = 0;
        float spawnProbability = 0.5f;
        float coolDown = 0;
        int32_t lastUpdateTick = 0;
        int32_t lastExplosionCount = 0;
    };

    CBFManager(int32_t gid, uint32_t networkType, ISimulationHost* owner);
    ~CBFManager() override;

    bool init(CFGREADER* config, const SObjectAttr& attributes) override;
    bool uninit() override;
    void update(float dt) override;
    void updateImages(const double centre[3], float radius, const float offset[3]) override;
    uint16_t collideWith(CPhysicsBody* other, SContactPoint* contacts, int32_t max) override;
    uint16_t intersectSegment(const double from[3], const double to[3], SContactPoint* hits, int32_t max, float length,
                              int8_t flag) override;
    const char* getRuntimeClassName() const override { return "class SimulationSystem::CBFManager"; }

    // The bot configuration of a country's class (0..7); "" for none.
    const std::string& getBotConfig(int16_t country, uint8_t classIndex);
    // The graph of a model (its collision file beside it, ".col"); an empty
    // graph when the file does not load.
    std::unique_ptr<CBFGraph> getGraph(int32_t modelIndex) const;
    void playAmbientSound(int32_t objectId);
    // Every 50 ticks: the fields of the statics around the view point, and
    // the end of fields not seen for 1000 ticks.
    void step(float dt);
    void scanStatics(const double viewPoint[3], MissionManagerSpace::CDBStatics& statics, float elapsed);

    // A field for the static with that graph; its size from the graph.
    std::unique_ptr<SBotField> makeField(int32_t objectId, const CBFGraph& graph) const;
    void updateBotField(SBotField& field, float elapsed, int32_t tick);
    // The mean of the new explosions near the field's static.
    bool findNearExplosion(SBotField& field, double point[3]) const;
    void spawnBot(SBotField& field);
    // A route through the field's graph; its class, or 255 for none.
    uint8_t buildRoute(const SBotField& field, std::vector<SBFRoutePoint>& route) const;

    const std::map<int32_t, std::unique_ptr<SBotField>>& getFields() const { return m_Fields; }
    const std::vector<SAmbientSound>& getAmbientSounds() const { return m_AmbientSounds; }
    // The collision file of a model file: its extension replaced by ".col".
    static std::string collisionFileOf(const std::string& modelFile);

private:
    std::map<int16_t, std::map<uint8_t, std::string>> m_BotClasses;
    std::map<int32_t, std::unique_ptr<CBFGraph>> m_Graphs;
    std::map<int32_t, std::unique_ptr<SBotField>> m_Fields;
    std::vector<SAmbientSound> m_AmbientSounds;
};
} // namespace SimulationSystem
