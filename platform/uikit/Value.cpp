/*
 * Holds the behaviour of script values: plain values carry their data themselves, while objects
 * and arrays point to a shared node with members, methods and elements. A copy of a reference
 * therefore sees writes made through another copy. Nodes come from makeObject, SetMember gives
 * them a path when they are first bound, and SetElement reports each write to the movie that owns
 * the array. The accessors return false, or size 0, on a value of the wrong type instead of
 * failing hard.
 */
#include "platform/uikit/Value.h"

#include "platform/uikit/Movie.h"

#include <cstdio>

namespace Scaleform::GFx
{
namespace
{
// Encodes each wide character by its size, in one to four bytes. For 0xE9 the two-byte branch
// gives 0xC0 | 3 = 0xC3 and 0x80 | 0x29 = 0xA9.
std::string toUtf8(const std::wstring& text)
{
    std::string out;
    for (wchar_t wc : text)
    {
        const uint32_t c = static_cast<uint32_t>(wc);
        if (c < 0x80)
            out.push_back(static_cast<char>(c));
        else if (c < 0x800)
        {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
        else if (c < 0x10000)
        {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
        else
        {
            out.push_back(static_cast<char>(0xF0 | ((c >> 18) & 0x07)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}
} // namespace

Value::Value(const std::wstring& text) : m_eType(VT_StringW), m_sText(toUtf8(text))
{
}

Value Value::null()
{
    Value value;
    value.m_eType = VT_Null;
    return value;
}

// The methods below check just the type before they use the node, so an object type must never be
// set without one. The movie pointer is not owned.
Value Value::makeObject(ValueType type, Movie* movie)
{
    Value value;
    value.m_eType = type;
    value.m_pNode = std::make_shared<SNode>();
    value.m_pNode->movie = movie;
    return value;
}

// Counts native methods as members too, whereas GetMember looks at data members alone: for a
// method this can be true while GetMember returns false.
bool Value::HasMember(const std::string& name) const
{
    return IsObject() && (m_pNode->members.count(name) || m_pNode->methods.count(name));
}

bool Value::GetMember(const std::string& name, Value* out) const
{
    if (!IsObject() || !out)
        return false;
    const auto it = m_pNode->members.find(name);
    if (it == m_pNode->members.end())
        return false;
    *out = it->second;
    return true;
}

bool Value::SetMember(const std::string& name, const Value& value)
{
    if (!IsObject())
        return false;
    // A member object or array first bound here takes this path, so the
    // transcript can name what the game writes into it.
    if (value.m_pNode && value.m_pNode->path.empty() && !m_pNode->path.empty())
        value.m_pNode->path = m_pNode->path + "." + name;
    // Stores a copy that shares the node. A path once given is kept: an array first bound as
    // "list" under "root.data" stays "root.data.list" even when it is bound elsewhere later.
    m_pNode->members[name] = value;
    return true;
}

bool Value::Invoke(const std::string& method, Value* result, const Value* args, unsigned count)
{
    if (!IsObject())
        return false;
    const auto it = m_pNode->methods.find(method);
    if (it == m_pNode->methods.end())
        return false;
    // A copy: the method may replace the object's members while it runs.
    const Method call = it->second;
    // Lets a method write its result without a null test when the caller wants none.
    Value scratch;
    return call(args, count, result ? result : &scratch);
}

unsigned Value::GetArraySize() const
{
    return IsArray() ? static_cast<unsigned>(m_pNode->elements.size()) : 0;
}

bool Value::SetArraySize(unsigned size)
{
    if (!IsArray())
        return false;
    // Added elements are undefined. Neither this nor ClearElements tells the movie; SetElement
    // does.
    m_pNode->elements.resize(size);
    return true;
}

bool Value::GetElement(unsigned index, Value* out) const
{
    if (!IsArray() || !out || index >= m_pNode->elements.size())
        return false;
    *out = m_pNode->elements[index];
    return true;
}

bool Value::SetElement(unsigned index, const Value& value)
{
    if (!IsArray())
        return false;
    // Writing index 5 of a two-element array grows it to six, with elements 2 to 4 undefined. The
    // sum is widened first so that the largest unsigned index does not wrap to 0 where size_t is
    // 64 bits.
    if (index >= m_pNode->elements.size())
        m_pNode->elements.resize(static_cast<size_t>(index) + 1);
    m_pNode->elements[index] = value;
    // Told after the store, so the movie already finds the new element in the array.
    if (m_pNode->movie)
        m_pNode->movie->onElementWritten(*this, index, value);
    return true;
}

bool Value::ClearElements()
{
    if (!IsArray())
        return false;
    m_pNode->elements.clear();
    return true;
}

std::string Value::describe() const
{
    char number[64];
    switch (m_eType)
    {
    case VT_Undefined:
        return "undefined";
    case VT_Null:
        return "null";
    case VT_Boolean:
        return m_bValue ? "b:1" : "b:0";
    case VT_Int:
        return "i:" + std::to_string(m_iValue);
    case VT_UInt:
        return "u:" + std::to_string(m_uValue);
    case VT_Number:
        // Nine significant digits without trailing zeros: 2.5 gives "n:2.5" and 3.0 gives "n:3",
        // which the prefix still tells apart from the integer "i:3".
        std::snprintf(number, sizeof(number), "n:%.9g", m_dValue);
        return number;
    case VT_String:
    case VT_StringW:
        return "s:" + m_sText;
    case VT_Object:
    case VT_DisplayObject:
        return "object";
    case VT_Array:
        return "array";
    }
    return "undefined";
}
} // namespace Scaleform::GFx
