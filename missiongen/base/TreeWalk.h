#pragma once
// The walks of both property trees: over a subtree, the release of a
// subtree, the quoting rule and the first property of a name. Walks keep their
// own stack, so a tree nested deeper than the machine stack is still walked
// and freed.
#include <memory>
#include <utility>
#include <vector>

namespace MissionGeneratorSpace
{
// Visits the descendants of root (never root itself) depth-first in child
// order. enter(node) answers whether the walk goes below that node.
template <class Node, class Enter>
void walkDescendants(Node& root, Enter&& enter)
{
    std::vector<std::pair<Node*, size_t>> stack;
    stack.emplace_back(&root, 0);
    while (!stack.empty())
    {
        Node* node = stack.back().first;
        size_t next = stack.back().second;
        if (next >= node->children().size())
        {
            stack.pop_back();
            continue;
        }
        stack.back().second = next + 1;
        Node* child = node->children()[next].get();
        if (enter(*child))
            stack.emplace_back(child, 0);
    }
}

// Visits root, then its descendants as walkDescendants does; visit(node)
// answers whether the walk goes below that node.
template <class Node, class Visit>
void walkSubtree(Node& root, Visit&& visit)
{
    if (visit(root))
        walkDescendants(root, visit);
}

// Frees every node below the given children without recursion.
template <class Node>
void releaseChildren(std::vector<std::unique_ptr<Node>>& children)
{
    std::vector<std::unique_ptr<Node>> pending = std::move(children);
    children.clear();
    while (!pending.empty())
    {
        std::unique_ptr<Node> node = std::move(pending.back());
        pending.pop_back();
        for (auto& child : node->takeChildren())
            pending.push_back(std::move(child));
    }
}

// A value that begins with a double quote is stored without its first and
// its last character (whatever that is) and marked quoted. Nothing else is
// unescaped.
template <class String>
bool applyQuotingRule(String& value)
{
    if (value.empty() || value.front() != '"')
        return false;
    value.erase(0, 1);
    if (!value.empty())
        value.pop_back();
    return true;
}

// The first entry of a property list whose name equals the text, or null.
template <class List, class View>
auto findFirstNamed(List& list, View name) -> decltype(&*list.begin())
{
    for (auto& property : list)
        if (property.name == name)
            return &property;
    return nullptr;
}
} // namespace MissionGeneratorSpace
