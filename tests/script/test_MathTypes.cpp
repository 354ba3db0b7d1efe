/*
 * Checks the script side of the native vector and matrix types: their layout, constructors,
 * methods and operators, and the functions that expose native objects to scripts. The fixture
 * calls constructors by name and gets back values that hold an address in the context's temporary
 * area. Copying such a value copies the address, so several variables can stand for one vector,
 * and the operator tests rely on that. Methods take their object from pushThis(), and operators
 * are looked up in the math registry by the type ids of their operands.
 */
#include "NativeTestSupport.h"

#include "script/Instructions.h"
#include "script/MathTypes.h"

#include <cmath>

using namespace native_test;

TEST(MathTypes, LayoutsAreTheNativeOnes)
{
    struct SCase
    {
        std::shared_ptr<CCStruct> m_pType;
        const char* m_szName;
        uint64_t m_uSize;
        int m_iMembers;
        int32_t m_iLastOffset;
    };
    // The numbers follow from the component type: a Vec3d has 3 * 8 = 24 bytes with its last
    // component at 2 * 8 = 16, and a Matrix3f has 3 * 3 * 4 = 36 bytes in a single member at
    // offset 0.
    const SCase cases[] = {
        {makeSharedCCVector<3, float>(), "Vec3f", 12, 3, 8},
        {makeSharedCCVector<3, double>(), "Vec3d", 24, 3, 16},
        {makeSharedCCVector<4, float>(), "Vec4f", 16, 4, 12},
        {makeSharedCCVector<4, double>(), "Vec4d", 32, 4, 24},
        {makeSharedCCMatrix<3, float>(), "Matrix3f", 36, 1, 0},
        {makeSharedCCMatrix<3, double>(), "Matrix3d", 72, 1, 0},
        {makeSharedCCMatrix<4, float>(), "Matrix4f", 64, 1, 0},
        {makeSharedCCMatrix<4, double>(), "Matrix4d", 128, 1, 0},
    };
    for (const SCase& c : cases)
    {
        EXPECT_EQ(c.m_pType->getFullName(), c.m_szName);
        EXPECT_EQ(c.m_pType->getSize(), c.m_uSize) << c.m_szName;
        int data = 0;
        int32_t last = -1;
        // Methods are listed among the members too, so the count and the last offset are taken
        // from data members alone; -1 would remain if there were none.
        for (const auto& m : c.m_pType->getMembers())
            if (m->isData())
                ++data, last = m->m_iOffset;
        EXPECT_EQ(data, c.m_iMembers) << c.m_szName;
        EXPECT_EQ(last, c.m_iLastOffset) << c.m_szName;
    }
    // Every type object of one math type has one identity; const only
    // changes the name.
    auto constVec = makeSharedCCVector<3, float>(1);
    EXPECT_EQ(constVec->getFullName(), "const Vec3f");
    EXPECT_EQ(constVec->getTypeId(), (makeSharedCCVector<3, float>()->getTypeId()));
    EXPECT_NE((makeSharedCCVector<3, double>()->getTypeId()), (makeSharedCCVector<3, float>()->getTypeId()));
    EXPECT_NE((makeSharedCCVector<4, float>()->getTypeId()), (makeSharedCCVector<3, float>()->getTypeId()));

    // m[i][j] reaches component i * N + j.
    auto matrix = makeSharedCCMatrix<4, double>();
    Math::Matrix<4, double> native;
    native.m[2][3] = 42.0;
    ScriptValue v = typedValue(&native, matrix.get(), VK_ADDRESS);
    ASSERT_TRUE(matrix->resolveMember(nullptr, v, makeHashedName("m")));
    // Each lookup moves v to the chosen element and returns the element's type. Row 2 and then
    // column 3 of a 4 by 4 matrix reach component 2 * 4 + 3 = 11, which is 88 bytes into the
    // doubles.
    CCBaseType* row = v.m_pType->getMemberByIndex(v, 2);
    ASSERT_NE(row, nullptr);
    ASSERT_NE(row->getMemberByIndex(v, 3), nullptr);
    EXPECT_EQ(*v.address<double>(), 42.0);
}

