/*
 * Lays out structure members, finds them by hashed name and moves script values onto them. Adding
 * a member checks everything first, then enters it in the hash table, extends the layout and
 * appends it to the owning list. Lookup walks the same probe path as insertion, so the two must
 * change together. Each added member also drops the cached type id and advances the shared layout
 * count, which tells holders of earlier lookups that they are stale.
 */
#include "script/Struct.h"

#include "script/Reference.h"
#include "script/RuntimeMessages.h"
#include "script/VMContext.h"

#include <algorithm>
#include <cstring>

namespace
{
uint64_t roundUp(uint64_t value, uint64_t multiple)
{
    // Rounding 5 up to a multiple of 4 gives (5 + 3) / 4 * 4 = 8. A multiple of 0 or 1 changes
    // nothing, which also avoids a division by zero.
    return multiple > 1 ? (value + multiple - 1) / multiple * multiple : value;
}
} // namespace

// Packing is raised to at least 1 because it is the upper bound of a clamp whose lower bound is 1.
CCStruct::CCStruct(std::string_view name, uint8_t constFlag, int32_t packing)
    : CCBaseType(TC_STRUCT, nullptr, name, constFlag), m_iPacking(std::max(packing, 1))
{
}

CCStruct::~CCStruct()
{
    // Members die with their type, so pointers found in it earlier must stop counting as valid.
    bumpLayoutGeneration();
}

bool CCStruct::addMember(std::shared_ptr<CCBaseType> type, const SHashedName& name)
{
    return addMemberRef(std::move(type), name, nullptr);
}

bool CCStruct::addMemberRef(std::shared_ptr<CCBaseType> type, const SHashedName& name, std::shared_ptr<CExpReference> reference)
{
    const uint32_t key = name.key32();
    // The mask works as a remainder only while the bucket count is a power of two.
    const uint32_t bucket = key & (m_uBucketCount - 1);
    int freeEntry = -1;
    int lastOfBucket = -1;
    // Each of the 32 buckets starts 4 slots after the one before, so bucket 5 starts at slot 20. A
    // fuller bucket spills into the following slots and wraps at the end of the table.
    int index = static_cast<int>(bucket * 4) % kMemberTableSize;
    for (int step = 0; step < kMemberTableSize; ++step, index = (index + 1) % kMemberTableSize)
    {
        const SEntry& entry = m_table[index];
        // Entries are never removed, so the first free slot proves that the name is absent further
        // on.
        if (!(entry.m_uFlags & ENTRY_TAKEN))
        {
            freeEntry = index;
            break;
        }
        if (entry.m_uBucket == bucket)
        {
            if (entry.m_uKey == key)
                return false;
            lastOfBucket = index;
        }
    }
    if (freeEntry < 0)
        return false;

    auto member = std::make_unique<SMember>();
    member->m_name = name;
    member->m_pType = std::move(type);
    member->m_pReference = std::move(reference);

    uint64_t offset = 0;
    uint64_t alignment = 1;
    if (member->isData())
    {
        if (!member->m_pType)
            return false;
        // A type aligned to 8 under packing 4 is placed at multiples of 4: after 5 bytes of data
        // its offset is 8.
        alignment = std::clamp<uint64_t>(member->m_pType->getAlignment(), 1, static_cast<uint64_t>(m_iPacking));
        offset = roundUp(m_uDataSize, alignment);
        // Offsets are 32-bit: a member that would end beyond them is refused.
        const uint64_t size = member->m_pType->getSize();
        // The first test keeps the subtraction from wrapping, and subtracting avoids an overflow
        // in offset + size.
        if (offset > INT32_MAX || size > INT32_MAX - offset)
            return false;
        member->m_iOffset = static_cast<int32_t>(offset);
    }

    // The end mark moves to the new entry; left on the old one, it would stop findMember before
    // reaching the new member.
    if (lastOfBucket >= 0)
        m_table[lastOfBucket].m_uFlags &= static_cast<uint8_t>(~ENTRY_LAST);
    SEntry& entry = m_table[freeEntry];
    entry.m_uBucket = static_cast<uint16_t>(bucket);
    entry.m_uFlags = ENTRY_TAKEN | ENTRY_LAST;
    entry.m_uKey = key;
    // The plain pointer stays valid when the list grows, because each member has its own heap
    // allocation.
    entry.m_pMember = member.get();

    if (member->isData())
    {
        m_uAlignment = std::max(m_uAlignment, alignment);
        m_uDataSize = offset + member->m_pType->getSize();
    }
    m_members.push_back(std::move(member));
    m_uTypeId = 0; // the id covers every member
    bumpLayoutGeneration();
    return true;
}

