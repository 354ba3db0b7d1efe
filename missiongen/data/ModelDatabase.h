#pragma once
// MissionGeneratorSpace::ModelDatabase: the models rule actions may put into
// a mission, read from "models.cfg":
//
//     Type
//     {
//         Name = Fighter;
//         Model                    one group per model, whatever its name
//         {
//             Name = Model1;
//             Script = LuaScripts\WorldObjects\Planes\model1.txt;
//             File = graphics\planes\model1\model1.mgm;
//             Coalition = Allies;  optional, a coalition of the country database
//             Country = Russia;    optional, a country of the country database
//             Tvd = 1, 2;          optional: the theatres (bit n mod 32); absent: all
//         }
//     }
//
// A model's key is "[coalition:][country:]type:name", the coalition and
// country parts only when the database knows them.
#include "missiongen/base/PropertyNode.h"
#include "missiongen/data/CountryDatabase.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace MissionGeneratorSpace
{
struct ModelRecord
{
    int32_t countryId = 0;
    int32_t coalitionMask = 0;
    mutable uint32_t reserved = 0; // scratch of the model choices: their running weight sums
    uint32_t theatreMask = 0xffffffffu;
    std::string typeName;
    std::string file;
    std::string script;
    std::string key;
};

class ModelDatabase
{
public:
    // Reads the file; without a country database nothing is read.
    ModelDatabase(const std::string& path, const CountryDatabase* countries, int32_t theatre);

    const ModelRecord* findModel(std::string_view key) const;
    // Appends the models of the coalition mask (never 0) in key order, of
    // the current theatre when byTheatre is set, then drops every entry of
    // the list (earlier ones too) not of that type.
    void collectModels(int32_t coalitionMask, std::string_view typeName, std::vector<const ModelRecord*>& list,
                       bool byTheatre) const;
    // Reads one "Type" group; false when it has no "Name".
    bool addType(const PropertyNode& type, const CountryDatabase& countries);

    const std::map<std::string, std::unique_ptr<ModelRecord>, std::less<>>& models() const { return m_models; }
    int32_t theatre() const { return m_iTheatre; }

private:
    std::map<std::string, std::unique_ptr<ModelRecord>, std::less<>> m_models;
    int32_t m_iTheatre;
};
} // namespace MissionGeneratorSpace
