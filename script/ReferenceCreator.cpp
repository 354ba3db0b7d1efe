/*
 * Turns a kind and a name into a reference object. The kind's prototype is looked up, the current
 * unit's symbol table is searched by scope and name, and on a miss the prototype's createFor
 * builds an object that the table then owns. setSymbolTable has to come first: without a table,
 * named kinds give null and the counters give -1. Anonymous kinds go to a list held by the
 * creator. Opening and stamping script sources is a separate path that touches none of this state.
 */
#include "script/ReferenceCreator.h"

#include "platform/core/Pather.h"

#include <chrono>
#include <filesystem>
#include <fstream>

// ------------------------------------------------------------ file handler

CFileHandler::~CFileHandler() = default;

std::unique_ptr<std::istream> CFileHandler::openSource(const std::string& path)
{
    auto stream = std::make_unique<std::ifstream>(CPather::resolve(path), std::ios::binary);
    if (!stream->is_open())
        return nullptr;
    return stream;
}

void CFileHandler::closeSource(std::unique_ptr<std::istream> stream)
{
    stream.reset();
}

// Day 5 at 13:07:09 UTC packs to 0x050D0709. Month and year are not in it, so stamps can be
// compared for equality but not for age.
uint32_t CFileHandler::getSourceStamp(const std::string& path)
{
    const std::string resolved = CPather::resolve(path);
    {
        std::ifstream probe(resolved, std::ios::binary);
        if (!probe.is_open())
            return 0;
    }
    std::error_code error;
    const auto written = std::filesystem::last_write_time(resolved, error);
    if (error)
        return 0;
    using namespace std::chrono;
    // The file clock may have its own epoch, so the time is converted to system time first.
    // Cutting to whole days gives midnight, and the remainder is the time of day.
    const auto utc = floor<seconds>(std::filesystem::file_time_type::clock::to_sys(written));
    const auto day = floor<days>(utc);
    const year_month_day date(day);
    const hh_mm_ss<seconds> time(utc - day);
    return packSourceStamp(static_cast<unsigned>(date.day()), static_cast<unsigned>(time.hours().count()),
                           static_cast<unsigned>(time.minutes().count()), static_cast<unsigned>(time.seconds().count()));
}

// ------------------------------------------------------- local and static

bool CReferenceCreator::CLocalRef::load(ScriptValue& result, CExpVMContext*)
{
    loadAsReference(result);
    return true;
}

std::unique_ptr<CExpReference> CReferenceCreator::CLocalRef::createFor(CReferenceCreator* creator, const SHashedName& name) const
{
    // The prototype's slot and flag are not copied: a new local has slot 1 and flag 0 until they
    // are set.
    return std::make_unique<CLocalRef>(creator, name);
}

bool CReferenceCreator::CStaticRef::load(ScriptValue& result, CExpVMContext*)
{
    loadAsReference(result);
    return true;
}

std::unique_ptr<CExpReference> CReferenceCreator::CStaticRef::createFor(CReferenceCreator* creator, const SHashedName& name) const
{
    return std::make_unique<CStaticRef>(creator, name);
}

// ------------------------------------------------------------------ creator

CReferenceCreator::CReferenceCreator() : m_pRegistry(std::make_unique<CExpBuiltins>())
{
    m_pRegistry->merge(CExpBuiltins::global());
    const SHashedName none;
    // Prototypes are filed by getRefKind, so their order here does not matter. Their name is empty
    // because createFor supplies the real one.
    registerPrototype(std::make_unique<CConstRef>(this, none));
    registerPrototype(std::make_unique<CMemberRef>(this, none));
    registerPrototype(std::make_unique<CLocalRef>(this, none));
    registerPrototype(std::make_unique<CStaticRef>(this, none));
    registerPrototype(std::make_unique<CLocalFuncRef>(this, none));
    registerPrototype(std::make_unique<CGlobalFuncRef>(this, none));
    registerPrototype(std::make_unique<CGlobalVarRef>(this, none));
    registerPrototype(std::make_unique<CExternFuncRef>(this, none));
    registerPrototype(std::make_unique<CExternVarRef>(this, none));
}

CReferenceCreator::~CReferenceCreator()
{
    // References keep a raw pointer to this creator, so the listed ones go first, while prototypes
    // and registry still exist.
    clearListedReferences();
    m_prototypes.clear();
    m_pRegistry.reset();
}

