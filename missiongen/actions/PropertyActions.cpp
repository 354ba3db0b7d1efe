/*
 * Writes values into properties of the objects a rule reaches: fixed text, evaluated expressions,
 * parameter values and random integers; one action only marks its object. Apart from that one,
 * each action first checks that its target exists, and answers false with nothing written when it
 * does not. Computed values become text in a local buffer before they are stored.
 * random_integer_var alone keeps state between calls, in a process-wide value that
 * resetSharedRandom has to clear before each rule.
 */
#include "missiongen/actions/PropertyActions.h"

#include "missiongen/base/GeneratorLog.h"
#include "missiongen/base/TextNumbers.h"
#include "missiongen/expression/Expression.h"
#include "missiongen/pipeline/MissionGenerator.h"
#include "missiongen/template/ActionRule.h"
#include "platform/win/Rand.h"

#include <cstdio>

namespace MissionGeneratorSpace
{
namespace
{
// The value random_integer_var drew for the current rule.
struct SharedRandom
{
    // Tells a drawn 0 from no draw yet, so value needs no reserved number.
    bool drawn = false;
    int32_t value = 0;
};
SharedRandom g_sharedRandom;

ExpressionValue evaluateFor(Expression& expression, Phase& phase, PropertyNode& object, MissionGenerator& generator)
{
    // Built anew for each evaluation and freed on return; the expression gets a bare pointer that
    // holds for this call only.
    const std::unique_ptr<PropertyNode> additional = makeAdditionalProperties(phase);
    return expression.evaluate(generator.getParameters(), &object, additional.get(), true);
}
} // namespace

void resetSharedRandom()
{
    g_sharedRandom = SharedRandom{};
}

bool SetAction::apply(Phase& phase, PropertyNode& object, MissionGenerator& generator)
{
    if (!object.hasProperty(m_sProperty))
        return false;
    Expression expression(m_sValue);
    // A parse result of 0 leaves nothing to evaluate: the value text is stored whole, without the
    // length limit of the buffer below.
    if (expression.parseResult() == 0)
    {
        object.setProperty(m_sProperty, m_sValue);
        mgen_Log("   setting %s = %s\n", m_sProperty.c_str(), m_sValue.c_str());
        return true;
    }
    // A name that starts with $ is copied straight from the parameters, neither evaluated nor cut.
    // With an empty value text, index 0 reads the terminating NUL and the test fails.
    if (m_sProperty == "Name" && m_sValue[0] == '$')
    {
        const PropertyNode* parameters = generator.getParameters();
        // Without parameters the name becomes empty, and the action still succeeds.
        const std::string value = parameters ? parameters->getString(m_sValue) : std::string();
        object.setProperty(m_sProperty, value);
        mgen_Log("   setting %s = %s (calc of: %s)\n", m_sProperty.c_str(), value.c_str(), m_sValue.c_str());
        return true;
    }
    const ExpressionValue value = evaluateFor(expression, phase, object, generator);
    // A text result keeps at most 127 characters, which leaves room for the NUL.
    char text[128];
    if (value.kind == EXPR_TEXT)
    {
        std::snprintf(text, sizeof(text), "%s", value.text.c_str());
        mgen_Log("   setting %s = %s (calc of: %s)\n", m_sProperty.c_str(), text, m_sValue.c_str());
    }
    else if (value.isReal)
    {
        // Six decimals are written: 2.5 is stored as 2.500000.
        std::snprintf(text, sizeof(text), "%f", static_cast<double>(value.realValue));
        mgen_Log("   setting %s = %f (calc of: %s)\n", m_sProperty.c_str(), static_cast<double>(value.realValue),
                 m_sValue.c_str());
    }
    else
    {
        std::snprintf(text, sizeof(text), "%d", value.intValue);
        mgen_Log("   setting %s = %d (calc of: %s)\n", m_sProperty.c_str(), value.intValue, m_sValue.c_str());
    }
    object.setProperty(m_sProperty, text);
    return true;
}

// Parses and evaluates the value again for each object, so members of one group can end up with
// different results.
bool SetAllAction::setOne(Phase& phase, PropertyNode& object, MissionGenerator& generator)
{
    if (!object.hasProperty(m_sProperty))
        return false;
    Expression expression(m_sValue);
    if (expression.parseResult() == 0)
    {
        object.setProperty(m_sProperty, m_sValue);
        return true;
    }
    const ExpressionValue value = evaluateFor(expression, phase, object, generator);
    char text[50];
    if (value.isReal)
        std::snprintf(text, sizeof(text), "%f", static_cast<double>(value.realValue));
    else
        std::snprintf(text, sizeof(text), "%d", value.intValue);
    object.setProperty(m_sProperty, text);
    return true;
}

bool SetAllAction::apply(Phase& phase, PropertyNode& object, MissionGenerator& generator)
{
    return setOne(phase, object, generator);
}

bool SetAllAction::applyToAll(Phase& phase, MissionGenerator& generator, const std::vector<PropertyNode*>& objects)
{
    // A member without the property turns the answer false but does not stop the loop, so later
    // members still get their value. An empty list answers true.
    bool all = true;
    for (PropertyNode* object : objects)
        if (!setOne(phase, *object, generator))
            all = false;
    return all;
}

bool SetStringAction::apply(Phase&, PropertyNode& object, MissionGenerator&)
{
    if (!object.hasProperty(m_sProperty))
        return false;
    object.setProperty(m_sProperty, m_sValue);
    mgen_Log("   setting %s = '%s'\n", m_sProperty.c_str(), m_sValue.c_str());
    return true;
}

RandomIntegerAction::RandomIntegerAction(std::string property, const std::string& left, const std::string& right)
    : m_sProperty(std::move(property))
{
    const int32_t a = readInt(left.c_str());
    const int32_t b = readInt(right.c_str());
    // Bounds 5 and 1 give low 1 and high 5; this order keeps the span in draw at 1 or more.
    m_iLow = a < b ? a : b;
    m_iHigh = a < b ? b : a;
}

int32_t RandomIntegerAction::draw() const
{
    // Equal bounds take nothing from the random sequence, so later draws are not shifted.
    if (m_iLow == m_iHigh)
        return m_iLow;
    // The span is taken in 64 bits: bounds far apart do not overflow.
    const int64_t span = static_cast<int64_t>(m_iHigh) - m_iLow + 1;
    // With bounds 1 and 5 the span is 5, and a rand() of 12 gives 1 + 12 % 5 = 3.
    return static_cast<int32_t>(m_iLow + static_cast<int64_t>(win::rand()) % span);
}

bool RandomIntegerAction::hasTarget(const PropertyNode& object, const Phase& phase) const
{
    if (object.hasProperty(m_sProperty))
        return true;
    mgen_Log("   no such property = %s in set %s (phase: %s)\n", m_sProperty.c_str(), object.name().c_str(),
             phase.getName().c_str());
    return false;
}

// Does not test for the property itself; both apply methods call hasTarget first.
bool RandomIntegerAction::store(Phase&, PropertyNode& object, int32_t value) const
{
    object.setInt(m_sProperty, value);
    mgen_Log("  %s = %d\n", m_sProperty.c_str(), value);
    return true;
}

bool RandomIntegerAction::apply(Phase& phase, PropertyNode& object, MissionGenerator&)
{
    // Checked before the draw, so an object without the property uses up no random number.
    if (!hasTarget(object, phase))
        return false;
    return store(phase, object, draw());
}

bool RandomIntegerVarAction::apply(Phase& phase, PropertyNode& object, MissionGenerator&)
{
    if (!hasTarget(object, phase))
        return false;
    // The first action to get here draws within its own bounds. If that gives 7, every later
    // object stores 7 until resetSharedRandom is called.
    if (!g_sharedRandom.drawn)
        g_sharedRandom = SharedRandom{true, draw()};
    return store(phase, object, g_sharedRandom.value);
}

bool ArrayElementAction::apply(Phase&, PropertyNode& object, MissionGenerator&)
{
    // Only the block has to exist; the field inside it is not looked up first.
    PropertyNode* block = object.findChild(m_sBlock);
    if (!block)
        return false;
    block->setProperty(m_sField, m_sValue);
    return true;
}

bool DeleteAction::apply(Phase&, PropertyNode& object, MissionGenerator&)
{
    object.setRemoved(true);
    return true;
}
} // namespace MissionGeneratorSpace
