// The briefing texts of a generation: the route point descriptions, the
// briefing variables of each language and the briefings themselves.
#include "missiongen/base/GeneratorLog.h"
#include "missiongen/base/WideText.h"
#include "missiongen/briefing/BriefingTemplate.h"
#include "missiongen/briefing/TargetArea.h"
#include "missiongen/pipeline/BriefingVariables.h"
#include "missiongen/pipeline/MissionGenerator.h"
#include "missiongen/reader/ParameterReader.h"

#include <algorithm>
#include <cstdio>

namespace MissionGeneratorSpace
{
namespace
{
// The name setMissionTypeName falls back on when the configuration has no entry for the mission's
// type.
constexpr const char* kGenericMissionType = "MissionGen generic";

// The narrow tree (UTF-8) as a wide one, properties and children in order.
std::unique_ptr<WidePropertyNode> toWideTree(const PropertyNode& node, WidePropertyNode* parent)
{
    // Each child is built with a raw pointer to its new parent. The pointer stays good because the
    // parent is on the heap and only its unique_ptr moves when it is returned.
    auto wide = std::make_unique<WidePropertyNode>(toWide(node.name()), parent);
    for (const Property& property : node.properties())
        wide->properties().push_back({toWide(property.name), toWide(property.value), property.quoted, false});
    for (const auto& child : node.children())
        wide->addChild(toWideTree(*child, wide.get()));
    return wide;
}

// A configuration text of the theatre as a wide tree; null when it cannot be read.
std::unique_ptr<WidePropertyNode> readWideConfiguration(const std::string& path)
{
    // Failure shows only in the tree that comes back, so a null tree stands for every reason the
    // file could not be used. The narrow tree is dropped on return; the caller owns the wide one.
    ParameterFile file;
    openParameterFile(file, path);
    const std::unique_ptr<PropertyNode> narrow = readParameterTree(file);
    return narrow ? toWideTree(*narrow, nullptr) : nullptr;
}

// Drops embedded null characters, at which the "%s" of the log calls would otherwise cut the text
// short.
void removeNulls(std::u16string& text)
{
    text.erase(std::remove(text.begin(), text.end(), u'\0'), text.end());
}

// A whole template rendered and its names substituted.
std::u16string renderTemplate(BriefingTemplate& briefing)
{
    std::u16string text;
    // Rendering comes first because the substitution works on the rendered text; nulls are removed
    // last so that those brought in by substituted values go too.
    briefing.render(text, 0, kWholeTemplate);
    briefing.substituteParameters(text);
    removeNulls(text);
    return text;
}
} // namespace

// The presets hold raw pointers to the phases and nodes of the template, so they must not be used
// after the template is gone or its groups change. A phase without a group is logged and skipped,
// and the others are still collected.
void MissionGenerator::collectPresetDescriptions(PresetSets& presets) const
{
    for (const auto& [name, phase] : m_template->phases())
    {
        PropertyNode* group = phase->getGroup();
        if (!group)
        {
            mgen_Log("[briefing]: set for phase '%s' is not set\n", phase->getBaseName().c_str());
            continue;
        }
        std::vector<PropertyNode*> nodes;
        group->collectChildren("MCU_H_PresetDescription", nodes, true);
        for (PropertyNode* node : nodes)
            presets.push_back({phase.get(), node});
    }
}

// Gives empty text when the slot has no type parameter. It reads the briefing variables as they
// stand at the time of the call and does not fill them itself.
std::u16string MissionGenerator::buildRoutePointDescription(int32_t slot)
{
    char key[32];
    // Slot 3 asks for "$route3_type"; even the longest int32_t fits the 32 characters.
    std::snprintf(key, sizeof(key), "$route%d_type", slot);
    if (!m_pParameters || !m_pParameters->hasProperty(key))
        return {};
    const std::string language =
        m_pParameters->hasProperty("$language") ? m_pParameters->getString("$language") : std::string("eng");
    char path[1024];
    // No separator is put after the base folder, so it has to end with one. A path over 1023
    // characters is cut off.
    std::snprintf(path, sizeof(path), "%si18n\\%s\\waypoint_%d_desc.cfg", m_sBaseFolder.c_str(), language.c_str(),
                  slot);
    // An empty set, declared before the template because the template is given its address.
    const PresetSets none;
    BriefingTemplate description(path, m_pParameters, m_briefingVariables.get(), &none);
    const std::u16string text = renderTemplate(description);
    mgen_Log("icon description data for point #%d: %s\n", slot, toUtf8(text).c_str());
    return text;
}

void MissionGenerator::setBriefingVariables(const PresetSets& presets, const std::string& language)
{
    // The tree is made once and kept, so later calls for other languages write into the same
    // variables.
    if (!m_briefingVariables)
        m_briefingVariables = std::make_unique<WidePropertyNode>(u"briefparams", nullptr);
    WidePropertyNode& variables = *m_briefingVariables;
    const std::string folder = m_sBaseFolder.empty() ? std::string(kDefaultBaseFolder) : m_sBaseFolder;
    const std::string path = folder + "i18n\\" + language + "\\briefing.cfg";
    const std::unique_ptr<WidePropertyNode> configuration = readWideConfiguration(path);
    // Leaves before anything is chosen: neither the variables nor the mission type name of this
    // language are touched.
    if (!configuration)
    {
        std::printf("error, failed to parse briefing template '%s'\n", path.c_str());
        return;
    }
    if (const std::unique_ptr<WidePropertyNode> cites =
            readWideConfiguration(folder + "i18n\\" + language + "\\cites.cfg"))
        chooseCiteMessages(*cites, variables);
    else
        addDefaultCite(variables);
    setMissionTypeName(*configuration, language);

    if (const WidePropertyNode* career = configuration->findChild(u"Career"); career && m_pParameters)
    {
        // An id of 0 stands for an unknown country, also when there is no country table; 105 then
        // serves as the "Country" that career entries must carry.
        int32_t countryId = m_countries ? m_countries->getCountryId(m_sPlayerCountry) : 0;
        if (countryId == 0)
        {
            mgen_Log("[briefing]:error, unknown country '%s', using default id\n", m_sPlayerCountry.c_str());
            countryId = 105;
        }
        chooseCareerMessage(*career, *m_pParameters, static_cast<uint32_t>(countryId), variables);
    }
    else
        variables.addProperty(u"$career_message", u"Who cares about your rank?");
    if (const WidePropertyNode* weathers = configuration->findChild(u"Weathers"); weathers && m_pParameters)
        chooseWeatherMessage(*weathers, *m_pParameters, variables);
    else
        variables.addProperty(u"$weather_message", u"Weather is bad as dead.");

    // Points into the configuration, which lives until the end of this method; null without a
    // "Keywords" section, and then the target area variables are left alone.
    const WidePropertyNode* keywords = configuration->findChild(u"Keywords");
    // Date and time are taken only as a pair; with one of them absent both come from the defaults.
    if (m_pParameters && m_pParameters->hasProperty("$date") && m_pParameters->hasProperty("$time"))
        setDateVariables(m_pParameters->getString("$date"), m_pParameters->getString("$time"), variables, keywords);
    else
        addDefaultDate(variables);
    if (keywords)
        setTargetAreaVariables(variables, *keywords, presets, language);
    if (m_pParameters && m_pParameters->hasProperty("$author"))
        variables.addProperty("$author", m_pParameters->getString("$author"));
}

// The value of "$missiontype" is itself the property name looked up under "MissionTypes", and that
// property's value is the name shown in this language. A later call for the same language replaces
// the stored name.
void MissionGenerator::setMissionTypeName(const WidePropertyNode& configuration, const std::string& language)
{
    std::u16string name = toWide(kGenericMissionType);
    const WidePropertyNode* types = configuration.findChild(u"MissionTypes");
    if (types && m_pParameters && m_pParameters->hasProperty("$missiontype"))
        if (const WideProperty* type = types->findProperty(toWide(m_pParameters->getString("$missiontype"))))
            name = type->value;
    m_missionTypeNames[language] = name;
}

// Builds one briefing per language code. The preset descriptions do not depend on the language and
// are collected once; the variables must be set before each template is rendered, since the
// template reads them. A language whose configuration cannot be read does not stop the others, and
// the result is true in every case.
bool MissionGenerator::buildBriefings()
{
    PresetSets presets;
    collectPresetDescriptions(presets);
    for (const char* language : kLanguageCodes)
    {
        setBriefingVariables(presets, language);
        char path[1024];
        std::snprintf(path, sizeof(path), "%si18n\\%s\\template.cfg", m_sBaseFolder.c_str(), language);
        BriefingTemplate briefing(path, m_pParameters, m_briefingVariables.get(), &presets);
        briefing.setLanguage(language);
        const std::u16string text = renderTemplate(briefing);
        mgen_Log("briefing data:\n---\n%s\n---\n", toUtf8(text).c_str());
        m_briefings[language] = text;
    }
    return true;
}
} // namespace MissionGeneratorSpace
