#pragma once
// The radio phrases of the airfield dialogue, by the names the radio
// database knows them. A sized phrase takes the flight's size word: "sing"
// without mates, "pair" with one, "grp" with two or more
// ("tp_grp_req_taxi").
#include <cstddef>
#include <string>

namespace SimulationSystem
{
namespace DialoguePhrase
{
constexpr const char kRoger[] = "tp_roger";
constexpr const char kCopy[] = "tp_copy";
constexpr const char kOrderTakeoff[] = "tp_ord_takeoff";
constexpr const char kMateReadyForTakeoff[] = "tp_mate_rep_takeoff";
constexpr const char kMateAirborne[] = "tp_mate_rep_airborne";
constexpr const char kRequestLanding[] = "tp_req_land";
constexpr const char kLanded[] = "tp_rep_land";
// Sized phrases: "tp_<size>_<action>".
constexpr const char kRequestTaxi[] = "req_taxi";
constexpr const char kRequestTakeoff[] = "req_takeoff";
constexpr const char kAirborne[] = "rep_airborne";
constexpr const char kReturningToBase[] = "rep_fld_rtb";
constexpr const char kRequestApproach[] = "req_appr";
constexpr const char kApproachConfirmed[] = "appr_cnf";
} // namespace DialoguePhrase

inline const char* flightSizeWord(size_t mates) { return mates == 0 ? "sing" : mates == 1 ? "pair" : "grp"; }

inline std::string sizedPhrase(const char* action, size_t mates)
{
    return std::string("tp_") + flightSizeWord(mates) + "_" + action;
}
} // namespace SimulationSystem
