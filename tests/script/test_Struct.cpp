#include "script/Reference.h"
#include "script/Struct.h"
#include "script/TypesTypedef.h"
#include "script/VMContext.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// A bound method stand-in: only its identity matters to the structure.
class CTestMethod : public CExpReference
{
public:
    using CExpReference::CExpReference;
    bool load(ScriptValue&, CExpVMContext*) override { return false; }
    std::unique_ptr<CExpReference> createFor(CReferenceCreator*, const SHashedName&) const override { return nullptr; }
    int getRefKind() const override { return REF_MEMBER; }
    int getScopeKind() const override { return SCOPE_MEMBER; }
    bool isFunction() const override { return true; }
};

std::shared_ptr<CCStruct> charIntChar(int32_t packing)
{
    auto s = std::make_shared<CCStruct>("S", 0, packing);
    EXPECT_TRUE(s->addMember(makeCharType(), "a"));
    EXPECT_TRUE(s->addMember(makeSharedCCint(), "b"));
    EXPECT_TRUE(s->addMember(makeCharType(), "c"));
    return s;
}
} // namespace

TEST(Struct, LayoutAtTwoPackings)
{
    struct Case
    {
        int32_t packing;
        int32_t offsets[3];
        uint64_t dataSize;
        uint64_t alignment;
        uint64_t size;
    };
    const Case cases[] = {
        {8, {0, 4, 8}, 9, 4, 12},
        {4, {0, 4, 8}, 9, 4, 12},
        {2, {0, 2, 6}, 7, 2, 8},
        {1, {0, 1, 5}, 6, 1, 6},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.packing);
        auto s = charIntChar(c.packing);
        ASSERT_EQ(s->getMembers().size(), 3u);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(s->getMembers()[i]->m_iOffset, c.offsets[i]);
        EXPECT_EQ(s->getDataSize(), c.dataSize);
        EXPECT_EQ(s->getAlignment(), c.alignment);
        EXPECT_EQ(s->getSize(), c.size);
    }

    // Nested structures, arrays and doubles; a method takes no space.
    auto inner = charIntChar(8);
    auto outer = std::make_shared<CCStruct>("Outer", 0, 8);
    ASSERT_TRUE(outer->addMember(makeCharType(), "tag"));
    ASSERT_TRUE(outer->addMember(inner, "inner"));
    ASSERT_TRUE(outer->addMemberRef(nullptr, makeHashedName("method"), std::make_shared<CTestMethod>(nullptr, makeHashedName("m"))));
    ASSERT_TRUE(outer->addMember(std::make_shared<CCTypedef>(makeCharType(), 3), "name"));
    ASSERT_TRUE(outer->addMember(makeSharedCCdouble(), "value"));
    const auto& m = outer->getMembers();
    EXPECT_EQ(m[1]->m_iOffset, 4);  // inner aligned to 4
    EXPECT_EQ(m[2]->m_iOffset, 0);  // the method
    EXPECT_EQ(m[3]->m_iOffset, 16); // right after inner's 12 bytes
    EXPECT_EQ(m[4]->m_iOffset, 24);
    EXPECT_EQ(outer->getSize(), 32u);
    EXPECT_EQ(outer->getAlignment(), 8u);

    auto empty = std::make_shared<CCStruct>("Empty", 0, 8);
    EXPECT_EQ(empty->getSize(), 0u);
    EXPECT_EQ(empty->getAlignment(), 1u);
}

