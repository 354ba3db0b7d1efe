#pragma once
// Script types over the math library: "Vec3f", "Vec3d", "Vec4f", "Vec4d"
// (CCVector) and "Matrix3f" .. "Matrix4d" (CCMatrix). Each type's layout is
// the native class's own, so a script value of the type and a native object
// are the same bytes. Every user builds its own type object once; all
// objects of one math type share one identity (getTypeId), which is what
// checks and operator keys compare.
//
// The math registry (CExpBuiltins::math) holds one constructor function per
// type and the operators of the 3-vectors; the writers below hand native
// pointers to constant vectors and matrices to scripts.
#include "script/MethodRef.h"
#include "script/Struct.h"
#include "script/TypesTypedef.h"

#include "platform/math/Matrix.h"
#include "platform/math/Vector.h"

#include <cstring>
#include <memory>
#include <string>

namespace math_types
{
template <class T>
std::shared_ptr<CCBaseType> componentType()
{
    if constexpr (std::is_same_v<T, float>)
        return makeSharedCCfloat();
    else
        return makeSharedCCdouble();
}
template <class T>
constexpr char componentLetter()
{
    return std::is_same_v<T, float> ? 'f' : 'd';
}
} // namespace math_types

template <int N, class T>
class CCVector : public CCStruct
{
public:
    using Native = Math::Vector<N, T>;

    explicit CCVector(uint8_t constFlag = 0)
        : CCStruct(std::string("Vec") + char('0' + N) + math_types::componentLetter<T>(), constFlag, 8)
    {
        static const char* const kNames[] = {"x", "y", "z", "w"};
        for (int i = 0; i < N; ++i)
            addMember(math_types::componentType<T>(), kNames[i]);
        addMemberRef(nullptr, makeHashedName("length"),
                     std::make_shared<CDirectStructMethodC<Native, T>>("TVector::length", &Native::length));
        addMemberRef(nullptr, makeHashedName("normalize"),
                     std::make_shared<CDirectStructMethod<Native, Native&>>("TVector::normalize", &Native::normalize));
        addMemberRef(nullptr, makeHashedName("normalized"),
                     std::make_shared<CDirectStructMethodC<Native, Native>>("TVector::normalized", &Native::normalized));
    }
};

template <int N, class T>
class CCMatrix : public CCStruct
{
public:
    using Native = Math::Matrix<N, T>;

    explicit CCMatrix(uint8_t constFlag = 0)
        : CCStruct(std::string("Matrix") + char('0' + N) + math_types::componentLetter<T>(), constFlag, 8)
    {
        // "m": N rows of N components; m[i][j] is component i * N + j.
        auto row = std::make_shared<CCTypedef>(math_types::componentType<T>(), N);
        addMember(std::make_shared<CCTypedef>(row, N), "m");
        addMemberRef(nullptr, makeHashedName("identity"),
                     std::make_shared<CDirectStructMethod<Native, Native&>>("TMatrix::identity", &Native::identity));
        addMemberRef(nullptr, makeHashedName("transpose"),
                     std::make_shared<CDirectStructMethod<Native, Native&>>("TMatrix::transpose", &Native::transpose));
    }
};

static_assert(sizeof(Math::Vector<3, float>) == 12 && sizeof(Math::Matrix<4, double>) == 128);

// New shared type objects (non-const unless asked).
template <int N, class T>
std::shared_ptr<CCVector<N, T>> makeSharedCCVector(uint8_t constFlag = 0)
{
    return std::make_shared<CCVector<N, T>>(constFlag);
}
template <int N, class T>
std::shared_ptr<CCMatrix<N, T>> makeSharedCCMatrix(uint8_t constFlag = 0)
{
    return std::make_shared<CCMatrix<N, T>>(constFlag);
}

// result = {pointer, VK_TYPED, pointer to const Vec3d / Vec3f / Matrix4d};
// answers that type.
CCBaseType* getVectorScriptType3d(const Math::Vector<3, double>* pointer, ScriptValue& result);
CCBaseType* getVectorScriptType3f(const Math::Vector<3, float>* pointer, ScriptValue& result);
CCBaseType* getMatrixScriptType(const Math::Matrix<4, double>* pointer, ScriptValue& result);

// Constructors and operators of the math types, as they are registered.
void registerMathTypes(CExpBuiltins& registry);

// ---- bound-method results of the math types ----------------------------

// A vector by value: copied into a cell of the temporary area; the script
// gets the cell (VK_TYPED | VK_ADDRESS) typed with the vector type.
template <int N, class T>
struct SNativeResult<Math::Vector<N, T>>
{
    static bool write(CExpVMContext* context, const Math::Vector<N, T>& r, ScriptValue& out)
    {
        static const std::shared_ptr<CCVector<N, T>> type = makeSharedCCVector<N, T>();
        void* cell = native::allocateTemporary(context, sizeof r, alignof(Math::Vector<N, T>));
        if (!cell)
            return false;
        std::memcpy(cell, &r, sizeof r);
        out.setAddress(cell);
        out.m_uKind = VK_TYPED | VK_ADDRESS;
        out.m_pType = type.get();
        return true;
    }
};

template <>
struct SNativeResult<const Math::Vector<3, double>*>
{
    static bool write(CExpVMContext*, const Math::Vector<3, double>* r, ScriptValue& out) { return getVectorScriptType3d(r, out) != nullptr; }
};
template <>
struct SNativeResult<const Math::Vector<3, float>*>
{
    static bool write(CExpVMContext*, const Math::Vector<3, float>* r, ScriptValue& out) { return getVectorScriptType3f(r, out) != nullptr; }
};
template <>
struct SNativeResult<const Math::Matrix<4, double>*>
{
    static bool write(CExpVMContext*, const Math::Matrix<4, double>* r, ScriptValue& out) { return getMatrixScriptType(r, out) != nullptr; }
};
