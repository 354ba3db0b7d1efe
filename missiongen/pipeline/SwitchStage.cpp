// Switches: the phases of the cases a switch drops are disabled.
#include "missiongen/base/GeneratorLog.h"
#include "missiongen/pipeline/MissionGenerator.h"

namespace MissionGeneratorSpace
{
namespace
{
// The parameter a switch's preliminary check compares with its plane type.
const char* categoryParameter(int32_t check)
{
    // Indexed directly by the check number, so the order matters: check 5 reads
    // "$enemy_category_1". Entry 0 is null because 0 stands for no check, and numbers outside 0 to
    // 7 give null as well.
    static const char* const kParameters[] = {
        nullptr,           "$player_category", "$friendly_category_1", "$friendly_category_2",
        "$friendly_category_3", "$enemy_category_1", "$enemy_category_2",  "$enemy_category_3",
    };
    return check >= 0 && check < 8 ? kParameters[check] : nullptr;
}
} // namespace

bool MissionGenerator::applySwitches()
{
    for (const auto& record : m_template->switches())
    {
        std::vector<std::string> dropped;
        bool random = true;
        if (record->preliminaryCheck != 0)
        {
            const char* parameter = categoryParameter(record->preliminaryCheck);
            const int32_t category = parameter && m_pParameters ? m_pParameters->getInt(parameter) : 0;
            // The random draw takes place only when the category equals the switch's plane type;
            // otherwise the switch loses all its cases. With no parameter to read the category
            // counts as 0.
            random = category == record->planeType;
        }
        if (random)
            record->dropRandomCases(dropped);
        else
        {
            // The names are copied before the record is emptied, since the loop below still needs
            // them to find the phases.
            dropped = record->cases;
            record->cases.clear();
        }
        for (const std::string& caseName : dropped)
        {
            const Case* dropCase = m_template->findCase(caseName);
            if (!dropCase)
            {
                mgen_Log("[switch]:error: no such case '%s', ignoring\n", caseName.c_str());
                continue;
            }
            for (const std::string& phaseName : dropCase->phases)
            {
                Phase* phase = m_template->findPhase(phaseName);
                if (!phase)
                {
                    mgen_Log("[switch]:error: no such phase '%s', ignoring\n", phaseName.c_str());
                    continue;
                }
                mgen_Log("[switch]: removing phase '%s'\n", phaseName.c_str());
                // Nothing here enables a phase again, so a phase listed by both a dropped and a
                // kept case ends up disabled.
                phase->enabled = 0;
            }
        }
    }
    return true;
}
} // namespace MissionGeneratorSpace
