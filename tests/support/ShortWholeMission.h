#pragma once
// The whole mission's short form: a quick mission generated from the
// shipped theatre with a short template of the tests' own, two flights of
// opposite sides and one column, that shows in a minute of mission time
// what the full mission shows in its hour: a flight takes off, the flights
// meet and fight, the fight reaches the mission log, the column drives.
//
// - "escort": the shipped escort's block (four enemy Shrikes on a free
//   enemy field, Marshfield with the seed here) with each of the four given
//   the take-off order without taxiing ("NoTaxiTakeoff = 1"): they roll at
//   once, straight ahead from where they stand, and are off after about
//   20 s; the leader's take-off waypoint reports to the patrol's gate
//   "in_1", which orders him to attack the enemy aircraft round the field.
// - "patrol": the tests' block (four friendly Shrikes of high skill in the air,
//   "StartInAir = 0", some 800 m behind the escort's parking place and
//   210 m up, flying the escort's take-off heading), ordered at the
//   mission's begin to attack the enemy aircraft within 4 km of the field
//   for ten minutes: it circles until the escort rolls, then falls on it.
// - "column": the shipped supply column on the road.
//
// For test programs that link the generator's entry; the folder "scg" of
// the working folder is a copy of the shipped one.
#include "tests/support/ShippedQuickMission.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace short_mission
{
constexpr const char* kType = "short60";
constexpr unsigned kSeed = 7;
constexpr int kTicks = 3000; // 60 s of mission time

constexpr const char* kTemplate = R"(# The whole mission's short form of the tests.
blocks_set;escort;fighters(scg\1\blocks\short_escort.Group);
blocks_set;patrol;fighters(scg\1\blocks\short_patrol.Group);
blocks_set;column;column(scg\1\blocks\quick_column.Group);

phase;escort;random();escort;
phase;patrol;at(escort);patrol;
phase;column;random();column;

check;escort;coalition(e);
check;escort;location_type(Airfield);
check;escort;free();
check;column;location_type(GroundObjective,Transport);

tlink;escort(out_1);patrol(in_1);
olink;patrol(out_1);escort(in_1);
)";

// A friendly flight of four in the air west of the reference point, sent
// at the enemy aircraft round the point; its gate "in_1" sends a linked
// flight's leader (named by "out_1") at the same.
constexpr const char* kPatrolHead = R"(# Four friendly Shrikes in the air, 150 m over the location, 750 m west
# of the reference point and flying east: the mission's begin orders the
# leader to attack the enemy aircraft within 4 km of the point for ten
# minutes; the wingmen's entities follow the leader's. The input gate
# "in_1" gives the same order, round the point, to the aircraft that the
# output gate "out_1" is linked to.
MCU_H_ReferencePoint
{
Index = 1;
XPos = 500;
YPos = 0;
ZPos = 500;
Forward = 60;
Backward = 60;
Left = 60;
Right = 60;
}
)";

// Where the patrol's aircraft stand, in their order in the formation
// (x, z; 150 m up).
struct SPatrolPlace
{
    int x;
    int z;
};
constexpr SPatrolPlace kPatrolPlaces[] = {{-250, 480}, {-300, 530}, {-300, 430}, {-350, 480}};

// The order to attack the enemy aircraft within 4 km of the reference
// point for ten minutes, given to the object <target>.
inline std::string attackAreaOrder(int index, const char* name, int target)
{
    return "MCU_CMD_AttackArea\n{\nIndex = " + std::to_string(index) + ";\nName = \"" + name +
           "\";\nXPos = 500;\nYPos = 200;\nZPos = 500;\nAttackAir = 1;\nAttackGround = 0;\nAttackGTargets = 0;\n"
           "AttackArea = 4000;\nTime = 600;\nPriority = 1;\nObjects = [" +
           std::to_string(target) + "];\nTargets = [];\n}\n";
}

