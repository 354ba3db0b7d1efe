/*
 * Gives scripts the vector and matrix types as values and operators. Constructors and the
 * arithmetic operators that yield vectors compute into a local value first, then copy it into a
 * cell of the temporary area and point a ScriptValue at that cell. registerMathTypes files each
 * handler under a key made of the operand type ids, and the handlers rely on that key instead of
 * checking operand types again. A handler answers false when an operand, target or cell cannot be
 * had, and writes its result only after those checks.
 */
#include "script/MathTypes.h"

#include "script/Builtins.h"
#include "script/Converters.h"
#include "script/Instructions.h"
#include "script/NativeContext.h"

#include <cstring>

namespace
{
template <int N, class T>
uint32_t vectorId()
{
    // The type object built here dies at the end of the statement; only its id is kept, which
    // every later object of the same type shares.
    static const uint32_t id = makeSharedCCVector<N, T>()->getTypeId();
    return id;
}

template <int N, class T>
CCBaseType* vectorType()
{
    // Held for the life of the program, because setCell is handed the bare pointer and takes no
    // share in the ownership.
    static const std::shared_ptr<CCVector<N, T>> type = makeSharedCCVector<N, T>();
    return type.get();
}

template <int N, class T>
CCBaseType* matrixType()
{
    static const std::shared_ptr<CCMatrix<N, T>> type = makeSharedCCMatrix<N, T>();
    return type.get();
}

uint32_t floatId()
{
    static const uint32_t id = makeSharedCCfloat()->getTypeId();
    return id;
}
uint32_t doubleId()
{
    static const uint32_t id = makeSharedCCdouble()->getTypeId();
    return id;
}

bool hasTypeId(const ScriptValue& v, uint32_t id)
{
    // The order matters: getTypeId is called through m_pType, so the null test has to come first.
    return v.kind() == VK_TYPED && v.m_pType && v.m_pType->getTypeId() == id;
}

void setCell(ScriptValue& result, void* cell, CCBaseType* type)
{
    // Kind and type are written after setAddress, so they hold whatever that call does to the
    // other fields.
    result.setAddress(cell);
    result.m_uKind = VK_TYPED | VK_ADDRESS;
    result.m_pType = type;
}

template <class T>
T readComponent(const ScriptValue& v)
{
    // Converts straight to T, so a double component never passes through float and loses digits.
    if constexpr (std::is_same_v<T, float>)
        return scriptValueToFloat(v);
    else
        return scriptValueToDouble(v);
}

// ---- constructors ---------------------------------------------------------

template <int N, class T>
bool constructVector(ScriptValue* args, int32_t count, ScriptValue* result, CExpVMContext* context)
{
    using Vector = Math::Vector<N, T>;
    using Other = Math::Vector<N, std::conditional_t<std::is_same_v<T, float>, double, float>>;
    // The upper bound also keeps the component loop inside value, which has N elements.
    if (count < 0 || count > N)
        return false;
    Vector value; // components without an argument are 0
    // A single vector argument of the same N is copied whole, converting precision if needed, as
    // in Vec3f(Vec3d). A vector of another N matches neither test and falls through to the
    // component loop. With plain numbers Vec4f(1, 2) becomes (1, 2, 0, 0).
    if (count == 1 && hasTypeId(args[0], vectorId<N, typename Other::value_type>()))
    {
        const Other* source = args[0].address<const Other>();
        if (!source)
            return false;
        value = Vector(*source);
    }
    else if (count == 1 && hasTypeId(args[0], vectorId<N, T>()))
    {
        const Vector* source = args[0].address<const Vector>();
        if (!source)
            return false;
        value = *source;
    }
    else
        for (int32_t i = 0; i < count; ++i)
        {
            // An unloaded lvalue is not a number.
            if (args[i].isAddress())
                return false;
            value[i] = readComponent<T>(args[i]);
        }
    // Allocated only once every argument has been accepted, so a refused call takes no temporary
    // space and leaves result as it was.
    void* cell = native::allocateTemporary(context, sizeof(Vector), alignof(Vector));
    if (!cell)
        return false;
    std::memcpy(cell, &value, sizeof value);
    setCell(*result, cell, vectorType<N, T>());
    return true;
}

template <int N, class T>
bool constructMatrix(ScriptValue*, int32_t count, ScriptValue* result, CExpVMContext* context)
{
    using Matrix = Math::Matrix<N, T>;
    if (count != 0)
        return false;
    void* cell = native::allocateTemporary(context, sizeof(Matrix), alignof(Matrix));
    if (!cell)
        return false;
    // A new matrix is all zeros, not the identity; a script calls the bound identity method for
    // that.
    std::memset(cell, 0, sizeof(Matrix));
    setCell(*result, cell, matrixType<N, T>());
    return true;
}

// ---- operators of the 3-vectors -------------------------------------------
// top is the right operand (for assignments the target), second the left
// one (for assignments the source); a binary result replaces second.

template <class T>
using Vec3 = Math::Vector<3, T>;

template <class T>
Vec3<T>* vectorAt(const ScriptValue* v)
{
    // The record's type is not checked here. T is right only because the operator key selected the
    // instantiation, so a key and its template arguments have to change together.
    return v ? v->address<Vec3<T>>() : nullptr;
}

// The value of an assignment is its target.
template <class Target, class Source>
bool assignConverted(ScriptValue* top, ScriptValue* second, CExpVMContext*, int32_t)
{
    Vec3<Target>* target = vectorAt<Target>(top);
    const Vec3<Source>* source = vectorAt<Source>(second);
    // A target must be an lvalue, not merely a value with a reachable record, since it is written
    // through.
    if (!target || !source || !top->isAddress())
        return false;
    *target = Vec3<Target>(*source);
    *second = *top;
    return true;
}

template <class T, bool Add>
bool assignAddSub(ScriptValue* top, ScriptValue* second, CExpVMContext*, int32_t)
{
    // Works in the target's own storage and needs no temporary cell. Copying top over second
    // afterwards lets the result be used as an lvalue again.
    Vec3<T>* target = vectorAt<T>(top);
    const Vec3<T>* source = vectorAt<T>(second);
    if (!target || !source || !top->isAddress())
        return false;
    if (Add)
        *target += *source;
    else
        *target -= *source;
    *second = *top;
    return true;
}

template <class T>
bool storeTemporary(const Vec3<T>& value, ScriptValue* second, CExpVMContext* context)
{
    // If no cell is available, second still holds the left operand, as it is overwritten only by
    // setCell.
    void* cell = native::allocateTemporary(context, sizeof value, alignof(Vec3<T>));
    if (!cell)
        return false;
    std::memcpy(cell, &value, sizeof value);
    setCell(*second, cell, vectorType<3, T>());
    return true;
}

template <class T, bool Add>
bool addSub(ScriptValue* top, ScriptValue* second, CExpVMContext* context, int32_t)
{
    const Vec3<T>* right = vectorAt<T>(top);
    const Vec3<T>* left = vectorAt<T>(second);
    if (!right || !left)
        return false;
    // Neither operand changes. With second (5, 5, 5) and top (1, 2, 3), subtraction leaves a cell
    // holding (4, 3, 2) in second.
    return storeTemporary<T>(Add ? *left + *right : *left - *right, second, context);
}

// Scalar on the right: the vector's component type decides the arithmetic.
template <class T, class Scalar, bool Multiply>
bool scale(ScriptValue* top, ScriptValue* second, CExpVMContext* context, int32_t)
{
    const Vec3<T>* left = vectorAt<T>(second);
    if (!left || !top)
        return false;
    // Scalar names the format in which top holds its number, so it has to agree with the first id
    // of the key.
    const Scalar raw = std::is_same_v<Scalar, float> ? static_cast<Scalar>(top->getFloat()) : static_cast<Scalar>(top->getDouble());
    // For a Vec3f times a double, the factor is rounded to float before the multiplication; for a
    // Vec3d times a float it is widened without loss.
    const T scalar = static_cast<T>(raw);
    return storeTemporary<T>(Multiply ? *left * scalar : *left / scalar, second, context);
}

template <class T>
bool dot(ScriptValue* top, ScriptValue* second, CExpVMContext*, int32_t)
{
    const Vec3<T>* right = vectorAt<T>(top);
    const Vec3<T>* left = vectorAt<T>(second);
    if (!right || !left)
        return false;
    const T d = left->dot(*right);
    // The result is a plain number stored in second itself, so no cell is needed. The kind is
    // replaced too, or second would still read as a typed address. (1, 2, 3) and (4, 5, 6) give
    // 32.
    if constexpr (std::is_same_v<T, float>)
    {
        second->setFloat(d);
        second->m_uKind = VK_FLOAT;
    }
    else
    {
        second->setDouble(d);
        second->m_uKind = VK_DOUBLE;
    }
    return true;
}

// Negates the storage the operand addresses; the operand stays the result.
template <class T>
bool negate(ScriptValue* top, ScriptValue*, CExpVMContext*, int32_t)
{
    Vec3<T>* v = vectorAt<T>(top);
    if (!v)
        return false;
    *v = -*v;
    return true;
}

uint64_t key(uint32_t first, uint32_t second)
{
    // The order of the arguments counts: first is the type of top, second that of the operand
    // below it.
    return CExpBuiltins::makeOperatorKey(first, second);
}

} // namespace

