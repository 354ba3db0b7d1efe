// Arrays, enums and structs: array creation from an element type and
// constant dimensions, arrays initialised from brace lists (one data block
// when every element is a constant, element by element otherwise), enum
// constants in the scope's tags, and structs defined at run time with one
// global instance.
#include "script/Compiler.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace
{
using SArrayItems = CExpCompiler::SArrayItems;

std::string textOf(const STokenRecord* token)
{
    return token && token->m_pText ? token->m_pText : "";
}

// Sizes of the element kinds a data block holds (kinds 1 to 5).
uint32_t kindSize(uint8_t kind)
{
    switch (kind & VK_KIND_MASK)
    {
    case VK_CHAR: return 1;
    case VK_SHORT: return 2;
    case VK_INT: return 4;
    case VK_FLOAT: return 4;
    case VK_DOUBLE: return 8;
    default: return 0;
    }
}

// The array's shape: the most items any list at each depth holds.
void measure(const SArrayItems& list, size_t depth, std::vector<int32_t>& dimensions)
{
    for (const CExpCompiler::SArrayItem& item : list.m_Items)
    {
        if (!item.m_pList)
            continue;
        const size_t inner = depth + 1;
        if (dimensions.size() <= inner)
            dimensions.resize(inner + 1, 0);
        dimensions[inner] = std::max(dimensions[inner], int32_t(item.m_pList->m_Items.size()));
        measure(*item.m_pList, inner, dimensions);
    }
}

template <typename F> void forEachLeaf(const SArrayItems& list, F&& visit)
{
    for (const CExpCompiler::SArrayItem& item : list.m_Items)
    {
        if (item.m_pList)
            forEachLeaf(*item.m_pList, visit);
        else
            visit(item);
    }
}

// Writes a constant converted to the element kind at the address.
void storeConverted(const CConstRef& constant, uint8_t elementKind, uint8_t* to)
{
    const uint8_t kind = constant.getKind();
    const uint64_t payload = constant.getPayload();
    const bool isUnsigned = (kind & VK_UNSIGNED) != 0;
    int64_t integer = 0;
    double real = 0;
    bool isReal = false;
    switch (kind & VK_KIND_MASK)
    {
    case VK_CHAR: integer = isUnsigned ? int64_t(uint8_t(payload)) : int64_t(int8_t(payload)); break;
    case VK_SHORT: integer = isUnsigned ? int64_t(uint16_t(payload)) : int64_t(int16_t(payload)); break;
    case VK_INT: integer = isUnsigned ? int64_t(uint32_t(payload)) : int64_t(int32_t(payload)); break;
    case VK_FLOAT:
        real = std::bit_cast<float>(uint32_t(payload));
        isReal = true;
        break;
    case VK_DOUBLE:
        real = std::bit_cast<double>(payload);
        isReal = true;
        break;
    default: return;
    }
    auto asInteger = [&]() -> int64_t {
        if (!isReal)
            return integer;
        if (!(real == real) || real >= 9.2e18 || real <= -9.2e18)
            return 0; // outside any integer element: no defined value
        return int64_t(real);
    };
    switch (elementKind & VK_KIND_MASK)
    {
    case VK_CHAR:
    {
        const uint8_t v = uint8_t(asInteger());
        std::memcpy(to, &v, 1);
        break;
    }
    case VK_SHORT:
    {
        const uint16_t v = uint16_t(asInteger());
        std::memcpy(to, &v, 2);
        break;
    }
    case VK_INT:
    {
        const uint32_t v = uint32_t(asInteger());
        std::memcpy(to, &v, 4);
        break;
    }
    case VK_FLOAT:
    {
        const float v = isReal ? float(real) : float(integer);
        std::memcpy(to, &v, 4);
        break;
    }
    case VK_DOUBLE:
    {
        const double v = isReal ? real : double(integer);
        std::memcpy(to, &v, 8);
        break;
    }
    default: break;
    }
}

// Places each item of a list at its offset; a leaf standing where a list
// could stand fills the first element of that sub-array.
void fill(const SArrayItems& list, size_t depth, uint64_t offset, uint64_t span, const std::vector<int32_t>& dimensions,
          uint8_t elementKind, std::vector<uint8_t>& block)
{
    if (depth >= dimensions.size() || dimensions[depth] <= 0)
        return;
    const uint64_t entry = span / uint64_t(dimensions[depth]);
    for (size_t j = 0; j < list.m_Items.size(); ++j)
    {
        const CExpCompiler::SArrayItem& item = list.m_Items[j];
        const uint64_t at = offset + j * entry;
        if (item.m_pList)
        {
            fill(*item.m_pList, depth + 1, at, entry, dimensions, elementKind, block);
            continue;
        }
        uint64_t element = entry;
        for (size_t d = depth + 1; d < dimensions.size() && dimensions[d] > 0; ++d)
            element /= uint64_t(dimensions[d]);
        const uint32_t size = kindSize(elementKind);
        if (!item.m_pConstant || element < size || at + size > block.size())
            continue;
        storeConverted(*static_cast<const CConstRef*>(item.m_pConstant), elementKind, block.data() + at);
    }
}
} // namespace

