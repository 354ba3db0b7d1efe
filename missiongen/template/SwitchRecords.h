#pragma once
// The records of "case", "switch" and the two unlink statements: names and
// numbers as the template wrote them; the switch and unlink stages read them.
#include "missiongen/template/RuleFamilies.h"

#include <cstdint>
#include <string>
#include <vector>

namespace MissionGeneratorSpace
{
// "case; caseN(phase0, phase1, ...);"
struct Case
{
    Case(std::string caseName, const Words& phaseNames)
        : name(std::move(caseName)), phases(phaseNames.begin(), phaseNames.end())
    {
    }
    std::string name;
    std::vector<std::string> phases;
};

// "switch; num; preliminary_check; plane_type; switchN(case0, case1, ...);"
struct Switch
{
    Switch(std::string switchName, int32_t switchNumber, int32_t check, int32_t type, const Words& caseNames)
        : number(switchNumber), preliminaryCheck(check), planeType(type), name(std::move(switchName)),
          cases(caseNames.begin(), caseNames.end())
    {
    }
    // Makes (case count - number) draws, while names remain: each takes a
    // name at random, removes every occurrence from the switch and appends
    // it once to dropped. The switch keeps the rest.
    void dropRandomCases(std::vector<std::string>& dropped);

    int32_t number;
    int32_t preliminaryCheck;
    int32_t planeType;
    std::string name;
    std::vector<std::string> cases;
};

// Kinds of Unlink.
enum EUnlinkKind : int32_t
{
    UNLINK_INPUT = 0,  // "unlink_nonplayer_input"
    UNLINK_OUTPUT = 1, // "unlink_nonplayer_output"
};

// "unlink_nonplayer_input; phase(gate, ...);" and its output twin.
struct Unlink
{
    Unlink(int32_t unlinkKind, std::string phaseName) : kind(unlinkKind), phase(std::move(phaseName)) {}
    void addGate(const std::string& gate) { gates.push_back(gate); }
    int32_t kind;
    std::string phase;
    std::vector<std::string> gates;
};
} // namespace MissionGeneratorSpace
