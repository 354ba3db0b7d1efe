// Fuzz target of what the hangar reads of an aircraft's configurations: the
// bytes are written as one file that is read as the aircraft's
// configuration, as its turret's (when it names itself) and as its visual
// configuration (when its visual image is "a.mgm"). Every ammunition row
// has its id and name, an aircraft has one row per "Ammunition" block, the
// tables read back as written, and every tactical character row that is a
// plain number is below the count.
#include "ui/HangarConfigs.h"

#include "platform/common/CfgPool.h"
#include "platform/common/CfgReader.h"
#include "FuzzScratch.h"
#include "FuzzCheck.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace
{
void prepareFolder()
{
    static const bool prepared = [] {
        const std::filesystem::path folder = fuzzScratchFolder("fuzz_hangar_configs");
        std::filesystem::create_directories(folder);
        std::filesystem::current_path(folder);
        return true;
    }();
    (void)prepared;
}

void checkReadsBack(const SUVarValuesTable& table)
{
    check(SUVarValuesTable(table.getString()).getString() == table.getString());
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    prepareFolder();
    FILE* file = std::fopen("a.txt", "wb");
    if (!file)
        return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    CCFGPool::inst().destroy();

    const SUVarValuesTable ammunition = hangarconfig::ammunitionSchemes("a.txt");
    checkReadsBack(ammunition);
    for (int row = 0; row < ammunition.size(); ++row)
        check(ammunition.getRow(row)->hasvalue("id") && ammunition.getRow(row)->hasvalue("name"));
    const CFGREADER config("a.txt", true, true);
    if (std::string(config.GetVarString("class_name", "")) == "CPlane")
    {
        int blocks = 0;
        for (int i = 0; i < config.GetAllBlocks(); ++i)
            blocks += config.GetBlockID(i, "Ammunition") == 0;
        check(ammunition.size() == blocks);
    }

    const hangarconfig::STacticalChoices choices = hangarconfig::tacticalChoices("a.txt");
    checkReadsBack(choices.characters);
    checkReadsBack(choices.textures);
    for (int row = 0; row < choices.characters.size(); ++row)
    {
        const SUVarVal* number = choices.characters.getRow(row)->find("num");
        check(number != nullptr);
        const std::string& text = number->getString();
        if (!text.empty() && text.size() < 9 && text.find_first_not_of("0123456789") == std::string::npos)
            check(std::atoi(text.c_str()) < choices.count);
    }
    CCFGPool::inst().destroy();
    return 0;
}