CExpReference* CExpCompiler::declareArray(const STokenRecord* name, const int32_t* dimensions, int32_t count)
{
    const std::string text = textOf(name);
    if (!m_pUnit || findVariable(text) != NOT_DECLARED || m_pUnit->m_functions.count(makeHashedName(text.c_str())))
    {
        reportErrorHere(CM_REDEFINITION, text);
        return nullptr;
    }
    const int32_t at = name ? name->m_iPosition : location();
    CExpReference* reference = createReference(m_Scopes.size() == 1 ? REF_STATIC : REF_LOCAL, text.c_str());
    if (!reference)
        return nullptr;
    declareLocal(text, reference);
    emit(OP_REFERENCE, uint64_t(reinterpret_cast<uintptr_t>(reference)), at);
    for (int32_t i = count; i-- > 0;)
        emit(OP_LDI_I, uint32_t(dimensions[i]), at);
    emit(OP_CREATE_ARRAY, uint64_t(count) | (m_bArrayConst ? ExpOperand::kArrayConst : 0), at);
    m_bArrayConst = false;
    return reference;
}

bool CExpCompiler::declareInitialisedArray(const SArrayItems& root, const STokenRecord* name)
{
    std::vector<int32_t> dimensions{int32_t(root.m_Items.size())};
    measure(root, 0, dimensions);

    // The element type: the widest constant, unless some element is not a
    // constant, whose value then decides it at run time.
    const SArrayItem* sample = nullptr;
    const SArrayItem* firstVariable = nullptr;
    uint32_t mark = 0;
    forEachLeaf(root, [&](const SArrayItem& leaf) {
        if (!leaf.m_pConstant)
        {
            sample = nullptr;
            mark = 8;
            if (!firstVariable)
                firstVariable = &leaf;
            return;
        }
        const uint8_t kind = static_cast<const CConstRef*>(leaf.m_pConstant)->getKind();
        if (uint32_t(kind & VK_KIND_MASK) > mark)
        {
            sample = &leaf;
            mark = kind;
        }
    });

    const int32_t at = name ? name->m_iPosition : location();
    if (sample)
        emit(OP_REFERENCE, uint64_t(reinterpret_cast<uintptr_t>(sample->m_pConstant)), at);
    else if (!firstVariable || !compileExpression(firstVariable->m_pFirst, firstVariable->m_iCount, false, false))
        return false;

    if (!declareArray(name, dimensions.data(), int32_t(dimensions.size())))
        return false;
    const int32_t slot = findVariable(textOf(name));
    const bool global = m_Scopes.size() == 1;
    auto loadArray = [&](int32_t location) {
        if (global)
            emit(OP_LD_INST, uint64_t(uint32_t(slot)), location);
        else
            emit(OP_LDS, 1, location);
    };

    if (sample)
    {
        const uint8_t elementKind = static_cast<const CConstRef*>(sample->m_pConstant)->getKind();
        uint64_t size = kindSize(elementKind);
        for (int32_t dimension : dimensions)
            size *= uint64_t(std::max(dimension, 1));
        // COPY_DATA takes a 32-bit length; nothing this large is a literal.
        if (size == 0 || size > 0x7FFFFFFF)
            return false;
        std::vector<uint8_t> block(size, 0);
        fill(root, 0, 0, size, dimensions, elementKind, block);
        loadArray(at);
        emit(OP_COPY_DATA, size, at);
        for (uint64_t offset = 0; offset < size; offset += 8)
        {
            uint64_t word = 0;
            for (uint64_t i = 0; i < 8 && offset + i < size; ++i)
                word |= uint64_t(block[offset + i]) << (8 * i);
            emit(OP_DATA, word, at);
        }
        return true;
    }

    // Element by element: each leaf is assigned at its index path.
    std::vector<int32_t> indices;
    auto assign = [&](auto&& self, const SArrayItem& item, size_t remaining) -> bool {
        if (item.m_pList)
        {
            if (remaining == 0)
                return false;
            for (size_t j = 0; j < item.m_pList->m_Items.size(); ++j)
            {
                indices.push_back(int32_t(j));
                const bool ok = self(self, item.m_pList->m_Items[j], remaining - 1);
                indices.pop_back();
                if (!ok)
                    return false;
            }
            return true;
        }
        if (remaining != 0)
        {
            indices.push_back(0);
            const bool ok = self(self, item, remaining - 1);
            indices.pop_back();
            return ok;
        }
        const int32_t location = item.m_pFirst ? item.m_pFirst->m_iPosition : at;
        if (!compileExpression(item.m_pFirst, item.m_iCount, false, false))
            return false;
        loadArray(location);
        for (int32_t index : indices)
        {
            emit(OP_LDI_I, uint32_t(index), location);
            emit(OP_ARRAYRESOLVE, 1, location);
        }
        emit(OP_ASSIGN, ExpOperand::kResultUnused | ExpOperand::kAllowConstTarget, location);
        return true;
    };
    SArrayItem top;
    top.m_pList = std::make_shared<SArrayItems>(root);
    return assign(assign, top, dimensions.size());
}

