/*
 * Turns a parameter tree into a saved mission file, for ordinary and quick missions alike. Both
 * entry points open the log, call generate with a GenerationKind that holds their texts and
 * defaults, and close the log. generate settles the parameters, picks and parses a template,
 * builds a MissionGenerator and a MissionManager, and saves only after generation and writing have
 * both succeeded. The folder helpers build the search path from the parameters, and
 * mgen_PickTemplate draws one file from it.
 */
#include "missiongen/entry/GeneratorEntry.h"

#include "missiongen/actions/GeneratorRules.h"
#include "missiongen/base/GeneratorLog.h"
#include "missiongen/entry/GenerationRun.h"
#include "missiongen/entry/MissionOutput.h"
#include "missiongen/reader/ParameterReader.h"
#include "missiongen/template/TemplateParser.h"
#include "platform/core/Pather.h"
#include "platform/common/CfgReader.h"
#include "platform/common/Packages.h"
#include "platform/win/Rand.h"

#include <filesystem>
#include <memory>
#include <vector>

namespace MissionGeneratorSpace
{
namespace
{
constexpr int32_t kLocationSlots = 10;

// What a mission and a quick mission do differently.
struct GenerationKind
{
    // Also decides the template folder, whether additional location files are used, and the quick
    // mission flag of the generator.
    bool quick;
    const char* noParameters;
    const char* defaultParameters;
    const char* noParametersError;
    const char* defaultLocation;
    const char* defaultTemplate;
    // A format with one %s for the template path, unlike the other messages, which are printed as
    // plain text.
    const char* started;
    const char* failed;
};

constexpr GenerationKind kMission = {
    false,
    "[core]: no mission params, trying defaultparams.dat\n",
    "scg\\0\\defaultparams.dat",
    "[core]:error: no mission params\n",
    "default.ldf",
    "scg/0/templates/default/default/default.mt",
    "[core]: mission generation [template: %s]\n",
    "[core]: mission generation failed\n",
};
constexpr GenerationKind kQuickMission = {
    true,
    "[core]: no quick mission params, trying scg\\1\\quickdefaultparams.dat\n",
    "scg\\1\\quickdefaultparams.dat",
    "[core]:error: no quick mission params\n",
    "quickdefault.ldf",
    "scg/1/templates/default/default/default.mt",
    "[core]: quick mission generation [template: %s]\n",
    "[core]: quick mission generation failed\n",
};

std::unique_ptr<PropertyNode> readDefaultParameters(const char* path)
{
    ParameterFile file;
    openParameterFile(file, path);
    return readParameterTree(file);
}

// The template to generate from: the folder's pick, else the kind's default.
std::string chooseTemplate(const std::string& folder, const std::string& fragment, const char* fallback)
{
    // Stays empty when the folder holds no template, so the second message below then shows an
    // empty name.
    std::string chosen;
    if (!mgen_PickTemplate(folder, fragment, chosen))
    {
        mgen_Log("[core]: can't find templates in directory '%s', will try default\n", folder.c_str());
        mgen_Log("[core]: template '%s' not found, using default\n", chosen.c_str());
        return fallback;
    }
    if (!templateExists(chosen))
    {
        mgen_Log("[core]: template '%s' not found, using default\n", chosen.c_str());
        return fallback;
    }
    return chosen;
}

// One generation run after the log is open; the caller closes it.
bool generate(const GenerationKind& kind, PropertyNode* given, const char* outputPath)
{
    // Holds the tree only when it is read here; a given tree stays the caller's. Either one can
    // come back changed, since writing the mission may set "$language" and round "$cloudheight" in
    // it.
    std::unique_ptr<PropertyNode> own;
    PropertyNode* parameters = given;
    if (!parameters)
    {
        mgen_Log("%s", kind.noParameters);
        own = readDefaultParameters(kind.defaultParameters);
        parameters = own.get();
        if (!parameters)
        {
            mgen_Log("%s", kind.noParametersError);
            return false;
        }
    }
    const std::string location = parameterOr(*parameters, "$loc_filename", kind.defaultLocation);
    std::vector<std::string> locations;
    // Quick missions take no additional locations; generate gets a null list for them further
    // down.
    if (!kind.quick)
        locations = additionalLocationFiles(*parameters);
    if (!parameters->hasProperty("$tvd"))
    {
        mgen_Log("[core]:error: no tvd provided!\n");
        return false;
    }
    // Used as a plain prefix, so it must end with a separator: "scg\1\" gives
    // "scg\1\blocksFolder.ini".
    const std::string tvd = parameters->getString("$tvd");
    const std::string folder = kind.quick ? quickTemplateFolder(*parameters) : missionTemplateFolder(*parameters);
    const std::string path = chooseTemplate(folder, parameters->getString("$template"), kind.defaultTemplate);
    mgen_Log(kind.started, path.c_str());

    // A theatre without a blocks-folder file has no folder block sets.
    const std::string blocksPath = tvd + "blocksFolder.ini";
    CFGREADER blocksFolders(blocksPath.c_str(), CPather::exists(blocksPath), false);
    GeneratorRules rules;
    TemplateParser parser(path, &blocksFolders, tvd, rules);
    std::unique_ptr<MissionTemplate> parsed = parser.parse(parameters);
    if (parsed && parser.getFailedStatements() > 0)
    {
        // A template read in part would make another mission than it says.
        mgen_Log("[core]:error: %s: %d statements not read; the template is refused\n", path.c_str(),
                 parser.getFailedStatements());
        parsed.reset();
    }
    if (!parsed)
    {
        mgen_Log("%s", kind.failed);
        return false;
    }
    // Declared before the generator that is built on it, and therefore destroyed after it.
    GenerationRun stages;
    auto generator = std::make_unique<MissionGenerator>(std::move(parsed), stages);
    generator->setQuickMission(kind.quick ? 1 : 0);
    // exportPhases compares this mode with 0, 1 and 2, so 4 switches on all of its clean-up steps.
    generator->setMode(4);
    generator->setParameters(parameters);

    auto missions = std::make_unique<MissionManagerSpace::MissionManager>(false, nullptr, false);
    missions->createMission();
    // A null path becomes an empty file name, because a std::string must not be built from null.
    missions->setMissionFile(outputPath ? outputPath : "");
    // Must come before applyWeather: it clears the whole atmosphere and would wipe the weather set
    // by it.
    setDefaultSky(*missions);
    generator->applyWeather(*missions);
    bool result = false;
    // The chain stops at the first failure, so a mission that was only partly written is not
    // saved.
    if (generator->generate(location.c_str(), outputPath, "scg/", kind.quick ? nullptr : &locations))
        result = writeMission(*generator, missions.get()) && missions->quickSaveMissionBothFormats();
    // Read while the manager still exists; it is released just below.
    if (!result && !missions->getLastError().empty())
        mgen_Log("[core]:error: %s\n", missions->getLastError().c_str());
    // Both are released here, while the log is still open, rather than at the end of the scope.
    generator.reset();
    missions.reset();
    if (!result)
        mgen_Log("%s", kind.failed);
    return result;
}
} // namespace

std::string parameterOr(const PropertyNode& parameters, const char* name, const char* fallback)
{
    // Presence decides, not content: a parameter that is there but empty gives the empty text, not
    // the fallback.
    return parameters.hasProperty(name) ? parameters.getString(name) : std::string(fallback);
}

bool templateExists(const std::string& path)
{
    std::error_code error;
    // The error_code form makes a failing disk query answer false instead of throwing.
    return CPackageManager::inst()->exists(path.c_str()) || std::filesystem::exists(path, error);
}

std::vector<std::string> additionalLocationFiles(const PropertyNode& parameters)
{
    std::vector<std::string> files;
    // Gaps do not end the search: with only slots 0 and 3 filled, two files are returned.
    for (int32_t n = 0; n < kLocationSlots; ++n)
    {
        const std::string value = parameters.getString("$loc_filename" + std::to_string(n));
        if (!value.empty())
            files.push_back(value);
    }
    return files;
}

std::string missionTemplateFolder(const PropertyNode& parameters)
{
    // With "$tvd" as "scg\1\" and nothing else given, the result is
    // "scg\1\templates\default\default\0". The start type falls back to "0" here, but to "default"
    // for quick missions.
    return parameters.getString("$tvd") + "templates\\" + parameterOr(parameters, "$missiontype", "default") + "\\" +
           parameterOr(parameters, "$missionrange", "default") + "\\" + parameterOr(parameters, "$starttype", "0");
}

std::string quickTemplateFolder(const PropertyNode& parameters)
{
    const std::string type = parameterOr(parameters, "$missiontype", "default");
    const std::string start = parameterOr(parameters, "$starttype", "default");
    const std::string folder = parameters.getString("$tvd") + "templates\\";
    // Only this type has a respawn level: start type "1" with respawn type 2 ends in
    // "702\1\respawnrandom".
    if (type == "702")
        return folder + "702\\" + start + "\\" + respawnFolder(parameters.getInt("$respawn_type"));
    return folder + type + "\\" + start;
}

const char* respawnFolder(int32_t respawnType)
{
    static const char* const kFolders[] = {"norespawn",           "respawnfixed",       "respawnrandom",
                                           "respawnrandomfighter", "respawnrandomrecon", "respawnrandombomber"};
    // The 6 is the length of kFolders; adding a folder means changing both.
    return respawnType >= 0 && respawnType < 6 ? kFolders[respawnType] : kFolders[0];
}
} // namespace MissionGeneratorSpace

