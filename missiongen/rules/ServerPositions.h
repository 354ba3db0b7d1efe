#pragma once
// The position rules whose points the server hands in as mission
// parameters; they take no words: server_setpos(), server_targetpos(),
// server_waypoint() (its route slot from the phase statement's genrule).
//
//     server_setpos      ($xposition, 0, $zposition), turned by $yorientation
//     server_targetpos   ($xtargetposition, $ytargetposition, $ztargetposition),
//                        turned by $ytargetorientation
//     server_waypoint    ($routeN_x, $routeN_y, $routeN_z), N = 0 for
//                        "takeoff", 1-5 "in_1".."in_5", 6 "w_action",
//                        7-11 "out_1".."out_5", 12 "land"
//
// Each call of the first two turns the orientation again.
#include "missiongen/base/Keywords.h"
#include "missiongen/template/RuleFamilies.h"

namespace MissionGeneratorSpace
{
class ServerSetPosGeneration : public Generation
{
public:
    const LocationRecord* generate(LocationManager& locations) override;
    int32_t getKind() const override { return KW_SERVER_SETPOS; }
    const char* getKeyword() const override { return "server_setpos"; }
};

class ServerTargetPosGeneration : public Generation
{
public:
    const LocationRecord* generate(LocationManager& locations) override;
    int32_t getKind() const override { return KW_SERVER_TARGETPOS; }
    const char* getKeyword() const override { return "server_targetpos"; }
};

class ServerWaypointGeneration : public Generation
{
public:
    void setGenrule(int32_t kind) override { m_iWaypoint = kind; }
    const LocationRecord* generate(LocationManager& locations) override;
    int32_t getKind() const override { return KW_SERVER_WAYPOINT; }
    const char* getKeyword() const override { return "server_waypoint"; }
    int32_t getWaypoint() const { return m_iWaypoint; }

private:
    int32_t m_iWaypoint = KW_TAKEOFF;
};
} // namespace MissionGeneratorSpace
