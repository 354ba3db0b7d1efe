/*
 * Reads and edits the text properties of single nodes, and walks subtrees to collect, count,
 * delete and renumber. Getters convert the first matching text on each call. The numeric setters
 * print their value and pass it to setProperty, which also refreshes a position field from the
 * text. Link fields are not refreshed that way: a new "Index" text reaches its field only through
 * readLinks, and writeLinks before that prints the old field over it.
 */
#include "missiongen/base/PropertyNode.h"

#include "missiongen/base/GeneratorLog.h"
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

Property& PropertyNode::addQuotedProperty(std::string_view name, std::string_view value, bool extended)
{
    // The quoting rule is bypassed, so a leading double quote stays part of the value.
    return properties().emplace_back(Property{std::string(name), std::string(value), true, extended});
}

void PropertyNode::copyProperties(const PropertyList& list, bool extended)
{
    // A copy first: the list may be this node's own.
    PropertyList copy = list;
    for (Property& property : copy)
        property.extended = extended;
    // splice moves the copied list nodes across without copying their strings again.
    properties().splice(properties().end(), copy);
}

std::string PropertyNode::getString(std::string_view name) const
{
    const Property* property = findProperty(name);
    return property ? property->value : std::string();
}

void PropertyNode::dumpProperties() const
{
    for (const Property& property : properties())
        mgen_Log("\tproperty: %s = %s\n", property.name.c_str(), property.value.c_str());
}

int32_t PropertyNode::getInt(std::string_view name) const
{
    const Property* property = findProperty(name);
    // A missing property and a text of "0" both give 0; hasProperty tells them apart.
    return property ? readInt(property->value.c_str()) : 0;
}

double PropertyNode::getDouble(std::string_view name) const
{
    const Property* property = findProperty(name);
    return property ? readDouble(property->value.c_str()) : 0.0;
}

void PropertyNode::collectProperties(std::string_view name, PropertyList& out) const
{
    for (const Property& property : properties())
        if (property.name == name)
            out.push_back(property);
}

void PropertyNode::setProperty(std::string_view name, std::string_view value)
{
    replaceOrAdd(name, value);
    // readFloat needs a terminated string, which a string_view does not promise, hence the
    // temporary.
    if (float* field = positionField(name, m_fXPos, m_fYPos, m_fZPos))
        *field = readFloat(std::string(value).c_str());
}

void PropertyNode::setInt(std::string_view name, int32_t value)
{
    setProperty(name, formatInt(value));
}

void PropertyNode::setFloat(std::string_view name, float value)
{
    // The text has six decimals and setProperty reads it back, so a position field set to
    // 0.1234567 ends up as 0.123457.
    setProperty(name, formatFloat(static_cast<double>(value)));
}

void PropertyNode::collectChildren(std::string_view name, std::vector<PropertyNode*>& out, bool deep)
{
    walkDescendants(*this, [&](PropertyNode& node) {
        if (node.name() == name)
        {
            out.push_back(&node);
            return false;
        }
        // Without deep the walk stops at the direct children. A match returns false above, so a
        // match nested inside another is not collected.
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
            // Compacting waits until all slots were visited, because erasing earlier would shift
            // siblings under the saved position. Removing X from X, Y, X leaves two null slots
            // around Y until this line.
            std::erase(children, nullptr);
            stack.pop_back();
            continue;
        }
        // The position is saved before a child is pushed, since growing the stack may move its
        // entries.
        stack.back().second = next + 1;
        std::unique_ptr<PropertyNode>& child = children[next];
        if (child->name() == name)
        {
            // The index comes from the parsed field, so readLinks must have run for it to be
            // meaningful; a node without an index reports 0.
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
        if (node.name().find(text) != std::string::npos)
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
    for (PropertyNode* node = this; node; node = node->parent())
        if (node->name() == "root")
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
        // The prefix is cut once: with prefix "ab", "ababX" becomes "abX". Writing through
        // setProperty keeps a position field in step.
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

void PropertyNode::offsetLocalisationIds(int32_t n)
{
    // The mark covers this node alone and the recursion below runs regardless, so children added
    // after an earlier call are still shifted. With n = 100 an "LCName" of 3 becomes 103, and a
    // repeated call leaves it there.
    if (!m_uTextIdsShifted)
    {
        m_uTextIdsShifted = 1;
        // Adding as unsigned makes a sum beyond the int32_t range wrap instead of being undefined.
        for (const char* name : {"LCName", "LCText", "LCDesc"})
            if (hasProperty(name))
                setInt(name, static_cast<int32_t>(static_cast<uint32_t>(getInt(name)) + static_cast<uint32_t>(n)));
    }
    for (const auto& child : m_children)
        child->offsetLocalisationIds(n);
}
} // namespace MissionGeneratorSpace
