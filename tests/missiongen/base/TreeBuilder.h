#pragma once
// Builds small property trees for the tests: a node with its properties,
// appended to its parent the way the text reader does it.
#include "missiongen/base/PropertyNode.h"

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

namespace mgen_test
{
using MissionGeneratorSpace::PropertyNode;
using Props = std::initializer_list<std::pair<const char*, const char*>>;

inline std::unique_ptr<PropertyNode> makeRoot(Props props = {}, const char* name = "root")
{
    auto root = std::make_unique<PropertyNode>(name, nullptr);
    for (const auto& [key, value] : props)
        root->addProperty(key, value);
    return root;
}

inline PropertyNode* addNode(PropertyNode& parent, const char* name, Props props = {})
{
    PropertyNode* node = parent.addChild(std::make_unique<PropertyNode>(name, &parent));
    for (const auto& [key, value] : props)
        node->addProperty(key, value);
    return node;
}
} // namespace mgen_test
