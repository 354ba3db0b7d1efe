#pragma once
// Typed settings records. A definition names a setting by a path of
// sections and a key joined by backslashes ("graphics\fps_limit"), carries
// its default and, on first access, binds itself to the store's record of
// that path, creating it with the default when the store has none. The
// current value lives in that store record, so every definition of one path
// and type shares it; the definition's own cell keeps the default.
//
// Every access holds the store's lock, so definitions may be used from any
// thread. A definition must not outlive the store it has bound to.
#include "platform/settings/CommonSettings.h"

#include <concepts>
#include <memory>
#include <string>

template <typename T>
class CCommonRecord : public CBaseRecord
{
public:
    // The path is lower-cased; nothing is looked up yet.
    CCommonRecord(const std::string& path, const T& defaultValue);
    // Text records only: empty path and empty text, assigned later.
    CCommonRecord()
        requires std::same_as<T, std::string>;
    CCommonRecord(const CCommonRecord&) = delete;
    // Takes over the other definition's binding, path, default and text.
    CCommonRecord& operator=(const CCommonRecord& other);
    // Frees the value cell; never touches the store's record.
    ~CCommonRecord() override;

    // The current value; 0, 0.0 or the empty text without a store. A path
    // already held by a record of another type reads as this default.
    T getValue() const;
    // Stores a new current value and its text form. Does nothing without a
    // store, or when the path is held by a record of another type.
    void setValue(const T& value);

    const std::string& getPath() const { return m_sPath; }

    // Find-or-create of the record of path under block: sections are made
    // as needed; a record loaded from the file is converted to this type
    // once, from the first element of its text. Null when the path is held
    // by a typed record of another type. The caller holds the store's lock.
    static CCommonRecord* findInBlock(CConfigBlock* block, const std::string& path, CCommonRecord* definition);

    // The text form that is written to the settings file: decimal for int,
    // "%.5f" for float, "%f" for double; a text in double quotes with any
    // quote inside doubled and line breaks turned into blanks, so that it
    // reads back as one value on one line.
    static std::string toText(const T& value);
    // The value of one element of a stored text.
    static T fromElement(const std::string& element);

private:
    // Set once, under the store's lock, by the first access.
    mutable CCommonRecord* m_pResolved;
    std::string m_sPath;
    std::unique_ptr<T> m_pValue;
};

template <>
std::string CCommonRecord<int>::toText(const int& value);
template <>
std::string CCommonRecord<float>::toText(const float& value);
template <>
std::string CCommonRecord<double>::toText(const double& value);
template <>
std::string CCommonRecord<std::string>::toText(const std::string& value);
template <>
int CCommonRecord<int>::fromElement(const std::string& element);
template <>
float CCommonRecord<float>::fromElement(const std::string& element);
template <>
double CCommonRecord<double>::fromElement(const std::string& element);
template <>
std::string CCommonRecord<std::string>::fromElement(const std::string& element);

extern template class CCommonRecord<int>;
extern template class CCommonRecord<float>;
extern template class CCommonRecord<double>;
extern template class CCommonRecord<std::string>;
