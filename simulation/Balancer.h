#pragma once
// CBalancer: keeps the coalitions of a dogfight even. Once a second it sums
// the configured weights of the crafts players fly per coalition and
// closes the spawn airfields of a coalition that has grown too strong
// against the weakest coalition that takes part in the mission, opening
// them again once it no longer is. One balancer serves aircraft, another
// ground vehicles. The airfields are kept by object id, so one that leaves
// the world is skipped.
//
// "Luascripts/CBalancer.cfg": blocks "Planes" and "Tanks", each with
// "MinActivePlayers" (2), "PowerDiff" (2), "PowerRatio" (1.25) and any
// number of "script = <craft configuration>, <weight>".
#include <cstdint>
#include <map>
#include <vector>

class CFGREADER;

namespace SimulationSystem
{
class CDFMission;

class CBalancer
{
public:
    static constexpr const char* kConfigPath = "Luascripts/CBalancer.cfg";
    static constexpr uint32_t kWorkPeriod = 50;
    static constexpr int32_t kCoalitions = 5;

    explicit CBalancer(CDFMission& owner) : m_owner(owner) {}

    // Reads the blocks of its kinds from the configuration pool.
    void configure(bool planes, bool vehicles);
    // The same from a reader (tests hand one in).
    void configure(const CFGREADER& config, bool planes, bool vehicles);
    // One step; every 50th does the work.
    void step();

    int32_t getMinActivePlayers() const { return m_iMinActivePlayers; }
    float getPowerDiff() const { return m_fPowerDiff; }
    float getPowerRatio() const { return m_fPowerRatio; }
    const std::map<uint32_t, float>& getWeights() const { return m_Weights; }
    bool isBound() const { return m_bBound; }
    // The closing marks of the last working step, per coalition 0 to 4.
    const std::vector<bool>& getClosed() const { return m_Closed; }

    // Which coalitions close, from the player counts and powers of the
    // coalitions 0 to 4; the smallest power is taken over the coalitions 1
    // to 4 that take part (inPlay: the mission's countries belong to them).
    std::vector<bool> decide(const int32_t counts[kCoalitions], const float powers[kCoalitions],
                             const bool inPlay[kCoalitions]) const;

private:
    void gatherAirfields();

    CDFMission& m_owner;
    uint32_t m_uSteps = 0;
    int32_t m_iMinActivePlayers = 2;
    float m_fPowerDiff = 2.0f;
    float m_fPowerRatio = 1.25f;
    bool m_bPlanes = true;
    bool m_bVehicles = true;
    bool m_bBound = false;
    std::map<uint32_t, float> m_Weights;
    std::vector<int32_t> m_Airfields;
    std::vector<bool> m_Closed = std::vector<bool>(kCoalitions, false);
};
} // namespace SimulationSystem
