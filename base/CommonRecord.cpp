/*
 * Gives typed access to a shared tree of settings. A record made by client code holds a path and a
 * default; on first use it finds or creates its counterpart in the store, caches the pointer and
 * from then on reads and writes there. A value loaded as text is converted on that first lookup,
 * and the typed record takes its place. Values are held both as T and as text, and setValue
 * changes the two together under the store's lock.
 */
#include "base/CommonRecord.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace
{
// The cast to unsigned char is needed because tolower is undefined for negative char values.
std::string lowerCase(const std::string& text)
{
    std::string result(text);
    for (char& c : result)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return result;
}

template <typename V>
std::string formatted(const char* format, V value)
{
    char buffer[64];
    int length = snprintf(buffer, sizeof(buffer), format, value);
    if (length < 0)
        return std::string();
    // Strictly less, because the terminator needs a byte too: a text of 64 characters takes the
    // second pass.
    if (static_cast<size_t>(length) < sizeof(buffer))
        return std::string(buffer, static_cast<size_t>(length));
    // Large doubles print more than 64 digits; they are kept whole.
    std::string text(static_cast<size_t>(length) + 1, '\0');
    snprintf(text.data(), text.size(), format, value);
    text.resize(static_cast<size_t>(length));
    return text;
}
} // namespace

// Does not touch the store, so a record can be constructed before the store exists; the lookup
// waits for the first getValue or setValue.
template <typename T>
CCommonRecord<T>::CCommonRecord(const std::string& path, const T& defaultValue)
    : m_pResolved(nullptr), m_sPath(lowerCase(path)), m_pValue(std::make_unique<T>(defaultValue))
{
    m_bValuePresent = 0;
    m_sValue = toText(defaultValue);
}

template <typename T>
CCommonRecord<T>::CCommonRecord()
    requires std::same_as<T, std::string>
    : m_pResolved(nullptr), m_pValue(std::make_unique<T>())
{
    m_bValuePresent = 0;
    m_sValue = toText(T());
}

// The value is copied into this record's own allocation, but the cached pointer is shared, so both
// records then address the same stored setting. The value-present flag is not copied.
template <typename T>
CCommonRecord<T>& CCommonRecord<T>::operator=(const CCommonRecord& other)
{
    if (this == &other)
        return *this;
    m_pResolved = other.m_pResolved;
    m_sPath = other.m_sPath;
    *m_pValue = *other.m_pValue;
    m_sValue = other.m_sValue;
    return *this;
}

template <typename T>
CCommonRecord<T>::~CCommonRecord() = default;

template <typename T>
T CCommonRecord<T>::getValue() const
{
    // Without a store the result is T(), not the record's default; the default applies when a
    // store exists but the path cannot be resolved.
    CCommonSettings* store = g_pCommonSettings;
    if (!store)
        return T();
    std::lock_guard<CSettingsLock> guard(store->m_lock);
    if (!m_pResolved)
        m_pResolved = findInBlock(store->getRootBlock(), m_sPath, const_cast<CCommonRecord*>(this));
    if (!m_pResolved)
        return *m_pValue;
    return *m_pResolved->m_pValue;
}

template <typename T>
void CCommonRecord<T>::setValue(const T& value)
{
    CCommonSettings* store = g_pCommonSettings;
    if (!store)
        return;
    std::lock_guard<CSettingsLock> guard(store->m_lock);
    if (!m_pResolved)
        m_pResolved = findInBlock(store->getRootBlock(), m_sPath, this);
    // A path already held by a record of another type does not resolve, and the write is dropped
    // silently.
    if (!m_pResolved)
        return;
    *m_pResolved->m_pValue = value;
    m_pResolved->m_sValue = toText(value);
}