const CCStruct::SMember* CCStruct::findMember(const SHashedName& name) const
{
    const uint32_t key = name.key32();
    const uint32_t bucket = key & (m_uBucketCount - 1);
    int index = static_cast<int>(bucket * 4) % kMemberTableSize;
    for (int step = 0; step < kMemberTableSize; ++step, index = (index + 1) % kMemberTableSize)
    {
        const SEntry& entry = m_table[index];
        if (!(entry.m_uFlags & ENTRY_TAKEN))
            return nullptr;
        // Entries of other buckets can lie on the path and are stepped over; only the end mark of
        // this bucket or a free slot ends the search early.
        if (entry.m_uBucket == bucket)
        {
            if (entry.m_uKey == key)
                return entry.m_pMember;
            if (entry.m_uFlags & ENTRY_LAST)
                return nullptr;
        }
    }
    return nullptr;
}

uint64_t CCStruct::getSize() const
{
    // The padding at the end keeps the next element of an array aligned: 5 bytes of data with
    // alignment 4 occupy 8.
    return roundUp(m_uDataSize, m_uAlignment);
}

CCBaseType* CCStruct::getMemberByIndex(ScriptValue& value, int32_t index) const
{
    if (index < 0 || static_cast<size_t>(index) >= m_members.size())
        return nullptr;
    // The index counts bound methods too, in the order of adding, and answers null for them.
    const SMember& member = *m_members[index];
    if (!member.isData())
        return nullptr;
    value.m_uPayload += static_cast<uint64_t>(static_cast<int64_t>(member.m_iOffset));
    value.m_pType = member.m_pType.get();
    return value.m_pType;
}

bool CCStruct::resolveMember(CExpVMContext* context, ScriptValue& value, const SHashedName& name) const
{
    const SMember* member = findMember(name);
    if (!member)
        return false;
    if (member->isData())
    {
        value.m_uPayload += static_cast<uint64_t>(static_cast<int64_t>(member->m_iOffset));
        value.m_pType = member->m_pType.get();
        return true;
    }
    // The object stays on the this stack until the bound method pops it. A
    // full stack fails the access (error 3): dropping the object would let
    // the method run on an older one.
    if (context && !context->pushThis(value.address<void>()))
    {
        context->reportError(RTE_STACK_OVERFLOW);
        return false;
    }
    // This overwrites the object's address, so the push has to come first. Without a context
    // nothing is pushed.
    value.setAddress(member->m_pReference.get());
    value.m_uKind = VK_REF | VK_ADDRESS;
    return true;
}

bool CCStruct::fetchValue(CExpVMContext*, ScriptValue&) const
{
    // A structure is handled by its address.
    return true;
}

bool CCStruct::assignValue(CExpVMContext*, ScriptValue& destination, const ScriptValue& source) const
{
    // Types are compared by id, not by pointer, so separate type objects with equal ids can be
    // assigned.
    if (source.kind() != VK_TYPED || !source.isAddress() || !source.m_pType || source.m_pType->getTypeId() != getTypeId())
        return false;
    void* to = destination.address<void>();
    const void* from = source.address<const void>();
    if (!to || !from)
        return false;
    // Source and destination may overlap, as when a structure is assigned to itself.
    std::memmove(to, from, static_cast<size_t>(getSize()));
    return true;
}

uint32_t CCStruct::getTypeId() const
{
    if (m_uTypeId)
        return m_uTypeId;
    uint32_t h = 0;
    for (const auto& member : m_members)
    {
        if (!member->m_pType)
            continue;
        // The running hash fills the low half and the member's type id the high half, so the order
        // of members affects the result.
        const uint64_t v = (static_cast<uint64_t>(member->m_pType->getTypeId()) << 32) | h;
        h = static_cast<uint32_t>(fnv1a64HashWord(v));
    }
    const uint64_t v = (static_cast<uint64_t>(m_name.key32()) << 32) | h;
    m_uTypeId = static_cast<uint32_t>(fnv1a64HashWord(v));
    return m_uTypeId;
}

std::unique_ptr<CCBaseType> CCStruct::clone() const
{
    auto copy = std::make_unique<CCStruct>(m_name.text(), m_uConst, 8);
    // The copy shares the member types and method references with this structure; only the member
    // records and the table are its own.
    for (const auto& member : m_members)
        copy->addMemberRef(member->m_pType, member->m_name, member->m_pReference);
    return copy;
}