void registerMathTypes(CExpBuiltins& registry)
{
    registry.addFunction("Vec3f", constructVector<3, float>, "x,y,z");
    registry.addFunction("Vec3d", constructVector<3, double>, "x,y,z");
    registry.addFunction("Vec4f", constructVector<4, float>, "x,y,z,w");
    registry.addFunction("Vec4d", constructVector<4, double>, "x,y,z,w");
    registry.addFunction("Matrix3f", constructMatrix<3, float>, "m[3][3]");
    registry.addFunction("Matrix3d", constructMatrix<3, double>, "m[3][3]");
    registry.addFunction("Matrix4f", constructMatrix<4, float>, "m[4][4]");
    registry.addFunction("Matrix4d", constructMatrix<4, double>, "m[4][4]");

    const uint32_t v3f = vectorId<3, float>();
    const uint32_t v3d = vectorId<3, double>();
    const uint32_t f = floatId();
    const uint32_t d = doubleId();
    // Keys: the first record's type id low, the second's high.
    registry.addOperator(OP_ASSIGN, key(v3d, v3f), assignConverted<double, float>);
    // Reads as Vec3f = Vec3d: the target is on top and so comes first, and the components are
    // narrowed to float.
    registry.addOperator(OP_ASSIGN, key(v3f, v3d), assignConverted<float, double>);
    registry.addOperator(OP_ASSIGN_ADD, key(v3d, v3d), assignAddSub<double, true>);
    registry.addOperator(OP_ASSIGN_ADD, key(v3f, v3f), assignAddSub<float, true>);
    registry.addOperator(OP_ASSIGN_SUB, key(v3d, v3d), assignAddSub<double, false>);
    registry.addOperator(OP_ASSIGN_SUB, key(v3f, v3f), assignAddSub<float, false>);
    registry.addOperator(OP_ADD, key(v3d, v3d), addSub<double, true>);
    registry.addOperator(OP_ADD, key(v3f, v3f), addSub<float, true>);
    registry.addOperator(OP_SUB, key(v3d, v3d), addSub<double, false>);
    registry.addOperator(OP_SUB, key(v3f, v3f), addSub<float, false>);
    // The scalar comes first in the key because it is the right operand: key(d, v3d) is Vec3d *
    // double. A scalar on the left has no entry in this function.
    registry.addOperator(OP_MUL, key(d, v3d), scale<double, double, true>);
    registry.addOperator(OP_MUL, key(f, v3d), scale<double, float, true>);
    registry.addOperator(OP_MUL, key(f, v3f), scale<float, float, true>);
    registry.addOperator(OP_MUL, key(d, v3f), scale<float, double, true>);
    // Two vectors under OP_MUL give the dot product, a number, not a product by component. Both
    // must have the same precision to match a key.
    registry.addOperator(OP_MUL, key(v3f, v3f), dot<float>);
    registry.addOperator(OP_MUL, key(v3d, v3d), dot<double>);
    registry.addOperator(OP_DIV, key(d, v3d), scale<double, double, false>);
    registry.addOperator(OP_DIV, key(f, v3d), scale<double, float, false>);
    registry.addOperator(OP_DIV, key(f, v3f), scale<float, float, false>);
    registry.addOperator(OP_DIV, key(d, v3f), scale<float, double, false>);
    // A unary operator has no second operand, so that half of the key is 0.
    registry.addOperator(OP_NEG, key(v3f, 0), negate<float>);
    registry.addOperator(OP_NEG, key(v3d, 0), negate<double>);
}