class MathTypesRun : public CNativeFixture
{
protected:
    template <class T>
    const T* components(const ScriptValue& v)
    {
        return v.address<const T>();
    }
    // Calls the math registry's operator for the operands' types.
    bool applyOperator(int opcode, ScriptValue& top, ScriptValue* second)
    {
        const CExpBuiltins& registry = m_compiler.getRegistry();
        // The key joins the type ids of the top and the second operand, and a unary operator has 0
        // in place of the second.
        const uint64_t key = CExpBuiltins::makeOperatorKey(getValueType(top)->getTypeId(), second ? getValueType(*second)->getTypeId() : 0);
        const int32_t slot = registry.findOperator(opcode, key);
        // An operand pair without an entry gives false, just as an operator that fails does, so a
        // test that expects false does not tell the two apart.
        if (slot < 0)
            return false;
        // The slot counts within one opcode's block. The vector product of two Vec3f has slot 4,
        // so its entry is OP_MUL * kOperatorSlots + 4. A binary operator leaves its result in
        // second, a unary one in top.
        const int32_t entry = opcode * CExpBuiltins::kOperatorSlots + slot;
        return registry.getOperatorFunctions()[entry](&top, second, &m_context, entry);
    }
};

TEST_F(MathTypesRun, VectorConstructors)
{
    ScriptValue v = callOk("Vec3f", {});
    EXPECT_EQ(v.m_uKind, VK_TYPED | VK_ADDRESS);
    EXPECT_EQ(v.m_pType->getFullName(), "Vec3f");
    EXPECT_EQ(components<float>(v)[0], 0.0f);
    EXPECT_EQ(components<float>(v)[2], 0.0f);

    v = callOk("Vec3f", {intValue(5)});
    EXPECT_EQ(components<float>(v)[0], 5.0f);
    EXPECT_EQ(components<float>(v)[1], 0.0f); // unset components are cleared
    v = callOk("Vec3f", {intValue(1), doubleValue(2.5), floatValue(3.0f)});
    EXPECT_EQ(components<float>(v)[1], 2.5f);
    EXPECT_EQ(components<float>(v)[2], 3.0f);

    // From the other component type: converted; from its own type: copied.
    ScriptValue d = callOk("Vec3d", {v});
    EXPECT_EQ(d.m_pType->getFullName(), "Vec3d");
    EXPECT_EQ(components<double>(d)[1], 2.5);
    ScriptValue copy = callOk("Vec3f", {v});
    // Equal payloads would mean that both values point at the same storage, and writing to the
    // copy would then change v.
    EXPECT_NE(copy.m_uPayload, v.m_uPayload);
    EXPECT_EQ(components<float>(copy)[2], 3.0f);
    ScriptValue wide = callOk("Vec4d", {doubleValue(0.1), doubleValue(0.2), doubleValue(0.3), doubleValue(0.4)});
    ScriptValue narrow = callOk("Vec4f", {wide});
    EXPECT_EQ(components<float>(narrow)[3], 0.4f);
    // Widening does not bring back what narrowing lost: the component is the double nearest to
    // nothing finer than 0.1f, so comparing it with 0.1 would fail.
    EXPECT_EQ(callOk("Vec4d", {narrow}).address<double>()[0], static_cast<double>(0.1f));

    ScriptValue r{};
    // One argument more than there are components is refused and not ignored: four for a Vec3f,
    // five for a Vec4f.
    EXPECT_FALSE(call("Vec3f", {intValue(1), intValue(2), intValue(3), intValue(4)}, r));
    EXPECT_FALSE(call("Vec4f", {intValue(1), intValue(2), intValue(3), intValue(4), intValue(5)}, r));
    ScriptValue lvalue = intValue(1);
    // The flag alone makes the difference: the plain int before it is accepted as a component,
    // while one marked as an address is refused.
    lvalue.m_uKind |= VK_ADDRESS;
    EXPECT_FALSE(call("Vec3d", {intValue(1), lvalue}, r));
    // Twelve bytes are left, the size of a Vec3f, and the call is still refused, so the bare size
    // is not enough room. This stays last because the area remains nearly full.
    m_context.m_iTempUsed = CExpVMContext::kTempAreaSize - 12;
    EXPECT_FALSE(call("Vec3f", {}, r));
}

