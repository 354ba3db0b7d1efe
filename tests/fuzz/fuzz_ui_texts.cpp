// Fuzz target of the texts the UI bridge reads: the first byte picks the
// reader, the rest is its input.
// - 0: a UI script; an accepted script has no more steps than lines, and
//   reading it again gives the same steps and warnings.
// - 1: skin table lines; a line adds at most one entry, whose texts fit
//   their fields and whose path has no backslash.
// - 2: a server settings record text; the record's text form reads back to
//   a record with the same text form.
// - 3: a simulation settings record text; flags stay 0 or 1 but the preset.
// - 4: a login reply's aircraft list; every "planeCfg" ends up shorter than
//   its buffer, in lower case, without a backslash.
// - 5: an awards merge (cached list, a line feed pair "\n\n", the UI's
//   list); the merge keeps exactly the cached rows and their ids.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/common/VarValues.h"
#include "platform/uikit/UIScript.h"
#include "ui/ServerSettings.h"
#include "ui/ServiceTexts.h"
#include "ui/SimulationSettings.h"
#include "ui/SkinTable.h"

#include "FuzzCheck.h"

namespace
{
void fuzzScript(const std::string& text)
{
    uikit::SScript script;
    std::string error;
    if (!uikit::parseScript(text, script, error))
    {
        check(!error.empty() && script.steps.empty());
        return;
    }
    const size_t lines = static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
    check(script.steps.size() <= lines);
    check(script.warnings.size() <= 1);
    uikit::SScript again;
    check(uikit::parseScript(text, again, error));
    check(again.steps.size() == script.steps.size() && again.warnings == script.warnings);
}

void fuzzSkinLines(const std::string& text)
{
    CSkinTable table;
    size_t begin = 0;
    while (begin <= text.size())
    {
        size_t end = text.find('\n', begin);
        if (end == std::string::npos)
            end = text.size();
        const size_t before = table.entries().size();
        table.parseLine(text.substr(begin, end - begin));
        check(table.entries().size() <= before + 1);
        begin = end + 1;
    }
    for (const SSkinEntry& entry : table.entries())
    {
        check(entry.path.size() < SSkinEntry::PATH_SIZE && entry.name.size() < SSkinEntry::NAME_SIZE);
        check(entry.crc.size() < SSkinEntry::CRC_SIZE && entry.plane.size() < SSkinEntry::PLANE_SIZE);
        check(entry.displayName.size() < SSkinEntry::DISPLAY_NAME_SIZE);
        check(entry.description.size() < SSkinEntry::DESCRIPTION_SIZE);
        check(entry.path.find('\\') == std::string::npos);
        check(table.findByPath(entry.path.c_str()) != nullptr);
    }
}

void fuzzServerSettings(const std::string& text)
{
    SServerSettings settings;
    settings.fromValues(SUVarValues(text));
    check(settings.maxClients >= 1);
    const std::string first = settings.toText();
    SServerSettings back;
    back.fromValues(SUVarValues(first));
    check(back.toText() == first);
}

void fuzzSimulationSettings(const std::string& text)
{
    SSimulationSettings settings;
    settings.fromValues(SUVarValues(text));
    for (int flag = 0; flag < SSimulationSettings::FLAG_PRESET; ++flag)
        check(settings.flags[flag] <= 1);
    const std::string options = settings.toOptionString();
    check(options.size() == SSimulationSettings::OPTION_STRING_LENGTH && options[10] == '1' && options[2] == options[0]);
}
void fuzzPlaneConfigs(const std::string& text)
{
    SUVarValuesTable planes(text);
    servicetexts::normalisePlaneConfigs(planes);
    for (int row = 0; row < planes.size(); ++row)
    {
        const SUVarVal* path = planes.getRow(row)->find("planeCfg");
        if (!path)
            continue;
        check(path->getString().size() < servicetexts::PLANE_CONFIG_CHARS);
        for (char c : path->getString())
            check(c != '\\' && !(c >= 'A' && c <= 'Z'));
    }
}

void fuzzChoiceMerge(const std::string& text)
{
    const size_t split = text.find("\n\n");
    const std::string cachedText = text.substr(0, split);
    const std::string given = split == std::string::npos ? std::string() : text.substr(split + 2);
    const SUVarValuesTable cached(cachedText);
    const SUVarValuesTable merged(servicetexts::mergeChoices(cachedText, given));
    const SUVarValuesTable again(cached.getString());
    check(merged.size() == again.size());
    for (int row = 0; row < merged.size(); ++row)
    {
        const SUVarVal* before = again.getRow(row)->find("id");
        const SUVarVal* after = merged.getRow(row)->find("id");
        check((before == nullptr) == (after == nullptr));
        check(!before || before->getString() == after->getString());
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 6)
    {
    case 0:
        fuzzScript(text);
        break;
    case 1:
        fuzzSkinLines(text);
        break;
    case 2:
        fuzzServerSettings(text);
        break;
    case 3:
        fuzzSimulationSettings(text);
        break;
    case 4:
        fuzzPlaneConfigs(text);
        break;
    default:
        fuzzChoiceMerge(text);
        break;
    }
    return 0;
}
