#pragma once
// The location conditions that measure from another phase's location (the
// reference, resolved on demand). They run after every other condition of a
// phase. Distances are horizontal, over x and z.
//
//     in_radius(base,5000)           within 5000 m of phase base
//     range(base,at,8000)            the (up to five) nearest to 8000 m away
//     range(base,closest_outof,8000) the one just beyond 8000 m
//     in_sector(base,90)             within 45 degrees of base's heading
//
// A reference word "PRIMARY_LINK_PHASE" stands for the first argument of the
// owner phase's position rule.
#include "missiongen/rules/LocationConditions.h"

#include <string>

namespace MissionGeneratorSpace
{
// A condition with a reference phase.
class ReferenceCondition : public LocationCondition
{
public:
    ReferenceCondition(Phase& owner, std::string reference);
    bool dependsOnPhase() const override { return true; }
    const std::string& getReferenceName() const { return m_sReference; }

protected:
    // The reference's location; kept once found when keep is set.
    const LocationRecord* reference(LocationManager& locations, bool keep);
    // Logs "[condition] failed to resolve location for '<reference>' phase".
    void reportUnresolved() const;

private:
    std::string m_sReference;
    const LocationRecord* m_pReference = nullptr;
};

class RadiusCondition : public ReferenceCondition
{
public:
    RadiusCondition(Phase& owner, std::string reference, float radius);
    bool accepts(const LocationRecord* location, LocationManager& locations) override;
    bool hasBulkFilter() const override { return true; }
    size_t filter(const LocationRecord** array, size_t count, LocationManager& locations) override;
    int32_t keywordKind() const override { return KW_IN_RADIUS; }
    const char* getKeyword() const override { return "in_radius"; }

private:
    float m_fSquaredRadius;
};

class RangeCondition : public ReferenceCondition
{
public:
    // A positive range is kept squared; any other value as it is (negative:
    // "$checkrange" serves, taken at the first filter).
    RangeCondition(Phase& owner, std::string reference, bool closestOutOf, float range);
    bool accepts(const LocationRecord* location, LocationManager& locations) override;
    bool hasBulkFilter() const override { return true; }
    size_t filter(const LocationRecord** array, size_t count, LocationManager& locations) override;
    int32_t keywordKind() const override { return KW_RANGE; }
    const char* getKeyword() const override { return "range"; }
    float getRangeValue() const { return m_fRange; }
    bool isClosestOutOf() const { return m_bClosestOutOf; }

private:
    float m_fRange;
    bool m_bClosestOutOf;
};

class SectorCondition : public ReferenceCondition
{
public:
    SectorCondition(Phase& owner, std::string reference, float arc);
    bool accepts(const LocationRecord* location, LocationManager& locations) override;
    bool hasBulkFilter() const override { return true; }
    size_t filter(const LocationRecord** array, size_t count, LocationManager& locations) override;
    int32_t keywordKind() const override { return KW_IN_SECTOR; }
    const char* getKeyword() const override { return "in_sector"; }

private:
    float m_fHalfArc;
};
} // namespace MissionGeneratorSpace