TEST_F(MathTypesRun, MatrixConstructorsTakeNoArguments)
{
    const char* const names[] = {"Matrix3f", "Matrix3d", "Matrix4f", "Matrix4d"};
    const size_t sizes[] = {36, 72, 64, 128};
    for (int i = 0; i < 4; ++i)
    {
        // Dirty the area first: the matrix must come back zeroed.
        std::fill(m_context.m_aTemp.begin(), m_context.m_aTemp.end(), 0xCD);
        ScriptValue m = callOk(names[i], {});
        EXPECT_EQ(m.m_pType->getFullName(), names[i]);
        const unsigned char* bytes = m.address<unsigned char>();
        // Counting zero bytes covers the whole matrix at once; for a Matrix3f all 36 must be zero,
        // so a single 0xCD left over fails.
        EXPECT_EQ(std::count(bytes, bytes + sizes[i], 0), static_cast<long>(sizes[i])) << names[i];
        ScriptValue r{};
        EXPECT_FALSE(call(names[i], {intValue(1)}, r)) << names[i];
    }
}

TEST_F(MathTypesRun, MatrixMethods)
{
    ScriptValue m = callOk("Matrix3f", {});
    // This points into the matrix's own storage, so the changes that the methods make can be read
    // through it without fetching the value again.
    float* c = m.address<float>();
    c[1] = 5.0f; // (0, 1)
    const CCStruct::SMember* transpose = static_cast<const CCStruct*>(m.m_pType)->findMember(makeHashedName("transpose"));
    ASSERT_NE(transpose, nullptr);
    m_context.pushThis(c);
    ScriptValue r{};
    ASSERT_TRUE(transpose->m_pReference->invoke(nullptr, 0, &r, &m_context));
    EXPECT_EQ(r.m_uKind, VK_CHAR | VK_UNSIGNED);
    EXPECT_EQ(c[3], 5.0f); // now (1, 0)
    EXPECT_EQ(c[1], 0.0f);
    const CCStruct::SMember* identity = static_cast<const CCStruct*>(m.m_pType)->findMember(makeHashedName("identity"));
    // The object is pushed anew before each invoke; the argument list stays empty because the
    // object is not passed as an argument.
    m_context.pushThis(c);
    ASSERT_TRUE(identity->m_pReference->invoke(nullptr, 0, &r, &m_context));
    // In a 3 by 3 matrix stored row by row the diagonal has the indices 0, 4 and 8, the multiples
    // of 4. The 5 still at index 3 must be cleared as well.
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(c[i], i % 4 == 0 ? 1.0f : 0.0f);
}

TEST_F(MathTypesRun, VectorLengthNormalize)
{
    ScriptValue v = callOk("Vec3f", {intValue(3), intValue(4), intValue(0)});
    const auto* type = static_cast<const CCStruct*>(v.m_pType);
    ScriptValue r{};
    m_context.pushThis(v.address<void>());
    ASSERT_TRUE(type->findMember(makeHashedName("length"))->m_pReference->invoke(nullptr, 0, &r, &m_context));
    EXPECT_EQ(r.m_uKind, VK_FLOAT);
    EXPECT_EQ(r.getFloat(), 5.0f);

    // Dividing by the length would turn a zero vector into NaN. The method must report 1 all the
    // same and leave the four components at 0.
    ScriptValue zero = callOk("Vec4d", {});
    m_context.pushThis(zero.address<void>());
    ASSERT_TRUE(static_cast<const CCStruct*>(zero.m_pType)->findMember(makeHashedName("normalize"))->m_pReference->invoke(nullptr, 0, &r, &m_context));
    EXPECT_EQ(r.m_uPayload, 1u);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(components<double>(zero)[i], 0.0);
    m_context.pushThis(zero.address<void>());
    ASSERT_TRUE(static_cast<const CCStruct*>(zero.m_pType)->findMember(makeHashedName("length"))->m_pReference->invoke(nullptr, 0, &r, &m_context));
    EXPECT_EQ(r.m_uKind, VK_DOUBLE);
    EXPECT_EQ(r.getDouble(), 0.0);
}

