#pragma once
// MissionGeneratorSpace::WidePropertyNode: the UTF-16 twin of PropertyNode
// for the briefing text variables ("$city", "$month", ...). Same first-match
// lookups, exact comparison of 16-bit units and quoting rule; no link,
// position or mark fields.
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace MissionGeneratorSpace
{
struct WideProperty
{
    std::u16string name;
    std::u16string value;
    bool quoted = false;
    bool extended = false;
};

using WidePropertyList = std::list<WideProperty>;

class WidePropertyNode
{
public:
    WidePropertyNode(std::u16string_view name, WidePropertyNode* parent);
    WidePropertyNode(const WidePropertyNode&) = delete;
    WidePropertyNode& operator=(const WidePropertyNode&) = delete;
    ~WidePropertyNode();

    WidePropertyNode* addChild(std::unique_ptr<WidePropertyNode> child);

    // Appends, with the quoting rule.
    WideProperty& addProperty(std::u16string_view name, std::u16string_view value, bool extended = false);
    // A byte text pair (UTF-8) converted to UTF-16 first, whole.
    WideProperty& addProperty(const char* name, const std::string& value, bool extended = false);

    WideProperty* findProperty(std::u16string_view name);
    const WideProperty* findProperty(std::u16string_view name) const;
    static const WideProperty* findPropertyIn(const WidePropertyList& list, std::u16string_view name);
    // The first match's value, or the given default.
    std::u16string getString(std::u16string_view name, std::u16string_view fallback) const;

    WidePropertyNode* findChild(std::u16string_view name) const;
    WidePropertyNode* findNamedChild(std::u16string_view nameValue, std::u16string_view nodeName) const;

    // Replaces the first match's value, or appends by addProperty.
    void setProperty(std::u16string_view name, std::u16string_view value);
    void setInt(std::u16string_view name, int32_t value); // "%d"
    // Replaces the first match's value, or appends the text unchanged, quoted.
    void setQuotedProperty(std::u16string_view name, std::u16string_view text);

    const std::u16string& name() const { return m_sName; }
    WidePropertyNode* parent() const { return m_pParent; }
    WidePropertyList& properties() { return m_properties; }
    const WidePropertyList& properties() const { return m_properties; }
    const std::vector<std::unique_ptr<WidePropertyNode>>& children() const { return m_children; }
    std::vector<std::unique_ptr<WidePropertyNode>> takeChildren() { return std::move(m_children); }

private:
    WidePropertyList m_properties;
    std::vector<std::unique_ptr<WidePropertyNode>> m_children;
    std::u16string m_sName;
    WidePropertyNode* m_pParent = nullptr;
};
} // namespace MissionGeneratorSpace
