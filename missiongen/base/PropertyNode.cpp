#include "missiongen/base/PropertyNode.h"

#include "missiongen/base/TextNumbers.h"
#include "missiongen/base/TreeWalk.h"

namespace MissionGeneratorSpace
{
namespace
{
// The position field a property name stands for, or null.
float* positionField(std::string_view name, float& x, float& y, float& z)
{
    if (name == "XPos")
        return &x;
    if (name == "YPos")
        return &y;
    if (name == "ZPos")
        return &z;
    return nullptr;
}
} // namespace

PropertyNode::PropertyNode(std::string_view name, PropertyNode* parent) : m_sName(name), m_pParent(parent)
{
}

PropertyNode::~PropertyNode()
{
    releaseChildren(m_children);
}

PropertyNode* PropertyNode::addChild(std::unique_ptr<PropertyNode> child)
{
    m_children.push_back(std::move(child));
    return m_children.back().get();
}

Property& PropertyNode::addProperty(std::string_view name, std::string_view value, bool extended)
{
    Property& property = m_properties.emplace_back(Property{std::string(name), std::string(value), false, extended});
    property.quoted = applyQuotingRule(property.value);
    return property;
}

Property& PropertyNode::addQuotedProperty(std::string_view name, std::string_view value, bool extended)
{
    return m_properties.emplace_back(Property{std::string(name), std::string(value), true, extended});
}

void PropertyNode::copyProperties(const PropertyList& list, bool extended)
{
    // A copy first: the list may be this node's own.
    PropertyList copy = list;
    for (Property& property : copy)
        property.extended = extended;
    m_properties.splice(m_properties.end(), copy);
}

Property* PropertyNode::findProperty(std::string_view name)
{
    return findFirstNamed(m_properties, name);
}

const Property* PropertyNode::findProperty(std::string_view name) const
{
    return findFirstNamed(m_properties, name);
}

std::string PropertyNode::getString(std::string_view name) const
{
    const Property* property = findProperty(name);
    return property ? property->value : std::string();
}

int32_t PropertyNode::getInt(std::string_view name) const
{
    const Property* property = findProperty(name);
    return property ? readInt(property->value.c_str()) : 0;
}

double PropertyNode::getDouble(std::string_view name) const
{
    const Property* property = findProperty(name);
    return property ? readDouble(property->value.c_str()) : 0.0;
}

void PropertyNode::collectProperties(std::string_view name, PropertyList& out) const
{
    for (const Property& property : m_properties)
        if (property.name == name)
            out.push_back(property);
}

void PropertyNode::setProperty(std::string_view name, std::string_view value)
{
    if (Property* property = findProperty(name))
        property->value = value;
    else
        addProperty(name, value, false);
    if (float* field = positionField(name, m_fXPos, m_fYPos, m_fZPos))
        *field = readFloat(std::string(value).c_str());
}

void PropertyNode::setQuotedProperty(std::string_view name, std::string_view value)
{
    if (Property* property = findProperty(name))
        property->value = value;
    else
        addQuotedProperty(name, value, false);
}

void PropertyNode::setInt(std::string_view name, int32_t value)
{
    setProperty(name, formatInt(value));
}

void PropertyNode::setFloat(std::string_view name, float value)
{
    setProperty(name, formatFloat(static_cast<double>(value)));
}

PropertyNode* PropertyNode::findChild(std::string_view name) const
{
    return findChildNamed(*this, name);
}

PropertyNode* PropertyNode::findNamedChild(std::string_view nameValue, std::string_view nodeName) const
{
    return findChildWithValue(*this, nameValue, nodeName, std::string_view("Name"));
}

void PropertyNode::collectChildren(std::string_view name, std::vector<PropertyNode*>& out, bool deep) const
{
    walkDescendants(*this, [&](const PropertyNode& node) {
        if (node.m_sName == name)
        {
            out.push_back(const_cast<PropertyNode*>(&node));
            return false;
        }
        return deep;
    });
}

void PropertyNode::removeDescendants(std::string_view name, IdList* ids)
{
    // Matching children are freed at once and their slots compacted when the
    // walk leaves their parent, so every index is collected in walk order.
    std::vector<std::pair<PropertyNode*, size_t>> stack;
    stack.emplace_back(this, 0);
    while (!stack.empty())
    {
        PropertyNode* node = stack.back().first;
        size_t next = stack.back().second;
        auto& children = node->m_children;
        if (next >= children.size())
        {
            std::erase(children, nullptr);
            stack.pop_back();
            continue;
        }
        stack.back().second = next + 1;
        std::unique_ptr<PropertyNode>& child = children[next];
        if (child->m_sName == name)
        {
            if (ids)
                ids->push_back(child->m_iIndex);
            child.reset();
        }
        else
        {
            stack.emplace_back(child.get(), 0);
        }
    }
}

int PropertyNode::countNamesContaining(std::string_view text) const
{
    int count = 0;
    walkDescendants(*this, [&](const PropertyNode& node) {
        if (node.m_sName.find(text) != std::string::npos)
            ++count;
        return true;
    });
    return count;
}

int PropertyNode::countWithProperty(std::string_view name) const
{
    int count = 0;
    walkSubtree(*this, [&](const PropertyNode& node) {
        if (node.hasProperty(name))
            ++count;
        return true;
    });
    return count;
}

PropertyNode* PropertyNode::findRoot()
{
    for (PropertyNode* node = this; node; node = node->m_pParent)
        if (node->m_sName == "root")
            return node;
    return nullptr;
}

void PropertyNode::stripValuePrefix(const char* name, const char* prefix)
{
    if (!name || !prefix || !*name || !*prefix)
        return;
    std::string_view cut(prefix);
    walkSubtree(*this, [&](PropertyNode& node) {
        const Property* property = node.findProperty(name);
        if (property && property->value.starts_with(cut))
            node.setProperty(name, property->value.substr(cut.size()));
        return true;
    });
}

void PropertyNode::setLinkIndex(int32_t value)
{
    walkSubtree(*this, [&](PropertyNode& node) {
        node.m_iLinkIndex = value;
        return true;
    });
}
} // namespace MissionGeneratorSpace
