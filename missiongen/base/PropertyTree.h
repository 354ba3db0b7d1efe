#pragma once
// What the narrow and the wide property trees share: a node has a name, a
// parent (not owned), ordered properties and ordered children (owned).
// Lookups scan from the front and take the first match; names compare unit
// for unit (case-sensitive, no trimming).
//
// Quoting rule of every addProperty: a value that begins with a double quote
// is stored without its first and its last character (whatever that is)
// and marked quoted; nothing else is unescaped.
#include "missiongen/base/TreeWalk.h"

#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace MissionGeneratorSpace
{
template <class String>
struct BasicProperty
{
    String name;
    String value;
    bool quoted = false;   // the value arrived in double quotes (not stored)
    bool extended = false; // copied from an "MCU_H_Extended" node: never saved into an object
};

template <class Node, class String>
class BasicPropertyTree
{
public:
    using Char = typename String::value_type;
    using View = std::basic_string_view<Char>;
    using PropertyType = BasicProperty<String>;
    // Property lists keep the address of every property while others are added.
    using List = std::list<PropertyType>;

    BasicPropertyTree(View name, Node* parent) : m_sName(name), m_pParent(parent) {}
    BasicPropertyTree(const BasicPropertyTree&) = delete;
    BasicPropertyTree& operator=(const BasicPropertyTree&) = delete;
    // Frees the whole subtree; the parent is not touched.
    ~BasicPropertyTree() { releaseChildren(m_children); }

    // Appends the child (owned from now on); its parent stays as constructed.
    Node* addChild(std::unique_ptr<Node> child)
    {
        m_children.push_back(std::move(child));
        return m_children.back().get();
    }

    // Always appends, even when the name exists; the quoting rule applies.
    PropertyType& addProperty(View name, View value, bool extended = false)
    {
        PropertyType& property = m_properties.emplace_back(PropertyType{String(name), String(value), false, extended});
        property.quoted = applyQuotingRule(property.value);
        return property;
    }

    PropertyType* findProperty(View name) { return findFirstNamed(m_properties, name); }
    const PropertyType* findProperty(View name) const { return findFirstNamed(m_properties, name); }
    static const PropertyType* findPropertyIn(const List& list, View name) { return findFirstNamed(list, name); }

    // The first direct child with that node name, or null.
    Node* findChild(View name) const
    {
        for (const auto& child : m_children)
            if (child->name() == name)
                return child.get();
        return nullptr;
    }

    // The first direct child of that node name whose first "Name" equals nameValue.
    Node* findNamedChild(View nameValue, View nodeName) const
    {
        static const String nameKey = widen("Name");
        for (const auto& child : m_children)
        {
            if (child->name() != nodeName)
                continue;
            const PropertyType* name = child->findProperty(nameKey);
            if (name && name->value == nameValue)
                return child.get();
        }
        return nullptr;
    }

    // Replaces the first match's value, or appends the text unchanged, quoted.
    void setQuotedProperty(View name, View value)
    {
        if (PropertyType* property = findProperty(name))
            property->value = value;
        else
            m_properties.emplace_back(PropertyType{String(name), String(value), true, false});
    }

    const String& name() const { return m_sName; }
    // A node's type changes only when a stage retires it ("to_delete").
    void rename(View name) { m_sName = String(name); }
    Node* parent() const { return m_pParent; }
    List& properties() { return m_properties; }
    const List& properties() const { return m_properties; }
    const std::vector<std::unique_ptr<Node>>& children() const { return m_children; }
    // Hands the children to the caller (the walk that frees a tree uses it).
    std::vector<std::unique_ptr<Node>> takeChildren() { return std::move(m_children); }

protected:
    // Replaces the first match's value exactly, or appends by addProperty.
    PropertyType& replaceOrAdd(View name, View value)
    {
        if (PropertyType* property = findProperty(name))
        {
            property->value = value;
            return *property;
        }
        return addProperty(name, value, false);
    }

    std::vector<std::unique_ptr<Node>> m_children;

private:
    static String widen(std::string_view ascii) { return String(ascii.begin(), ascii.end()); }

    List m_properties;
    String m_sName;
    Node* m_pParent = nullptr;
};
} // namespace MissionGeneratorSpace
