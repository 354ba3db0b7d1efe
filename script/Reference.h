#pragma once
// Compiler references: every name a script uses (a literal constant, a
// member, a local, a static, a local, global or external function, a global
// or external variable) is bound at compile time to one of these objects,
// the operand of the REFERENCE instruction. References are made only by the
// reference creator (ReferenceCreator.h), from one prototype per kind, and
// are interned per compiled unit: one name of one kind is one object per
// unit. A compiled-unit file stores a reference as its kind and name.
#include "script/TypesHash.h"
#include "script/Value.h"

#include <cstdint>
#include <cstdio>
#include <istream>
#include <memory>
#include <string>

class CCBaseType;
class CExpVMContext;
class CReferenceCreator;
struct SExpFunction; // the compiler's function record

// Reference kinds (getRefKind); also the kind byte of a stored reference.
enum EExpRefKind : int
{
    REF_CONST = 0,
    REF_MEMBER = 1, // also bound native methods
    REF_LOCAL = 2,
    REF_GLOBAL_FUNC = 3,
    REF_LOCAL_FUNC = 4,
    REF_STATIC = 5,
    REF_GLOBAL_VAR = 6,
    REF_EXTERN_FUNC = 7,
    REF_EXTERN_VAR = 8,
    REF_KIND_COUNT = 9,
};

// Scope kinds (getScopeKind): the symbol-table partition a reference is
// interned in. Every global name (registry function or variable, external
// function or variable) shares SCOPE_GLOBAL, so one name stands for only
// one of them in a unit.
enum EExpScopeKind : int
{
    SCOPE_CONST = 0,
    SCOPE_MEMBER = 1,
    SCOPE_LOCAL = 2,
    SCOPE_GLOBAL = 3,
    SCOPE_LOCAL_FUNC = 4,
    SCOPE_STATIC = 5,
};

class CExpReference
{
public:
    CExpReference(CReferenceCreator* creator, const SHashedName& name);
    virtual ~CExpReference();

    CExpReference(const CExpReference&) = delete;
    CExpReference& operator=(const CExpReference&) = delete;

    virtual bool isDefined(const char* name) const;
    virtual bool invoke(ScriptValue* args, int32_t argCount, ScriptValue* result, CExpVMContext* context);
    virtual bool load(ScriptValue& result, CExpVMContext* context) = 0;
    // A new reference of this kind for name, owned by the caller; null when
    // the name cannot be one.
    virtual std::unique_ptr<CExpReference> createFor(CReferenceCreator* creator, const SHashedName& name) const = 0;
    virtual int getRefKind() const = 0;
    virtual int getScopeKind() const = 0;
    // An anonymous kind is not interned by name but listed by the creator.
    virtual bool isAnonymous() const;
    virtual bool isFunction() const;
    // The reference's own data in a compiled-unit file, after kind and name.
    virtual void write(FILE* file) const;
    virtual bool read(std::istream& in);
    virtual SExpFunction* getFunction() const;

    CReferenceCreator* getCreator() const { return m_pCreator; }
    const SHashedName& getName() const { return m_name; }

    // A bound native method's direct call, for the machine's fast path: with
    // exactly getNativeArgCount() arguments and the object already taken
    // from the this stack, converts the arguments, calls, writes the result,
    // as invoke would. Null for every other reference.
    using FNativeCall = bool (*)(CExpReference* self, void* object, ScriptValue* args, ScriptValue* result,
                                 CExpVMContext* context);
    FNativeCall getNativeCall() const { return m_pNativeCall; }
    int32_t getNativeArgCount() const { return m_iNativeArgCount; }
    // The direct call reads and writes nothing of the context but what it
    // is given (its result conversion takes no context), so the machine
    // need not write its registers back before it.
    bool isNativeContextFree() const { return m_bNativeContextFree; }

protected:
    // result becomes this reference as a value, for the machine to resolve.
    void loadAsReference(ScriptValue& result);

    CReferenceCreator* m_pCreator; // not owned
    SHashedName m_name;
    FNativeCall m_pNativeCall = nullptr;
    int32_t m_iNativeArgCount = 0;
    bool m_bNativeContextFree = false;
};

// A literal constant; its name is the literal's source text.
class CConstRef : public CExpReference
{
public:
    CConstRef(CReferenceCreator* creator, const SHashedName& name);
    // Copies the constant (payload, kind, and the type of a VK_TYPED value).
    bool load(ScriptValue& result, CExpVMContext* context) override;
    std::unique_ptr<CExpReference> createFor(CReferenceCreator* creator, const SHashedName& name) const override;
    int getRefKind() const override { return REF_CONST; }
    int getScopeKind() const override { return SCOPE_CONST; }

    uint64_t getPayload() const { return m_uPayload; }
    uint8_t getKind() const { return m_uKind; }
    CCBaseType* getType() const { return m_pType; }
    // The text of a string literal after escape replacement.
    const std::string& getText() const { return m_sText; }
    // A numeric value computed by the compiler (a folded constant).
    void setValue(uint64_t payload, uint8_t kind)
    {
        m_uPayload = payload;
        m_uKind = kind;
    }

private:
    uint64_t m_uPayload = 0;
    uint8_t m_uKind = VK_NULL;
    CCBaseType* m_pType = nullptr; // a shared static type; set for VK_TYPED only
    std::string m_sText;            // storage of a string literal; the payload points here
};

