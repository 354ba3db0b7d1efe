#pragma once
// The rule actions that write properties of the objects they reach:
//
//     set(Skin, $playerrank * 100)          a computed value ("%s", "%f" or "%d")
//     set(Name, $playername)                a parameter's value as it stands
//     set_all(AILevel, ai_func)             the same for every group member
//     set_string(Desc, 'keep as written')   the text unchanged
//     random_integer(Vis, 1, 5)             1..5, bounds in either order
//     random_integer_var(Sync, 1, 9)        one draw shared by all objects of a rule
//     array_element(Payload, Count, 4)      a property of a sub-block
//     delete_object()                       the object marked deleted
//
// None of them creates a property the object lacks (but array_element on
// an existing sub-block).
#include "missiongen/template/RuleFamilies.h"

#include <cstdint>
#include <string>

namespace MissionGeneratorSpace
{
// What set, set_all and set_string hold: the property and the value text.
class PropertyValueAction : public Action
{
public:
    PropertyValueAction(std::string property, std::string value)
        : m_sProperty(std::move(property)), m_sValue(std::move(value))
    {
    }

protected:
    std::string m_sProperty;
    std::string m_sValue;
};

class SetAction : public PropertyValueAction
{
public:
    using PropertyValueAction::PropertyValueAction;
    bool apply(Phase& phase, PropertyNode& object, MissionGenerator& generator) override;
    const char* getName() const override { return "set"; }
};

class SetAllAction : public PropertyValueAction
{
public:
    using PropertyValueAction::PropertyValueAction;
    bool apply(Phase& phase, PropertyNode& object, MissionGenerator& generator) override;
    bool applyToAll(Phase& phase, MissionGenerator& generator, const std::vector<PropertyNode*>& objects) override;
    bool isBatchAction() const override { return true; }
    const char* getName() const override { return "set_all"; }

private:
    bool setOne(Phase& phase, PropertyNode& object, MissionGenerator& generator);
};

class SetStringAction : public PropertyValueAction
{
public:
    using PropertyValueAction::PropertyValueAction;
    bool apply(Phase& phase, PropertyNode& object, MissionGenerator& generator) override;
    const char* getName() const override { return "set_string"; }
};

// Bounds are read as decimal integers; the smaller is the low bound.
class RandomIntegerAction : public Action
{
public:
    RandomIntegerAction(std::string property, const std::string& left, const std::string& right);
    bool apply(Phase& phase, PropertyNode& object, MissionGenerator& generator) override;
    const char* getName() const override { return "random_integer"; }
    int32_t low() const { return m_iLow; }
    int32_t high() const { return m_iHigh; }

protected:
    // low when the bounds are equal (no draw), else low + rand mod span.
    int32_t draw() const;
    // Stores the value with its log line; false, logged, without the property.
    bool store(Phase& phase, PropertyNode& object, int32_t value) const;
    bool hasTarget(const PropertyNode& object, const Phase& phase) const;

private:
    std::string m_sProperty;
    int32_t m_iLow;
    int32_t m_iHigh;
};

// One value per rule: the first object that has the property draws it.
class RandomIntegerVarAction : public RandomIntegerAction
{
public:
    using RandomIntegerAction::RandomIntegerAction;
    bool apply(Phase& phase, PropertyNode& object, MissionGenerator& generator) override;
    const char* getName() const override { return "random_integer_var"; }
};

// Forgets the value random_integer_var drew; called at the start of every rule.
void resetSharedRandom();

class ArrayElementAction : public Action
{
public:
    ArrayElementAction(std::string block, std::string field, std::string value)
        : m_sBlock(std::move(block)), m_sField(std::move(field)), m_sValue(std::move(value))
    {
    }
    bool apply(Phase& phase, PropertyNode& object, MissionGenerator& generator) override;
    const char* getName() const override { return "array_element"; }

private:
    std::string m_sBlock;
    std::string m_sField;
    std::string m_sValue;
};

class DeleteAction : public Action
{
public:
    bool apply(Phase& phase, PropertyNode& object, MissionGenerator& generator) override;
    const char* getName() const override { return "delete"; }
};
} // namespace MissionGeneratorSpace
