/*
 * Turns filter type names or numbers into description objects, checks their parameters and keeps
 * copies of them. Text goes through parseType to a type number, from which create builds the
 * matching description. The validate methods here return 0 or one shared error code.
 * initFilterDescription stores a clone only once validate has passed, and copying the container
 * clones its filters again.
 */
#include "platform/physics/FilterDescription.h"

#include "platform/physics/DebugInfo.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <strings.h>

namespace Kestrin
{
namespace
{
constexpr int32_t kBadParameter = 20;
// The position in this table is the type number, both when parsing and when naming, so the order
// must follow the FILTER_ constants.
constexpr const char* kTypeNames[FILTER_TYPES] = {"Base", "Linear", "Aperiodic", "SecondOrder"};

// Zero is accepted; NaN, infinity and negative values are not.
bool isTime(double value)
{
    return std::isfinite(value) && value >= 0;
}
} // namespace

// Accepts a name in any letter case or a decimal number, and leaves type untouched on failure. A
// number need not be a known type: "99" succeeds, and create then returns null.
bool CFilterDescription::parseType(const char* text, int32_t& type)
{
    if (!text || !*text)
        return false;
    for (int32_t i = 0; i < FILTER_TYPES; ++i)
        if (strcasecmp(text, kTypeNames[i]) == 0)
        {
            type = i;
            return true;
        }
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so an old error would
    // otherwise reject a good number.
    errno = 0;
    const long number = std::strtol(text, &end, 10);
    if (errno != 0 || !end || *end != '\0' || number < INT32_MIN || number > INT32_MAX)
        return false;
    type = static_cast<int32_t>(number);
    return true;
}

const char* CFilterDescription::getFilterTypeName(int32_t type)
{
    return type >= 0 && type < FILTER_TYPES ? kTypeNames[type] : "Unknown";
}

std::unique_ptr<CFilterDescription> CFilterDescription::create(int32_t type)
{
    switch (type)
    {
    case FILTER_BASE:
        return std::make_unique<CFilterDescription>();
    case FILTER_LINEAR:
        return std::make_unique<CLinearFilterDescription>();
    case FILTER_APERIODIC:
        return std::make_unique<CAperiodicFilterDescription>();
    case FILTER_SECOND_ORDER:
        return std::make_unique<CSecondOrderFilterDescription>();
    default:
        return nullptr;
    }
}

int32_t CLinearFilterDescription::validate() const
{
    return isTime(m_dTimeConstant) ? 0 : kBadParameter;
}

int32_t CAperiodicFilterDescription::validate() const
{
    return isTime(m_dResponseTime) && isTime(m_dOutPrecision) ? 0 : kBadParameter;
}

int32_t CSecondOrderFilterDescription::validate() const
{
    if (const int32_t result = CAperiodicFilterDescription::validate())
        return result;
    return isTime(m_dTimePrecision) && m_iMaxIterations >= 1 ? 0 : kBadParameter;
}

CProtectedFilterDescription::CProtectedFilterDescription(const CProtectedFilterDescription& other)
{
    *this = other;
}

CProtectedFilterDescription& CProtectedFilterDescription::operator=(const CProtectedFilterDescription& other)
{
    // Without this test, clear would destroy the very filters about to be cloned.
    if (this == &other)
        return *this;
    m_Filters.clear();
    for (const auto& filter : other.m_Filters)
        m_Filters.push_back(filter->clone());
    return *this;
}

// Each successful call appends one more filter; a refused description leaves the list as it was.
int32_t CProtectedFilterDescription::initFilterDescription(const CFilterDescription& description)
{
    if (const int32_t result = description.validate())
        return CDebugInfo::errorMessage(result, true, true, __LINE__,
                                        "Kestrin::CProtectedFilterDescription::initFilterDescription",
                                        "%s Filter: a parameter is out of its range!",
                                        CFilterDescription::getFilterTypeName(description.getType()));
    m_Filters.push_back(description.clone());
    return 0;
}
} // namespace Kestrin
