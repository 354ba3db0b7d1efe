/*
 * Stores each distinct text once by hashing it, comparing it with stored texts of equal hash and
 * copying it into the current block if none matches.
 */
#include "script/TokenList.h"

#include "script/TypesHash.h"

#include <cstring>

const char* STokenList::storeText(std::string_view text)
{
    if (text.size() > MAX_TEXT_LENGTH)
        return nullptr;
    const char zero = 0;
    const uint64_t hash = fnv1a64Hash(&zero, 1, fnv1a64Hash(text.data(), text.size()));
    auto [first, last] = m_Stored.equal_range(hash);
    for (auto it = first; it != last; ++it)
    {
        if (std::strlen(it->second) == text.size() && std::memcmp(it->second, text.data(), text.size()) == 0)
            return it->second;
    }

    if (m_Blocks.empty())
        m_Blocks.push_back(std::make_unique<char[]>(TEXT_BLOCK_SIZE));
    // An equal sum is already too much, since the terminating zero needs a byte: offset 8190 takes
    // one character, not two.
    if (m_uOffset + text.size() >= TEXT_BLOCK_SIZE)
    {
        ++m_uBlock;
        m_uOffset = 0;
        // After a reset the next block may already exist and is then filled again.
        if (m_uBlock == m_Blocks.size())
            m_Blocks.push_back(std::make_unique<char[]>(TEXT_BLOCK_SIZE));
    }
    char* copy = m_Blocks[m_uBlock].get() + m_uOffset;
    std::memcpy(copy, text.data(), text.size());
    copy[text.size()] = 0;
    m_uOffset += text.size() + 1;
    m_Stored.emplace(hash, copy);
    return copy;
}

void STokenList::reset()
{
    m_Records.clear();
    m_Stored.clear();
    m_uBlock = 0;
    m_uOffset = 0;
}
