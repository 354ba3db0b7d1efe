#pragma once
// Signal-filter descriptions: how a reading (a cockpit indicator, a fuel
// sensor) follows its input. Kinds: 0 the base filter (the input as it is),
// 1 a linear filter (the whole range in its time constant), 2 a first-order
// lag (response time, output precision), 3 a second-order filter (response
// time, output precision, time precision, iteration limit). A holder keeps
// the chain of filters its reading passes through, in the order given.
#include <cstdint>
#include <memory>
#include <vector>

namespace Kestrin
{
enum EFilterType : int32_t
{
    FILTER_BASE = 0,
    FILTER_LINEAR = 1,
    FILTER_APERIODIC = 2,
    FILTER_SECOND_ORDER = 3,
    FILTER_TYPES = 4,
};

class CFilterDescription
{
public:
    virtual ~CFilterDescription() = default;
    virtual int32_t getType() const { return FILTER_BASE; }
    virtual std::unique_ptr<CFilterDescription> clone() const
    {
        return std::make_unique<CFilterDescription>(*this);
    }
    // 0 when every parameter is a number of its range (none negative, the
    // iteration limit at least 1); the result code of the fault otherwise.
    virtual int32_t validate() const { return 0; }

    // A kind name ("Base", "Linear", "Aperiodic", "SecondOrder", any case)
    // or a whole decimal number; false for any other text.
    static bool parseType(const char* text, int32_t& type);
    // The name of a kind; "Unknown" outside 0..3.
    static const char* getFilterTypeName(int32_t type);
    // A new description of the kind with its defaults; null outside 0..3.
    static std::unique_ptr<CFilterDescription> create(int32_t type);
};

class CLinearFilterDescription : public CFilterDescription
{
public:
    int32_t getType() const override { return FILTER_LINEAR; }
    std::unique_ptr<CFilterDescription> clone() const override
    {
        return std::make_unique<CLinearFilterDescription>(*this);
    }
    int32_t validate() const override;

    double m_dTimeConstant = 1; // s over the range 0..1
};

class CAperiodicFilterDescription : public CFilterDescription
{
public:
    int32_t getType() const override { return FILTER_APERIODIC; }
    std::unique_ptr<CFilterDescription> clone() const override
    {
        return std::make_unique<CAperiodicFilterDescription>(*this);
    }
    int32_t validate() const override;

    double m_dResponseTime = 1;     // s
    double m_dOutPrecision = 0.001; // the output counts as settled this close
};

class CSecondOrderFilterDescription : public CAperiodicFilterDescription
{
public:
    int32_t getType() const override { return FILTER_SECOND_ORDER; }
    std::unique_ptr<CFilterDescription> clone() const override
    {
        return std::make_unique<CSecondOrderFilterDescription>(*this);
    }
    int32_t validate() const override;

    double m_dTimePrecision = 0.001; // s
    int32_t m_iMaxIterations = 10;
};

// What a reading keeps of its filters.
class CProtectedFilterDescription
{
public:
    CProtectedFilterDescription() = default;
    CProtectedFilterDescription(const CProtectedFilterDescription& other);
    CProtectedFilterDescription& operator=(const CProtectedFilterDescription& other);
    virtual ~CProtectedFilterDescription() = default;

    // Appends a copy of the description to the chain; a description
    // with a parameter out of its range is refused (reported) with its
    // result code and the chain stays as it was.
    int32_t initFilterDescription(const CFilterDescription& description);
    const std::vector<std::unique_ptr<CFilterDescription>>& getFilterDescriptions() const { return m_Filters; }

private:
    std::vector<std::unique_ptr<CFilterDescription>> m_Filters;
};
} // namespace Kestrin