bool CReferenceCreator::registerPrototype(std::unique_ptr<CExpReference> prototype)
{
    if (!prototype)
        return false;
    const int kind = prototype->getRefKind();
    if (m_prototypes.count(kind))
        return false;
    m_prototypes.emplace(kind, std::move(prototype));
    return true;
}

std::unique_ptr<CExpReference> CReferenceCreator::replacePrototype(std::unique_ptr<CExpReference> reference)
{
    if (!reference)
        return nullptr;
    auto found = m_prototypes.find(reference->getRefKind());
    if (found == m_prototypes.end())
        return nullptr;
    std::swap(found->second, reference);
    return reference;
}

bool CReferenceCreator::addRegistry(const CExpBuiltins* registry)
{
    return registry && m_pRegistry->merge(*registry);
}

const CExpReference* CReferenceCreator::getPrototype(int kind) const
{
    auto found = m_prototypes.find(kind);
    return found == m_prototypes.end() ? nullptr : found->second.get();
}

std::unique_ptr<CExpReference> CReferenceCreator::createFromPrototype(int kind, const SHashedName& name)
{
    const CExpReference* prototype = getPrototype(kind);
    return prototype ? prototype->createFor(this, name) : nullptr;
}

int CReferenceCreator::findTypeKind(const char*) { return 0; }
bool CReferenceCreator::isKnownName(const char*) { return false; }
int CReferenceCreator::getVersion() const { return 1; }

CExpReference* CReferenceCreator::findReference(int kind, const char* name)
{
    const CExpReference* prototype = getPrototype(kind);
    if (!prototype || prototype->isAnonymous() || !m_pSymbolTable)
        return nullptr;
    // Kinds can share a scope, so the result may be of another kind than asked: if a name is
    // interned as REF_GLOBAL_FUNC, a search for REF_EXTERN_VAR returns that function.
    const SExpSymbolTable::Scope& scope = m_pSymbolTable->m_scopes[prototype->getScopeKind()];
    auto found = scope.find(makeHashedName(name));
    return found == scope.end() ? nullptr : found->second.get();
}

CExpReference* CReferenceCreator::createReference(int kind, const char* name)
{
    const CExpReference* prototype = getPrototype(kind);
    if (!prototype)
        return nullptr;
    const SHashedName key = makeHashedName(name);
    // Nothing is searched here, so two calls with one name give two objects. The returned pointer
    // survives growth of the list, since the vector moves the owners and not the objects.
    if (prototype->isAnonymous())
    {
        std::unique_ptr<CExpReference> reference = prototype->createFor(this, key);
        if (!reference)
            return nullptr;
        auto& list = m_listed[prototype->getScopeKind()];
        list.push_back(std::move(reference));
        return list.back().get();
    }
    if (!m_pSymbolTable)
        return nullptr;
    const int scopeKind = prototype->getScopeKind();
    {
        SExpSymbolTable::Scope& scope = m_pSymbolTable->m_scopes[scopeKind];
        auto found = scope.find(key);
        if (found != scope.end())
            return found->second.get();
    }
    std::unique_ptr<CExpReference> reference = prototype->createFor(this, key);
    if (!reference)
        return nullptr;
    // createFor may have interned names of its own; look the scope up again.
    SExpSymbolTable::Scope& scope = m_pSymbolTable->m_scopes[scopeKind];
    // If createFor has itself interned this key, emplace keeps that entry and the new object is
    // dropped; the pointer returned is the one in the table.
    return scope.emplace(key, std::move(reference)).first->second.get();
}

bool CReferenceCreator::isDefinedReference(int kind, const char* name)
{
    const CExpReference* prototype = getPrototype(kind);
    return prototype && prototype->isDefined(name ? name : "");
}

int32_t CReferenceCreator::nextLocalFunctionId()
{
    // A fresh table gives 0, then 1. The count lives in the table, so each unit numbers its
    // functions from the start.
    return m_pSymbolTable ? m_pSymbolTable->m_iNextExternFunction++ : -1;
}

int32_t CReferenceCreator::nextStaticId()
{
    return m_pSymbolTable ? m_pSymbolTable->m_iNextExternVariable++ : -1;
}

void CReferenceCreator::clearListedReferences()
{
    // Pointers handed out for anonymous kinds die here. The symbol table is only forgotten; its
    // references stay with the unit.
    m_listed.clear();
    m_pSymbolTable = nullptr;
}