TEST_F(MathTypesRun, ArithmeticOperators)
{
    ScriptValue a = callOk("Vec3f", {intValue(5), intValue(7), intValue(9)});
    ScriptValue b = callOk("Vec3f", {intValue(1), intValue(2), intValue(3)});

    // SUB: second is the left operand, top the right; left - right.
    ScriptValue left = a, right = b;
    ASSERT_TRUE(applyOperator(OP_SUB, right, &left));
    EXPECT_EQ(left.m_uKind, VK_TYPED | VK_ADDRESS);
    EXPECT_NE(left.m_uPayload, a.m_uPayload); // a temporary
    EXPECT_EQ(components<float>(left)[0], 4.0f);
    EXPECT_EQ(components<float>(left)[2], 6.0f);
    left = a, right = b;
    ASSERT_TRUE(applyOperator(OP_ADD, right, &left));
    EXPECT_EQ(components<float>(left)[1], 9.0f);

    // Dot products keep the component type.
    left = a, right = b;
    ASSERT_TRUE(applyOperator(OP_MUL, right, &left));
    EXPECT_EQ(left.m_uKind, VK_FLOAT);
    // The dot product of (5, 7, 9) and (1, 2, 3) is 5 + 14 + 27 = 46, small whole numbers that a
    // float holds exactly, so comparing for equality works.
    EXPECT_EQ(left.getFloat(), 5.0f + 14.0f + 27.0f);
    ScriptValue da = callOk("Vec3d", {a}), db = callOk("Vec3d", {b});
    left = da, right = db;
    ASSERT_TRUE(applyOperator(OP_MUL, right, &left));
    EXPECT_EQ(left.m_uKind, VK_DOUBLE);
    EXPECT_EQ(left.getDouble(), 46.0);

    // A Vec3f times a double narrows the scalar; a Vec3d times a float widens it.
    const double third = 1.0 / 3.0;
    left = b;
    ScriptValue scalar = doubleValue(third);
    ASSERT_TRUE(applyOperator(OP_MUL, scalar, &left));
    EXPECT_EQ(left.m_pType->getFullName(), "Vec3f");
    // The scalar is narrowed before the multiplication. Multiplying in double and rounding
    // afterwards could differ in the last bit, so the expected value is computed the same way.
    EXPECT_EQ(components<float>(left)[2], 3.0f * static_cast<float>(third));
    left = db;
    scalar = floatValue(0.1f);
    ASSERT_TRUE(applyOperator(OP_MUL, scalar, &left));
    EXPECT_EQ(components<double>(left)[2], 3.0 * static_cast<double>(0.1f));
    left = db;
    scalar = floatValue(2.0f);
    ASSERT_TRUE(applyOperator(OP_DIV, scalar, &left));
    EXPECT_EQ(components<double>(left)[1], 1.0);
    left = b;
    scalar = doubleValue(0.0);
    ASSERT_TRUE(applyOperator(OP_DIV, scalar, &left));
    EXPECT_TRUE(std::isinf(components<float>(left)[0])); // no check

    // No entries: an int scalar, a scalar on the left.
    left = db;
    scalar = intValue(2);
    // The lookup goes by exact type ids and tries no conversion, so an int is not widened to
    // double, although constructors do accept ints.
    EXPECT_FALSE(applyOperator(OP_MUL, scalar, &left));
    ScriptValue vector = db;
    scalar = doubleValue(2.0);
    // The order of the operands is part of the key: vector times scalar has an entry, scalar times
    // vector has none.
    EXPECT_FALSE(applyOperator(OP_MUL, vector, &scalar));

    // The temporary area exhausted: the operator fails.
    m_context.m_iTempUsed = CExpVMContext::kTempAreaSize - 4;
    left = a, right = b;
    EXPECT_FALSE(applyOperator(OP_ADD, right, &left));
}