TEST(Struct, DuplicateNamesAndTheFullTableAreRefused)
{
    auto s = charIntChar(8);
    EXPECT_FALSE(s->addMember(makeSharedCCdouble(), "b"));
    EXPECT_FALSE(s->addMemberRef(nullptr, makeHashedName("a"), std::make_shared<CTestMethod>(nullptr, SHashedName())));
    EXPECT_EQ(s->getMembers().size(), 3u);
    EXPECT_EQ(s->getSize(), 12u);

    // Two names whose 64-bit hashes agree in the low 32 bits are one name.
    const SHashedName first = makeHashedName("m93239");
    const SHashedName second = makeHashedName("m131074");
    ASSERT_NE(first.hash(), second.hash());
    ASSERT_EQ(first.key32(), second.key32());
    ASSERT_TRUE(s->addMember(makeSharedCCint(), first));
    EXPECT_FALSE(s->addMember(makeSharedCCint(), second));
    EXPECT_EQ(s->findMember(second), s->findMember(first));

    // 128 members fill the table; the 129th fails and changes nothing.
    auto full = std::make_shared<CCStruct>("Full", 0, 8);
    for (int i = 0; i < CCStruct::kMemberTableSize; ++i)
        ASSERT_TRUE(full->addMember(makeSharedCCint(), ("member" + std::to_string(i)).c_str())) << i;
    const uint32_t id = full->getTypeId();
    EXPECT_FALSE(full->addMember(makeSharedCCint(), "member128"));
    EXPECT_EQ(full->getMembers().size(), 128u);
    EXPECT_EQ(full->getSize(), 128u * 4);
    EXPECT_EQ(full->getTypeId(), id);
    // Every member is still found through the crowded table.
    for (int i = 0; i < CCStruct::kMemberTableSize; ++i)
    {
        const CCStruct::SMember* member = full->findMember(makeHashedName(("member" + std::to_string(i)).c_str()));
        ASSERT_NE(member, nullptr) << i;
        EXPECT_EQ(member->m_iOffset, 4 * i);
    }
    EXPECT_EQ(full->findMember(makeHashedName("member128")), nullptr);

    // A data member without a type, or one ending beyond 2 GiB, is refused.
    EXPECT_FALSE(s->addMember(nullptr, "untyped"));
    auto huge = std::make_shared<CCTypedef>(makeSharedCCdouble(), 0x10000000);
    EXPECT_FALSE(s->addMember(huge, "huge"));
    EXPECT_EQ(s->getMembers().size(), 4u);
}

TEST(Struct, LookupWalksOnlyItsBucketChain)
{
    // Many names, many shared buckets: each is found and unknown names are not.
    auto s = std::make_shared<CCStruct>("Many", 0, 8);
    for (int i = 0; i < 60; ++i)
        ASSERT_TRUE(s->addMember(makeSharedCCint(), ("f" + std::to_string(i)).c_str()));
    for (int i = 0; i < 60; ++i)
    {
        const CCStruct::SMember* member = s->findMember(makeHashedName(("f" + std::to_string(i)).c_str()));
        ASSERT_NE(member, nullptr);
        EXPECT_EQ(member->m_name.text(), "f" + std::to_string(i));
    }
    for (int i = 60; i < 200; ++i)
        EXPECT_EQ(s->findMember(makeHashedName(("f" + std::to_string(i)).c_str())), nullptr);
}

TEST(Struct, TypeIdNameAndClone)
{
    auto s = charIntChar(8);
    EXPECT_EQ(s->getTypeId(), 0xb33c580au);
    EXPECT_EQ(s->getFullName(), "S");
    // The packing does not take part in the id.
    EXPECT_EQ(charIntChar(1)->getTypeId(), s->getTypeId());
    // The member types and their order do, and so does the name.
    auto reordered = std::make_shared<CCStruct>("S", 0, 8);
    reordered->addMember(makeSharedCCint(), "b");
    reordered->addMember(makeCharType(), "a");
    reordered->addMember(makeCharType(), "c");
    EXPECT_NE(reordered->getTypeId(), s->getTypeId());
    auto renamed = std::make_shared<CCStruct>("T", 0, 8);
    renamed->addMember(makeCharType(), "a");
    renamed->addMember(makeSharedCCint(), "b");
    renamed->addMember(makeCharType(), "c");
    EXPECT_NE(renamed->getTypeId(), s->getTypeId());

    s->setConst(1);
    EXPECT_EQ(s->getFullName(), "const S");
    EXPECT_EQ(s->getQualifiedTypeId(), s->getTypeId() + 256);

    // A clone is a plain structure at packing 8 with the members again.
    auto packed = charIntChar(1);
    packed->addMemberRef(nullptr, makeHashedName("method"), std::make_shared<CTestMethod>(nullptr, SHashedName()));
    std::unique_ptr<CCBaseType> copy = packed->clone();
    ASSERT_EQ(copy->getTypeCode(), TC_STRUCT);
    auto* copied = static_cast<CCStruct*>(copy.get());
    EXPECT_EQ(copied->getPacking(), 8);
    EXPECT_EQ(copied->getSize(), 12u);
    EXPECT_EQ(copied->getMembers()[2]->m_iOffset, 8);
    ASSERT_EQ(copied->getMembers().size(), 4u);
    EXPECT_EQ(copied->getMembers()[3]->m_pReference, packed->getMembers()[3]->m_pReference);
    EXPECT_TRUE(copied->isSameType(packed.get()));
}

