// The close-combat machine's debug log.
#include "ai/plane/combat/ShortRangeAttackLog.h"

#include "ai/plane/combat/CloseCombatSituation.h"

#include "ai/plane/pilot/PlaneAI.h"
#include "ai/plane/pilot/PlaneAISettings.h"

#include "aircraft/Plane.h"

#include "objects/ObjectAttr.h"
#include "objects/SimulationHost.h"

#include <cstdio>

namespace AI
{
using namespace SimulationSystem;

// The mission clock is required even for a bare text, which does not print it; the own aircraft is
// needed only with the situation.
std::string composeShortRangeAttackLog(CPlaneAI& ai, int32_t targetId, const char* text, bool withSituation)
{
    SMissionClock clock;
    ISimulationHost* host = ai.getOwner();
    if (!host || !host->getMissionClock(clock))
        return {};
    if (!text)
        text = "";
    char record[kAttackLogRecordSize];
    if (!withSituation)
    {
        // The text goes in as an argument, not as the format, so a percent sign in it prints as it
        // is; 1023 characters fit before the terminator.
        std::snprintf(record, sizeof record, "%s", text);
        return record;
    }
    const CPlane* own = ai.getAircraft();
    if (!own)
        return {};
    SCombatSituation s;
    readSituation(&ai, targetId, s, false);
    const float targetHeight = s.target ? static_cast<float>(s.target->getTrueAltitude()) : 0.0f;
    // The arguments must keep kSituation's order and types. Seconds are cut to whole ones, 59.9
    // printing as 59, and a missing target shows height 0.
    std::snprintf(record, sizeof record, AttackLogText::kSituation, own->getGID(), targetId, clock.hour, clock.minute, static_cast<int>(clock.seconds),
                  own->getTickCount(), static_cast<double>(own->getTrueAltitude()), static_cast<double>(targetHeight),
                  static_cast<double>(s.D), static_cast<double>(s.B), text);
    return record;
}

void writeShortRangeAttackLog(CPlaneAI& ai, int32_t targetId, const char* text, bool withSituation)
{
    if (!SPlaneAISettings::s_bShowAIDebugInfo)
        return;
    const std::string record = composeShortRangeAttackLog(ai, targetId, text, withSituation);
    // An empty text without the situation also ends here, before the file is opened or created.
    if (record.empty())
        return;
    std::FILE* file = std::fopen(kShortRangeAttackLogFile, "a+");
    if (!file)
        return;
    std::fputs(record.c_str(), file);
    std::fclose(file);
}
} // namespace AI
