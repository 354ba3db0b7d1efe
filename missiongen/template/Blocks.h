#pragma once
// Blocks and block sets: a block is one block file a phase may import, a
// block set the blocks one phase chooses from.
//
// A block whose file name starts with '!' carries a map position:
// "blocks\!x123z456.Group" lies at x = 123, z = 456 (the base name is the
// text after the last '/' or '\' up to its first '.'; x runs from its third
// character to its first 'z', z from there to its end).
#include <memory>
#include <string>
#include <vector>

namespace MissionGeneratorSpace
{
class Block
{
public:
    Block(std::string name, std::string path) : m_sName(std::move(name)), m_sPath(std::move(path)) {}
    const std::string& getName() const { return m_sName; }
    const std::string& getPath() const { return m_sPath; }

private:
    std::string m_sName;
    std::string m_sPath;
};

// Reads the position out of the block's file name; false (x and z
// untouched) when the name carries none. Texts without digits read as 0.
bool parseBlockPosition(const Block& block, double& x, double& z);

class BlockSet
{
public:
    explicit BlockSet(std::string name) : m_sName(std::move(name)) {}
    const std::string& getName() const { return m_sName; }

    // Appends a block the template owns.
    void addBlock(Block* block) { m_blocks.push_back(block); }
    // Appends a block the set owns (the blocks of a blocks folder, which
    // are in no other list).
    void addOwnedBlock(std::unique_ptr<Block> block);
    const std::vector<Block*>& blocks() const { return m_blocks; }

    // Null for an empty set, else the block at rand() modulo the count.
    Block* randomBlock() const;
    // The positioned block nearest to (x, z), the earlier one on a tie;
    // randomBlock when no block carries a position.
    Block* nearestBlock(float x, float z) const;

private:
    std::string m_sName;
    std::vector<Block*> m_blocks;
    std::vector<std::unique_ptr<Block>> m_owned;
};
} // namespace MissionGeneratorSpace
