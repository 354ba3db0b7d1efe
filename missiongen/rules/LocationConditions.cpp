/*
 * Turns the words of a check statement into condition objects and, for the kinds that look at the
 * record alone, answers whether a location fits. createCondition picks the class by keyword code,
 * tests the number of words, converts them and hands the new object to the caller. The words are
 * read only at creation; after that a condition works from its stored values and from the state of
 * the location when it is asked.
 */
#include "missiongen/rules/LocationConditions.h"

#include "missiongen/base/GeneratorLog.h"
#include "missiongen/base/TextNumbers.h"
#include "missiongen/data/LocationManager.h"
#include "missiongen/data/LocationTypes.h"
#include "missiongen/rules/DistanceConditions.h"
#include "missiongen/rules/RuleWords.h"

namespace MissionGeneratorSpace
{
namespace
{
constexpr const char* kPrimaryLinkPhase = "PRIMARY_LINK_PHASE";

// The reference word, with the owner's own reference put in.
std::string referenceName(const Phase& owner, const std::string& word)
{
    // The name is copied when the condition is created, so a later change of the owner's first
    // argument does not reach it.
    return word == kPrimaryLinkPhase ? owner.getFirstArgument() : word;
}
} // namespace

CoalitionCondition::CoalitionCondition(Phase& owner, bool neutral, bool friendly, bool enemy)
    : LocationCondition(owner), m_bNeutral(neutral), m_bFriendly(friendly), m_bEnemy(enemy)
{
}

bool CoalitionCondition::accepts(const LocationRecord* location, LocationManager& locations)
{
    // A null location is left to classifyLocation; a result other than the three sides is refused
    // whatever the flags say.
    switch (locations.classifyLocation(location))
    {
    case LOCATION_SIDE_NEUTRAL:
        return m_bNeutral;
    case LOCATION_SIDE_FRIENDLY:
        return m_bFriendly;
    case LOCATION_SIDE_ENEMY:
        return m_bEnemy;
    default:
        return false;
    }
}

bool FreeCondition::accepts(const LocationRecord* location, LocationManager& /*locations*/)
{
    return location && !location->isUsed();
}

// Moves the free locations forward in their old order, overwriting used ones. When all are used
// the result is 0; there is no substitute like the nearest one of the radius filter. Unlike
// accepts, it reads entries without a null test.
size_t FreeCondition::filter(const LocationRecord** array, size_t count, LocationManager& /*locations*/)
{
    size_t kept = 0;
    for (size_t i = 0; i < count; ++i)
        if (!array[i]->isUsed())
            array[kept++] = array[i];
    return kept;
}

LocationTypeCondition::LocationTypeCondition(Phase& owner, uint32_t type, uint64_t subtypeMask)
    : LocationCondition(owner), m_uType(type), m_uSubtypeMask(subtypeMask)
{
}

bool LocationTypeCondition::accepts(const LocationRecord* location, LocationManager& /*locations*/)
{
    if (!location)
    {
        mgen_Log("[typecheck]:error: locations is not set\n");
        return false;
    }
    // One shared bit is enough: with mask 6, subtypes 12 pass through the common bit 4, while
    // subtypes 8 fail.
    return location->type == m_uType && (m_uSubtypeMask == 0 || (location->subtypes & m_uSubtypeMask) != 0);
}

SquadCondition::SquadCondition(Phase& owner, int32_t squadron, const TemplateDate& date)
    : LocationCondition(owner), m_iSquadron(squadron), m_date(date)
{
}

bool SquadCondition::accepts(const LocationRecord* location, LocationManager& /*locations*/)
{
    if (!location)
    {
        mgen_Log("[squadcheck]:error: locations is not set\n");
        return false;
    }
    return location->hasSquadAt(m_iSquadron, m_date);
}

// words holds only the arguments, so words[0] is the first one, and the branches test the count
// before they index. The condition keeps a pointer to owner, so the phase must outlive it.
std::unique_ptr<Condition> createCondition(Phase& owner, int32_t kind, const Words& words)
{
    switch (kind)
    {
    case KW_COALITION:
    {
        if (!enoughWords(words, 1, "[condition]:error: expected coalition({f|n|e},range);\n"))
            return nullptr;
        // Only the presence of the letters matters, not their order: "ef" takes friendly and enemy
        // but not neutral, and a word with none of the three accepts nothing. The constructor
        // wants neutral first; swapped flags would still compile.
        const std::string& sides = words[0];
        return std::make_unique<CoalitionCondition>(owner, sides.find('n') != std::string::npos,
                                                    sides.find('f') != std::string::npos,
                                                    sides.find('e') != std::string::npos);
    }
    case KW_FREE:
        return std::make_unique<FreeCondition>(owner);
    case KW_LOCATION_TYPE:
    {
        if (!enoughWords(words, 1, "[condition]:error: expected location_type(type);\n"))
            return nullptr;
        // Word 0 is the type, so the subtypes start at word 1. If they add no bit, the mask stays
        // 0 and the type alone decides.
        uint64_t mask = 0;
        for (size_t i = 1; i < words.size(); ++i)
            mask |= findLocationSubtype(words[i]);
        return std::make_unique<LocationTypeCondition>(owner, findLocationType(words[0]), mask);
    }
    case KW_IN_RADIUS:
        if (!enoughWords(words, 2, "[condition]:error: expected in_radius(phase,radius);\n"))
            return nullptr;
        return std::make_unique<RadiusCondition>(owner, referenceName(owner, words[0]), readFloat(words[1].c_str()));
    case KW_RANGE:
        if (!enoughWords(words, 3, "[condition]:error: expected range(phase,[closest_outof|at],range);\n"))
            return nullptr;
        // A second word other than "closest_outof" is taken as "at", without a message.
        return std::make_unique<RangeCondition>(owner, referenceName(owner, words[0]), words[1] == "closest_outof",
                                                readFloat(words[2].c_str()));
    case KW_IN_SECTOR:
        if (!enoughWords(words, 2, "[condition]:error: expected in_sector(phase,arc);\n"))
            return nullptr;
        return std::make_unique<SectorCondition>(owner, referenceName(owner, words[0]), readFloat(words[1].c_str()));
    case KW_SQUAD:
    {
        if (!enoughWords(words, 2, "[condition]:error: expected squad(id,date);\n"))
            return nullptr;
        // The condition stores its own copy, so this local may end with the branch.
        TemplateDate date;
        parseDate(words[1], date);
        return std::make_unique<SquadCondition>(owner, readInt(words[0].c_str()), date);
    }
    default:
        return nullptr;
    }
}
} // namespace MissionGeneratorSpace