// Walks one section per backslash: "a\b\size" goes through blocks a and b to record size. Missing
// sections and records are created on the way, even for a read, so the first record to resolve a
// path supplies its default.
template <typename T>
CCommonRecord<T>* CCommonRecord<T>::findInBlock(CConfigBlock* block, const std::string& path,
                                                CCommonRecord* definition)
{
    if (!block || !definition)
        return nullptr;
    size_t slash = path.find('\\');
    if (slash != std::string::npos)
    {
        std::string section = path.substr(0, slash);
        std::unique_ptr<CConfigBlock>& child = block->m_blocks[section];
        if (!child)
            child = std::make_unique<CConfigBlock>(section);
        return findInBlock(child.get(), path.substr(slash + 1), definition);
    }

    auto found = block->m_records.find(path);
    if (found == block->m_records.end())
    {
        auto created = std::make_unique<CCommonRecord>(path, *definition->m_pValue);
        CCommonRecord* result = created.get();
        block->m_records.emplace(path, std::move(created));
        return result;
    }
    if (auto* typed = dynamic_cast<CCommonRecord*>(found->second.get()))
        return typed;
    // Records built from a path and a default have this flag at 0, converted ones included, so
    // they are not replaced by another type here and pointers cached to them stay valid.
    if (!found->second->m_bValuePresent)
        return nullptr;

    // A value loaded from the file: converted once, from its first element.
    // A text without any element keeps the default.
    auto converted = std::make_unique<CCommonRecord>(path, *definition->m_pValue);
    std::vector<std::string> elements;
    CConfigBlock::GetVector(found->second->m_sValue, elements);
    if (!elements.empty())
    {
        converted->m_sValue = found->second->m_sValue;
        *converted->m_pValue = fromElement(elements[0]);
    }
    CCommonRecord* result = converted.get();
    found->second = std::move(converted);
    return result;
}

template <>
std::string CCommonRecord<int>::toText(const int& value)
{
    return formatted("%d", value);
}

template <>
std::string CCommonRecord<float>::toText(const float& value)
{
    return formatted("%.5f", static_cast<double>(value));
}

template <>
std::string CCommonRecord<double>::toText(const double& value)
{
    return formatted("%f", value);
}

// Writes the quoted form that fromElement reads back: say "hi" becomes "say ""hi""". Line breaks
// turn into spaces, so they survive in the typed value but not in the text.
template <>
std::string CCommonRecord<std::string>::toText(const std::string& value)
{
    std::string text;
    text.reserve(value.size() + 2);
    text += '"';
    for (char c : value)
    {
        if (c == '"')
            text += "\"\"";
        else if (c == '\r' || c == '\n')
            text += ' ';
        else
            text += c;
    }
    text += '"';
    return text;
}

template <>
int CCommonRecord<int>::fromElement(const std::string& element)
{
    // Text that is not a number gives 0, not the default.
    return atoi(element.c_str());
}

template <>
float CCommonRecord<float>::fromElement(const std::string& element)
{
    return static_cast<float>(atof(element.c_str()));
}

template <>
double CCommonRecord<double>::fromElement(const std::string& element)
{
    return atof(element.c_str());
}

// A quoted element loses its quotes and its doubled quotes become single
// ones; an element written without quotes is taken as it stands.
template <>
std::string CCommonRecord<std::string>::fromElement(const std::string& element)
{
    if (element.empty() || element.front() != '"')
        return element;
    size_t end = element.size();
    // A missing closing quote is tolerated and the rest is taken whole. The size test keeps a lone
    // quote from counting as its own closing one; it yields an empty string.
    if (end >= 2 && element.back() == '"')
        --end;
    std::string text;
    text.reserve(end);
    for (size_t i = 1; i < end; ++i)
    {
        text += element[i];
        if (element[i] == '"' && i + 1 < end && element[i + 1] == '"')
            ++i;
    }
    return text;
}

// The template bodies live in this file, so another value type needs its own toText and
// fromElement and a line here, after those specialisations.
template class CCommonRecord<int>;
template class CCommonRecord<float>;
template class CCommonRecord<double>;
template class CCommonRecord<std::string>;
