#include "script/Reference.h"

#include "script/ReferenceCreator.h"
#include "script/ReferenceLiteral.h"
#include "script/TypesTypedef.h"
#include "script/VMContext.h"

#include "platform/net/LittleEndian.h"

CExpReference::CExpReference(CReferenceCreator* creator, const SHashedName& name) : m_pCreator(creator), m_name(name) {}
CExpReference::~CExpReference() = default;

bool CExpReference::isDefined(const char*) const { return true; }
bool CExpReference::invoke(ScriptValue*, int32_t, ScriptValue*, CExpVMContext*) { return false; }
bool CExpReference::isAnonymous() const { return false; }
bool CExpReference::isFunction() const { return false; }
void CExpReference::write(FILE*) const {}
bool CExpReference::read(std::istream&) { return true; }
SExpFunction* CExpReference::getFunction() const { return nullptr; }

void CExpReference::loadAsReference(ScriptValue& result)
{
    result.setAddress(this);
    result.m_uKind = VK_REF | VK_ADDRESS;
}

// ---------------------------------------------------------------- constant

CConstRef::CConstRef(CReferenceCreator* creator, const SHashedName& name) : CExpReference(creator, name) {}

bool CConstRef::load(ScriptValue& result, CExpVMContext*)
{
    result.m_uPayload = m_uPayload;
    result.m_uKind = m_uKind;
    if ((m_uKind & VK_KIND_MASK) == VK_TYPED)
        result.m_pType = m_pType;
    return true;
}

std::unique_ptr<CExpReference> CConstRef::createFor(CReferenceCreator* creator, const SHashedName& name) const
{
    auto constant = std::make_unique<CConstRef>(creator, name);
    SLiteral literal = parseLiteral(name.text());
    constant->m_uKind = literal.m_uKind;
    if (literal.m_bString)
    {
        // The payload points into the reference's own storage, which lives
        // as long as the unit holding the reference.
        constant->m_sText = std::move(literal.m_sText);
        constant->m_uPayload = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(constant->m_sText.c_str()));
        constant->m_pType = getConstCharPointerType().get();
    }
    else
        constant->m_uPayload = literal.m_uPayload;
    return constant;
}

// ------------------------------------------------------------------ member

bool CMemberRef::load(ScriptValue& result, CExpVMContext*)
{
    loadAsReference(result);
    result.m_pType = nullptr;
    return true;
}

std::unique_ptr<CExpReference> CMemberRef::createFor(CReferenceCreator* creator, const SHashedName& name) const
{
    return std::make_unique<CMemberRef>(creator, name);
}

// ----------------------------------------------------------- global names

CGlobalFuncRef::CGlobalFuncRef(CReferenceCreator* creator, const SHashedName& name, int32_t index)
    : CExpReference(creator, name), m_iIndex(index)
{
}

bool CGlobalFuncRef::isDefined(const char* name) const
{
    if (!m_pCreator)
        return false;
    const SHashedName key = makeHashedName(name);
    const CExpBuiltins& registry = m_pCreator->getRegistry();
    return registry.findVariable(key) >= 0 || registry.findFunction(key) >= 0 || m_pCreator->findTypeKind(key.c_str()) != 0 ||
           m_pCreator->isKnownName(key.c_str());
}

bool CGlobalFuncRef::invoke(ScriptValue* args, int32_t argCount, ScriptValue* result, CExpVMContext* context)
{
    if (!context)
        return false;
    const FExpBuiltin function = context->getGlobalFunction(m_iIndex);
    return function && function(args, argCount, result, context);
}

bool CGlobalFuncRef::load(ScriptValue& result, CExpVMContext*)
{
    loadAsReference(result);
    return true;
}

