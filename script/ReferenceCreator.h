#pragma once
// The reference creator: the base of the compiler that makes every
// reference from its kind's prototype and interns it in the symbol table of
// the unit being compiled or read, and the compiler's access to source
// files. Only the thread that compiles and loads scripts uses it.
#include "script/Builtins.h"
#include "script/Reference.h"

#include <cstdint>
#include <istream>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

// The references of one unit, interned by scope kind and name, and the
// unit's counters of external functions and variables. Owned by the unit;
// the unit owns every reference in it.
struct SExpSymbolTable
{
    using Scope = std::unordered_map<SHashedName, std::unique_ptr<CExpReference>, SHashedNameHash>;

    std::map<int, Scope> m_scopes;
    int32_t m_iNextExternFunction = 0;
    int32_t m_iNextExternVariable = 0;

    void clear()
    {
        m_scopes.clear();
        m_iNextExternFunction = 0;
        m_iNextExternVariable = 0;
    }
};

// The compiler's access to source files; a host replaces openSource to read
// from its packages.
class CFileHandler
{
public:
    virtual ~CFileHandler();
    // The file opened for binary reading, or null when it cannot be opened.
    virtual std::unique_ptr<std::istream> openSource(const std::string& path);
    // Destroys a stream from openSource; null is ignored.
    virtual void closeSource(std::unique_ptr<std::istream> stream);
    // The file's last modification time in UTC packed as
    // (day of month << 24) | (hour << 16) | (minute << 8) | second;
    // 0 when the file cannot be opened or its time cannot be read.
    virtual uint32_t getSourceStamp(const std::string& path);
};

// The packing of a source stamp from a UTC calendar time.
constexpr uint32_t packSourceStamp(unsigned day, unsigned hour, unsigned minute, unsigned second)
{
    return ((day & 0xFF) << 24) | ((hour & 0xFF) << 16) | ((minute & 0xFF) << 8) | (second & 0xFF);
}

class CReferenceCreator : public CFileHandler
{
public:
    // A variable of the unit's outermost scope, kept in the instance's statics.
    class CStaticRef : public CExpReference
    {
    public:
        using CExpReference::CExpReference;
        bool load(ScriptValue& result, CExpVMContext* context) override;
        std::unique_ptr<CExpReference> createFor(CReferenceCreator* creator, const SHashedName& name) const override;
        int getRefKind() const override { return REF_STATIC; }
        int getScopeKind() const override { return SCOPE_STATIC; }
        int32_t getSlot() const { return m_iSlot; }
        void setSlot(int32_t slot) { m_iSlot = slot; }

    private:
        int32_t m_iSlot = -1;
    };

    // A local variable of a function; slot and flag are set by the compiler.
    class CLocalRef : public CExpReference
    {
    public:
        using CExpReference::CExpReference;
        bool load(ScriptValue& result, CExpVMContext* context) override;
        std::unique_ptr<CExpReference> createFor(CReferenceCreator* creator, const SHashedName& name) const override;
        int getRefKind() const override { return REF_LOCAL; }
        int getScopeKind() const override { return SCOPE_LOCAL; }
        int32_t getSlot() const { return m_iSlot; }
        void setSlot(int32_t slot) { m_iSlot = slot; }
        uint8_t getFlag() const { return m_uFlag; }
        void setFlag(uint8_t flag) { m_uFlag = flag; }

    private:
        int32_t m_iSlot = 1;
        uint8_t m_uFlag = 0;
    };

    // Builds the private registry (the global one merged in) and one
    // prototype per kind.
    CReferenceCreator();
    ~CReferenceCreator() override;

    CReferenceCreator(const CReferenceCreator&) = delete;
    CReferenceCreator& operator=(const CReferenceCreator&) = delete;

    // Nonzero when name is an external function (supplied by the compiler).
    virtual int findTypeKind(const char* name);
    // True when name is an external variable (supplied by the compiler).
    virtual bool isKnownName(const char* name);
    // The interned reference of that kind and name in the current symbol
    // table, or null.
    virtual CExpReference* findReference(int kind, const char* name);
    // The interned reference of that kind and name, made from the kind's
    // prototype when absent; null when the kind has no prototype, there is
    // no current symbol table, or the prototype refuses the name. Owned by
    // the symbol table (or, for an anonymous kind, by the creator).
    virtual CExpReference* createReference(int kind, const char* name);
    virtual bool isDefinedReference(int kind, const char* name);
    virtual int getVersion() const;
    // The current symbol table's external-function counter, post-incremented
    // (-1 without a symbol table).
    virtual int32_t nextLocalFunctionId();
    // The current symbol table's external-variable counter, post-incremented
    // (-1 without a symbol table).
    virtual int32_t nextStaticId();

    // Puts reference in place of its kind's prototype and hands the previous
    // one back; null, with reference discarded, when the kind had none.
    std::unique_ptr<CExpReference> replacePrototype(std::unique_ptr<CExpReference> reference);
    // Merges a further registry into the compiler's registry.
    bool addRegistry(const CExpBuiltins* registry);
    // Deletes the listed (anonymous) references and forgets the current
    // symbol table.
    void clearListedReferences();

    void setSymbolTable(SExpSymbolTable* table) { m_pSymbolTable = table; }
    SExpSymbolTable* getSymbolTable() const { return m_pSymbolTable; }
    CExpBuiltins& getRegistry() { return *m_pRegistry; }
    const CExpBuiltins& getRegistry() const { return *m_pRegistry; }
    const CExpReference* getPrototype(int kind) const;
    // A new reference of that kind from its prototype, not interned; the
    // global-name prototype hands external names on through it.
    std::unique_ptr<CExpReference> createFromPrototype(int kind, const SHashedName& name);

protected:
    // False, with the prototype discarded, when its kind already has one.
    bool registerPrototype(std::unique_ptr<CExpReference> prototype);

private:
    std::map<int, std::unique_ptr<CExpReference>> m_prototypes;
    std::map<int, std::vector<std::unique_ptr<CExpReference>>> m_listed;
    std::unique_ptr<CExpBuiltins> m_pRegistry;
    SExpSymbolTable* m_pSymbolTable = nullptr; // not owned
};
