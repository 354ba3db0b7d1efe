// Fuzz target of the mission generator's line cutter and id lists. Every
// input line is cut in the four modes: a keyword cut must agree with the
// plain cut of the same line (same lexems after the keyword, same ";"
// mark), and no lexem is empty or starts with a blank. The lines also build
// a property tree ("{" and "}" lines nest, others are name and value) whose
// links are read, renumbered and written; the written texts must read back
// to the same ids, and removals and unlinks must leave nothing behind.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "missiongen/base/Keywords.h"
#include "missiongen/base/Lexems.h"
#include "missiongen/base/PropertyNode.h"

#include "FuzzCheck.h"

using namespace MissionGeneratorSpace;

namespace
{
std::unique_ptr<LexemList> cutLine(const std::string& line, bool listMode, bool plain)
{
    std::vector<char> buffer(line.begin(), line.end());
    buffer.push_back('\0');
    return parseLexems(buffer.data(), listMode, plain);
}

void checkCuts(const std::string& line)
{
    for (bool listMode : {false, true})
    {
        std::unique_ptr<LexemList> plain = cutLine(line, listMode, true);
        check(plain != nullptr);
        check(plain->keyword() == KW_NONE);
        for (const std::string& lexem : plain->lexems())
        {
            check(!lexem.empty());
            check(lexem.find('\0') == std::string::npos);
            check(std::strchr(" \t\r\n", lexem.front()) == nullptr);
        }
        std::unique_ptr<LexemList> keyword = cutLine(line, listMode, false);
        if (!keyword)
        {
            check(plain->count() == 0 || findKeyword(plain->lexems().front()) == KW_NONE);
            continue;
        }
        check(plain->count() >= 1);
        check(keyword->keyword() == findKeyword(plain->lexems().front()));
        check(keyword->count() + 1 == plain->count());
        for (size_t i = 0; i < keyword->count(); ++i)
            check(keyword->lexems()[i] == plain->lexems()[i + 1]);
        check(keyword->endsStatement == plain->endsStatement);
    }
}

// Copies names, properties and children (the way a reader would have built them).
std::unique_ptr<PropertyNode> copyTree(const PropertyNode& node, PropertyNode* parent)
{
    auto copy = std::make_unique<PropertyNode>(node.name(), parent);
    copy->copyProperties(node.properties(), false);
    for (const auto& child : node.children())
        copy->addChild(copyTree(*child, copy.get()));
    return copy;
}

void collect(PropertyNode& node, std::vector<PropertyNode*>& out)
{
    out.push_back(&node);
    for (const auto& child : node.children())
        collect(*child, out);
}

// An id, a zero link and an absent link read back as they were; a link
// shifted below 1 is not written (it stays the old text), so it cannot.
void checkSameLink(const PropertyNode& node, int32_t written, int32_t read, const char* name)
{
    if (written >= 1 || written == PropertyNode::kZeroLink || (written == PropertyNode::kNoLink && !node.hasProperty(name)))
        check(written == read);
}

void checkSameLinks(PropertyNode& a, PropertyNode& b)
{
    std::vector<PropertyNode*> left, right;
    collect(a, left);
    collect(b, right);
    check(left.size() == right.size());
    for (size_t i = 0; i < left.size(); ++i)
    {
        check(left[i]->index() == right[i]->index());
        checkSameLink(*left[i], left[i]->linkTrId(), right[i]->linkTrId(), "LinkTrId");
        checkSameLink(*left[i], left[i]->misObjId(), right[i]->misObjId(), "MisObjID");
        checkSameLink(*left[i], left[i]->tarId(), right[i]->tarId(), "TarId");
        checkSameLink(*left[i], left[i]->cmdId(), right[i]->cmdId(), "CmdId");
        if (left[i]->hasProperty("Objects"))
        {
            check(left[i]->objects() == right[i]->objects());
            check(left[i]->targets() == right[i]->targets());
        }
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> lines;
    size_t start = 0;
    while (start <= input.size())
    {
        size_t end = input.find('\n', start);
        if (end == std::string::npos)
            end = input.size();
        lines.push_back(input.substr(start, end - start));
        start = end + 1;
    }

    auto root = std::make_unique<PropertyNode>("root", nullptr);
    PropertyNode* current = root.get();
    std::string pending = "dummy";
    for (const std::string& line : lines)
    {
        checkCuts(line);
        const std::string text = line.substr(0, line.find('\0'));
        if (text == "{")
            current = current->addChild(std::make_unique<PropertyNode>(pending, current));
        else if (text == "}")
            current = current->parent() ? current->parent() : current;
        else if (size_t blank = text.find(' '); blank != std::string::npos)
            current->addProperty(text.substr(0, blank), text.substr(blank + 1));
        else
            pending = text;
    }

    const int32_t delta = size ? static_cast<int8_t>(data[0]) : 0;
    root->readLinks();
    root->readPositions();
    root->normalizeIndices();
    root->shiftIds(delta);
    check(root->maxIndex(INT32_MIN) >= root->minIndex(INT32_MAX) || root->maxIndex(INT32_MIN) == INT32_MIN);
    root->writeLinks();
    root->writePositions();

    std::unique_ptr<PropertyNode> reread = copyTree(*root, nullptr);
    reread->readLinks();
    reread->readPositions();
    checkSameLinks(*root, *reread);

    float sum[3] = {0, 0, 0}, low[3] = {0, 0, 0}, high[3] = {0, 0, 0};
    int placeable = root->accumulateBounds(sum[0], sum[1], sum[2], low[0], low[1], low[2], high[0], high[1], high[2]);
    check(placeable >= 0);
    check(root->maxDistanceSq(0, 0, 0) >= 0.0f);

    const IdList gone = root->objects();
    root->unlinkIds(gone);
    std::vector<PropertyNode*> nodes;
    collect(*root, nodes);
    for (PropertyNode* node : nodes)
        for (int32_t id : gone)
        {
            for (int32_t left : node->objects())
                check(left != id);
            for (int32_t left : node->targets())
                check(left != id);
        }

    if (!pending.empty())
    {
        IdList removedIds;
        root->removeDescendants(pending, &removedIds);
        std::vector<PropertyNode*> left;
        root->collectChildren(pending, left, true);
        check(left.empty());
    }
    return 0;
}
