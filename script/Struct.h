#pragma once
// Structure types: every script struct and every native class exposed to
// scripts. A native binding derives from CCStruct and adds its data members
// and bound methods in its constructor; a script structure receives its
// members right after construction. Members are found through a fixed
// 128-entry open-addressing table keyed by the low 32 bits of the member
// name's hash, so no text is compared at run time: two names whose hashes
// agree in the low 32 bits count as one name.
#include "script/Types.h"

#include <array>
#include <atomic>
#include <memory>
#include <vector>

class CExpReference;

class CCStruct : public CCBaseType
{
public:
    static constexpr int kMemberTableSize = 128;
    static constexpr uint32_t kBucketCount = 32;

    struct SMember
    {
        SHashedName m_name;
        std::shared_ptr<CCBaseType> m_pType;
        int32_t m_iOffset = 0; // from the start of the structure; 0 for a bound method
        std::shared_ptr<CExpReference> m_pReference; // a bound method; empty for data
        bool isData() const { return !m_pReference; }
    };

    // packing: the largest alignment a member may demand (1 or more).
    CCStruct(std::string_view name, uint8_t constFlag, int32_t packing);
    ~CCStruct() override;

    // Adds a data member (no reference) laid out after the previous ones, or
    // a bound method, which takes no space. False, with the structure left
    // unchanged, when the name is present, the table is full, or a data
    // member has no type or would end beyond 2 GiB.
    bool addMemberRef(std::shared_ptr<CCBaseType> type, const SHashedName& name, std::shared_ptr<CExpReference> reference);
    bool addMember(std::shared_ptr<CCBaseType> type, const SHashedName& name);
    bool addMember(std::shared_ptr<CCBaseType> type, const char* name) { return addMember(std::move(type), makeHashedName(name)); }

    // Data size rounded up to the alignment.
    uint64_t getSize() const override;
    uint64_t getAlignment() const override { return m_uAlignment; }
    CCBaseType* getMemberByIndex(ScriptValue& value, int32_t index) const override;
    // A data member moves the payload to the member and takes its type; a
    // bound method pushes the object onto the context's this stack and
    // turns the value into the method's reference (kind VK_REF | VK_ADDRESS);
    // a full this stack fails with error 3 and the value unchanged.
    // Final: the machine caches what findMember answers per call site.
    bool resolveMember(CExpVMContext* context, ScriptValue& value, const SHashedName& member) const final;
    bool fetchValue(CExpVMContext* context, ScriptValue& value) const override;
    // Copies getSize bytes from an addressed source of the same structure.
    bool assignValue(CExpVMContext* context, ScriptValue& destination, const ScriptValue& source) const override;
    // A hash over the member type ids in order and the name; cached.
    uint32_t getTypeId() const override;
    // A plain CCStruct of the same name and const flag, packing 8, with the
    // members added again in order (offsets recomputed).
    std::unique_ptr<CCBaseType> clone() const override;

    // The member named, or null.
    const SMember* findMember(const SHashedName& name) const;
    // A count that moves on whenever any structure type is destroyed or
    // gains a member: what was found by name in a type is valid while the
    // count stays as it was when it was found (never 0).
    static uint64_t layoutGeneration() { return s_uLayoutGeneration.load(std::memory_order_relaxed); }
    const std::vector<std::unique_ptr<SMember>>& getMembers() const { return m_members; }
    int32_t getPacking() const { return m_iPacking; }
    uint64_t getDataSize() const { return m_uDataSize; }

private:
    enum : uint8_t
    {
        ENTRY_TAKEN = 1,
        ENTRY_LAST = 2, // last entry of its bucket's chain
    };
    struct SEntry
    {
        uint16_t m_uBucket = 0;
        uint8_t m_uFlags = 0;
        uint32_t m_uKey = 0;
        SMember* m_pMember = nullptr;
    };

    static void bumpLayoutGeneration() { s_uLayoutGeneration.fetch_add(1, std::memory_order_relaxed); }
    static inline std::atomic<uint64_t> s_uLayoutGeneration{1};

    std::array<SEntry, kMemberTableSize> m_table{};
    uint32_t m_uBucketCount = kBucketCount;
    int32_t m_iPacking;
    mutable uint32_t m_uTypeId = 0; // 0 = not computed
    std::vector<std::unique_ptr<SMember>> m_members;
    uint64_t m_uDataSize = 0;
    uint64_t m_uAlignment = 1;
};
