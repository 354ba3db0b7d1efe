#pragma once
// The script types through which scripts see native records of the object
// core: the game object ("CGameObject"), the configuration reader
// ("CFGREADER") with its variables and values ("CFGVARIABLE", "SCFGValue"),
// the mission time ("SMissionTime") and the attribute record
// ("SObjectAttr"). Members sit at the natural offsets of the native records.
// Each type and its pointer type is made once, on first use, and lives
// until the process ends.
#include "script/MethodRef.h"
#include "script/Struct.h"
#include "script/TypesTypedef.h"

#include <memory>

class CFGREADER;
struct CFGVARIABLE;

namespace SimulationSystem
{
struct SMissionTime;
struct SObjectAttr;

// "CGameObject": const, no data members, "GetID", "GetType", "GetAttr". The
// script types of derived objects derive from it, and every game-object
// type is the same type to every other, so their pointers convert freely.
class CCGameObject : public CCStruct
{
public:
    CCGameObject();
    std::unique_ptr<CCBaseType> clone() const override;
    bool isSameType(const CCBaseType* other) const override;

protected:
    // For the script types of derived classes: name and the methods above.
    explicit CCGameObject(std::string_view name);
};

class CCCFGREADER : public CCStruct
{
public:
    CCCFGREADER();
};
class CCCFGVARIABLE : public CCStruct
{
public:
    CCCFGVARIABLE();
};
class CCSCFGValue : public CCStruct
{
public:
    CCSCFGValue();
};
class CCSMissionTime : public CCStruct
{
public:
    CCSMissionTime();
};
class CCSObjectAttr : public CCStruct
{
public:
    CCSObjectAttr();
};

const std::shared_ptr<CCGameObject>& getGameObjectType();
const std::shared_ptr<CCCFGREADER>& getCfgReaderType();
const std::shared_ptr<CCCFGVARIABLE>& getCfgVariableType();
const std::shared_ptr<CCSCFGValue>& getCfgValueType();
const std::shared_ptr<CCSMissionTime>& getMissionTimeType();
const std::shared_ptr<CCSObjectAttr>& getObjectAttrType();

// Pointer types: to "CGameObject" and "CFGREADER" with the const flag, to
// the three records without.
const std::shared_ptr<CCTypedef>& getGameObjectPointerType();
const std::shared_ptr<CCTypedef>& getCfgReaderPointerType();
const std::shared_ptr<CCTypedef>& getCfgVariablePointerType();
const std::shared_ptr<CCTypedef>& getMissionTimePointerType();
const std::shared_ptr<CCTypedef>& getObjectAttrPointerType();
} // namespace SimulationSystem

// Results of bound methods that hand records to scripts.
template <>
struct SNativeResult<SimulationSystem::SObjectAttr*>
{
    static bool write(CExpVMContext*, SimulationSystem::SObjectAttr* r, ScriptValue& out);
};
template <>
struct SNativeResult<const CFGVARIABLE*>
{
    static bool write(CExpVMContext*, const CFGVARIABLE* r, ScriptValue& out);
};
template <>
struct SNativeResult<const CFGREADER*>
{
    static bool write(CExpVMContext*, const CFGREADER* r, ScriptValue& out);
};
