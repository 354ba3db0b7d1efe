/*
 * Builds a tree of convex parts from a parsed shape file and keeps the animations that go with it.
 * The first load fetches the readers and hands them to the second, which clones a convex for each
 * accepted object block, moves those without geometry aside, links the rest and places them. Part
 * indices follow from the order left after that sorting, so the passes cannot be swapped. Keyframe
 * groups are stored as file paths at load; getAnimation reads a group's file on first request and
 * caches the result.
 */
#include "collision/ShapeSet.h"

#include <cstdlib>

#include "collision/Convex.h"
#include "collision/Outliner.h"
#include "platform/common/CfgPool.h"
#include "platform/core/Pather.h"
#include "platform/core/Print.h"

namespace Collision
{
namespace
{
// The line of a block: that of its first variable (0 when it has none).
int blockLine(const CFGREADER& block)
{
    return block.GetAllVars() > 0 ? block.GetVar(0)->uSrcLine : 0;
}

bool isAncestorOrSelf(const CConvex* candidate, const CConvex* of)
{
    // The walk starts at the convex itself, so an object listed as its own child counts as a loop
    // too.
    for (const CConvex* p = of; p; p = p->getParent())
        if (p == candidate)
            return true;
    return false;
}
} // namespace

CShapeSet::~CShapeSet() = default;

std::string CShapeSet::companionPath(const std::string& fileName)
{
    const size_t dot = fileName.rfind('.');
    return dot == std::string::npos ? fileName + ".txt" : fileName.substr(0, dot + 1) + "txt";
}

uint32_t CShapeSet::groupKey(const std::string& name)
{
    return static_cast<uint32_t>(fnv1a64Hash(name));
}

void CShapeSet::refuse(const std::string& error)
{
    m_sError = error;
    CGPrintf("collision shapes refused: %s\n", error.c_str());
}

void CShapeSet::warn(const std::string& what, int line)
{
    m_vWarnings.push_back(line > 0 ? m_sFileName + ":" + std::to_string(line) + ": " + what : m_sFileName + ": " + what);
}

bool CShapeSet::load(IOutliner* outliner, const CConvex* prototype, const std::string& fileName)
{
    SSmartPtr<CFGREADER> shapes = CCFGPool::inst().getConfig(fileName.c_str());
    // Most shapes have no companion: only an existing one goes to the pool.
    const std::string companion = companionPath(fileName);
    // Stays empty without a companion; the reader overload accepts that and then records no
    // keyframe groups.
    SSmartPtr<CFGREADER> extra;
    if (CPather::exists(companion))
        extra = CCFGPool::inst().getConfig(companion.c_str());
    return load(outliner, prototype, fileName, *shapes, extra);
}

bool CShapeSet::load(IOutliner* outliner, const CConvex* prototype, const std::string& fileName,
                     const CFGREADER& shapes, SSmartPtr<CFGREADER> companion)
{
    m_sFileName = fileName;
    m_pOutliner = outliner ? outliner : CEmptyOutliner::instance();
    // Checked before anything is built, so a refused file leaves no parts behind. The file name is
    // set earlier because warn puts it in front of each message.
    if (shapes.HasError())
    {
        refuse(shapes.GetError());
        return false;
    }
    // Held as a member because getAnimation passes the companion to animations loaded long after
    // this call.
    m_pCompanion = companion;
    const CFGREADER* extra = m_pCompanion.get();
    static const CConvex s_prototype(nullptr, nullptr);
    if (!prototype)
        prototype = &s_prototype;

    m_DefaultAnimation.load(shapes, extra);

    // The count is cut to 16 bits and then kept from going negative: 40000 becomes -25536 and so
    // 0, and no object is accepted.
    const int n = std::max<int>(0, static_cast<int16_t>(shapes.GetVarInt("allobjects", 0)));
    // Indexed by the object number of the file, with null for a number that has no block. children
    // runs parallel to it, so an entry must be erased from both together.
    std::vector<CConvex*> slots(n, nullptr);
    std::vector<std::vector<int>> children(n);
    for (int b = 0; b < shapes.GetAllBlocks(); ++b)
    {
        if (shapes.GetBlockID(b, "object") != 0)
            continue;
        const CFGREADER* block = shapes.GetBlock(b);
        const int i = std::atoi(block->GetParam());
        if (i < 0 || i >= n)
        {
            warn("object " + std::string(block->GetParam()) + " outside 0.." + std::to_string(n - 1) + ", skipped",
                 blockLine(*block));
            continue;
        }
        if (slots[i])
        {
            warn("object " + std::to_string(i) + " given twice, the later one skipped", blockLine(*block));
            continue;
        }
        CConvex* convex = prototype->clone(this, block, extra);
        // m_vOwned is the one owner, of parts and dummies alike; slots, the part lists and the
        // name map borrow these pointers.
        m_vOwned.emplace_back(convex);
        slots[i] = convex;
        for (int v = 0; v < block->GetAllVars(); ++v)
        {
            if (block->GetVarID(v, "childid:1") != 0)
                continue;
            const CFGVARIABLE* line = block->GetVar(v);
            // Checked against the range alone, since the child's block may come later; a number
            // that never gets a convex is passed over when linking.
            const int k = line->apVal[0]->I;
            if (k >= 0 && k < n)
                children[i].push_back(k);
            else
                warn("childid " + std::to_string(k) + " outside 0.." + std::to_string(n - 1) + ", skipped", line->uSrcLine);
        }
    }

    // Convexes without geometry become dummies; later indices move down.
    for (size_t i = 0; i < slots.size();)
    {
        // Null slots keep their number here, so dummies alone shift the indices.
        if (!slots[i] || !slots[i]->vertices().empty())
        {
            ++i;
            continue;
        }
        // i stays put after the erase, as the next slot has moved into its place.
        m_vDummies.push_back(slots[i]);
        slots.erase(slots.begin() + static_cast<long>(i));
        children.erase(children.begin() + static_cast<long>(i));
        const int removed = static_cast<int>(i);
        for (std::vector<int>& list : children)
        {
            // Links to the dummy vanish and higher numbers follow the shift: removing 2 turns {1,
            // 2, 4} into {1, 3}. The dummy's own child list went with it, so its children become
            // roots unless another object links them.
            std::erase(list, removed);
            for (int& c : list)
                if (c > removed)
                    --c;
        }
    }

    // Parts form a tree: a link that would give a part a second parent or
    // close a loop is skipped.
    for (size_t i = 0; i < slots.size(); ++i)
    {
        if (!slots[i])
            continue;
        for (int c : children[i])
        {
            CConvex* child = slots[c];
            if (!child)
                continue;
            // The first link wins. With 0 already the parent of 1, childid 0 of object 1 is
            // skipped because 0 is an ancestor of 1. The numbers in the warning are those after
            // the dummies were taken out.
            if (child->getParent() || isAncestorOrSelf(child, slots[i]))
            {
                warn("childid " + std::to_string(c) + " of object " + std::to_string(i) +
                         " would give it a second parent or a loop, skipped",
                     0);
                continue;
            }
            slots[i]->addPart(child);
        }
    }

    // Leaving out the null slots makes the part indices run without gaps, so an index can differ
    // from the object number in the file.
    for (CConvex* convex : slots)
        if (convex)
            m_vParts.push_back(convex);
    for (CConvex* convex : m_vParts)
        if (!convex->getParent())
            m_vRoots.push_back(convex);

    m_fRadius = 0;
    // Radius about the origin of the shape: a centre 2 away with a radius of 0.5 reaches 2.5.
    for (const CConvex* convex : m_vParts)
        m_fRadius = std::max(m_fRadius, convex->getCentre().length() + convex->getRadius());

    const Mat4f identity = identity4f();
    for (CConvex* root : m_vRoots)
        root->setMatrix(identity);
    // Dummies were left out of the linking, so no root leads to them and they need the matrix
    // themselves.
    for (CConvex* dummy : m_vDummies)
        dummy->setMatrix(identity);

    m_DefaultAnimation.bindParts(*this);
    for (size_t k = 0; k < m_vParts.size(); ++k)
    {
        m_vParts[k]->setPartIndex(static_cast<int>(k));
        // emplace leaves an existing name alone, which is why the lowest index wins among parts of
        // one name.
        m_PartMap.emplace(m_vParts[k]->getName(), m_vParts[k]);
    }
    readKeyframeGroups();
    return true;
}

void CShapeSet::addKeyframeGroups(const CFGREADER& config)
{
    for (int v = 0; v < config.GetAllVars(); ++v)
    {
        if (config.GetVarID(v, "keyframes:2") != 0)
            continue;
        const CFGVARIABLE* line = config.GetVar(v);
        const std::string group = CPather::correctSeparator(line->apVal[0]->Text);
        const std::string file = CPather::correctSeparator(line->apVal[1]->Text);
        // A line without a file leaves the group as it was, possibly on the default animation.
        if (file.empty())
            continue;
        m_KeyframeGroups[groupKey(group)] = file;
    }
}

void CShapeSet::readKeyframeGroups()
{
    const CFGREADER* companion = m_pCompanion.get();
    if (!companion)
        return;
    // Top-level lines go first, so a "kfgroup" block naming the same group replaces their file.
    addKeyframeGroups(*companion);
    for (int b = 0; b < companion->GetAllBlocks(); ++b)
        if (companion->GetBlockID(b, "kfgroup") == 0)
            addKeyframeGroups(*companion->GetBlock(b));
}

CConvex* CShapeSet::findPart(const std::string& name) const
{
    auto it = m_PartMap.find(name);
    return it == m_PartMap.end() ? nullptr : it->second;
}

const CAnimation* CShapeSet::getAnimation(uint32_t key)
{
    if (auto it = m_AnimationCache.find(key); it != m_AnimationCache.end())
        return it->second.get();
    auto group = m_KeyframeGroups.find(key);
    // Unknown keys are not cached, so they cost a lookup in both maps on each call.
    if (group == m_KeyframeGroups.end())
        return &m_DefaultAnimation;
    SSmartPtr<CFGREADER> file = CCFGPool::inst().getConfig(group->second.c_str());
    auto animation = std::make_unique<CAnimation>();
    animation->load(*file, m_pCompanion.get());
    animation->bindParts(*this);
    // The cache owns the animation through a unique_ptr and drops no entry, so the returned
    // pointer stays valid while this set lives.
    return m_AnimationCache.emplace(key, std::move(animation)).first->second.get();
}
} // namespace Collision