using namespace MissionGeneratorSpace;

bool mgen_PickTemplate(const std::string& folder, const std::string& fragment, std::string& chosen)
{
    std::unique_ptr<CFindInfo> found(CPackageManager::inst()->find((folder + "\\*.mt").c_str()));
    std::vector<std::string> all;
    std::vector<std::string> matching;
    if (found)
        for (const CFileInfo* entry = found->next(); entry; entry = found->next())
        {
            if (entry->isDir())
                continue;
            const std::string name = entry->getCaseName();
            all.push_back(name);
            if (name.find(fragment) != std::string::npos)
                matching.push_back(name);
        }
    // Leaves before chosen is written, so the caller's text stays as it was.
    if (all.empty())
        return false;
    // The fragment is a preference, not a filter: if no name holds it, the draw is made from all
    // templates.
    const std::vector<std::string>& names = matching.empty() ? all : matching;
    // Dividing by 32768 keeps r below 1 for draws up to 32767, so the index stays in range: with 5
    // names the highest draw gives 4.99, cut to 4.
    const double r = static_cast<double>(win::rand()) / 32768.0;
    chosen = folder + "\\" + names[static_cast<size_t>(r * static_cast<double>(names.size()))];
    return true;
}

bool mgen_GenerateMission(PropertyNode* parameters, const char* outputPath, bool careerFinal)
{
    // careerFinal chooses the log only; the generation itself is the same for both values.
    mgen_OpenLog(careerFinal ? MGEN_LOG_CAREER_FINAL : MGEN_LOG_OLD_CAREER);
    const bool result = generate(kMission, parameters, outputPath);
    mgen_CloseLog();
    return result;
}

bool mgen_GenerateQuickMission(PropertyNode* parameters, const char* outputPath)
{
    mgen_OpenLog(MGEN_LOG_QUICK);
    const bool result = generate(kQuickMission, parameters, outputPath);
    mgen_CloseLog();
    return result;
}