TEST(Struct, AssignRequiresAnAddressedSourceOfTheSameStructure)
{
    auto s = charIntChar(8);
    unsigned char from[12], to[12];
    std::memset(from, 0x11, sizeof(from));
    std::memset(to, 0, sizeof(to));
    ScriptValue destination{};
    destination.setAddress(to);
    destination.m_uKind = VK_TYPED | VK_ADDRESS;
    destination.m_pType = s.get();

    ScriptValue source = destination;
    source.setAddress(from);
    auto sameShape = charIntChar(1); // another object, same id
    source.m_pType = sameShape.get();
    ASSERT_TRUE(s->assignValue(nullptr, destination, source));
    EXPECT_EQ(std::memcmp(from, to, sizeof(to)), 0);

    std::memset(to, 0, sizeof(to));
    ScriptValue notAddressed = source;
    notAddressed.m_uKind = VK_TYPED;
    EXPECT_FALSE(s->assignValue(nullptr, destination, notAddressed));
    auto other = std::make_shared<CCStruct>("Other", 0, 8);
    other->addMember(makeSharedCCint(), "x");
    ScriptValue otherSource = source;
    otherSource.m_pType = other.get();
    EXPECT_FALSE(s->assignValue(nullptr, destination, otherSource));
    ScriptValue number{};
    number.m_uKind = VK_INT;
    EXPECT_FALSE(s->assignValue(nullptr, destination, number));
    ScriptValue nullSource = source;
    nullSource.m_uPayload = 0;
    EXPECT_FALSE(s->assignValue(nullptr, destination, nullSource));
    EXPECT_EQ(to[0], 0);

    // A structure fetches as its address and does not increment.
    ScriptValue fetched = destination;
    EXPECT_TRUE(s->fetchValue(nullptr, fetched));
    EXPECT_EQ(fetched.m_uPayload, destination.m_uPayload);
    EXPECT_EQ(fetched.m_uKind, destination.m_uKind);
    EXPECT_FALSE(s->increment(destination, 1));
}

TEST(Struct, MemberAccessByNameAndIndex)
{
    auto s = charIntChar(8);
    auto method = std::make_shared<CTestMethod>(nullptr, makeHashedName("S::method"));
    ASSERT_TRUE(s->addMemberRef(nullptr, makeHashedName("method"), method));
    unsigned char object[12] = {};

    ScriptValue value{};
    value.setAddress(object);
    value.m_uKind = VK_TYPED | VK_ADDRESS;
    value.m_pType = s.get();

    // A data member: the payload moves to the member and takes its type.
    ScriptValue member = value;
    ASSERT_TRUE(s->resolveMember(nullptr, member, makeHashedName("c")));
    EXPECT_EQ(member.address<unsigned char>(), object + 8);
    EXPECT_EQ(member.m_pType, s->getMembers()[2]->m_pType.get());
    EXPECT_EQ(member.m_uKind, VK_TYPED | VK_ADDRESS);

    ScriptValue missing = value;
    EXPECT_FALSE(s->resolveMember(nullptr, missing, makeHashedName("nothing")));
    EXPECT_EQ(missing.m_uPayload, value.m_uPayload);

    // A bound method: the object goes onto the this stack, the value becomes
    // the method's reference.
    CExpVMContext context;
    ScriptValue bound = value;
    ASSERT_TRUE(s->resolveMember(&context, bound, makeHashedName("method")));
    EXPECT_EQ(bound.m_uKind, VK_REF | VK_ADDRESS);
    EXPECT_EQ(bound.address<CExpReference>(), method.get());
    EXPECT_EQ(context.getThisIndex(), CExpVMContext::kThisEmpty - 1);
    EXPECT_EQ(context.popThis(), object);
    EXPECT_EQ(context.popThis(), nullptr);

    // A full this stack fails the access instead of dropping the object, so
    // no later method runs on an older one; the value stays as it was.
    context.setThisIndex(-1);
    bound = value;
    EXPECT_FALSE(s->resolveMember(&context, bound, makeHashedName("method")));
    EXPECT_EQ(context.getThisIndex(), -1);
    EXPECT_EQ(bound.m_uKind, VK_TYPED | VK_ADDRESS);
    EXPECT_EQ(bound.address<unsigned char>(), object);

    // By index: data members only, within range.
    ScriptValue indexed = value;
    EXPECT_EQ(s->getMemberByIndex(indexed, 1), s->getMembers()[1]->m_pType.get());
    EXPECT_EQ(indexed.address<unsigned char>(), object + 4);
    EXPECT_EQ(indexed.m_pType, s->getMembers()[1]->m_pType.get());
    indexed = value;
    EXPECT_EQ(s->getMemberByIndex(indexed, 3), nullptr); // the method
    EXPECT_EQ(s->getMemberByIndex(indexed, 4), nullptr);
    EXPECT_EQ(s->getMemberByIndex(indexed, -1), nullptr);
    EXPECT_EQ(indexed.m_uPayload, value.m_uPayload);
}
