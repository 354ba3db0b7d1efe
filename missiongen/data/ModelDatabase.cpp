/*
 * Builds a table of models from a configuration file and answers lookups by key or by coalition,
 * type and theatre. The constructor does all the loading: it parses the file into a tree and
 * passes each "Type" group to addType, which checks the models and stores them under composed
 * keys. Problems are logged rather than reported to the caller, so a failed load shows itself as
 * an empty table.
 */
#include "missiongen/data/ModelDatabase.h"

#include "missiongen/base/GeneratorLog.h"
#include "missiongen/data/DefinitionLines.h"
#include "missiongen/reader/ParameterReader.h"

#include <algorithm>

namespace MissionGeneratorSpace
{
ModelDatabase::ModelDatabase(const std::string& path, const CountryDatabase* countries, int32_t theatre)
    : m_iTheatre(theatre)
{
    ParameterFile file;
    openParameterFile(file, path);
    if (!countries)
    {
        mgen_Log("[models]:error: model db init failed\n");
        return;
    }
    std::unique_ptr<PropertyNode> tree = readParameterTree(file);
    file.reset();
    if (!tree)
    {
        mgen_Log("[models]:error: failed to load model configuration file '%s'\n", path.c_str());
        mgen_Log("[models]:error: model db init failed\n");
        return;
    }
    for (const auto& group : tree->children())
    {
        // Other groups are logged and passed over, and the result of addType is not needed, so one
        // bad group does not stop the rest.
        if (group->name() == "Type")
            addType(*group, *countries);
        else
            mgen_Log("[models]:warning: '%s' is not allowed in model congiguration\n", group->name().c_str());
    }
}

bool ModelDatabase::addType(const PropertyNode& type, const CountryDatabase& countries)
{
    if (!type.hasProperty("Name"))
    {
        mgen_Log("[models]:warning: 'Type' section has no 'Name' property, ignored\n");
        return false;
    }
    const std::string typeName = type.getString("Name");
    // Each child is taken as a model, whatever its section name. A model lacking a required
    // property is skipped alone.
    for (const auto& model : type.children())
    {
        auto record = std::make_unique<ModelRecord>();
        record->typeName = typeName;
        // The key is built as coalition, country, type and name, joined by colons. The first two
        // appear only when given and known: coalition A, country B, type T and name M give
        // "A:B:T:M", or "T:M" without them. Lookups must use the same form.
        std::string key;
        if (model->hasProperty("Coalition"))
        {
            const std::string coalition = model->getString("Coalition");
            record->coalitionMask = countries.getCoalitionMask(coalition);
            if (record->coalitionMask > 0)
                key += coalition + ":";
        }
        if (model->hasProperty("Tvd"))
        {
            // The mask is cleared first so that only the listed theatres count; without "Tvd" the
            // record keeps its default mask.
            record->theatreMask = 0;
            addTheatreBits(record->theatreMask, model->getString("Tvd"));
        }
        if (model->hasProperty("Country"))
        {
            const std::string country = model->getString("Country");
            record->countryId = countries.getCountryId(country);
            if (record->countryId > 0)
                key += country + ":";
        }
        if (!model->hasProperty("Name"))
        {
            mgen_Log("[models]:warning: 'Model' section has no 'Name' property, ignored\n");
            continue;
        }
        key += typeName + ":" + model->getString("Name");
        if (!model->hasProperty("Script"))
        {
            mgen_Log("[models]:warning: model '%s' section has no 'Script' property, ignored\n", key.c_str());
            continue;
        }
        if (!model->hasProperty("File"))
        {
            mgen_Log("[models]:warning: model '%s' section has no 'File' property, ignored\n", key.c_str());
            continue;
        }
        record->script = model->getString("Script");
        record->file = model->getString("File");
        record->key = key;
        // The first definition of a key wins.
        if (m_models.count(key))
        {
            mgen_Log("[models]:warning: model name '%s' was alredy defined, ignored\n", key.c_str());
            continue;
        }
        m_models.emplace(key, std::move(record));
    }
    return true;
}

const ModelRecord* ModelDatabase::findModel(std::string_view key) const
{
    auto it = m_models.find(key);
    return it == m_models.end() ? nullptr : it->second.get();
}

void ModelDatabase::collectModels(int32_t coalitionMask, std::string_view typeName,
                                  std::vector<const ModelRecord*>& list, bool byTheatre) const
{
    // Theatre 3 tests bit value 8; the remainder keeps the shift below 32. Without the theatre
    // filter all bits are tested, yet a record with an empty theatre mask is still left out.
    const uint32_t test = byTheatre ? 1u << (static_cast<uint32_t>(m_iTheatre) % 32) : 0xffffffffu;
    for (const auto& [key, record] : m_models)
        if (record->coalitionMask == coalitionMask && coalitionMask != 0 && (record->theatreMask & test) != 0)
            list.push_back(record.get());
    // This goes over the whole list, so entries of another type that the caller had in it before
    // the call are removed too.
    std::erase_if(list, [typeName](const ModelRecord* record) { return record->typeName != typeName; });
}
} // namespace MissionGeneratorSpace
