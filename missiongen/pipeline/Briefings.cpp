// The briefing texts of a generation: the route point descriptions, the
// briefing variables of each language and the briefings themselves.
#include "missiongen/base/GeneratorLog.h"
#include "missiongen/base/WideText.h"
#include "missiongen/briefing/BriefingTemplate.h"
#include "missiongen/briefing/TargetArea.h"
#include "missiongen/pipeline/MissionGenerator.h"
#include "missiongen/reader/ParameterReader.h"

#include <algorithm>
#include <cstdio>

namespace MissionGeneratorSpace
{
namespace
{
constexpr const char* kGenericMissionType = "MissionGen generic";

// The narrow tree (UTF-8) as a wide one, properties and children in order.
std::unique_ptr<WidePropertyNode> toWideTree(const PropertyNode& node, WidePropertyNode* parent)
{
    auto wide = std::make_unique<WidePropertyNode>(toWide(node.name()), parent);
    for (const Property& property : node.properties())
        wide->properties().push_back({toWide(property.name), toWide(property.value), property.quoted, false});
    for (const auto& child : node.children())
        wide->addChild(toWideTree(*child, wide.get()));
    return wide;
}

void removeNulls(std::u16string& text)
{
    text.erase(std::remove(text.begin(), text.end(), u'\0'), text.end());
}

// A whole template rendered and its names substituted.
std::u16string renderTemplate(BriefingTemplate& briefing)
{
    std::u16string text;
    briefing.render(text, 0, kWholeTemplate);
    briefing.substituteParameters(text);
    removeNulls(text);
    return text;
}
} // namespace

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

std::u16string MissionGenerator::buildRoutePointDescription(int32_t slot)
{
    char key[32];
    std::snprintf(key, sizeof(key), "$route%d_type", slot);
    if (!m_pParameters || !m_pParameters->hasProperty(key))
        return {};
    const std::string language =
        m_pParameters->hasProperty("$language") ? m_pParameters->getString("$language") : std::string("eng");
    char path[1024];
    std::snprintf(path, sizeof(path), "%si18n\\%s\\waypoint_%d_desc.cfg", m_sBaseFolder.c_str(), language.c_str(),
                  slot);
    const PresetSets none;
    BriefingTemplate description(path, m_pParameters, m_briefingVariables.get(), &none);
    const std::u16string text = renderTemplate(description);
    mgen_Log("icon description data for point #%d: %s\n", slot, toUtf8(text).c_str());
    return text;
}

void MissionGenerator::setBriefingVariables(const PresetSets& presets, const std::string& language)
{
    if (!m_briefingVariables)
        m_briefingVariables = std::make_unique<WidePropertyNode>(u"briefparams", nullptr);
    ParameterFile file;
    openParameterFile(file, m_sBaseFolder + "i18n\\" + language + "\\briefing.cfg");
    const std::unique_ptr<PropertyNode> narrow = readParameterTree(file);
    const std::unique_ptr<WidePropertyNode> configuration =
        narrow ? toWideTree(*narrow, nullptr) : std::make_unique<WidePropertyNode>(u"root", nullptr);
    setMissionTypeName(*configuration, language);
    if (const WidePropertyNode* keywords = configuration->findChild(u"Keywords"))
        setTargetAreaVariables(*m_briefingVariables, *keywords, presets, language);
}

void MissionGenerator::setMissionTypeName(const WidePropertyNode& configuration, const std::string& language)
{
    std::u16string name = toWide(kGenericMissionType);
    const WidePropertyNode* types = configuration.findChild(u"MissionTypes");
    if (types && m_pParameters && m_pParameters->hasProperty("$missiontype"))
        if (const WideProperty* type = types->findProperty(toWide(m_pParameters->getString("$missiontype"))))
            name = type->value;
    m_missionTypeNames[language] = name;
}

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
