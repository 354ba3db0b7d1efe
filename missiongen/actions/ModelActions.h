#pragma once
// set_model(type, model): the aircraft model (its file and object script)
// of an object or of all members of a dynamic group, chosen once per call.
//
//     set_model(Fighter a/c, random enemy)        weighted by availability at the date
//     set_model(unique random fighter, random friendly)   never twice per side
//     set_model(player model, x)                  "$player_model" and "$player_script"
//     set_model(by career squadrons, $squad_model) the career variable's model file
//     set_model(x, server decides)                "$use_model" and "$use_script"
//     set_model(x, Allies:Fighter:Model1)         a model database key
#include "missiongen/data/ModelDatabase.h"
#include "missiongen/data/ObjectsCFGParser.h"
#include "missiongen/template/RuleFamilies.h"

#include <string>
#include <vector>

namespace MissionGeneratorSpace
{
using ModelList = std::vector<const ModelRecord*>;

enum EModelSide : int32_t
{
    MODEL_SIDE_FRIENDLY = 0,
    MODEL_SIDE_ENEMY = 1,
};

class SetModelAction : public Action
{
public:
    SetModelAction(std::string type, std::string model) : m_sType(std::move(type)), m_sModel(std::move(model)) {}
    bool apply(Phase& phase, PropertyNode& object, MissionGenerator& generator) override;
    bool applyToAll(Phase& phase, MissionGenerator& generator, const std::vector<PropertyNode*>& objects) override;
    bool isBatchAction() const override { return true; }
    const char* getName() const override { return "set_model"; }

    // The record to give the objects, or null (logged).
    const ModelRecord* chooseModel(Phase* phase, MissionGenerator& generator);
    // After a random enemy or friendly choice: "$<kind>planestype_<side>".
    void updatePlaneTypeParameters(const ModelRecord& chosen, MissionGenerator& generator);

private:
    void give(const ModelRecord& record, Phase& phase, PropertyNode& object) const;
    std::string m_sType;
    std::string m_sModel;
};

// A candidate at random, weighted by its availability weight at the date;
// uniform when none is available; null without candidates or weights.
const ModelRecord* pickWeightedModel(const ModelList& candidates, const LocationManagerSpace::LDate& date,
                                     const ObjectsCFGParser& availability);
// As pickWeightedModel, from the side's pool of models not handed out yet
// (refilled from the candidates when empty). A draw that passes every entry
// left in the pool takes its last entry.
const ModelRecord* pickUniqueModel(const ModelList& candidates, int32_t side, const LocationManagerSpace::LDate& date,
                                   const ObjectsCFGParser& availability);
// Empties both sides' pools; every generation pass starts with it.
void clearUniqueModelPools();
// The side's pool as it stands (for the checks of its callers).
const ModelList& uniqueModelPool(int32_t side);
} // namespace MissionGeneratorSpace
