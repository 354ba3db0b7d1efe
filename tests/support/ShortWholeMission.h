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
// - "patrol": the tests' block (four friendly Shrikes in the air,
//   "StartInAir = 0", some 800 m behind the escort's parking place and
//   260 m up, flying the escort's take-off heading), ordered at the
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
constexpr const char* kPatrolBlock = R"(# Four friendly Shrikes in the air, 200 m over the location, 750 m west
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
Plane
{
Index = 2;
Name = "Patrol 1";
Script = "LuaScripts/WorldObjects/Planes/shrike.txt";
XPos = -250;
YPos = 200;
ZPos = 500;
YOri = 0;
AILevel = 2;
StartInAir = 0;
AIRTBDecision = 1;
NumberInFormation = 1;
LinkTrId = 3;
Country = 102;
}
MCU_TR_Entity
{
Index = 3;
Name = "Patrol 1 entity";
Enabled = 1;
MisObjID = 2;
XPos = -250;
YPos = 200;
ZPos = 500;
}
Plane
{
Index = 4;
Name = "Patrol 2";
Script = "LuaScripts/WorldObjects/Planes/shrike.txt";
XPos = -300;
YPos = 200;
ZPos = 550;
YOri = 0;
AILevel = 2;
StartInAir = 0;
AIRTBDecision = 1;
NumberInFormation = 2;
LinkTrId = 5;
Country = 102;
}
MCU_TR_Entity
{
Index = 5;
Name = "Patrol 2 entity";
Enabled = 1;
MisObjID = 4;
XPos = -300;
YPos = 200;
ZPos = 550;
Objects = [];
Targets = [3];
}
Plane
{
Index = 6;
Name = "Patrol 3";
Script = "LuaScripts/WorldObjects/Planes/shrike.txt";
XPos = -300;
YPos = 200;
ZPos = 450;
YOri = 0;
AILevel = 2;
StartInAir = 0;
AIRTBDecision = 1;
NumberInFormation = 3;
LinkTrId = 7;
Country = 102;
}
MCU_TR_Entity
{
Index = 7;
Name = "Patrol 3 entity";
Enabled = 1;
MisObjID = 6;
XPos = -300;
YPos = 200;
ZPos = 450;
Objects = [];
Targets = [3];
}
Plane
{
Index = 8;
Name = "Patrol 4";
Script = "LuaScripts/WorldObjects/Planes/shrike.txt";
XPos = -350;
YPos = 200;
ZPos = 500;
YOri = 0;
AILevel = 2;
StartInAir = 0;
AIRTBDecision = 1;
NumberInFormation = 4;
LinkTrId = 9;
Country = 102;
}
MCU_TR_Entity
{
Index = 9;
Name = "Patrol 4 entity";
Enabled = 1;
MisObjID = 8;
XPos = -350;
YPos = 200;
ZPos = 500;
Objects = [];
Targets = [3];
}
MCU_TR_MissionBegin
{
Index = 10;
Name = "begin";
XPos = 500;
YPos = 0;
ZPos = 450;
Objects = [];
Targets = [11];
}
MCU_CMD_AttackArea
{
Index = 11;
Name = "sweep the field";
XPos = 500;
YPos = 200;
ZPos = 500;
AttackAir = 1;
AttackGround = 0;
AttackGTargets = 0;
AttackArea = 4000;
Time = 600;
Priority = 1;
Objects = [3];
Targets = [];
}
MCU_H_Input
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
MCU_CMD_AttackArea
{
Index = 14;
Name = "engage the patrol";
XPos = 500;
YPos = 200;
ZPos = 500;
AttackAir = 1;
AttackGround = 0;
AttackGTargets = 0;
AttackArea = 4000;
Time = 600;
Priority = 1;
Objects = [13];
Targets = [];
}
)";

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
    std::ofstream(blocks / "short_patrol.Group") << kPatrolBlock;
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
