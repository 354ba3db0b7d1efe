// Fuzz target of the flight command monitor's reading of the mission's
// command records and of the flight messages other aircraft send it.
// Input: records back to back, each a selector byte then either a 152-byte
// mission command (selector even) or a message (kind selector, first and
// second integer); the monitor steps after each. The navigation target's
// name stays terminated, its kind one of the six, the navigation message
// keeps its layout, and the radio monitor keeps only lasting gunner reports.
#include "tests/fuzz/FuzzHost.h"
#include "FuzzCheck.h"

#include "ai/plane/controller/FlightMessages.h"
#include "ai/plane/monitor/FokkerDr1Monitor.h"

#include "aircraft/Plane.h"

#include "objects/BodyReplication.h"
#include "objects/Bot.h"
#include "objects/TypeCodes.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

using namespace SimulationSystem;

namespace
{
constexpr uint32_t kKinds[] = {
    FLIGHT_EVENT_ENGAGEABLE,     FLIGHT_EVENT_NEW_LEADER,       FLIGHT_EVENT_LEADER_GOES_HOME,
    FLIGHT_EVENT_AI_TAKES_CONTROL, FLIGHT_EVENT_ENGAGE_REQUEST, FLIGHT_EVENT_SPOTTER_TAKES,
    FLIGHT_EVENT_SPOTTER_RELEASES, FLIGHT_EVENT_TARGET_DESTROYED, FLIGHT_ORDER_ATTACK,
    FLIGHT_ORDER_COVER,          FLIGHT_ORDER_BACK_TO_MISSION,  FLIGHT_ORDER_FOLLOW_ME,
    FLIGHT_ORDER_COVER_LEADER,   FLIGHT_ORDER_HOLD_POSITION,    FLIGHT_ORDER_PATROL,
    FLIGHT_ORDER_RETURN_TO_BASE, FLIGHT_ORDER_ATTACK_POI,       FLIGHT_ORDER_FOLLOW_SPOTTER,
    FLIGHT_ORDER_SPOTTER_TARGET, FLIGHT_ORDER_JOIN_FORMATION,
    // What the radio monitor answers besides.
    FLIGHT_TASK_ATTACK, FLIGHT_TASK_CANCEL_ATTACK, FLIGHT_TASK_RELEASE_BOMBS, FLIGHT_TASK_RELEASE_ALL_STORES,
    FLIGHT_EVENT_WINGMAN_GOES_HOME,
    0xEAAC0000, 0xEAAC0001, 0xEAAC0002, 0xEAAC0003, 0xEAAC0004, 0xEAAC0005, 0xEAAC0006, 0xEAAC0007,
    0xEAAC0008, 0xEAAC0009, 0xEAAC000A, 0xEAAC000B, 0xEAAC000C, 0xEAAC000D, 0xEAAC000E, 0xEAAC000F,
    0xEAAC0010, 0xEAAC0011, 0xEAAC0012, 0xEAAC0013, 0xEAAC0014, 0xEAAC0015, 0xEAAC0016, 0xEAAC0017,
};

// A gunner's lasting report is his wound, his damage or a gun out of
// ammunition.
bool isLastingReport(int32_t code)
{
    const auto kind = static_cast<uint32_t>(code);
    return kind == GUNNER_WOUNDED || kind == GUNNER_DAMAGE ||
           (kind >= GUNNER_OUT_OF_AMMO_FIRST && kind <= GUNNER_OUT_OF_AMMO_LAST);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CFuzzHostBase host;
    CPlane plane(0x5010, 90, &host);
    CBot pilot(0x5011, 91, &host, GOT_BOT);
    CFokkerDr1Monitor monitor(0x5012, &host);
    host.objects[plane.getGID()] = &plane;
    host.objects[pilot.getGID()] = &pilot;
    pilot.setSeat(&plane, GOT_PLANE);
    monitor.setOwnerBody(&plane);

    size_t next = 0;
    int32_t key = 0;
    while (next < size)
    {
        const uint8_t selector = data[next++];
        if ((selector & 1) == 0)
        {
            if (next + MissionManagerSpace::SWorldMessage::kSize > size)
                break;
            MissionManagerSpace::SWorldMessage record;
            std::memcpy(record.bytes, data + next, sizeof record.bytes);
            next += sizeof record.bytes;
            monitor.onMissionCommand(key++, reinterpret_cast<const SScenarioMessage*>(record.bytes));
        }
        else
        {
            if (next + 9 > size)
                break;
            SObjectMessage message;
            message.m_uKind = kKinds[data[next] % (sizeof kKinds / sizeof kKinds[0])];
            message.m_iParam1 = readI32(data + next + 1);
            message.m_iParam2 = readI32(data + next + 5);
            next += 9;
            monitor.receiveCustomMessage(message.m_iParam1 & 1 ? plane.getGID() : -1, &message);
        }
        monitor.simulate(0.02f);
        const SNavigationTarget& nav = monitor.getNavigationTarget();
        check(std::memchr(nav.name, 0, sizeof nav.name) != nullptr);
        check(nav.kind >= NAV_TARGET_NONE && nav.kind <= NAV_TARGET_COVER);
        SPlayerReport report;
        check(monitor.buildPlayerReport(nullptr, 0, report));
        check(report.kind == kOutNavigationData && !report.data.empty());
        check(report.data.size() == 1 + kAimingRecordSize ||
              report.data.size() == 1 + kAimingRecordSize + sizeof(SNavigationTarget) + NavigationBlock::kSize);
        for (const auto& [gunner, code] : monitor.getRadioMonitor().getGunnerReports())
            check(isLastingReport(code));
    }
    monitor.setOwnerBody(nullptr);
    return 0;
}
