#pragma once
// The own peer index of the network library. Its low 10 bits are the own
// client index: 0 on the server and in single player, -1 on a client until
// the server assigns one.
#include <cstdint>

class CNetIndex
{
public:
    explicit CNetIndex(int16_t index = 0) : m_iIndex(index) {}
    int16_t get() const { return m_iIndex; }
    void set(int16_t index) { m_iIndex = index; }

private:
    int16_t m_iIndex;
};

// The bits of a GID or an index that hold the client index.
constexpr int32_t CLIENT_INDEX_MASK = 0x3FF;

// The low 10 bits of a GID or an index read as a signed client index
// (0x3FF is -1).
inline int16_t clientIndexOf(int32_t bits)
{
    const int32_t low = bits & CLIENT_INDEX_MASK;
    return static_cast<int16_t>(low >= 0x200 ? low - 0x400 : low);
}

// The process's own index. Never null: it points at an index of 0 until a
// network role (or a test acting as one peer) installs its own.
class CGNetIndex
{
public:
    static CNetIndex* sm_p;
};
