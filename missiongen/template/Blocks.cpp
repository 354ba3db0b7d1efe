/*
 * Reads map positions out of block file names and picks a block from a set, by distance or at
 * random. The nearest search relies on the name parser to leave out blocks without a position, and
 * falls back on the random pick when none remains.
 */
#include "missiongen/template/Blocks.h"

#include "platform/win/Rand.h"

#include <cmath>
#include <cstdlib>

namespace MissionGeneratorSpace
{
bool parseBlockPosition(const Block& block, double& x, double& z)
{
    const std::string& path = block.getPath();
    const size_t slash = path.find_last_of("/\\");
    std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    base = base.substr(0, base.find('.'));
    if (base.empty() || base.front() != '!')
        return false;
    const size_t zAt = base.find('z');
    // The character after '!' is skipped unread, so "!x123z456" gives the texts "123" and "456";
    // without a 'z', z reads as 0.
    const std::string xText = zAt == std::string::npos ? (base.size() > 2 ? base.substr(2) : std::string())
                                                        : (zAt > 2 ? base.substr(2, zAt - 2) : std::string());
    const std::string zText = zAt == std::string::npos ? std::string() : base.substr(zAt + 1);
    x = std::strtod(xText.c_str(), nullptr);
    z = std::strtod(zText.c_str(), nullptr);
    return true;
}

void BlockSet::addOwnedBlock(std::unique_ptr<Block> block)
{
    // The plain pointer is taken first, because the move below empties block.
    m_blocks.push_back(block.get());
    m_owned.push_back(std::move(block));
}

Block* BlockSet::randomBlock() const
{
    if (m_blocks.empty())
        return nullptr;
    return m_blocks[static_cast<size_t>(win::rand()) % m_blocks.size()];
}

Block* BlockSet::nearestBlock(float x, float z) const
{
    Block* nearest = nullptr;
    float best = 0.0f;
    for (Block* block : m_blocks)
    {
        double bx = 0.0;
        double bz = 0.0;
        if (!parseBlockPosition(*block, bx, bz))
            continue;
        const double dx = x - bx;
        const double dz = z - bz;
        const float distance = static_cast<float>(std::sqrt(dx * dx + dz * dz));
        // The first positioned block is taken whatever best holds, as no distance could be below
        // its starting 0.
        if (!nearest || distance < best)
        {
            nearest = block;
            best = distance;
        }
    }
    return nearest ? nearest : randomBlock();
}
} // namespace MissionGeneratorSpace