TEST_F(MathTypesRun, AssignmentsAndNegation)
{
    ScriptValue f = callOk("Vec3f", {doubleValue(0.1), intValue(2), intValue(3)});
    ScriptValue d = callOk("Vec3d", {});
    // ASSIGN: top is the target, second the source; the value is the target.
    ScriptValue target = d, source = f;
    // Both d and target hold the same address, so the assignment shows up in d. Afterwards source
    // no longer stands for f but for the target, which is what the payload check confirms.
    ASSERT_TRUE(applyOperator(OP_ASSIGN, target, &source));
    EXPECT_EQ(components<double>(d)[0], static_cast<double>(0.1f));
    EXPECT_EQ(source.m_uPayload, d.m_uPayload);
    target = f;
    ScriptValue fromDouble = callOk("Vec3d", {doubleValue(0.5), intValue(-1), intValue(4)});
    source = fromDouble;
    ASSERT_TRUE(applyOperator(OP_ASSIGN, target, &source));
    EXPECT_EQ(components<float>(f)[1], -1.0f);

    target = f, source = callOk("Vec3f", {intValue(1), intValue(1), intValue(1)});
    // f holds (0.5, -1, 4) from the assignment above, and adding (1, 1, 1) makes it (1.5, 0, 5).
    ASSERT_TRUE(applyOperator(OP_ASSIGN_ADD, target, &source));
    EXPECT_EQ(components<float>(f)[2], 5.0f);
    target = d, source = fromDouble;
    ASSERT_TRUE(applyOperator(OP_ASSIGN_SUB, target, &source));
    // The 3 came from f in the first assignment, before f was overwritten, and the 4 is the last
    // component of fromDouble.
    EXPECT_EQ(components<double>(d)[2], 3.0 - 4.0);

    // NEG changes the variable's own storage.
    ScriptValue operand = f;
    // f was (1.5, 0, 5), so its outer components become -1.5 and -5. Unlike the binary arithmetic
    // operators, this one makes no temporary.
    ASSERT_TRUE(applyOperator(OP_NEG, operand, nullptr));
    EXPECT_EQ(operand.m_uPayload, f.m_uPayload);
    EXPECT_EQ(components<float>(f)[0], -1.5f);
    EXPECT_EQ(components<float>(f)[2], -5.0f);
    operand = d;
    ASSERT_TRUE(applyOperator(OP_NEG, operand, nullptr));
    EXPECT_EQ(components<double>(d)[2], 1.0);
}

TEST(MathTypes, RegistryRowsAndPointerWriters)
{
    const CExpBuiltins& math = CExpBuiltins::math();
    EXPECT_EQ(math.getFunctionTable().size(), 8u);
    EXPECT_EQ(math.getDescription(),
              "Vec3f(x,y,z)\nVec3d(x,y,z)\nVec4f(x,y,z,w)\nVec4d(x,y,z,w)\n"
              "Matrix3f(m[3][3])\nMatrix3d(m[3][3])\nMatrix4f(m[4][4])\nMatrix4d(m[4][4])\n");
    const int rows[][2] = {{OP_ASSIGN, 2}, {OP_ASSIGN_ADD, 2}, {OP_ASSIGN_SUB, 2}, {OP_ADD, 2}, {OP_SUB, 2}, {OP_MUL, 6}, {OP_DIV, 4}, {OP_NEG, 2}};
    int total = 0;
    for (const auto& row : rows)
    {
        EXPECT_EQ(math.getOperatorCount(row[0]), row[1]) << row[0];
        total += row[1];
    }
    // The listed rows add up to 22. Subtracting the counts of all opcodes must give 0, so an entry
    // under an opcode missing from the list would be noticed.
    for (int op = 0; op < CExpBuiltins::kOperationCount; ++op)
        total -= math.getOperatorCount(op);
    EXPECT_EQ(total, 0);
    const uint32_t v3f = makeSharedCCVector<3, float>()->getTypeId();
    // A unary key is the bare type id, and the result is a slot inside the opcode's block, so 0 is
    // a valid find and not a miss.
    EXPECT_EQ(math.findOperator(OP_NEG, v3f), 0);
    EXPECT_EQ(math.findOperator(OP_MUL, CExpBuiltins::makeOperatorKey(v3f, v3f)), 4);

    Math::Vector<3, double> position(1.0, 2.0, 3.0);
    ScriptValue r{};
    CCBaseType* type = getVectorScriptType3d(&position, r);
    // Without VK_ADDRESS the payload is the pointer itself. It refers to position directly,
    // nothing is copied, so the native object has to outlive the value.
    EXPECT_EQ(r.m_uKind, VK_TYPED);
    EXPECT_EQ((r.address<const Math::Vector<3, double>>()), &position);
    EXPECT_EQ(r.m_pType, type);
    EXPECT_EQ(type->getTypeCode(), TC_TYPEDEF);
    EXPECT_EQ(type->getBaseType()->getFullName(), "const Vec3d");
    Math::Vector<3, float> velocity;
    EXPECT_EQ(getVectorScriptType3f(&velocity, r)->getBaseType()->getFullName(), "const Vec3f");
    Math::Matrix<4, double> orientation;
    EXPECT_EQ(getMatrixScriptType(&orientation, r)->getBaseType()->getFullName(), "const Matrix4d");
    // The type does not depend on the object, so null is accepted here and yields the same type
    // object as a real matrix.
    EXPECT_EQ(getMatrixScriptType(&orientation, r), getMatrixScriptType(nullptr, r)); // built once
}
