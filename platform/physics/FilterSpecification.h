#pragma once
// Signal-filter specifications: how a reading (a cockpit indicator, a fuel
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

class CFilterSpecification
{
public:
    virtual ~CFilterSpecification() = default;
    virtual int32_t getType() const { return FILTER_BASE; }
    virtual std::unique_ptr<CFilterSpecification> clone() const
    {
        return std::make_unique<CFilterSpecification>(*this);
    }
    // 0 when every parameter is a number of its range (none negative, the
    // iteration limit at least 1); the result code of the fault otherwise.
    virtual int32_t validate() const { return 0; }

    // A kind name ("Base", "Linear", "Aperiodic", "SecondOrder", any case)
    // or a whole decimal number; false for any other text.
    static bool parseType(const char* text, int32_t& type);
    // The name of a kind; "Unknown" outside 0..3.
    static const char* getFilterTypeName(int32_t type);
    // A new specification of the kind with its defaults; null outside 0..3.
    static std::unique_ptr<CFilterSpecification> create(int32_t type);
};

class CLinearFilterSpecification : public CFilterSpecification
{
public:
    int32_t getType() const override { return FILTER_LINEAR; }
    std::unique_ptr<CFilterSpecification> clone() const override
    {
        return std::make_unique<CLinearFilterSpecification>(*this);
    }
    int32_t validate() const override;

    double m_dTimeConstant = 1; // s over the range 0..1
};

class CAperiodicFilterSpecification : public CFilterSpecification
{
public:
    int32_t getType() const override { return FILTER_APERIODIC; }
    std::unique_ptr<CFilterSpecification> clone() const override
    {
        return std::make_unique<CAperiodicFilterSpecification>(*this);
    }
    int32_t validate() const override;

    double m_dResponseTime = 1;     // s
    double m_dOutPrecision = 0.001; // the output counts as settled this close
};

class CSecondOrderFilterSpecification : public CAperiodicFilterSpecification
{
public:
    int32_t getType() const override { return FILTER_SECOND_ORDER; }
    std::unique_ptr<CFilterSpecification> clone() const override
    {
        return std::make_unique<CSecondOrderFilterSpecification>(*this);
    }
    int32_t validate() const override;

    double m_dTimePrecision = 0.001; // s
    int32_t m_iMaxIterations = 10;
};

// What a reading keeps of its filters.
class CProtectedFilterSpecification
{
public:
    CProtectedFilterSpecification() = default;
    CProtectedFilterSpecification(const CProtectedFilterSpecification& other);
    CProtectedFilterSpecification& operator=(const CProtectedFilterSpecification& other);
    virtual ~CProtectedFilterSpecification() = default;

    // Appends a copy of the specification to the chain; a specification
    // with a parameter out of its range is refused (reported) with its
    // result code and the chain stays as it was.
    int32_t initFilterSpecification(const CFilterSpecification& specification);
    const std::vector<std::unique_ptr<CFilterSpecification>>& getFilterSpecifications() const { return m_Filters; }

private:
    std::vector<std::unique_ptr<CFilterSpecification>> m_Filters;
};
} // namespace Kestrin
