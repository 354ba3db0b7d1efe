#pragma once
// The token list the preprocessor fills and the parser reads: one record per
// token and a store that keeps each distinct token text once. Records point
// into the store, so the texts live as long as the list is not reset.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

// One token: its kind (ETokenName), its position word and its text, or null
// for a kind that keeps no text.
struct STokenRecord
{
    int32_t m_iKind = 0;
    int32_t m_iPosition = 0;
    const char* m_pText = nullptr;
};

// Position word: file index in the include list in the top 8 bits, line
// (from 1) in the low 24 bits; negative means "no position".
constexpr int32_t makePositionWord(uint32_t fileIndex, uint32_t line)
{
    return int32_t((fileIndex << 24) | (line & 0xFFFFFFu));
}
constexpr uint32_t positionFileIndex(int32_t position)
{
    return uint32_t(position) >> 24;
}
constexpr uint32_t positionLine(int32_t position)
{
    return uint32_t(position) & 0xFFFFFFu;
}
// The position word of the next line of the same file.
constexpr int32_t nextLinePosition(int32_t position)
{
    return makePositionWord(positionFileIndex(position), positionLine(position) + 1);
}
// A token's text; "" for a kind that keeps none.
inline const char* recordText(const STokenRecord& record)
{
    return record.m_pText ? record.m_pText : "";
}

class STokenList
{
public:
    // Texts are copied into blocks of this size; a text must fit in one
    // block with its terminating zero.
    static constexpr size_t TEXT_BLOCK_SIZE = 8192;
    static constexpr size_t MAX_TEXT_LENGTH = TEXT_BLOCK_SIZE - 1;

    STokenList() = default;
    STokenList(const STokenList&) = delete;
    STokenList& operator=(const STokenList&) = delete;

    // The stored copy of text (zero-terminated), the same pointer for equal
    // texts; null, with nothing stored, for a text longer than
    // MAX_TEXT_LENGTH.
    const char* storeText(std::string_view text);
    // Forgets every record and every stored text; the blocks are kept for
    // reuse.
    void reset();

    std::vector<STokenRecord>& records() { return m_Records; }
    const std::vector<STokenRecord>& records() const { return m_Records; }
    size_t size() const { return m_Records.size(); }
    bool empty() const { return m_Records.empty(); }
    void push(int32_t kind, int32_t position, const char* text) { m_Records.push_back({kind, position, text}); }
    // Number of distinct texts stored.
    size_t storedTexts() const { return m_Stored.size(); }

private:
    std::vector<STokenRecord> m_Records;
    std::vector<std::unique_ptr<char[]>> m_Blocks;
    size_t m_uBlock = 0;  // block being filled
    size_t m_uOffset = 0; // next free byte in it
    // Keyed by the 64-bit FNV-1a hash of the text and its terminating zero.
    std::unordered_multimap<uint64_t, const char*> m_Stored;
};
