// The bot-field manager: its configuration, the scan of the statics around
// the viewer, the ambient sounds; and the bot fields: spawning on routes
// through the walking graph, the alarm on explosions nearby.
#include "world/BFManager.h"

#include "world/WorldHost.h"

#include "objects/BatchObject.h"
#include "objects/Bot.h"
#include "objects/ObjectAttr.h"
#include "objects/MissionLookup.h"
#include "objects/SimulationHost.h"
#include "objects/TypeCodes.h"

#include "collision/Convex.h"
#include "collision/ConvexLibrary.h"
#include "collision/Outliner.h"

#include "platform/common/CfgReader.h"
#include "platform/core/LimitedInt.h"
#include "platform/math/Angles.h"
#include "platform/math/Transform.h"
#include "platform/mission/DamageableStatic.h"
#include "platform/mission/Mission.h"
#include "platform/mission/MissionFile.h"
#include "platform/mission/MissionObject.h"
#include "platform/mission/StaticsCells.h"
#include "platform/win/Rand.h"

#include <algorithm>
#include <cmath>

namespace SimulationSystem
{
namespace
{
constexpr int32_t kScanPeriod = 50;   // ticks
constexpr float kAlarmCoolDown = 30;  // s
constexpr float kAlarmDistance = -80; // m: keep that far away
// Returned by buildRoute in place of a group number when no route exists.
constexpr uint8_t kNoRoute = 255;

// Removes whole turns until the angle lies between -pi and pi, both ends included: 4.0 becomes
// about -2.283.
float wrapPi(float a)
{
    while (a > Math::kPiF)
        a -= 2 * Math::kPiF;
    while (a < -Math::kPiF)
        a += 2 * Math::kPiF;
    return a;
}

using Math::distance3;

// n x rand() >> 15: an index below n.
size_t pick(size_t n)
{
    // With n = 3 the largest draw, 32767, gives 98301 >> 15 = 2, so the index stays below n. For n
    // = 0 the result is 0, which is no valid index, so callers check for an empty list first.
    return (n * static_cast<size_t>(win::rand())) >> 15;
}
} // namespace

CBFManager::CBFManager(int32_t gid, uint32_t networkType, ISimulationHost* owner)
    : CStaticBody(gid, networkType, owner, GOT_STATICARRAY)
{
}

CBFManager::~CBFManager() = default;

bool CBFManager::init(CFGREADER* config, const SObjectAttr& attributes)
{
    CStaticBody::init(config, attributes);
    if (!config)
        return true;
    // The position of a key in this list is the number the switch below tests: 0 for botclass, 1
    // for ambientsound.
    const SCFGList keys("botclass:3;ambientsound:3");
    for (int i = 0; i < config->GetAllVars(); ++i)
    {
        const CFGVARIABLE* var = config->GetVar(i);
        if (!var)
            continue;
        switch (config->GetVarID(i, keys))
        {
        case 0:
        {
            // The class number counts from 1 in the configuration and from 0 in the table. Numbers
            // outside 1 to kMaxBots are skipped, and a later entry for the same country and number
            // replaces the earlier one.
            const int number = var->apVal[0]->I;
            if (number >= 1 && number <= kMaxBots)
                m_BotClasses[static_cast<int16_t>(var->apVal[2]->I)][static_cast<uint8_t>(number - 1)] =
                    var->apVal[1]->Text ? var->apVal[1]->Text : "";
            break;
        }
        case 1:
            // The order of the entries counts: playAmbientSound stops at the first one that passes
            // its tests.
            m_AmbientSounds.push_back({var->apVal[0]->Text ? var->apVal[0]->Text : "",
                                       var->apVal[1]->Text ? var->apVal[1]->Text : "", var->apVal[2]->F});
            break;
        default:
            break;
        }
    }
    return true;
}

// The fields hold plain pointers to the graphs, so they go first.
bool CBFManager::uninit()
{
    m_Fields.clear();
    m_Graphs.clear();
    return CStaticBody::uninit();
}

void CBFManager::update(float dt)
{
    CStaticBody::update(dt);
    step(dt);
}

void CBFManager::updateImages(const double centre[3], float radius, const float offset[3])
{
    (void)centre;
    (void)radius;
    (void)offset;
}

uint16_t CBFManager::collideWith(CPhysicsBody* other, SContactPoint* contacts, int32_t max)
{
    (void)other;
    (void)contacts;
    (void)max;
    // The manager has no body to touch: it reports no contacts here and no hits for segments
    // below.
    return 0;
}

uint16_t CBFManager::intersectSegment(const double from[3], const double to[3], SContactPoint* hits, int32_t max,
                                      float length, int8_t flag)
{
    (void)from;
    (void)to;
    (void)hits;
    (void)max;
    (void)length;
    (void)flag;
    return 0;
}

const std::string& CBFManager::getBotConfig(int16_t country, uint8_t classIndex)
{
    // Static, so that the returned reference stays valid for an unknown country. spawnBot takes an
    // empty path as no bot for that class.
    static const std::string kNone;
    const auto found = m_BotClasses.find(country);
    return found == m_BotClasses.end() ? kNone : found->second[classIndex];
}

std::string CBFManager::collisionFileOf(const std::string& modelFile)
{
    const size_t dot = modelFile.rfind('.');
    return (dot == std::string::npos ? modelFile : modelFile.substr(0, dot)) + ".col";
}

// Builds the walking graph from the model's collision shapes. It returns an empty graph and never
// null when the model or its shapes are missing, so scanStatics stores a result either way and
// does not load again at each scan.
std::unique_ptr<CBFGraph> CBFManager::getGraph(int32_t modelIndex) const
{
    MissionManagerSpace::MissionManager* manager = missionManagerOf(getOwner());
    const MissionManagerSpace::MissionModel* model = manager ? manager->getModelByIndex(modelIndex) : nullptr;
    if (!model)
        return std::make_unique<CBFGraph>();
    static const Collision::CConvex kPrototype(nullptr, nullptr);
    Collision::CShapeSet* shapes = Collision::CConvexLibrary::instance()->loadShapes(
        dynamic_cast<Collision::IOutliner*>(getOwner()), collisionFileOf(model->fileName), &kPrototype);
    return shapes ? std::make_unique<CBFGraph>(*shapes) : std::make_unique<CBFGraph>();
}

// Tries the configured sounds in order and starts at most one at the object's position. An earlier
// entry with a high probability therefore leaves the later ones few chances.
void CBFManager::playAmbientSound(int32_t objectId)
{
    auto* object = missionObjectOf<MissionManagerSpace::CommonMissionObject>(getOwner(), objectId);
    if (!object || !getOwner())
        return;
    const std::string& model = object->getModelFilename();
    for (const SAmbientSound& sound : m_AmbientSounds)
    {
        // An empty pattern fits any model; otherwise it must occur somewhere in the model's file
        // name.
        if (!sound.pattern.empty() && model.find(sound.pattern) == std::string::npos)
            continue;
        // The probability is scaled to the range of rand: 0.25 gives about 8192, which a quarter
        // of the 32768 possible draws stay below.
        if (win::rand() >= core::limitedInt<int>(sound.probability * 32767 + 0.5f))
            continue;
        if (CBatchObject* item = getOwner()->createBatchObject(sound.item.c_str(), 0))
        {
            const float still[3] = {0, 0, 0};
            item->setTrashVelocity(still, 0);
            item->setPosition(object->getPosition());
            item->setFlagBit(0, true);
        }
        // Ends the search even if no batch object could be made.
        return;
    }
}

// Runs on one tick in 50 and hands on the time of all 50. The scan comes before the clean-up,
// because it renews the tick of the fields in reach and the clean-up drops those not renewed for
// too long.
void CBFManager::step(float dt)
{
    if (getBodyTicks() % kScanPeriod != 0)
        return;
    MissionManagerSpace::MissionManager* manager = missionManagerOf(getOwner());
    const IWorldHost* world = worldHostOf(getOwner());
    if (manager && world)
    {
        const SWorldView view = world->getWorldView();
        scanStatics(view.position, *manager->getDBBlocks(), dt * kScanPeriod);
    }
    const int32_t now = getBodyTicks();
    // Dropping a field leaves its graph in m_Graphs, so a return to the place does not load the
    // shapes again.
    for (auto it = m_Fields.begin(); it != m_Fields.end();)
        it = now - it->second->lastUpdateTick > kFieldLifeTicks ? m_Fields.erase(it) : std::next(it);
}

void CBFManager::scanStatics(const double viewPoint[3], MissionManagerSpace::CDBStatics& statics, float elapsed)
{
    // Counts the cells to look at on each side: a reach of 250 with cells of 100 gives 1 + 2 = 3.
    // The extra cell covers a viewer standing anywhere within its own cell.
    const auto reach = static_cast<int32_t>(1 - std::trunc(-kFieldReach / statics.getCellSize()));
    int32_t cx = 0, cz = 0;
    statics.getCellXZ(viewPoint[0], viewPoint[2], cx, cz);
    for (int32_t x = cx - reach; x <= cx + reach; ++x)
        for (int32_t z = cz - reach; z <= cz + reach; ++z)
        {
            const std::vector<MissionManagerSpace::MissionObject*>* cell = statics.getCell(x, z);
            if (!cell)
                continue;
            for (auto it = cell->rbegin(); it != cell->rend(); ++it)
            {
                MissionManagerSpace::MDamageableStatic* object = MissionManagerSpace::asDamageableStatic(*it);
                // The square of cells is wider than the reach, so the distance of each object
                // decides.
                if (!object || distance3(object->getPosition(), viewPoint) >= kFieldReach)
                    continue;
                std::unique_ptr<SBotField>& field = m_Fields[object->getId()];
                if (!field)
                {
                    // The low 32 bits of the resource id are the index of the model.
                    const auto model = static_cast<int32_t>(object->getResourceID() & 0xFFFFFFFF);
                    // Buildings of one model share a graph. The map holds it by pointer, so its
                    // address stays the same for the fields while the map grows.
                    std::unique_ptr<CBFGraph>& graph = m_Graphs[model];
                    if (!graph)
                        graph = getGraph(model);
                    field = makeField(object->getId(), *graph);
                }
                updateBotField(*field, elapsed, getBodyTicks());
            }
        }
}

// Makes the field of one building: how many bots it may have, where it stands and whose it is. The
// graph is kept by address and must outlive the field.
std::unique_ptr<CBFManager::SBotField> CBFManager::makeField(int32_t objectId, const CBFGraph& graph) const
{
    auto field = std::make_unique<SBotField>();
    field->manager = const_cast<CBFManager*>(this);
    field->objectId = objectId;
    field->graph = &graph;
    if (graph.getNodeCount() > 1)
    {
        // The bounds start inverted, so the first node sets both ends.
        float minX = 1e30f, maxX = -1e30f, minZ = 1e30f, maxZ = -1e30f;
        for (int32_t i = 0; i < graph.getNodeCount(); ++i)
            if (const CBFNode* node = graph.getNode(i))
            {
                minX = std::min(minX, node->getX()), maxX = std::max(maxX, node->getX());
                minZ = std::min(minZ, node->getZ()), maxZ = std::max(maxZ, node->getZ());
            }
        // One bot, plus one for each 20000 of ground area, rounded: nodes spread over 200 by 100
        // give 1 + 1.5 = 2.5 and so 2 bots, capped at kMaxBots.
        const auto size = core::limitedInt<int>((maxX - minX) * (maxZ - minZ) * 0.00005 + 1.5);
        field->maxBots = static_cast<int16_t>(std::min(size, kMaxBots));
    }
    if (MissionManagerSpace::MissionObject* object = missionObjectOf(getOwner(), objectId))
    {
        // This copy serves as fallback when the object can no longer be found later.
        std::copy(object->getPosition(), object->getPosition() + 3, field->position);
        if (const auto* block = MissionManagerSpace::asDamageableStatic(object))
            field->country = block->getCountry();
    }
    return field;
}

// One scan's work for a field: forget lost bots, raise the alarm, perhaps spawn a bot, perhaps
// play a sound. The steps depend on their order, as the bot count and the cool-down decide about
// spawning.
void CBFManager::updateBotField(SBotField& field, float elapsed, int32_t tick)
{
    field.lastUpdateTick = tick;
    ISimulationHost* host = getOwner();
    // Drops ids that no longer lead to a bot, which makes room for new ones. Without a host it
    // empties the list, and the alarm loop below relies on that when it uses the host unchecked.
    field.bots.erase(std::remove_if(field.bots.begin(), field.bots.end(),
                                    [&](uint32_t id) {
                                        return !host || !dynamic_cast<CBot*>(host->getObjectByGID(static_cast<int32_t>(id)));
                                    }),
                     field.bots.end());
    double danger[3];
    if (findNearExplosion(field, danger))
    {
        // Bots are alerted only when no alarm is still running, but each new explosion nearby
        // restarts the 30 s. Under steady shelling they are told once, and spawning stays off
        // until it has been quiet long enough.
        if (field.coolDown <= 0)
            for (uint32_t id : field.bots)
            {
                auto* bot = dynamic_cast<CBot*>(host->getObjectByGID(static_cast<int32_t>(id)));
                auto* controller = bot ? dynamic_cast<CBotFieldController*>(bot->getActiveController()) : nullptr;
                if (controller && controller->getGlobalTask())
                    controller->getGlobalTask()->startJob(-1, kAlarmDistance, true, danger);
            }
        field.coolDown = kAlarmCoolDown;
    }
    else if (field.coolDown > 0)
        field.coolDown -= elapsed;

    // Allows one attempt per scan at most, and more than a second of field time after the last.
    if (field.clock - field.lastSpawn > 1.0f)
    {
        if (field.coolDown <= 0 && static_cast<int>(field.bots.size()) < field.maxBots &&
            win::rand() < core::limitedInt<int>(field.spawnProbability * 32767))
        {
            bool wrecked = false;
            const auto* block = MissionManagerSpace::asDamageableStatic(missionObjectOf(host, field.objectId));
            // The test for an empty part list also protects the division below.
            if (block && block->hasDamagedObjects() && field.graph && !field.graph->getDamagePartNumbers().empty())
            {
                float sum = 0;
                for (int32_t part : field.graph->getDamagePartNumbers())
                    sum += block->getDamageLevel(part);
                // The building counts as wrecked from a mean damage of one half: levels 1, 0.6 and
                // 0 give 0.53, and no more bots come out.
                wrecked = sum / static_cast<float>(field.graph->getDamagePartNumbers().size()) >= 0.5f;
            }
            if (!wrecked)
                spawnBot(field);
        }
        // Set after each attempt, so one that failed by chance or for want of a route waits just
        // as long.
        field.lastSpawn = field.clock;
    }
    if (const IWorldHost* world = worldHostOf(host))
    {
        const SWorldView view = world->getWorldView();
        if (distance3(field.position, view.position) < kSoundReach)
            playAmbientSound(field.objectId);
    }
    field.clock += elapsed;
}

// Looks for explosions since the last call whose range touches the field and gives the mean of
// their positions, the point the bots are to flee. An unchanged count means nothing new.
bool CBFManager::findNearExplosion(SBotField& field, double point[3]) const
{
    const IWorldHost* world = worldHostOf(getOwner());
    int32_t count = 0;
    std::vector<SWorldExplosion> items;
    if (!world || !world->getExplosions(count, items) || count == field.lastExplosionCount)
        return false;
    // Noted before the distance test, so explosions too far away are not examined again for this
    // field.
    field.lastExplosionCount = count;
    const MissionManagerSpace::MissionObject* object = missionObjectOf(getOwner(), field.objectId);
    const double* at = object ? object->getPosition() : field.position;
    const float reach = field.graph ? field.graph->getRadius() : 0.0f;
    double sum[3] = {0, 0, 0};
    int found = 0;
    for (const SWorldExplosion& item : items)
        if (item.radius > 1 && distance3(item.position, at) < reach + item.radius)
        {
            for (int k = 0; k < 3; ++k)
                sum[k] += item.position[k];
            ++found;
        }
    if (!found)
        return false;
    for (int k = 0; k < 3; ++k)
        point[k] = sum[k] / found;
    return true;
}

void CBFManager::spawnBot(SBotField& field)
{
    std::vector<SBFRoutePoint> route;
    // The route comes first, because the group of its starting node picks the bot class.
    const uint8_t routeClass = buildRoute(field, route);
    if (routeClass == kNoRoute || !getOwner())
        return;
    const std::string& path = getBotConfig(static_cast<int16_t>(field.country), routeClass);
    if (path.empty())
        return;
    SObjectAttr attributes;
    attributes.m_CountryID = static_cast<int16_t>(field.country);
    attributes.m_BelongsToID = -1;
    attributes.m_Flags0 = 0;
    attributes.m_Flags1 = 0;
    auto* bot = dynamic_cast<CBot*>(getOwner()->createObject(path.c_str(), 0, attributes));
    if (!bot)
        return;
    double start[3];
    // Shifts the start by up to half a metre on each axis, so bots from the same node do not stand
    // in one spot.
    for (int k = 0; k < 3; ++k)
        start[k] = route.front().position[k] + static_cast<double>(win::rand()) / 32767.0 - 0.5;
    bot->setPosition(start);
    // The controller has to be selected before the route can be handed to it as the active one.
    bot->selectController(true);
    if (auto* controller = dynamic_cast<CBotFieldController*>(bot->getActiveController()))
        if (controller->getGlobalTask())
            controller->getGlobalTask()->startRoute(route);
    // Keeps the id and not the pointer, since the bot may vanish between scans; updateBotField
    // looks it up anew.
    field.bots.push_back(static_cast<uint32_t>(bot->getGID()));
}

// Builds a route from a random end node past some tagged nodes of the same group to another end
// node, leg by leg. It returns the group of the start, or kNoRoute. If a leg cannot be walked, the
// route turns back to its start.
uint8_t CBFManager::buildRoute(const SBotField& field, std::vector<SBFRoutePoint>& route) const
{
    route.clear();
    const CBFGraph* graph = field.graph;
    if (!graph)
        return kNoRoute;
    const std::vector<const CBFNode*>& ends = graph->getGroupNodes();
    const size_t n = ends.size();
    if (n == 0)
        return kNoRoute;
    const size_t startIndex = pick(n);
    size_t finalIndex = pick(n);
    const CBFNode* start = ends[startIndex];
    const uint8_t routeClass = start->getGroup();
    std::vector<const CBFNode*> candidates;
    for (const CBFNode* node : graph->getTaggedNodes())
        if (node->getGroup() == routeClass)
            candidates.push_back(node);
    // Moves on to the next end node when both draws agree. With a single end node start and finish
    // remain the same.
    if (finalIndex == startIndex)
        finalIndex = (finalIndex + 1) % n;
    const CBFNode* finish = ends[finalIndex];
    // Half of the tagged nodes, rounded up, are visited: 5 give 3, 4 give 2 and none gives 0.
    int visits = static_cast<int>((candidates.size() + 1) * 0.5);

    double origin[3] = {field.position[0], field.position[1], field.position[2]};
    float yaw = 0;
    if (const MissionManagerSpace::MissionObject* object = missionObjectOf(getOwner(), field.objectId))
    {
        std::copy(object->getPosition(), object->getPosition() + 3, origin);
        yaw = static_cast<float>(object->getOrientation()[1]);
    }
    // Rotation from the building's axes to the world's: with a yaw of a quarter turn a node at x =
    // 10, z = 0 lands 10 along z from the origin.
    const float c = std::cos(-yaw), s = std::sin(-yaw);

    const CBFNode* current = start;
    bool goingBack = false;
    for (;;)
    {
        const CBFNode* target = nullptr;
        if (goingBack)
            target = start;
        else if (candidates.empty())
            target = finish;
        else if (visits > 0)
        {
            const size_t i = pick(candidates.size());
            target = candidates[i];
            // Taken out so that no tagged node is drawn twice.
            candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(i));
            --visits;
        }
        else
            target = finish;
        std::vector<const CBFNode*> path;
        const CBFNode* reached = nullptr;
        if (graph->findPath(current->getId(), target->getId(), path))
        {
            const size_t first = route.size();
            for (const CBFNode* node : path)
            {
                SBFRoutePoint point;
                point.position[0] = origin[0] + c * node->getX() + s * node->getZ();
                // All points lie at the building's height; the nodes supply x and z alone.
                point.position[1] = origin[1];
                point.position[2] = origin[2] + c * node->getZ() - s * node->getX();
                point.heading = wrapPi(node->getHeading() + yaw);
                point.radius = 1;
                route.push_back(point);
            }
            // Points between the ends of a leg get a fifth of the distance to the next point as
            // radius, held between 1 and 10: 30 m gives 6, 80 m gives 10 and 3 m gives 1. The ends
            // keep 1, so the bot comes close to the places that matter.
            for (size_t i = first + 1; i + 1 < route.size(); ++i)
                route[i].radius = std::clamp(
                    0.2f * static_cast<float>(distance3(route[i].position, route[i + 1].position)), 1.0f, 10.0f);
            // The tag becomes the animation at the last point of the leg, provided the node
            // belongs to the route's group.
            if (!target->getTag().empty() && target->getGroup() == routeClass)
                route.back().animation = target->getTag();
            reached = target;
        }
        else if (current == start && target == finish)
            return kNoRoute;
        else if (goingBack)
            return kNoRoute;
        else
            goingBack = true;
        // Reaching either end closes the route, also when a tagged node drawn on the way happens
        // to be that end.
        if (reached == finish || reached == start)
            return route.empty() ? kNoRoute : routeClass;
        if (reached)
            current = reached;
    }
}
} // namespace SimulationSystem
