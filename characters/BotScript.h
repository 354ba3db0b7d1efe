#pragma once
// The script face of a person: the script type "CBot" (the body type with
// "IsControllerArtificial") and the same function on the person itself.
#include "objects/BodyScript.h"

#include <memory>

namespace SimulationSystem
{
class CBot;

class CCBot : public CCPhysicsBody
{
public:
    CCBot();
    std::unique_ptr<CCBaseType> clone() const override;
    bool isSameType(const CCBaseType* other) const override;
};

// The shared "CBot" type of every person; a pointer to it is every
// person's "thisptr" type.
const std::shared_ptr<CCBot>& getBotScriptType();
const std::shared_ptr<CCTypedef>& getBotPointerType();

// What scripts see: the active controller's artificial flag, false without
// an active controller or without a person.
bool isBotControllerArtificialForScript(const CBot* bot);

// Binds "IsControllerArtificial" on the person's function table and makes
// "CBot" its "thisptr" type.
void registerBotScriptFunctions(CBot& bot);
} // namespace SimulationSystem
