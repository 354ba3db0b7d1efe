/*
 * Decides for each form field how many bytes it may have and whether its content is stored, then
 * counts the content as it arrives. begin() opens a field and add() feeds the one opened last, so
 * the calls must come in that order. The first refusal sticks: later calls to either fail, and
 * refused() gives its reason.
 */
#include "tools/master/FormFields.h"

namespace master
{
// The limits are held by reference and must outlive the form.
CFormFields::CFormFields(const SServiceLimits& limits, bool keepAll, std::function<bool(const std::string&)> answered)
    : m_limits(limits), m_bKeepAll(keepAll), m_answered(std::move(answered))
{
}

const CFormFields::SField* CFormFields::find(const std::string& name) const
{
    for (const SField& field : m_fields)
        if (field.name == name)
            return &field;
    return nullptr;
}

bool CFormFields::begin(const std::string& name)
{
    if (m_bRefused)
        return false;
    if (m_fields.size() >= m_limits.fields)
    {
        m_bRefused = true;
        m_eRefusal = ERefusal::TOO_MANY_FIELDS;
        return false;
    }
    SField field;
    field.name = name;
    // Looked up before the new field is pushed, or it would find itself.
    const bool again = find(name) != nullptr; // only the first of a name is read
    if (name == kVerbField)
    {
        field.bound = m_limits.verbBytes;
        field.kept = !again;
    }
    else if (name == kBodyField)
    {
        const std::string verb = this->verb();
        // With no verb yet, nobody can tell whether the body will be needed, so it gets the larger
        // treatment.
        const bool read = verb.empty() || (m_answered && m_answered(verb));
        field.bound = read ? m_limits.answeredBodyBytes : m_limits.otherBodyBytes;
        field.kept = !again && (read || m_bKeepAll);
    }
    else if (name == kLogField)
    {
        field.bound = m_limits.logBytes;
        field.kept = !again && m_bKeepAll;
    }
    else
    {
        field.bound = m_limits.answeredBodyBytes;
        field.kept = !again && m_bKeepAll;
    }
    m_fields.push_back(std::move(field));
    return true;
}

bool CFormFields::add(const char* data, size_t size)
{
    if (m_bRefused || m_fields.empty())
        return false;
    SField& field = m_fields.back();
    // size never passes bound, so the subtraction cannot wrap: with 90 of 100 bytes used, 10 more
    // pass and 11 are refused.
    if (size > field.bound - field.size)
    {
        m_bRefused = true;
        m_eRefusal = ERefusal::FIELD_TOO_LARGE;
        return false;
    }
    field.size += size;
    if (field.kept)
        field.content.append(data, size);
    return true;
}

bool CFormFields::refused(ERefusal& why) const
{
    if (m_bRefused)
        why = m_eRefusal;
    return m_bRefused;
}

std::vector<std::string> CFormFields::names() const
{
    std::vector<std::string> names;
    for (const SField& field : m_fields)
        names.push_back(field.name);
    return names;
}

// True for a field that was counted but not kept as well, where value() gives an empty string.
bool CFormFields::has(const std::string& name) const
{
    return find(name) != nullptr;
}

std::string CFormFields::value(const std::string& name) const
{
    const SField* field = find(name);
    return field ? field->content : std::string();
}
} // namespace master