bool CExpCompiler::registerTag(const std::shared_ptr<CExpTag>& tag)
{
    auto& tags = m_Scopes.back().m_Tags;
    if (!tag || tags.count(tag->name()))
    {
        reportErrorHere(CM_REDEFINITION, tag ? tag->name() : std::string());
        return false;
    }
    tags[tag->name()] = tag;
    return true;
}

bool CExpCompiler::defineEnumerator(const STokenRecord* tokens, int32_t count)
{
    if (!tokens || count < 1 || !m_pUnit)
        return false;
    const std::string name = textOf(tokens);
    if (findEnumerator(name, true) || findVariable(name) != NOT_DECLARED ||
        m_pUnit->m_functions.count(makeHashedName(name.c_str())) || isDefinedReference(REF_GLOBAL_FUNC, name.c_str()))
    {
        reportErrorHere(CM_REDEFINITION, name);
        return false;
    }
    auto found = m_Scopes.back().m_Tags.find(m_sEnumName);
    auto* enumeration = found == m_Scopes.back().m_Tags.end() ? nullptr : dynamic_cast<CExpEnum*>(found->second.get());
    if (!enumeration)
        return false;
    int32_t value = enumeration->m_iNext;
    if (count > 2)
    {
        ScriptValue constant{};
        if (!evaluateConstant(tokens + 2, count - 2, constant))
        {
            reportErrorHere(CM_CONST_VALUE_EXPECTED);
            return false;
        }
        if (constant.kind() >= VK_FLOAT)
        {
            reportErrorHere(CM_NOT_INTEGRAL);
            return false;
        }
        value = int32_t(uint32_t(constant.m_uPayload));
    }
    if (enumeration->find(name))
    {
        reportErrorHere(CM_REDEFINITION, name);
        return false;
    }
    enumeration->m_Enumerators.push_back({name, value});
    enumeration->m_iNext = int32_t(uint32_t(value) + 1u);
    return true;
}

void CExpCompiler::defineStruct(const STokenRecord* name)
{
    const std::string text = textOf(name);
    if (!m_pUnit || m_Scopes.size() < 2)
        return;
    const SCompilerScope& outer = m_Scopes.front();
    if (outer.m_Variables.count(text) || m_pUnit->m_functions.count(makeHashedName(text.c_str())) ||
        outer.m_Tags.count(text))
    {
        reportErrorHere(CM_REDEFINITION, text);
        return;
    }
    const SCompilerScope& scope = m_Scopes.back();
    std::vector<std::pair<int32_t, std::string>> members;
    for (const auto& [member, slot] : scope.m_Variables)
        members.emplace_back(slot, member);
    // Declaration order: slots count down from the scope's first.
    std::sort(members.begin(), members.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    const int32_t base = m_iSlotCounter;
    const int32_t first = scope.m_iSavedSlotCounter;
    const int32_t at = name ? name->m_iPosition : location();
    auto reference = [this](int kind, const std::string& n) {
        return uint64_t(reinterpret_cast<uintptr_t>(createReference(kind, n.c_str())));
    };

    emit(OP_REFERENCE, reference(REF_CONST, "\"" + text + "\""), at);
    emit(OP_STRUCT_BEGIN, uint64_t(members.size()), at);
    for (const auto& [slot, member] : members)
    {
        emit(OP_REFERENCE, reference(REF_CONST, "\"" + member + "\""), at);
        emit(OP_STRUCT_MEM, uint64_t(uint32_t(slot - base)), at);
    }
    emit(OP_STRUCT_END, uint64_t(uint32_t(-first)), at);
    // Each member's initial value is copied into the new instance.
    for (const auto& [slot, member] : members)
    {
        emit(OP_LDS, uint64_t(uint32_t(slot - base)), at);
        emit(OP_LD_INST, uint64_t(uint32_t(-first)), at);
        emit(OP_REFERENCE, reference(REF_MEMBER, member), at);
        emit(OP_MEMBER_ACCESS, 1, at);
        emit(OP_COPY, 2, at);
    }
}
