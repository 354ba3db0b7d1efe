#pragma once
// A script value of a movie: a plain value (undefined, null, boolean,
// integer, unsigned, number, text) or a reference to a script object or
// array that lives in the movie. Copies of a reference share the object.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Scaleform::GFx
{
class Movie;

class Value
{
public:
    enum ValueType
    {
        VT_Undefined,
        VT_Null,
        VT_Boolean,
        VT_Int,
        VT_UInt,
        VT_Number,
        VT_String,
        VT_StringW,
        VT_Object,
        VT_Array,
        VT_DisplayObject,
    };

    // A native method of an object: (arguments, count, result) -> handled.
    using Method = std::function<bool(const Value* args, unsigned count, Value* result)>;

    Value() = default;
    explicit Value(bool value) : m_eType(VT_Boolean), m_bValue(value) {}
    explicit Value(int32_t value) : m_eType(VT_Int), m_iValue(value) {}
    explicit Value(uint32_t value) : m_eType(VT_UInt), m_uValue(value) {}
    explicit Value(double value) : m_eType(VT_Number), m_dValue(value) {}
    explicit Value(const char* text) : m_eType(VT_String), m_sText(text ? text : "") {}
    explicit Value(const std::string& text) : m_eType(VT_String), m_sText(text) {}
    explicit Value(const std::wstring& text);
    static Value null();

    ValueType GetType() const { return m_eType; }
    bool IsUndefined() const { return m_eType == VT_Undefined; }
    // Objects, arrays and display objects: the values that have members.
    bool IsObject() const { return m_eType == VT_Object || m_eType == VT_Array || m_eType == VT_DisplayObject; }
    bool IsArray() const { return m_eType == VT_Array; }

    bool GetBool() const { return m_bValue; }
    int32_t GetInt() const { return m_iValue; }
    uint32_t GetUInt() const { return m_uValue; }
    double GetNumber() const { return m_dValue; }
    // Texts of VT_String; a VT_StringW value gives its UTF-8 form.
    const std::string& GetString() const { return m_sText; }

    // Members of an object. False when this is no object.
    bool HasMember(const std::string& name) const;
    bool GetMember(const std::string& name, Value* out) const;
    bool SetMember(const std::string& name, const Value& value);
    // Calls a native method of the object; false when there is none or the
    // method refuses the call.
    bool Invoke(const std::string& method, Value* result, const Value* args, unsigned count);

    // Elements of an array. False when this is no array or, for GetElement,
    // the index is outside it. Setting beyond the end grows the array.
    unsigned GetArraySize() const;
    bool SetArraySize(unsigned size);
    bool GetElement(unsigned index, Value* out) const;
    bool SetElement(unsigned index, const Value& value);
    bool ClearElements();

    // The text the transcript shows for this value: "i:3", "u:3", "n:2.5",
    // "b:1", "s:text", "undefined", "null", "object", "array".
    std::string describe() const;
    // True when both refer to the same object or array.
    bool sameObject(const Value& other) const { return m_pNode && m_pNode == other.m_pNode; }

private:
    friend class Movie;

    struct SNode
    {
        std::map<std::string, Value> members;
        std::map<std::string, Method> methods;
        std::vector<Value> elements;
        // Set for arrays made by a movie: whose transcript sees the writes,
        // under which path the array was first bound.
        Movie* movie = nullptr;
        std::string path;
    };

    static Value makeObject(ValueType type, Movie* movie);
    SNode* node() const { return m_pNode.get(); }

    ValueType m_eType = VT_Undefined;
    bool m_bValue = false;
    int32_t m_iValue = 0;
    uint32_t m_uValue = 0;
    double m_dValue = 0.0;
    std::string m_sText;
    std::shared_ptr<SNode> m_pNode;
};
} // namespace Scaleform::GFx
