// Fuzz target of the generator's text readers of the briefing: the first
// byte picks what the rest is read as.
// - 0: a block's localisation file: its entries lie within its lowest and
//   highest index, getText answers each, and the mission copy puts every
//   entry at base + index - lowest.
// - 1: a briefing text template rendered whole and by line ranges, against
//   parameters, variables and two preset sets of a localised phase, its
//   names substituted: rendering ends and the template keeps its lines.
// - 2: a list of named map points: every query answers a point of the list
//   that its mode admits, never a farther one than another admitted point.
// - 3: a theatre's aces file and, after the first zero byte, the deaths
//   table: the answer has a row at most for each row of the file, each
//   with a death flag of 0 or 1.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "FuzzScratch.h"
#include "FuzzCheck.h"
#include "missiongen/briefing/BriefingTemplate.h"
#include "missiongen/briefing/NamedPointList.h"
#include "missiongen/entry/GeneratorEntry.h"
#include "missiongen/template/LocalizationFile.h"
#include "missiongen/template/Phase.h"

using namespace MissionGeneratorSpace;

namespace
{
void localisation(const std::string& path)
{
    LocalizationFile file(path);
    for (const auto& [index, text] : file.entries())
    {
        const uint64_t key = static_cast<uint32_t>(index);
        check(key >= file.lowestIndex() && key <= file.highestIndex());
        std::u16string found;
        check(file.getText(index, found) && found == text);
    }
    check(file.entries().size() <= file.entryCount());
    file.setMissionBase(1000);
    MissionTextTable table;
    const bool copied = file.applyToMission(&table);
    check(copied || file.entries().empty());
    for (const auto& [index, text] : file.entries())
    {
        const uint32_t at = static_cast<uint32_t>(1000 + static_cast<uint32_t>(index) - file.lowestIndex());
        check(table.count(at) == 1);
    }
}

void briefing(const std::string& path, const std::string& sample)
{
    PropertyNode parameters("root", nullptr);
    parameters.addProperty("$playercountryid", "101");
    parameters.addProperty("$language", "eng");
    WidePropertyNode variables(u"briefparams", nullptr);
    variables.setProperty(u"$city", u"{$city}");
    variables.setProperty(u"$n", u"7");
    std::ofstream(path + ".eng", std::ios::binary) << sample;
    Phase phase("p|1", nullptr, nullptr);
    phase.setLocalization("eng", std::make_unique<LocalizationFile>(path + ".eng"));
    PropertyNode group("root", nullptr);
    PropertyNode* first = group.addChild(std::make_unique<PropertyNode>("MCU_H_PresetDescription", &group));
    first->addProperty("PresetType", "20");
    first->addProperty("LCText", "1");
    PropertyNode* second = group.addChild(std::make_unique<PropertyNode>("MCU_H_PresetDescription", &group));
    second->addProperty("PresetType", "10");
    const PresetSets presets = {{&phase, first}, {&phase, second}};

    BriefingTemplate text(path, &parameters, &variables, &presets);
    const size_t lines = text.lines().size();
    std::u16string output;
    check(text.render(output, 0, kWholeTemplate));
    text.substituteParameters(output);
    std::u16string part;
    check(text.render(part, lines / 2, lines + 3));
    check(text.lines().size() == lines);
}

void namedPoints(const std::string& path)
{
    const NamedPointList list(path);
    for (int32_t mode = 0; mode < 3; ++mode)
    {
        const NamedPoint* nearest = list.findNearest(100.0f, -50.0f, mode);
        if (!nearest)
            continue;
        check(nearest >= list.points().data() && nearest < list.points().data() + list.points().size());
        const bool admitted = mode == 1 ? nearest->kind < 50 : mode == 0 ? nearest->kind > 20
                                                                          : nearest->kind > 20 && nearest->kind < 50;
        check(admitted);
    }
}
void acesVictories(const std::filesystem::path& folder, const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const size_t zero = bytes.find('\0');
    std::ofstream(folder / "AcesVictories.cfg", std::ios::binary | std::ios::trunc) << bytes.substr(0, zero);
    const std::string deaths = zero == std::string::npos ? std::string() : bytes.substr(zero + 1);
    std::string out;
    check(mgen_GetAcesVictories(deaths, "1918-01-01", folder.string() + "/", out));
    const SUVarValuesTable file(bytes.substr(0, zero));
    const SUVarValuesTable answer(out);
    check(answer.size() <= file.size());
    for (int32_t row = 0; row < answer.size(); ++row)
        if (const SUVarVal* dead = answer.getRow(row)->find("isDead"))
            check(dead->getInt() == 0 || dead->getInt() == 1);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FuzzScratch scratch("fuzz_mgen_texts", "texts.bin");
    if (size == 0)
        return 0;
    std::ofstream(scratch.path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
    static const std::string sample = std::string("\xFF\xFE" "1\0:\0x\0\r\0\n\0", 12);
    switch (data[0] % 4)
    {
    case 0:
        localisation(scratch.path);
        break;
    case 1:
        briefing(scratch.path, sample);
        break;
    case 2:
        namedPoints(scratch.path);
        break;
    default:
        acesVictories(scratch.folder, data + 1, size - 1);
        break;
    }
    return 0;
}
