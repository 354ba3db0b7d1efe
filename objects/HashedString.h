#pragma once
// A shared, reference-counted, immutable text with its 64-bit FNV-1a hash:
// object names and the names of body parts. Copying a handle copies two
// pointers and adds one to the count; every change of any count happens
// under one process-wide recursive mutex, so handles may be copied and
// released on any thread.
#include <cstdint>
#include <mutex>
#include <string>

class CHashedString
{
public:
    struct SRecord
    {
        std::string text;
        uint64_t hash;
    };

    // A handle that stands for nothing.
    CHashedString() = default;
    // A fresh record of the text (null counts as empty) with count 1.
    explicit CHashedString(const char* text);
    CHashedString(const CHashedString& other);
    CHashedString& operator=(const CHashedString& other);
    ~CHashedString();

    // The handle gets a new record of the text.
    void set(const char* text);
    // Shares other's record (this handle's own record is released).
    void assign(const CHashedString& other);
    // Drops this handle's share; the last share frees the record.
    void release();

    // "" for a handle without record.
    const char* c_str() const { return m_pRecord ? m_pRecord->text.c_str() : ""; }
    // The hash of the empty text for a handle without record.
    uint64_t hash() const;
    bool empty() const { return !m_pRecord || m_pRecord->text.empty(); }
    const SRecord* record() const { return m_pRecord; }
    // The number of handles sharing the record; 0 without one.
    int32_t useCount() const;

    // The mutex of every hashed-string count.
    static std::recursive_mutex& mutex();

private:
    SRecord* m_pRecord = nullptr;
    int32_t* m_pCount = nullptr;
};
