#include "objects/HashedString.h"

#include "script/TypesHash.h"

std::recursive_mutex& CHashedString::mutex()
{
    // Never destroyed: handles in static objects may be released after main.
    static std::recursive_mutex* m = new std::recursive_mutex;
    return *m;
}

namespace
{
// Made before main runs, as the mutex must exist before any thread copies names.
[[maybe_unused]] std::recursive_mutex& g_hashedStringMutex = CHashedString::mutex();
} // namespace

CHashedString::CHashedString(const char* text)
{
    set(text);
}

CHashedString::CHashedString(const CHashedString& other)
{
    assign(other);
}

CHashedString& CHashedString::operator=(const CHashedString& other)
{
    assign(other);
    return *this;
}

CHashedString::~CHashedString()
{
    release();
}

void CHashedString::set(const char* text)
{
    CHashedString fresh;
    const std::string value = text ? text : "";
    fresh.m_pRecord = new SRecord{value, fnv1a64Hash(value)};
    fresh.m_pCount = new int32_t(1);
    assign(fresh);
}

void CHashedString::assign(const CHashedString& other)
{
    std::lock_guard<std::recursive_mutex> lock(mutex());
    if (&other == this)
        return;
    // Count the other's record first: releasing ours may free what other refers to.
    SRecord* record = other.m_pRecord;
    int32_t* count = other.m_pCount;
    if (count)
        ++*count;
    release();
    m_pRecord = record;
    m_pCount = count;
}

void CHashedString::release()
{
    if (!m_pCount)
        return;
    std::lock_guard<std::recursive_mutex> lock(mutex());
    if (!m_pCount)
        return;
    if (--*m_pCount <= 0)
    {
        delete m_pCount;
        delete m_pRecord;
    }
    m_pCount = nullptr;
    m_pRecord = nullptr;
}

uint64_t CHashedString::hash() const
{
    return m_pRecord ? m_pRecord->hash : kFnv64OffsetBasis;
}

int32_t CHashedString::useCount() const
{
    std::lock_guard<std::recursive_mutex> lock(mutex());
    return m_pCount ? *m_pCount : 0;
}
