/*
 * Chooses a model and writes its script and file to one object or a whole list. The choice comes
 * from the parameters, from a random draw within a coalition, or from the model's own name. Random
 * draws follow the availability weights for the mission date, and unique draws also take the model
 * out of a pool kept for each side. The pools and the record of a dictated model are shared by all
 * actions, so a chosen record is copied before it is used. After a random choice the parameter for
 * that plane type is updated too.
 */
#include "missiongen/actions/ModelActions.h"

#include "missiongen/base/GeneratorLog.h"
#include "missiongen/pipeline/MissionGenerator.h"
#include "missiongen/template/ActionRule.h"
#include "platform/win/Rand.h"

#include <algorithm>

namespace MissionGeneratorSpace
{
namespace
{
// Index 0 is the friendly side, 1 the enemy. The lists point to records they do not own and last
// from one call to the next, so they must be cleared before those records go away.
ModelList g_pools[2];
// The record of models the parameters or the career variables dictate.
ModelRecord g_specifiedModel;

const char* kServerKey = "Server specified model";

// Ties an action type to the two parameters that dictate its model and script, with the line to
// log when either is absent.
struct DictatedRow
{
    const char* type;
    const char* model;
    const char* script;
    const char* missing;
};
constexpr DictatedRow kDictated[] = {
    {"player model", "$player_model", "$player_script",
     "[action]:error: no player_model or player_script in mission parameters\n"},
    {"friendly model 1", "$friendly_model_1", "$friendly_script_1",
     "[action]:error: no friendly_model_1 or friendly_script_1 in mission parameters\n"},
    {"friendly model 2", "$friendly_model_2", "$friendly_script_2",
     "[action]:error: no friendly_model_2 or friendly_script_2 in mission parameters\n"},
    {"friendly model 3", "$friendly_model_3", "$friendly_script_3",
     "[action]:error: no friendly_model_3 or friendly_script_3 in mission parameters\n"},
    {"enemy model 1", "$enemy_model_1", "$enemy_script_1",
     "[action]:error: no enemy_model_1 or enemy_script_1 in mission parameters\n"},
    {"enemy model 2", "$enemy_model_2", "$enemy_script_2",
     "[action]:error: no enemy_model_2 or enemy_script_2 in mission parameters\n"},
    {"enemy model 3", "$enemy_model_3", "$enemy_script_3",
     "[action]:error: no enemy_model_3 or enemy_script_3 in mission parameters\n"},
};

struct UniqueRow
{
    const char* type;
    const char* modelType;
};
// "<plane>" is not passed on as a model type: chooseModel replaces it with the recon, bomber and
// fighter types.
constexpr UniqueRow kUnique[] = {
    {"unique random plane", "<plane>"},
    {"unique random fighter", "Fighter a/c"},
    {"unique random recon", "Recon a/c"},
    {"unique random bomber", "Bomber a/c"},
};

// For each model type, the parameter that receives the chosen file, one per side. A type without a
// row, such as "Recon a/c", updates nothing.
struct PlaneTypeRow
{
    const char* type;
    const char* enemy;
    const char* friendly;
};
constexpr PlaneTypeRow kPlaneTypes[] = {
    {"Fighter a/c", "$fighterplanestype_enemy", "$fighterplanestype_friendly"},
    {"Bomber a/c", "$bomberplanestype_enemy", "$bomberplanestype_friendly"},
    {"Attack a/c", "$attackplanestype_enemy", "$attackplanestype_friendly"},
    {"Transport a/c", "$transportplanestype_enemy", "$transportplanestype_friendly"},
};

// Fills the one shared record and returns its address, so the next call changes what an earlier
// result points to. Fields other than these three keep their old values.
const ModelRecord* specify(const std::string& file, const std::string& script, const char* key)
{
    g_specifiedModel.file = file;
    g_specifiedModel.script = script;
    g_specifiedModel.key = key;
    return &g_specifiedModel;
}

// Writes the running sums of the available candidates; their total.
uint32_t runningSums(const ModelList& candidates, const LocationManagerSpace::LDate& date,
                     const ObjectsCFGParser& availability, ModelList& available)
{
    // Weights of 50, 30 and 20 give the sums 50, 80 and 100 and the total 100.
    uint32_t sum = 0;
    for (const ModelRecord* candidate : candidates)
    {
        ObjectEntry entry;
        // A candidate with no entry for the date is left out, and its reserved value is not
        // renewed.
        if (!availability.findObject(entry, date, candidate->script))
            continue;
        sum += static_cast<uint32_t>(entry.weight);
        // The sum is stored in the record itself, so a later run over the same records replaces
        // it.
        candidate->reserved = sum;
        available.push_back(candidate);
    }
    return sum;
}

uint32_t drawBelow(uint32_t total)
{
    // As long as rand() stays below 32768 the quotient is below 1 and the result below total:
    // 16384 with a total of 100 gives 50. A total of 0 gives 0.
    return static_cast<uint32_t>(static_cast<double>(win::rand()) / 32768.0 * total);
}
} // namespace

const ModelRecord* pickWeightedModel(const ModelList& candidates, const LocationManagerSpace::LDate& date,
                                     const ObjectsCFGParser& availability)
{
    if (candidates.empty())
        return nullptr;
    ModelList available;
    const uint32_t total = runningSums(candidates, date, availability, available);
    // When none is available on the date, the weights are dropped and each candidate has about the
    // same chance.
    if (available.empty())
        return candidates[static_cast<size_t>(win::rand()) % candidates.size()];
    // A lone model needs no draw and is taken even if its weight is 0.
    if (available.size() == 1)
        return available.front();
    const uint32_t t = drawBelow(total);
    // The first sum above t wins. With sums 50, 80 and 100, t = 49 takes the first and t = 50 the
    // second, so each model's share of the draws matches its weight.
    for (const ModelRecord* candidate : available)
        if (candidate->reserved > t)
            return candidate;
    return nullptr;
}

// Draws by weight like pickWeightedModel, but removes the result from the side's pool, so it does
// not come up again until the pool has run out and is filled anew.
const ModelRecord* pickUniqueModel(const ModelList& candidates, int32_t side, const LocationManagerSpace::LDate& date,
                                   const ObjectsCFGParser& availability)
{
    if (candidates.empty())
        return nullptr;
    // A single candidate bypasses the pool and can be returned again and again.
    if (candidates.size() == 1)
        return candidates.front();
    ModelList available;
    // Runs on each call, even when the pool is already filled: the pool points to the same records
    // and so reads the renewed sums.
    uint32_t total = runningSums(candidates, date, availability, available);
    ModelList& pool = g_pools[side == MODEL_SIDE_ENEMY ? 1 : 0];
    if (pool.empty())
    {
        if (!available.empty())
            pool = available;
        else
        {
            pool = candidates;
            // With no availability to go by, each candidate gets an equal share of 100. Three get
            // 100, 200 and 300 with a total of 300, so t = 150 takes the second.
            for (size_t n = 0; n < candidates.size(); ++n)
                candidates[n]->reserved = static_cast<uint32_t>(100 * (n + 1));
            total = static_cast<uint32_t>(100 * candidates.size());
        }
    }
    const uint32_t t = drawBelow(total);
    for (auto entry = pool.begin(); entry != pool.end(); ++entry)
        if ((*entry)->reserved > t)
        {
            // The pointer is copied first, because erase makes the iterator invalid.
            const ModelRecord* chosen = *entry;
            pool.erase(entry);
            return chosen;
        }
    // The draw runs over every available candidate, so once the pool has
    // handed some out it may pass all that remain: the last one is taken then.
    if (pool.empty())
        return nullptr;
    // With sums 50, 80 and 100 and the third model already handed out, t = 90 passes both that
    // remain, and the second is taken.
    const ModelRecord* last = pool.back();
    pool.pop_back();
    return last;
}

// The next unique draw on either side then starts from a full list again.
void clearUniqueModelPools()
{
    g_pools[0].clear();
    g_pools[1].clear();
}

const ModelList& uniqueModelPool(int32_t side)
{
    // Any side other than the enemy reads the friendly pool. The reference is to the live list,
    // which changes with the next draw.
    return g_pools[side == MODEL_SIDE_ENEMY ? 1 : 0];
}

// Checks what it needs, then tries the dictated types, the career squadrons, a random draw, the
// server's choice and at last a model by name. Null means failure. The result may point to the
// shared record, so it holds only until the next choice.
const ModelRecord* SetModelAction::chooseModel(Phase* phase, MissionGenerator& generator)
{
    mgen_Log("   template wants model '%s'\n", m_sModel.c_str());
    const PropertyNode* parameters = generator.getParameters();
    const ModelDatabase* models = generator.getModels();
    const CountryDatabase* countries = generator.getCountries();
    if (!phase)
    {
        mgen_Log("[action]:error: phase is not valid\n");
        return nullptr;
    }
    if (!models)
    {
        mgen_Log("[action]:error: model database is not valid\n");
        return nullptr;
    }
    // The player's country is required for every kind of choice, even one that names its model
    // outright.
    if (!parameters || !parameters->hasProperty("$playercountryid"))
    {
        mgen_Log("[action]:error: player country is unknown\n");
        return nullptr;
    }
    if (!countries)
        return nullptr;
    const int32_t player = parameters->getInt("$playercountryid");
    const int32_t playerCoalition = countries->getCountryCoalition(player);
    int32_t foeCoalition = countries->getCountryCoalition(countries->randomEnemyCountry(player));
    // A foe given in the parameters replaces the coalition of the randomly drawn enemy.
    if (parameters->hasProperty("$foecountryid"))
        foeCoalition = countries->getCountryCoalition(parameters->getInt("$foecountryid"));

    // Stays null for an ordinary type. When set, it replaces m_sType in the search and sends the
    // draw to the side's pool.
    const char* uniqueType = nullptr;
    for (const UniqueRow& row : kUnique)
        if (m_sType == row.type)
            uniqueType = row.modelType;

    for (const DictatedRow& row : kDictated)
    {
        // The type alone decides here; m_sModel is not looked at for a dictated model.
        if (m_sType != row.type)
            continue;
        if (!parameters->hasProperty(row.model) || !parameters->hasProperty(row.script))
        {
            mgen_Log("%s", row.missing);
            return nullptr;
        }
        const ModelRecord* record =
            specify(parameters->getString(row.model), parameters->getString(row.script), kServerKey);
        mgen_Log("   server chose model '%s'\n", record->file.c_str());
        return record;
    }
    if (m_sType == "by career squadrons")
    {
        // In this form m_sModel is the name of the parameter that holds the model file, not a
        // model.
        const std::string file = parameters->getString(m_sModel);
        std::string base = file;
        // Cuts the folders, then the extension: "a\b/c.mgm" becomes "b/c.mgm", "c.mgm" and "c", so
        // the script is "LuaScripts\WorldObjects\Planes\c.txt". A name with no separator or no dot
        // passes that step unchanged.
        base = base.substr(base.rfind('\\') == std::string::npos ? 0 : base.rfind('\\') + 1);
        base = base.substr(base.rfind('/') == std::string::npos ? 0 : base.rfind('/') + 1);
        base = base.substr(0, base.rfind('.'));
        return specify(file, "LuaScripts\\WorldObjects\\Planes\\" + base + ".txt",
                       "Model specified by Career variables");
    }

    const ModelRecord* chosen = nullptr;
    if (m_sModel == "random friendly" || m_sModel == "random enemy")
    {
        const bool friendly = m_sModel == "random friendly";
        const int32_t coalition = friendly ? playerCoalition : foeCoalition;
        // Coalition 0 means unknown, so there is no side to collect models from.
        if (coalition == 0)
        {
            mgen_Log(friendly ? "[action]:error: player coalition is unknown\n"
                              : "[action]:error: foe coalition is unknown\n");
            return nullptr;
        }
        ModelList candidates;
        // The null test must come first, because a string_view cannot be made from a null pointer.
        // The three lists are joined, so one draw runs over all these types.
        if (uniqueType && std::string_view(uniqueType) == "<plane>")
            for (const char* type : {"Recon a/c", "Bomber a/c", "Fighter a/c"})
            {
                ModelList ofType;
                models->collectModels(coalition, type, ofType, false);
                candidates.insert(candidates.end(), ofType.begin(), ofType.end());
            }
        else
            models->collectModels(coalition, uniqueType ? uniqueType : m_sType.c_str(), candidates, true);
        const ObjectsCFGParser& availability = generator.getObjectStore();
        chosen = uniqueType ? pickUniqueModel(candidates, friendly ? MODEL_SIDE_FRIENDLY : MODEL_SIDE_ENEMY,
                                              generator.getMissionDate(), availability)
                            : pickWeightedModel(candidates, generator.getMissionDate(), availability);
    }
    else if (m_sModel == "server decides")
    {
        if (!parameters->hasProperty("$use_model") || !parameters->hasProperty("$use_script"))
        {
            mgen_Log("[action]:error: no use_model or use_script in mission parameters\n");
            return nullptr;
        }
        const ModelRecord* record =
            specify(parameters->getString("$use_model"), parameters->getString("$use_script"), kServerKey);
        mgen_Log("   server choosed model '%s'\n", record->file.c_str());
        return record;
    }
    else
    {
        // Any other text is taken as the name of a model in the database.
        chosen = models->findModel(m_sModel);
        if (!chosen)
            mgen_Log("[action]:error: model '%s' is unknown\n", m_sModel.c_str());
    }
    mgen_Log("   choosing '%s' model in phase %s... ", chosen ? chosen->key.c_str() : "NO_MODEL",
             phase->getName().c_str());
    mgen_Log(chosen ? "OK\n" : "FAILED\n");
    return chosen;
}

void SetModelAction::give(const ModelRecord& record, Phase& phase, PropertyNode& object) const
{
    mgen_Log("   choosed model '%s' for '%s' in phase '%s'\n", record.key.c_str(), nameOrInvalid(object),
             phase.getName().c_str());
    object.setProperty("Script", record.script);
    object.setProperty("Model", record.file);
}

bool SetModelAction::apply(Phase& phase, PropertyNode& object, MissionGenerator& generator)
{
    return applyToAll(phase, generator, {&object});
}

bool SetModelAction::applyToAll(Phase& phase, MissionGenerator& generator, const std::vector<PropertyNode*>& objects)
{
    // One choice serves the whole list, so a group gets a single model and a unique draw uses up
    // one pool entry, not one per object.
    const ModelRecord* record = chooseModel(&phase, generator);
    if (!record)
    {
        mgen_Log("   failed to set model '%s'\n", m_sModel.c_str());
        return false;
    }
    // The record may be the dictated one, rewritten by the next choice.
    const ModelRecord chosen = *record;
    for (PropertyNode* object : objects)
        give(chosen, phase, *object);
    updatePlaneTypeParameters(chosen, generator);
    return true;
}

void SetModelAction::updatePlaneTypeParameters(const ModelRecord& chosen, MissionGenerator& generator)
{
    // The two random forms alone go on from here, as their text also tells which side's parameter
    // to write.
    const bool enemy = m_sModel == "random enemy";
    if (!enemy && m_sModel != "random friendly")
        return;
    PropertyNode* parameters = generator.getParameters();
    if (!parameters)
        return;
    // A "Fighter a/c" chosen for "random enemy" writes its file to "$fighterplanestype_enemy",
    // replacing the value that was there.
    for (const PlaneTypeRow& row : kPlaneTypes)
        if (chosen.typeName == row.type)
        {
            const char* parameter = enemy ? row.enemy : row.friendly;
            parameters->setQuotedProperty(parameter, chosen.file);
            mgen_Log("   update property %s = %s\n", parameter, chosen.file.c_str());
        }
}
} // namespace MissionGeneratorSpace
