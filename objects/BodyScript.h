#pragma once
// The script face of a body: the script type "CPhysicsBody" for scripts
// that hold a pointer to a body, and the structure "SAttachInfo".
#include "objects/GameObjectTypes.h"

namespace SimulationSystem
{
class CPhysicsBody;

// "CPhysicsBody": derived from "CGameObject"; script types of derived
// bodies derive from it with their own names.
class CCPhysicsBody : public CCGameObject
{
public:
    CCPhysicsBody();
    std::unique_ptr<CCBaseType> clone() const override;
    bool isSameType(const CCBaseType* other) const override;

protected:
    explicit CCPhysicsBody(std::string_view name);
};

// "SAttachInfo" (packing 8): "m_pObject" (pointer to "CPhysicsBody"), then
// "m_iAttachSiteID" (int).
class CCSAttachInfo : public CCStruct
{
public:
    CCSAttachInfo();
};

const std::shared_ptr<CCPhysicsBody>& getPhysicsBodyType();
// Const pointer to "CPhysicsBody": every body's "thisptr".
const std::shared_ptr<CCTypedef>& getPhysicsBodyPointerType();
const std::shared_ptr<CCSAttachInfo>& getAttachInfoType();
const std::shared_ptr<CCTypedef>& getAttachInfoPointerType();

// A script argument of type pointer to "CPhysicsBody" (or empty): false when
// the value is of another kind or type; out is null for an empty value.
bool bodyPointerArg(const ScriptValue& value, CPhysicsBody*& out);
} // namespace SimulationSystem

// A body handed to a script carries its own reflected type; null is empty.
template <>
struct SNativeResult<SimulationSystem::CPhysicsBody*>
{
    static bool write(CExpVMContext*, SimulationSystem::CPhysicsBody* r, ScriptValue& out);
};
