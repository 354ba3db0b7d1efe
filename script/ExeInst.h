#pragma once
// The execution instance: all data of one running copy of a compiled unit
// (one per scripted object). It owns the value records of its statics and
// structure prototypes, the memory segments behind them, the heap blocks the
// script allocated, and the structure types the script defined at run time.
// Everything it hands out lives until the instance is destroyed. Used only
// by the thread that runs scripts; nothing is locked.
#include "script/Struct.h"
#include "script/Value.h"

#include <array>
#include <cstdint>
#include <memory>
#include <set>
#include <unordered_map>
#include <vector>

class CECodeUnit;
class CExpReference;
class CExpVMContext;

class CExeInst
{
public:
    static constexpr int kValuesPerBlock = 16;
    static constexpr int kSizeClassCount = 5;
    // Segment sizes of the five size classes; a value larger than the last
    // gets no storage.
    static constexpr std::array<uint32_t, kSizeClassCount> kSizeClasses = {256, 1024, 4096, 16384, 65536};
    static constexpr uint64_t kMaxValueSize = 65536;

    struct SValueBlock
    {
        ScriptValue m_values[kValuesPerBlock];
        uint8_t m_uCount = 0;
    };
    struct SStatic
    {
        uint64_t m_uKey = 0;
        ScriptValue* m_pValue = nullptr;
    };
    struct SSegment
    {
        uint8_t* m_pData = nullptr;
        uint32_t m_uUsed = 0;
    };

    explicit CExeInst(CECodeUnit* unit);
    virtual ~CExeInst();

    CExeInst(const CExeInst&) = delete;
    CExeInst& operator=(const CExeInst&) = delete;

    // Receives each new run-time error line of the machine; nothing here.
    virtual void onOutput(const char* text);

    // A new value record with zeroed storage for a value of source's type
    // (its const variant for constFlag): {data, VK_TYPED | VK_ADDRESS, type}.
    // Null without a type. A value larger than 65536 bytes gets a record
    // whose data pointer is null. A source of kind VK_NULL (a variable
    // declared from NULL) gets the record's address in its first 8 bytes.
    ScriptValue* allocValue(const ScriptValue& source, uint8_t constFlag, CExpVMContext* context);
    // allocValue with the const flag of operand bit 8; a value that got
    // storage is appended to the statics under the reference's name hash.
    ScriptValue* allocStatic(const CExpReference* reference, const ScriptValue& source, uint64_t operand, CExpVMContext* context);
    // Opens a new structure type of that name (packing 8) as the current
    // one; false when the instance already defined the name.
    bool beginStruct(const char* name);
    CCStruct* getCurrentStruct() const { return m_pCurrentStruct.get(); }
    const std::shared_ptr<CCStruct>& getCurrentStructShared() const { return m_pCurrentStruct; }
    void appendStatic(uint64_t key, ScriptValue* value) { m_statics.push_back({key, value}); }

    // Heap blocks of the built-ins "malloc", "realloc" and "free": the
    // instance frees whatever the script did not.
    void* heapAlloc(size_t size);
    // Null, with nothing changed, when block is not one of the instance's.
    void* heapRealloc(void* block, size_t size);
    // A null block succeeds; a block the instance did not allocate fails.
    bool heapFree(void* block);

    CECodeUnit* getUnit() const { return m_pUnit; }
    const std::vector<SStatic>& getStatics() const { return m_statics; }
    const std::vector<SValueBlock*>& getValueBlocks() const { return m_valueBlocks; }
    const std::vector<SSegment>& getSegments(int sizeClass) const { return m_segments[sizeClass]; }
    const CCStruct* findStructType(const char* name) const;

private:
    CECodeUnit* m_pUnit; // not owned
    std::vector<SValueBlock*> m_valueBlocks;
    std::vector<SStatic> m_statics;
    std::set<void*> m_heapBlocks;
    std::array<std::vector<SSegment>, kSizeClassCount> m_segments;
    std::unordered_map<SHashedName, std::shared_ptr<CCStruct>, SHashedNameHash> m_structTypes;
    std::shared_ptr<CCStruct> m_pCurrentStruct;
};
