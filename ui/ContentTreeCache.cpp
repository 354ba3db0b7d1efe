// The cache file of a content tree: the version (uint32 8), then the root's
// node record with everything below it (layout in ui/README.md). It is read
// once, when the tree is made, and written whole when the tree is released.
// A file that is missing, of another version, cut short or damaged anywhere
// gives an empty tree, which the packages then fill again.
#include "ui/ContentTree.h"

#include "platform/common/FileReplace.h"
#include "platform/core/Pather.h"
#include "platform/net/LittleEndian.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

namespace
{
// Texts are read in pieces of at most this many bytes.
constexpr size_t TEXT_PIECE = 65535;
} // namespace

void CTreeCacheWriter::u32(uint32_t value)
{
    uint8_t bytes[4];
    LittleEndian::write(bytes, value);
    m_bytes.append(reinterpret_cast<const char*>(bytes), sizeof(bytes));
}

void CTreeCacheWriter::i16(int16_t value)
{
    uint8_t bytes[2];
    LittleEndian::write(bytes, value);
    m_bytes.append(reinterpret_cast<const char*>(bytes), sizeof(bytes));
}

void CTreeCacheWriter::field(const std::string& text)
{
    const std::string fitted = fitTreeName(text);
    // The field ends at the first zero, so the text is stored up to it.
    const size_t length = std::min(std::strlen(fitted.c_str()), fitted.size());
    m_bytes.append(fitted, 0, length);
    m_bytes.append(SDTreeLeaf::NAME_FIELD - length, '\0');
}

void CTreeCacheWriter::text(const std::string& text)
{
    u32(static_cast<uint32_t>(text.size()));
    m_bytes.append(text);
}

bool CTreeCacheReader::take(void* out, size_t count)
{
    if (!m_bOk || m_uSize - m_uPos < count)
    {
        m_bOk = false;
        std::memset(out, 0, count);
        return false;
    }
    std::memcpy(out, m_pData + m_uPos, count);
    m_uPos += count;
    return true;
}

uint32_t CTreeCacheReader::u32()
{
    uint8_t bytes[4];
    take(bytes, sizeof(bytes));
    return LittleEndian::read<uint32_t>(bytes);
}

int16_t CTreeCacheReader::i16()
{
    uint8_t bytes[2];
    take(bytes, sizeof(bytes));
    return LittleEndian::read<int16_t>(bytes);
}

int8_t CTreeCacheReader::i8()
{
    uint8_t byte;
    take(&byte, 1);
    return static_cast<int8_t>(byte);
}

std::string CTreeCacheReader::field()
{
    char bytes[SDTreeLeaf::NAME_FIELD];
    take(bytes, sizeof(bytes));
    return std::string(bytes, strnlen(bytes, sizeof(bytes)));
}

std::string CTreeCacheReader::text()
{
    const uint32_t count = u32();
    if (!m_bOk || count > remaining())
    {
        m_bOk = false;
        return std::string();
    }
    std::string out;
    size_t left = count;
    while (left > 0)
    {
        const size_t piece = std::min(left, TEXT_PIECE);
        const char* bytes = reinterpret_cast<const char*>(m_pData + m_uPos);
        out.append(bytes, strnlen(bytes, piece));
        m_uPos += piece;
        left -= piece;
    }
    return out;
}

void SDTreeNode::writeToCache(CTreeCacheWriter& out) const
{
    out.field(name);
    out.field(displayName);
    out.u32(static_cast<uint32_t>(children.size()));
    for (const std::unique_ptr<SDTreeNode>& child : children)
        child->writeToCache(out);
    out.u32(static_cast<uint32_t>(leaves.size()));
    for (const std::unique_ptr<SDTreeLeaf>& leaf : leaves)
        leaf->write(out);
}

bool SDTreeNode::readFromCache(CTreeCacheReader& in, int depth)
{
    if (depth > CContentTree::MAX_CACHE_DEPTH)
        return false;
    const uint32_t childCount = in.u32();
    for (uint32_t i = 0; i < childCount && in.ok(); ++i)
    {
        auto child = std::make_unique<SDTreeNode>(tree, std::string(), std::string());
        child->name = in.field();
        child->displayName = in.field();
        // The parent is known while the child's own children are read, so
        // that their paths can be formed.
        child->parent = this;
        if (!child->readFromCache(in, depth + 1))
            return false;
        // A repeated name, or a folder the packages no longer hold, goes
        // with everything read below it.
        child->parent = nullptr;
        addChild(child);
    }
    const uint32_t leafCount = in.u32();
    for (uint32_t i = 0; i < leafCount && in.ok(); ++i)
    {
        std::unique_ptr<SDTreeLeaf> leaf = tree->createLeafFromCache();
        if (!leaf)
            return false;
        leaf->name = in.field();
        leaf->displayName = in.field();
        leaf->fileName = in.field();
        leaf->parent = this;
        leaf->read(in);
        leaves.push_back(std::move(leaf));
    }
    return in.ok();
}

std::string CContentTree::getCacheFileName() const
{
    if (m_sLanguage.empty())
        return std::string();
    for (const char c : m_sLanguage)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-')
            return std::string();
    return m_sCacheName + "." + m_sLanguage;
}

void CContentTree::loadCache()
{
    m_pRoot = std::make_unique<SDTreeNode>(this, std::string(), std::string());
    const std::string fileName = getCacheFileName();
    if (fileName.empty())
        return;
    std::string bytes;
    if (FILE* file = CPather::open(fileName, "rb"))
    {
        char buffer[65536];
        size_t got = 0;
        while ((got = std::fread(buffer, 1, sizeof(buffer), file)) > 0)
            bytes.append(buffer, got);
        std::fclose(file);
    }
    CTreeCacheReader in(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    if (in.u32() != CACHE_VERSION || !in.ok())
        return;
    auto root = std::make_unique<SDTreeNode>(this, std::string(), std::string());
    root->name = in.field();
    root->displayName = in.field();
    if (!root->readFromCache(in, 0))
        return;
    m_pRoot = std::move(root);
    for (const std::unique_ptr<SDTreeNode>& top : m_pRoot->children)
        top->scanSubfolders();
}

void CContentTree::saveCache() const
{
    const std::string fileName = getCacheFileName();
    if (!m_pRoot || fileName.empty())
        return;
    CTreeCacheWriter out;
    out.u32(CACHE_VERSION);
    m_pRoot->writeToCache(out);
    // A cache that cannot be written is skipped; the old file stays whole.
    replaceFile(fileName, out.bytes());
}
