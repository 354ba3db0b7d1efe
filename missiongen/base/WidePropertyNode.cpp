#include "missiongen/base/WidePropertyNode.h"

#include "missiongen/base/TextNumbers.h"
#include "missiongen/base/TreeWalk.h"
#include "missiongen/base/WideText.h"

namespace MissionGeneratorSpace
{
WidePropertyNode::WidePropertyNode(std::u16string_view name, WidePropertyNode* parent)
    : m_sName(name), m_pParent(parent)
{
}

WidePropertyNode::~WidePropertyNode()
{
    releaseChildren(m_children);
}

WidePropertyNode* WidePropertyNode::addChild(std::unique_ptr<WidePropertyNode> child)
{
    m_children.push_back(std::move(child));
    return m_children.back().get();
}

WideProperty& WidePropertyNode::addProperty(std::u16string_view name, std::u16string_view value, bool extended)
{
    WideProperty& property =
        m_properties.emplace_back(WideProperty{std::u16string(name), std::u16string(value), false, extended});
    property.quoted = applyQuotingRule(property.value);
    return property;
}

WideProperty& WidePropertyNode::addProperty(const char* name, const std::string& value, bool extended)
{
    return addProperty(toWide(name ? name : ""), toWide(value), extended);
}

WideProperty* WidePropertyNode::findProperty(std::u16string_view name)
{
    return findFirstNamed(m_properties, name);
}

const WideProperty* WidePropertyNode::findProperty(std::u16string_view name) const
{
    return findFirstNamed(m_properties, name);
}

const WideProperty* WidePropertyNode::findPropertyIn(const WidePropertyList& list, std::u16string_view name)
{
    return findFirstNamed(list, name);
}

std::u16string WidePropertyNode::getString(std::u16string_view name, std::u16string_view fallback) const
{
    const WideProperty* property = findProperty(name);
    return std::u16string(property ? std::u16string_view(property->value) : fallback);
}

WidePropertyNode* WidePropertyNode::findChild(std::u16string_view name) const
{
    return findChildNamed(*this, name);
}

WidePropertyNode* WidePropertyNode::findNamedChild(std::u16string_view nameValue, std::u16string_view nodeName) const
{
    return findChildWithValue(*this, nameValue, nodeName, std::u16string_view(u"Name"));
}

void WidePropertyNode::setProperty(std::u16string_view name, std::u16string_view value)
{
    if (WideProperty* property = findProperty(name))
        property->value = value;
    else
        addProperty(name, value, false);
}

void WidePropertyNode::setInt(std::u16string_view name, int32_t value)
{
    setProperty(name, toWide(formatInt(value)));
}

void WidePropertyNode::setQuotedProperty(std::u16string_view name, std::u16string_view text)
{
    if (WideProperty* property = findProperty(name))
        property->value = text;
    else
        m_properties.emplace_back(WideProperty{std::u16string(name), std::u16string(text), true, false});
}
} // namespace MissionGeneratorSpace