// The mission's begin (to the order 11) and the gates (in_1 to the order 14).
constexpr const char* kPatrolBegin = R"(MCU_TR_MissionBegin
{
Index = 10;
Name = "begin";
XPos = 500;
YPos = 0;
ZPos = 450;
Objects = [];
Targets = [11];
}
)";
constexpr const char* kPatrolGates = R"(MCU_H_Input
{
Index = 12;
Name = "in_1";
XPos = 500;
YPos = 0;
ZPos = 500;
Objects = [];
Targets = [14];
}
MCU_H_Output
{
Index = 13;
Name = "out_1";
XPos = 500;
YPos = 0;
ZPos = 500;
}
)";

// The patrol's block: the reference point, each aircraft with its entity
// (the wingmen's entities follow the leader's, index 3), the mission's
// begin and its order to the leader, the gates and the gate's order to the
// aircraft "out_1" is linked to.
inline std::string patrolBlock()
{
    std::ostringstream out;
    out << kPatrolHead;
    int number = 1;
    for (const SPatrolPlace& place : kPatrolPlaces)
    {
        const int plane = 2 * number;
        const std::string name = "Patrol " + std::to_string(number);
        out << "Plane\n{\nIndex = " << plane << ";\nName = \"" << name
            << "\";\nScript = \"LuaScripts/WorldObjects/Planes/shrike.txt\";\nXPos = " << place.x
            << ";\nYPos = 150;\nZPos = " << place.z
            << ";\nYOri = 0;\nAILevel = 3;\nStartInAir = 0;\nAIRTBDecision = 1;\nNumberInFormation = " << number
            << ";\nLinkTrId = " << plane + 1 << ";\nCountry = 102;\n}\n";
        out << "MCU_TR_Entity\n{\nIndex = " << plane + 1 << ";\nName = \"" << name
            << " entity\";\nEnabled = 1;\nMisObjID = " << plane << ";\nXPos = " << place.x
            << ";\nYPos = 150;\nZPos = " << place.z << ";\n";
        if (number > 1)
            out << "Objects = [];\nTargets = [3];\n";
        out << "}\n";
        ++number;
    }
    out << kPatrolBegin << attackAreaOrder(11, "sweep the field", 3) << kPatrolGates
        << attackAreaOrder(14, "engage the patrol", 13);
    return out.str();
}

// The shipped escort's block as the short form flies it: the take-off
// order, given to each of the four, without taxiing, and the route to the
// take-off waypoint given once they are rolling (a route given to an
// aircraft that stands sends it taxiing).
struct SBlockEdit
{
    const char* from;
    const char* to;
};
constexpr SBlockEdit kEscortEdits[] = {
    {"NoTaxiTakeoff = 0;\nObjects = [3];", "NoTaxiTakeoff = 1;\nObjects = [3,5,7,9];"},
    {"Name = \"a second later\";", "Name = \"once rolling\";"},
    {"Time = 1;", "Time = 15;"},
};

// Writes the short template and its blocks into the working folder's copy
// of the shipped "scg"; what is amiss goes to <why>.
inline bool writeShortTemplate(std::string& why)
{
    const std::filesystem::path blocks = "scg/1/blocks";
    std::ifstream shipped(blocks / "quick_escort.Group");
    std::stringstream text;
    text << shipped.rdbuf();
    std::string escort = text.str();
    for (const SBlockEdit& edit : kEscortEdits)
    {
        const size_t at = escort.find(edit.from);
        if (at == std::string::npos)
        {
            why = std::string("the shipped escort's block has no \"") + edit.from + "\"";
            return false;
        }
        escort.replace(at, std::string(edit.from).size(), edit.to);
    }
    std::ofstream(blocks / "short_escort.Group") << escort;
    std::ofstream(blocks / "short_patrol.Group") << patrolBlock();
    const std::filesystem::path folder = std::filesystem::path("scg/1/templates") / kType / "default";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / (std::string(kType) + ".mt")) << kTemplate;
    return true;
}

// The short form generated into <output> (".mission", ".msnbin", the
// texts); what went wrong, or what the generator printed, goes to <log>.
inline bool generateShortMission(const std::string& output, std::string& log)
{
    if (!writeShortTemplate(log))
        return false;
    return generateShippedQuickMission(output, kSeed, log, kType);
}
} // namespace short_mission
