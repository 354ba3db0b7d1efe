#pragma once
// A command a person reads of its seat or carrier every tick, through the
// entry of the body's table it was last found at: the key there is checked
// before the word is read, so an entry that moved, a command that went or
// another body read through the same keeper is found anew by the look-up.
// The answer is always getCommandI's.
#include "objects/PhysicsBody.h"

#include <bit>
#include <cstdint>

namespace SimulationSystem
{
class CKeptCommand
{
public:
    explicit constexpr CKeptCommand(int32_t id) : m_iId(id) {}

    int32_t id() const { return m_iId; }

    // getCommandI(id, out) of the body.
    bool read(const CPhysicsBody& body, int32_t* out)
    {
        const CPhysicsBody::TCommandTable& table = body.getCommandTable();
        if (static_cast<uint32_t>(m_iAt) >= static_cast<uint32_t>(table.size()) || table.key(m_iAt) != m_iId)
        {
            m_iAt = body.findCommandIndex(m_iId);
            if (m_iAt < 0)
                return false;
        }
        *out = std::bit_cast<int32_t>(table.word(m_iAt).m_fValue);
        return true;
    }

    // The command's float; fallback without the command.
    float readFloat(const CPhysicsBody& body, float fallback)
    {
        int32_t bits = 0;
        return read(body, &bits) ? std::bit_cast<float>(bits) : fallback;
    }

private:
    int32_t m_iId;
    int32_t m_iAt = -1;
};
} // namespace SimulationSystem
