#pragma once
// CFormFields: the form fields of one request as they stream in, each held
// to its bound (ServiceLimits.h) and kept only where it is needed: the verb
// always; the body when the service reads it to answer the verb, or when it
// comes before the verb; everything while the service keeps its requests
// for a test. What is not kept is only counted.
#include "tools/master/ServiceLimits.h"

#include <functional>
#include <string>
#include <vector>

namespace master
{
// The fields the online client posts, in the order it posts them.
constexpr const char* kVerbField = "ACTIONNAME";
constexpr const char* kBodyField = "ACTIONBODY";
constexpr const char* kLogField = "MISSIONLOG";

class CFormFields
{
public:
    // answered(verb): whether the service reads the verb's body to answer.
    CFormFields(const SServiceLimits& limits, bool keepAll, std::function<bool(const std::string&)> answered);

    // A new field; false when it may not come (refused() says why).
    bool begin(const std::string& name);
    // More of the current field; false past its bound.
    bool add(const char* data, size_t size);
    // Why a field was refused; false when none was.
    bool refused(ERefusal& why) const;

    // Every field's name, in order.
    std::vector<std::string> names() const;
    bool has(const std::string& name) const;
    // The content of the first field of that name when it was kept, else
    // empty.
    std::string value(const std::string& name) const;
    std::string verb() const { return value(kVerbField); }

private:
    struct SField
    {
        std::string name;
        size_t bound = 0;
        size_t size = 0;
        bool kept = false;
        std::string content;
    };
    const SField* find(const std::string& name) const;

    const SServiceLimits& m_limits;
    const bool m_bKeepAll;
    const std::function<bool(const std::string&)> m_answered;
    std::vector<SField> m_fields;
    bool m_bRefused = false;
    ERefusal m_eRefusal = ERefusal::FIELD_TOO_LARGE;
};
} // namespace master