CExpBuiltins& CExpBuiltins::math()
{
    // Filled on the first call and shared from then on; callers get a reference to this one
    // registry, so anything they add is seen by all of them.
    static CExpBuiltins registry = [] {
        CExpBuiltins r;
        registerMathTypes(r);
        return r;
    }();
    return registry;
}

namespace
{
// The result typed as a pointer of type to the record at pointer.
CCBaseType* pointerValue(const std::shared_ptr<CCTypedef>& type, const void* pointer, ScriptValue& result)
{
    // The value refers to the native record itself, so the record has to outlive the script's use
    // of it. The answer does not depend on pointer: a null one yields the same type.
    result.setTypedPointer(pointer, type.get());
    return type.get();
}
} // namespace

CCBaseType* getVectorScriptType3d(const Math::Vector<3, double>* pointer, ScriptValue& result)
{
    // The 1 makes the pointed-to type const, so this is a separate object from the non-const one
    // that vectorType holds. The static keeps it alive behind the bare pointer given to result.
    static const std::shared_ptr<CCTypedef> type = makePointerType(makeSharedCCVector<3, double>(1));
    return pointerValue(type, pointer, result);
}

CCBaseType* getVectorScriptType3f(const Math::Vector<3, float>* pointer, ScriptValue& result)
{
    static const std::shared_ptr<CCTypedef> type = makePointerType(makeSharedCCVector<3, float>(1));
    return pointerValue(type, pointer, result);
}

CCBaseType* getMatrixScriptType(const Math::Matrix<4, double>* pointer, ScriptValue& result)
{
    // Built once like the vector pointer types, and const in the same way.
    static const std::shared_ptr<CCTypedef> type = makePointerType(makeSharedCCMatrix<4, double>(1));
    return pointerValue(type, pointer, result);
}
