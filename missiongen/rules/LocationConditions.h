#pragma once
// The location conditions of "check" statements, "check; phase; name(args);":
// each answers whether the phase may stand on a location record, and some
// reduce whole candidate arrays at once. This file holds the base and the
// four conditions that look at the record alone; DistanceConditions.h the
// three that measure from another phase's location.
//
//     coalition(fne)                 the player's side of the location
//     free()                         no resolved phase stands there yet
//     location_type(Airfield,GrassField,Parking)   type, any of the subtypes
//     squad(10101,01.06.1918)        the squadron is based there that day
#include "missiongen/base/Keywords.h"
#include "missiongen/template/RuleFamilies.h"
#include "missiongen/template/TemplateDates.h"

#include <cstdint>
#include <memory>

namespace MissionGeneratorSpace
{
// A condition owned by the phase its check statement names.
class LocationCondition : public Condition
{
public:
    explicit LocationCondition(Phase& owner) : m_pOwner(&owner) {}
    const Phase* phase() const override { return m_pOwner; }
    Phase& getOwner() const { return *m_pOwner; }

private:
    Phase* m_pOwner;
};

class CoalitionCondition : public LocationCondition
{
public:
    CoalitionCondition(Phase& owner, bool neutral, bool friendly, bool enemy);
    bool accepts(const LocationRecord* location, LocationManager& locations) override;
    bool dependsOnPhase() const override { return false; }
    int32_t keywordKind() const override { return KW_COALITION; }
    const char* getKeyword() const override { return "coalition"; }

private:
    bool m_bNeutral;
    bool m_bFriendly;
    bool m_bEnemy;
};

class FreeCondition : public LocationCondition
{
public:
    using LocationCondition::LocationCondition;
    bool accepts(const LocationRecord* location, LocationManager& locations) override;
    bool hasBulkFilter() const override { return true; }
    size_t filter(const LocationRecord** array, size_t count, LocationManager& locations) override;
    bool dependsOnPhase() const override { return false; }
    int32_t keywordKind() const override { return KW_FREE; }
    const char* getKeyword() const override { return "free"; }
};

class LocationTypeCondition : public LocationCondition
{
public:
    // A mask of 0 takes every subtype.
    LocationTypeCondition(Phase& owner, uint32_t type, uint64_t subtypeMask);
    bool accepts(const LocationRecord* location, LocationManager& locations) override;
    bool dependsOnPhase() const override { return false; }
    int32_t keywordKind() const override { return KW_LOCATION_TYPE; }
    const char* getKeyword() const override { return "location_type"; }
    uint32_t getType() const { return m_uType; }
    uint64_t getSubtypeMask() const { return m_uSubtypeMask; }

private:
    uint32_t m_uType;
    uint64_t m_uSubtypeMask;
};

class SquadCondition : public LocationCondition
{
public:
    // A date the template wrote wrongly stays all zero, which no squadron
    // entry holds.
    SquadCondition(Phase& owner, int32_t squadron, const TemplateDate& date);
    bool accepts(const LocationRecord* location, LocationManager& locations) override;
    bool dependsOnPhase() const override { return false; }
    int32_t keywordKind() const override { return KW_SQUAD; }
    const char* getKeyword() const override { return "squad"; }

private:
    int32_t m_iSquadron;
    TemplateDate m_date;
};

// The condition of a check statement by its keyword code, with the words of
// its call ('$' parameters already replaced); null (with its usage line) for
// too few words, null without a message for a code that is no condition.
std::unique_ptr<Condition> createCondition(Phase& owner, int32_t kind, const Words& words);
} // namespace MissionGeneratorSpace
