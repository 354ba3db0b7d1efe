#pragma once
// The mission generator's entry points as the root object calls them: the
// generations of a career, a first career and a quick mission from a
// parameter tree into a mission file, and the map and career queries that
// answer with a text. The root object holds one; until a generator is
// installed it holds the absent one, which answers every call with "not
// available" (false, no text) and says so on the print channel. The
// start-up installs the real one (CMissionGeneratorEntries).
#include <string>

namespace MissionGeneratorSpace
{
class PropertyNode;
} // namespace MissionGeneratorSpace

// Every call of the interface, unless a generator answers it, is the absent
// generator's: it traces "Mission generator: <call> is not available\n" and
// fails.
class IMissionGenerator
{
public:
    virtual ~IMissionGenerator() = default;
    // newCareer: the first mission of a new career (1) or a later one (0).
    virtual bool generateMission(MissionGeneratorSpace::PropertyNode& tree, const std::string& outputPath,
                                 int newCareer);
    virtual bool generateQuickMission(MissionGeneratorSpace::PropertyNode& tree, const std::string& outputPath);
    virtual bool getRoutePoints(MissionGeneratorSpace::PropertyNode& tree, std::string& out);
    virtual bool getTargetPoint(MissionGeneratorSpace::PropertyNode& tree, std::string& out);
    virtual bool getSquadronConditions(const std::string& locationDatabase, const std::string& theatre,
                                       const std::string& fromDate, const std::string& toDate, std::string& out);
    virtual bool getCareerAces(const std::string& acesDeaths, const std::string& date, const std::string& theatre,
                               std::string& out);
    virtual bool getSquadronPeriodsById(int id, const std::string& theatre, std::string& out);
    virtual bool getSquadronPeriodsByPlaneType(const std::string& type, const std::string& theatre,
                                               std::string& out);
};

// The generator that is not there: it answers every call as the interface
// does.
class CAbsentMissionGenerator : public IMissionGenerator
{
};

// The generator of the installation: every call goes to the generator's
// entry point of the same kind (missiongen/entry).
class CMissionGeneratorEntries : public IMissionGenerator
{
public:
    bool generateMission(MissionGeneratorSpace::PropertyNode& tree, const std::string& outputPath,
                         int newCareer) override;
    bool generateQuickMission(MissionGeneratorSpace::PropertyNode& tree, const std::string& outputPath) override;
    bool getRoutePoints(MissionGeneratorSpace::PropertyNode& tree, std::string& out) override;
    bool getTargetPoint(MissionGeneratorSpace::PropertyNode& tree, std::string& out) override;
    bool getSquadronConditions(const std::string& locationDatabase, const std::string& theatre,
                               const std::string& fromDate, const std::string& toDate, std::string& out) override;
    bool getCareerAces(const std::string& acesDeaths, const std::string& date, const std::string& theatre,
                       std::string& out) override;
    bool getSquadronPeriodsById(int id, const std::string& theatre, std::string& out) override;
    bool getSquadronPeriodsByPlaneType(const std::string& type, const std::string& theatre, std::string& out) override;
};

// The one generator of the process, which the start-up installs.
IMissionGenerator& installedMissionGenerator();
