#pragma once
// A loaded shape file (see README.md for the format): its convex parts,
// dummies and roots, the part map by name, the default animation and the
// keyframe-group animations. Shared by every convex set made from it.
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "collision/Animation.h"
#include "platform/common/CfgReader.h"
#include "platform/common/SmartPtr.h"

namespace Collision
{
class IOutliner;
class CConvex;

class CShapeSet
{
public:
    CShapeSet() = default;
    ~CShapeSet();
    CShapeSet(const CShapeSet&) = delete;
    CShapeSet& operator=(const CShapeSet&) = delete;

    // Loads the shape file and its companion through the configuration pool.
    // A file that cannot be read or does not parse is refused: the set stays
    // empty, getError says why ("<file>:<line>: <what>") and the print
    // channel reports it. False when refused.
    bool load(IOutliner* outliner, const CConvex* prototype, const std::string& fileName);
    // The same over readers already at hand (companion may be empty).
    bool load(IOutliner* outliner, const CConvex* prototype, const std::string& fileName, const CFGREADER& shapes,
              SSmartPtr<CFGREADER> companion);

    // The part of that exact name (the lowest part index of a name), or null.
    CConvex* findPart(const std::string& name) const;
    // The animation of a keyframe group by key; the default animation for a
    // key that names no group.
    const CAnimation* getAnimation(uint32_t key);

    const std::string& getFileName() const { return m_sFileName; }
    IOutliner* getOutliner() const { return m_pOutliner; }
    const std::vector<CConvex*>& parts() const { return m_vParts; }
    const std::vector<CConvex*>& dummies() const { return m_vDummies; }
    const std::vector<CConvex*>& roots() const { return m_vRoots; }
    float getRadius() const { return m_fRadius; }
    const CAnimation& defaultAnimation() const { return m_DefaultAnimation; }
    const std::map<uint32_t, std::string>& keyframeGroups() const { return m_KeyframeGroups; }
    const std::string& getError() const { return m_sError; }
    // Blocks and lines the loader skipped, each "<file>:<line>: <what>"
    // (<file>: <what> where the reader keeps no line).
    const std::vector<std::string>& getWarnings() const { return m_vWarnings; }

    // The companion path: everything after the last '.' becomes "txt".
    static std::string companionPath(const std::string& fileName);
    // The key of a keyframe group name: low 32 bits of its FNV-1a hash.
    static uint32_t groupKey(const std::string& name);

private:
    void refuse(const std::string& error);
    void warn(const std::string& what, int line);
    void readKeyframeGroups();
    void addKeyframeGroups(const CFGREADER& config);

    std::string m_sFileName;
    IOutliner* m_pOutliner = nullptr;
    std::vector<std::unique_ptr<CConvex>> m_vOwned;
    std::vector<CConvex*> m_vParts;
    std::vector<CConvex*> m_vDummies;
    std::vector<CConvex*> m_vRoots;
    std::unordered_map<std::string, CConvex*, SNameHash> m_PartMap;
    float m_fRadius = 0;
    CAnimation m_DefaultAnimation;
    std::map<uint32_t, std::unique_ptr<CAnimation>> m_AnimationCache;
    std::map<uint32_t, std::string> m_KeyframeGroups;
    SSmartPtr<CFGREADER> m_pCompanion;
    std::string m_sError;
    std::vector<std::string> m_vWarnings;
};
} // namespace Collision
