#pragma once
// MissionGeneratorSpace::PropertyNode: the generator's tree of named nodes
// with ordered text properties. Parameter trees, parameter and block files,
// the mission objects being assembled and the generator's control nodes
// ("MCU_H_...") are all such trees.
//
// Values stay the text that was read and are converted only when asked.
// Every lookup scans from the front and takes the first match; names compare
// byte for byte (case-sensitive, no trimming). Several properties, and
// several children, may share a name.
//
// Beside its properties a node keeps the parsed mission-object links
// ("Index", "LinkTrId", "MisObjID", "TarId", "CmdId", "Objects", "Targets")
// and position ("XPos", "YPos", "ZPos"). The texts are the master copy until
// readLinks and readPositions run; from then the fields are, until
// writeLinks and writePositions print them back. setProperty of "XPos",
// "YPos" or "ZPos" updates the position field at once.
//
// Single links: -1 means the node has no such property, -2 that it is
// present and reads as 0, anything else is an id. An index of 0 means none.
//
// A node owns its properties and its children. Constructing a node records
// its parent; addChild appends it to the parent's list: callers do both.
// Deleting a node frees its whole subtree.
#include "missiongen/base/PropertyTree.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace MissionGeneratorSpace
{
using Property = BasicProperty<std::string>;
using PropertyList = std::list<Property>;
using IdList = std::vector<int32_t>;

class PropertyNode : public BasicPropertyTree<PropertyNode, std::string>
{
public:
    using BasicPropertyTree::BasicPropertyTree;

    static constexpr int32_t kNoLink = -1;
    static constexpr int32_t kZeroLink = -2;

    // --- adding properties (always appended, even when the name exists;
    // addProperty with its quoting rule, findProperty, findChild,
    // findNamedChild and setQuotedProperty are those of BasicPropertyTree) ---
    // The value is stored unchanged and marked quoted.
    Property& addQuotedProperty(std::string_view name, std::string_view value, bool extended = false);
    // Copies (name, value, quoted) of every property, each with the given flag.
    void copyProperties(const PropertyList& list, bool extended);

    // --- reading properties (this node only, first match) ---
    bool hasProperty(std::string_view name) const { return findProperty(name) != nullptr; }
    std::string getString(std::string_view name) const;
    int32_t getInt(std::string_view name) const;
    double getDouble(std::string_view name) const;
    // Appends a copy of every property of that name, in order.
    void collectProperties(std::string_view name, PropertyList& out) const;
    // One generator log line "\tproperty: <name> = <value>" per property of
    // this node, in order.
    void dumpProperties() const;

    // --- writing properties ---
    // Replaces the first match's value exactly (quoted and extended kept), or
    // appends by addProperty, so only a new property gets the quoting rule.
    void setProperty(std::string_view name, std::string_view value);
    void setInt(std::string_view name, int32_t value);  // "%d"
    void setFloat(std::string_view name, float value);  // "%f"

    // --- children and subtrees (no walk here skips removed nodes) ---
    // Direct children of that name; with deep, also matches below the
    // children that do not match (never below a match).
    void collectChildren(std::string_view name, std::vector<PropertyNode*>& out, bool deep);
    // Deletes every descendant of that name with its subtree; the indices of
    // the deleted nodes (not of matches inside them) go to ids when given.
    void removeDescendants(std::string_view name, IdList* ids);
    // Descendants (not this node) whose name contains the text.
    int countNamesContaining(std::string_view text) const;
    // Nodes of the subtree, this one included, with a property of that name.
    int countWithProperty(std::string_view name) const;
    // This node or the nearest ancestor named exactly "root", or null.
    PropertyNode* findRoot();
    // On the subtree: a first value of that name beginning with the prefix
    // loses the prefix. Nothing happens when either text is null or empty.
    void stripValuePrefix(const char* name, const char* prefix);
    void setLinkIndex(int32_t value); // the whole subtree

    // --- ids, links and positions (PropertyLinks.cpp) ---
    bool readLinks();
    bool writeLinks();
    static bool parseIdList(std::string_view text, IdList& list);
    static std::string formatIdList(const IdList& list);
    bool readPositions();
    bool writePositions();
    void getPosition(float& x, float& y, float& z) const;
    void setPosition(float x, float y, float z);

    void shiftIds(int32_t delta);
    int32_t maxIndex(int32_t start) const;
    int32_t minIndex(int32_t start) const;
    void normalizeIndices();
    PropertyNode* findByIndex(int32_t id);
    int32_t getMisObjId() const;

    bool appendObjects(const IdList& ids);
    bool assignTargets(const IdList& ids);
    void unlinkId(int32_t id);
    void unlinkIds(const IdList& ids);
    void clearTargets(std::string_view name);

    // Over the placeable nodes: adds positions to the sums, widens the bounds
    // (the caller initialises all nine) and answers how many there are.
    int accumulateBounds(float& sumX, float& sumY, float& sumZ, float& minX, float& minY, float& minZ, float& maxX,
                         float& maxY, float& maxZ) const;
    // The largest squared distance of a placeable node from the point; 0 without one.
    float maxDistanceSq(float x, float y, float z) const;

    // --- fields (name, parent, properties and children: BasicPropertyTree) ---
    int32_t linkIndex() const { return m_iLinkIndex; }
    int32_t index() const { return m_iIndex; }
    int32_t linkTrId() const { return m_iLinkTrId; }
    int32_t misObjId() const { return m_iMisObjId; }
    int32_t tarId() const { return m_iTarId; }
    int32_t cmdId() const { return m_iCmdId; }
    IdList& objects() { return m_objects; }
    const IdList& objects() const { return m_objects; }
    IdList& targets() { return m_targets; }
    const IdList& targets() const { return m_targets; }
    bool removed() const { return m_bRemoved; }
    void setRemoved(bool removed) { m_bRemoved = removed; }
    // Adds n to the "LCName", "LCText" and "LCDesc" values of the subtree,
    // each node once (its mark set) however often the call is repeated.
    void offsetLocalisationIds(int32_t n);
    // The once-only mark of the localisation step's text id renumbering.
    uint32_t textIdsShifted() const { return m_uTextIdsShifted; }
    void setTextIdsShifted(uint32_t mark) { m_uTextIdsShifted = mark; }

private:
    void unlinkOne(int32_t id);

    int32_t m_iLinkIndex = -1;
    IdList m_objects;
    IdList m_targets;
    int32_t m_iIndex = 0;
    int32_t m_iLinkTrId = kNoLink;
    int32_t m_iMisObjId = kNoLink;
    int32_t m_iTarId = kNoLink;
    int32_t m_iCmdId = kNoLink;
    float m_fXPos = 0.0f;
    float m_fZPos = 0.0f;
    float m_fYPos = 0.0f;
    bool m_bRemoved = false;
    uint32_t m_uTextIdsShifted = 0;
};
} // namespace MissionGeneratorSpace
