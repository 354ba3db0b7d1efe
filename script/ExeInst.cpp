#include "script/ExeInst.h"

#include "script/Reference.h"
#include "script/VMContext.h"

#include <cstdlib>
#include <cstring>

CExeInst::CExeInst(CECodeUnit* unit) : m_pUnit(unit)
{
    m_structTypes.max_load_factor(1.0f);
    m_structTypes.rehash(8);
}

CExeInst::~CExeInst()
{
    for (auto& sizeClass : m_segments)
        for (SSegment& segment : sizeClass)
            std::free(segment.m_pData);
    for (SValueBlock* block : m_valueBlocks)
        delete block;
    for (void* block : m_heapBlocks)
        std::free(block);
}

void CExeInst::onOutput(const char*) {}

ScriptValue* CExeInst::allocValue(const ScriptValue& source, uint8_t constFlag, CExpVMContext* context)
{
    CCBaseType* type = getValueType(source);
    if (!type)
        return nullptr;
    if (context)
        type = context->getConstVariant(type, constFlag);
    else if (type->getConst() != constFlag)
        return nullptr; // a const variant needs the machine's type cache
    if (!type)
        return nullptr;
    const uint64_t size = type->getSize();

    if (m_valueBlocks.empty() || m_valueBlocks.back()->m_uCount >= kValuesPerBlock)
        m_valueBlocks.push_back(new SValueBlock());
    SValueBlock* block = m_valueBlocks.back();
    ScriptValue* record = &block->m_values[block->m_uCount++];
    record->m_uPayload = 0;
    record->m_uKind = VK_TYPED | VK_ADDRESS;
    record->m_pType = type;
    if (size > kMaxValueSize)
        return record;

    int sizeClass = 0;
    while (4 * size > kSizeClasses[sizeClass] && sizeClass < kSizeClassCount - 1)
        ++sizeClass;
    const uint32_t segmentSize = kSizeClasses[sizeClass];
    const uint32_t alignment = size <= 1 ? 1 : size == 2 ? 2 : 4;

    std::vector<SSegment>& segments = m_segments[sizeClass];
    uint32_t offset = 0;
    if (!segments.empty())
        offset = (segments.back().m_uUsed + alignment - 1) & ~(alignment - 1);
    if (segments.empty() || offset + size > segmentSize)
    {
        // Zeroed, so that a fresh variable never shows data of another.
        uint8_t* data = static_cast<uint8_t*>(std::calloc(segmentSize, 1));
        if (!data)
            return record;
        segments.push_back({data, 0});
        offset = 0;
    }
    SSegment& segment = segments.back();
    uint8_t* data = segment.m_pData + offset;
    segment.m_uUsed = offset + static_cast<uint32_t>(size);
    record->setAddress(data);
    if (source.kind() == VK_NULL && size >= sizeof(ScriptValue*))
        std::memcpy(data, &record, sizeof(record));
    return record;
}

ScriptValue* CExeInst::allocStatic(const CExpReference* reference, const ScriptValue& source, uint64_t operand, CExpVMContext* context)
{
    const uint8_t constFlag = (operand & 0x100) ? 1 : 0;
    ScriptValue* value = allocValue(source, constFlag, context);
    if (value && value->m_uPayload != 0)
        m_statics.push_back({reference ? reference->getName().hash() : 0, value});
    return value;
}

bool CExeInst::beginStruct(const char* name)
{
    const SHashedName key = makeHashedName(name);
    if (m_structTypes.count(key))
        return false;
    auto type = std::make_shared<CCStruct>(key.text(), 0, 8);
    m_structTypes.emplace(key, type);
    m_pCurrentStruct = std::move(type);
    return true;
}

const CCStruct* CExeInst::findStructType(const char* name) const
{
    const auto found = m_structTypes.find(makeHashedName(name));
    return found == m_structTypes.end() ? nullptr : found->second.get();
}

void* CExeInst::heapAlloc(size_t size)
{
    void* block = std::malloc(size ? size : 1);
    if (block)
        m_heapBlocks.insert(block);
    return block;
}

void* CExeInst::heapRealloc(void* block, size_t size)
{
    if (!block)
        return heapAlloc(size);
    const auto found = m_heapBlocks.find(block);
    if (found == m_heapBlocks.end())
        return nullptr;
    void* moved = std::realloc(block, size ? size : 1);
    if (!moved)
        return nullptr;
    m_heapBlocks.erase(found);
    m_heapBlocks.insert(moved);
    return moved;
}

bool CExeInst::heapFree(void* block)
{
    if (!block)
        return true;
    const auto found = m_heapBlocks.find(block);
    if (found == m_heapBlocks.end())
        return false;
    std::free(block);
    m_heapBlocks.erase(found);
    return true;
}
