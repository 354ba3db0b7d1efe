#pragma once
// A command a person reads of its seat or carrier every tick, through the
// entry of the body's table it was last found at: the key there is checked
// before the word is read, so an entry that moved, a command that went or
// another body read through the same keeper is found anew by the look-up.
// The answer is always getCommandI's. Two bytes: the keepers fill the
// holes beside the person's flags, its steps' other data keep their lines.
#include "objects/PhysicsBody.h"

#include <bit>
#include <cstdint>
#include <limits>

namespace SimulationSystem
{
template <int32_t Id>
class CKeptCommand
{
public:
    static constexpr int32_t kId = Id;

    // getCommandI(Id, out) of the body.
    bool read(const CPhysicsBody& body, int32_t* out)
    {
        const CPhysicsBody::TCommandTable& table = body.getCommandTable();
        int at = m_iAt;
        if (at < 0 || at >= table.size() || table.key(at) != Id)
        {
            at = body.findCommandIndex(Id);
            if (at < 0)
                return false;
            // A place past what two bytes hold is looked up every time.
            m_iAt = at <= std::numeric_limits<int16_t>::max() ? static_cast<int16_t>(at) : int16_t{-1};
        }
        *out = std::bit_cast<int32_t>(table.word(at).m_fValue);
        return true;
    }

    // The command's float; fallback without the command.
    float readFloat(const CPhysicsBody& body, float fallback)
    {
        int32_t bits = 0;
        return read(body, &bits) ? std::bit_cast<float>(bits) : fallback;
    }

private:
    int16_t m_iAt = -1;
};
} // namespace SimulationSystem