std::unique_ptr<CExpReference> CGlobalFuncRef::createFor(CReferenceCreator* creator, const SHashedName& name) const
{
    if (!creator)
        return nullptr;
    const CExpBuiltins& registry = creator->getRegistry();
    const int32_t variable = registry.findVariable(name);
    if (variable >= 0)
        return std::make_unique<CGlobalVarRef>(creator, name, variable);
    const int32_t function = registry.findFunction(name);
    if (function >= 0)
        return std::make_unique<CGlobalFuncRef>(creator, name, function);
    // External names share the global scope, so the reference made here is
    // interned under the name by the caller, like a registry name.
    if (creator->findTypeKind(name.c_str()) != 0)
        return creator->createFromPrototype(REF_EXTERN_FUNC, name);
    if (creator->isKnownName(name.c_str()))
        return creator->createFromPrototype(REF_EXTERN_VAR, name);
    return nullptr;
}

CGlobalVarRef::CGlobalVarRef(CReferenceCreator* creator, const SHashedName& name, int32_t index)
    : CExpReference(creator, name), m_iIndex(index)
{
}

bool CGlobalVarRef::isDefined(const char* name) const
{
    return m_pCreator && m_pCreator->getRegistry().findVariable(makeHashedName(name)) >= 0;
}

bool CGlobalVarRef::load(ScriptValue& result, CExpVMContext* context)
{
    const ScriptValue* record = context ? context->getGlobalVariable(m_iIndex) : nullptr;
    if (!record)
        return false;
    result = *record;
    return true;
}

std::unique_ptr<CExpReference> CGlobalVarRef::createFor(CReferenceCreator* creator, const SHashedName& name) const
{
    if (!creator)
        return nullptr;
    const int32_t variable = creator->getRegistry().findVariable(name);
    if (variable < 0)
        return nullptr;
    return std::make_unique<CGlobalVarRef>(creator, name, variable);
}

// ---------------------------------------------------------- local function

bool CLocalFuncRef::load(ScriptValue& result, CExpVMContext*)
{
    loadAsReference(result);
    return true;
}

std::unique_ptr<CExpReference> CLocalFuncRef::createFor(CReferenceCreator* creator, const SHashedName& name) const
{
    return std::make_unique<CLocalFuncRef>(creator, name);
}

void CLocalFuncRef::write(FILE* file) const
{
    if (!file)
        return;
    uint8_t bytes[4];
    LittleEndian::write(bytes, m_uFunctionNumber);
    std::fwrite(bytes, 1, sizeof(bytes), file);
}

bool CLocalFuncRef::read(std::istream& in)
{
    uint8_t bytes[4] = {};
    if (!in.read(reinterpret_cast<char*>(bytes), sizeof(bytes)))
        return false;
    m_uFunctionNumber = LittleEndian::read<uint32_t>(bytes);
    return true;
}

// --------------------------------------------------------------- externals

CExternFuncRef::CExternFuncRef(CReferenceCreator* creator, const SHashedName& name)
    : CExpReference(creator, name), m_iIndex(!name.empty() && creator ? creator->nextLocalFunctionId() : -1)
{
}

bool CExternFuncRef::isDefined(const char* name) const
{
    return m_pCreator && m_pCreator->findTypeKind(name ? name : "") != 0;
}

bool CExternFuncRef::load(ScriptValue& result, CExpVMContext*)
{
    loadAsReference(result);
    return true;
}

std::unique_ptr<CExpReference> CExternFuncRef::createFor(CReferenceCreator* creator, const SHashedName& name) const
{
    return std::make_unique<CExternFuncRef>(creator, name);
}

CExternVarRef::CExternVarRef(CReferenceCreator* creator, const SHashedName& name)
    : CExpReference(creator, name), m_iIndex(!name.empty() && creator ? creator->nextStaticId() : -1)
{
}

bool CExternVarRef::isDefined(const char* name) const
{
    return m_pCreator && m_pCreator->isKnownName(name ? name : "");
}

bool CExternVarRef::load(ScriptValue&, CExpVMContext*)
{
    // The host binds external variables; they have no value of their own.
    return false;
}

std::unique_ptr<CExpReference> CExternVarRef::createFor(CReferenceCreator* creator, const SHashedName& name) const
{
    return std::make_unique<CExternVarRef>(creator, name);
}