// A member name, resolved at run time through the object's type.
class CMemberRef : public CExpReference
{
public:
    using CExpReference::CExpReference;
    bool load(ScriptValue& result, CExpVMContext* context) override;
    std::unique_ptr<CExpReference> createFor(CReferenceCreator* creator, const SHashedName& name) const override;
    int getRefKind() const override { return REF_MEMBER; }
    int getScopeKind() const override { return SCOPE_MEMBER; }
};

// A function of the compiler's registry; as a prototype it resolves every
// global name (registry variable, registry function, external function,
// external variable, in that order).
class CGlobalFuncRef : public CExpReference
{
public:
    CGlobalFuncRef(CReferenceCreator* creator, const SHashedName& name, int32_t index = -1);
    bool isDefined(const char* name) const override;
    bool invoke(ScriptValue* args, int32_t argCount, ScriptValue* result, CExpVMContext* context) override;
    bool load(ScriptValue& result, CExpVMContext* context) override;
    std::unique_ptr<CExpReference> createFor(CReferenceCreator* creator, const SHashedName& name) const override;
    int getRefKind() const override { return REF_GLOBAL_FUNC; }
    int getScopeKind() const override { return SCOPE_GLOBAL; }
    bool isFunction() const override { return true; }
    int32_t getIndex() const { return m_iIndex; }

private:
    int32_t m_iIndex;
};

// A script function defined in the unit.
class CLocalFuncRef : public CExpReference
{
public:
    using CExpReference::CExpReference;
    bool load(ScriptValue& result, CExpVMContext* context) override;
    std::unique_ptr<CExpReference> createFor(CReferenceCreator* creator, const SHashedName& name) const override;
    int getRefKind() const override { return REF_LOCAL_FUNC; }
    int getScopeKind() const override { return SCOPE_LOCAL_FUNC; }
    bool isFunction() const override { return true; }
    // The function number, 4 bytes little-endian.
    void write(FILE* file) const override;
    bool read(std::istream& in) override;
    SExpFunction* getFunction() const override { return m_pFunction; }

    void setFunction(SExpFunction* function) { m_pFunction = function; }
    uint32_t getFunctionNumber() const { return m_uFunctionNumber; }
    void setFunctionNumber(uint32_t number) { m_uFunctionNumber = number; }

private:
    SExpFunction* m_pFunction = nullptr;
    uint32_t m_uFunctionNumber = 0;
};

// A global variable of the compiler's registry ("TINT", "STR_SZ").
class CGlobalVarRef : public CExpReference
{
public:
    CGlobalVarRef(CReferenceCreator* creator, const SHashedName& name, int32_t index = -1);
    bool isDefined(const char* name) const override;
    // Copies the whole 24-byte record of the registry variable.
    bool load(ScriptValue& result, CExpVMContext* context) override;
    std::unique_ptr<CExpReference> createFor(CReferenceCreator* creator, const SHashedName& name) const override;
    int getRefKind() const override { return REF_GLOBAL_VAR; }
    int getScopeKind() const override { return SCOPE_GLOBAL; }
    int32_t getIndex() const { return m_iIndex; }

private:
    int32_t m_iIndex;
};

// A function the host supplies; its index is the unit's next
// external-function index (-1 for the empty name of a prototype).
class CExternFuncRef : public CExpReference
{
public:
    CExternFuncRef(CReferenceCreator* creator, const SHashedName& name);
    bool isDefined(const char* name) const override;
    bool load(ScriptValue& result, CExpVMContext* context) override;
    std::unique_ptr<CExpReference> createFor(CReferenceCreator* creator, const SHashedName& name) const override;
    int getRefKind() const override { return REF_EXTERN_FUNC; }
    int getScopeKind() const override { return SCOPE_GLOBAL; }
    bool isFunction() const override { return true; }
    SExpFunction* getFunction() const override { return m_pFunction; }

    void setFunction(SExpFunction* function) { m_pFunction = function; }
    int32_t getIndex() const { return m_iIndex; }

private:
    SExpFunction* m_pFunction = nullptr;
    int32_t m_iIndex;
};

// A variable the host supplies; its index is the unit's next
// external-variable index (-1 for the empty name of a prototype).
class CExternVarRef : public CExpReference
{
public:
    CExternVarRef(CReferenceCreator* creator, const SHashedName& name);
    bool isDefined(const char* name) const override;
    bool load(ScriptValue& result, CExpVMContext* context) override;
    std::unique_ptr<CExpReference> createFor(CReferenceCreator* creator, const SHashedName& name) const override;
    int getRefKind() const override { return REF_EXTERN_VAR; }
    int getScopeKind() const override { return SCOPE_GLOBAL; }
    int32_t getIndex() const { return m_iIndex; }

private:
    int32_t m_iIndex;
};
