// PropertyNode: the mission-object ids, links and positions of a subtree.
// Every subtree operation visits the node itself first, then its children in
// list order; none skips removed nodes except the two measures at the end.
#include "missiongen/base/Lexems.h"
#include "missiongen/base/PropertyNode.h"
#include "missiongen/base/TextNumbers.h"
#include "missiongen/base/TreeWalk.h"

#include <algorithm>
#include <cstdio>
#include <limits>

namespace MissionGeneratorSpace
{
namespace
{
// A single link as read: 0 is kept apart from "no property" as -2.
void readSingleLink(const PropertyNode& node, std::string_view name, int32_t& field)
{
    // A missing property leaves the field alone, so a new node keeps -1. Text "17" gives 17, "0"
    // gives -2.
    if (const Property* property = node.findProperty(name))
    {
        int32_t id = readInt(property->value.c_str());
        field = id == 0 ? PropertyNode::kZeroLink : id;
    }
}

void writeSingleLink(PropertyNode& node, std::string_view name, int32_t field)
{
    // The value -1 matches neither branch, so nothing is printed for it. An id is printed even
    // when the node lacked the property, because setProperty then appends it.
    if (field >= 0)
        node.setProperty(name, formatId(field));
    else if (field == PropertyNode::kZeroLink)
        node.setProperty(name, "0");
}

void readPosition(const PropertyNode& node, std::string_view name, float& field)
{
    if (const Property* property = node.findProperty(name))
        field = readFloat(property->value.c_str());
}

void writePosition(PropertyNode& node, std::string_view name, float field)
{
    // Only a coordinate already present as text is printed. Adding the default 0 elsewhere would
    // give the node an "XPos", which makes a named node count as placeable.
    if (node.hasProperty(name))
        node.setFloat(name, field);
}

void shiftLink(int32_t& field, int32_t delta)
{
    // Negative values are markers, not ids: shifting -1 by 10 would give 9 and invent a link.
    if (field >= 0)
        field = addWrapped(field, delta);
}

// The start value or the non-zero index of the subtree that beats it.
template <class Beats>
int32_t extremeIndex(const PropertyNode& root, int32_t start, Beats beats)
{
    int32_t result = start;
    walkSubtree(root, [&](const PropertyNode& node) {
        // Index 0 means no index; without this test it would win the minimum over all positive
        // indices.
        if (node.index() != 0 && beats(node.index(), result))
            result = node.index();
        return true;
    });
    return result;
}

// Placeable nodes: a removed node, a node named "NOCUT..." and a helper node
// ("MCU_H_..." other than the preset description) that carries a "Name"
// hide their whole subtree; a node without "Name" is not placeable itself
// but its children are looked at; a node with "Name" and "XPos" counts.
template <class Visit>
void forEachPlaceable(const PropertyNode& root, Visit&& visit)
{
    walkSubtree(root, [&](const PropertyNode& node) {
        if (node.removed())
            return false;
        const Property* name = node.findProperty("Name");
        if (!name)
            return true;
        if (name->value.starts_with("NOCUT"))
            return false;
        if (node.name().starts_with("MCU_H_") && node.name() != "MCU_H_PresetDescription")
            return false;
        if (node.hasProperty("XPos"))
        {
            float x, y, z;
            // "XPos" only decides that the node counts. The numbers come from the fields, so
            // readPositions or a setter must have filled them first.
            node.getPosition(x, y, z);
            visit(x, y, z);
        }
        return true;
    });
}
} // namespace

bool PropertyNode::readLinks()
{
    walkSubtree(*this, [](PropertyNode& node) {
        if (const Property* index = node.findProperty("Index"))
            node.m_iIndex = readInt(index->value.c_str());
        readSingleLink(node, "LinkTrId", node.m_iLinkTrId);
        readSingleLink(node, "MisObjID", node.m_iMisObjId);
        readSingleLink(node, "TarId", node.m_iTarId);
        readSingleLink(node, "CmdId", node.m_iCmdId);
        // parseIdList appends, so ids already held stay in front. Its result is ignored: text
        // without brackets leaves the list as it was.
        if (const Property* objects = node.findProperty("Objects"))
            parseIdList(objects->value, node.m_objects);
        if (const Property* targets = node.findProperty("Targets"))
            parseIdList(targets->value, node.m_targets);
        return true;
    });
    return true;
}

bool PropertyNode::writeLinks()
{
    walkSubtree(*this, [](PropertyNode& node) {
        if (node.hasProperty("Index"))
            node.setProperty("Index", formatId(node.m_iIndex));
        writeSingleLink(node, "LinkTrId", node.m_iLinkTrId);
        writeSingleLink(node, "MisObjID", node.m_iMisObjId);
        writeSingleLink(node, "TarId", node.m_iTarId);
        writeSingleLink(node, "CmdId", node.m_iCmdId);
        // "Objects" decides for both lists, and a node that has it but lacks "Targets" gains one.
        if (node.hasProperty("Objects"))
        {
            node.setProperty("Objects", formatIdList(node.m_objects));
            node.setProperty("Targets", formatIdList(node.m_targets));
        }
        return true;
    });
    return true;
}

bool PropertyNode::parseIdList(std::string_view text, IdList& list)
{
    // The size test comes first so that front and back are not called on empty text and size() - 2
    // cannot wrap. Rejected text leaves the list untouched.
    if (text.size() < 2 || text.front() != '[' || text.back() != ']')
        return false;
    // The cutter writes into its line: a copy of the text between the brackets.
    std::string inner(text.substr(1, text.size() - 2));
    std::unique_ptr<LexemList> items = parseLexems(inner.data(), true, true);
    if (!items)
        return true;
    for (const std::string& item : items->lexems())
        list.push_back(readInt(item.c_str()));
    return true;
}

std::string PropertyNode::formatIdList(const IdList& list)
{
    std::string text = "[";
    for (size_t i = 0; i < list.size(); ++i)
    {
        if (i)
            text += ',';
        text += formatId(list[i]);
    }
    text += ']';
    return text;
}

bool PropertyNode::readPositions()
{
    walkSubtree(*this, [](PropertyNode& node) {
        readPosition(node, "XPos", node.m_fXPos);
        readPosition(node, "YPos", node.m_fYPos);
        readPosition(node, "ZPos", node.m_fZPos);
        return true;
    });
    return true;
}

bool PropertyNode::writePositions()
{
    walkSubtree(*this, [](PropertyNode& node) {
        // Copies first: setFloat of "XPos" reads the printed text back into the field.
        float x = node.m_fXPos, y = node.m_fYPos, z = node.m_fZPos;
        writePosition(node, "XPos", x);
        writePosition(node, "YPos", y);
        writePosition(node, "ZPos", z);
        return true;
    });
    return true;
}

void PropertyNode::getPosition(float& x, float& y, float& z) const
{
    x = m_fXPos;
    y = m_fYPos;
    z = m_fZPos;
}

void PropertyNode::setPosition(float x, float y, float z)
{
    // Only the fields change; the texts keep the old position until writePositions. Calling
    // readPositions before that brings the old values back.
    m_fXPos = x;
    m_fYPos = y;
    m_fZPos = z;
}

// Values that mean "none" must survive the shift: with a delta of 10, index 3 becomes 13, while
// index 0 and a TarId of -2 stay. The id lists hold no such markers, so each entry is shifted.
void PropertyNode::shiftIds(int32_t delta)
{
    walkSubtree(*this, [delta](PropertyNode& node) {
        if (node.m_iIndex != 0)
            node.m_iIndex = addWrapped(node.m_iIndex, delta);
        shiftLink(node.m_iLinkTrId, delta);
        shiftLink(node.m_iMisObjId, delta);
        shiftLink(node.m_iTarId, delta);
        shiftLink(node.m_iCmdId, delta);
        for (int32_t& id : node.m_objects)
            id = addWrapped(id, delta);
        for (int32_t& id : node.m_targets)
            id = addWrapped(id, delta);
        return true;
    });
}

int32_t PropertyNode::maxIndex(int32_t start) const
{
    return extremeIndex(*this, start, [](int32_t a, int32_t b) { return a > b; });
}

int32_t PropertyNode::minIndex(int32_t start) const
{
    return extremeIndex(*this, start, [](int32_t a, int32_t b) { return a < b; });
}

void PropertyNode::normalizeIndices()
{
    int32_t smallest = minIndex(1234567);
    // The smallest index moves to 1 and the others keep their distance: indices 5 and 8 give a
    // delta of -4 and become 1 and 4, and a link to 8 follows to 4. The subtraction is unsigned
    // because 1 minus a very low negative index would overflow int32_t.
    if (smallest != 1)
        shiftIds(static_cast<int32_t>(1u - static_cast<uint32_t>(smallest)));
}

PropertyNode* PropertyNode::findByIndex(int32_t id)
{
    PropertyNode* found = nullptr;
    walkSubtree(*this, [&](PropertyNode& node) {
        // Returning false only keeps the walk out of this node's children; later siblings are
        // still visited, so the !found test preserves the first match.
        if (!found && node.m_iIndex == id)
            found = &node;
        return !found;
    });
    return found;
}

int32_t PropertyNode::getMisObjId() const
{
    // The fallback to the text lets this work before readLinks. Text "0" then comes back as 0, but
    // as -2 once readLinks has filled the field.
    if (m_iMisObjId != kNoLink)
        return m_iMisObjId;
    const Property* property = findProperty("MisObjID");
    return property ? readInt(property->value.c_str()) : kNoLink;
}

bool PropertyNode::appendObjects(const IdList& ids)
{
    const IdList copy = ids; // the list may be this node's own
    m_objects.insert(m_objects.end(), copy.begin(), copy.end());
    return true;
}

bool PropertyNode::assignTargets(const IdList& ids)
{
    // Any value but -1, even -2, means the node has a single target slot. Given ids 4 and 9, such
    // a node takes 4 and ignores 9, while other nodes append both to their list. Only fields
    // change; writeLinks prints them.
    if (m_iTarId != kNoLink)
    {
        if (ids.empty())
            std::fputs("warning: failed to set TarId", stdout);
        else
            m_iTarId = ids.front();
    }
    else
    {
        const IdList copy = ids; // the list may be this node's own
        m_targets.insert(m_targets.end(), copy.begin(), copy.end());
    }
    return true;
}

void PropertyNode::unlinkOne(int32_t id)
{
    // Losing a list entry leaves a node in use, but losing its TarId or CmdId marks it removed,
    // though it stays in the tree. The id must not be -1, which would match nodes that have no
    // such link.
    walkSubtree(*this, [id](PropertyNode& node) {
        std::erase(node.m_targets, id);
        std::erase(node.m_objects, id);
        if (node.m_iTarId == id)
        {
            node.m_iTarId = kNoLink;
            node.m_bRemoved = true;
        }
        if (node.m_iCmdId == id)
        {
            node.m_iCmdId = kNoLink;
            node.m_bRemoved = true;
        }
        return true;
    });
}

void PropertyNode::unlinkId(int32_t id)
{
    unlinkOne(id);
}

void PropertyNode::unlinkIds(const IdList& ids)
{
    // A copy: the list may be one of this subtree's own.
    const IdList copy = ids;
    // Each pass erases the id from the lists of the whole subtree, which would shorten a list
    // being iterated here.
    for (int32_t id : copy)
        unlinkOne(id);
}

void PropertyNode::clearTargets(std::string_view name)
{
    walkSubtree(*this, [name](PropertyNode& node) {
        if (node.name() == name)
            node.m_targets.clear();
        return true;
    });
}

int PropertyNode::accumulateBounds(float& sumX, float& sumY, float& sumZ, float& minX, float& minY, float& minZ,
                                   float& maxX, float& maxY, float& maxZ) const
{
    int count = 0;
    // Nodes at x 100 and 300 add 400 to sumX, pull the bounds to 100 and 300 and return 2, from
    // which a centre of 200 follows. A minX that started at 0 would stay 0, so the bounds need
    // extreme start values. A count of 0 leaves all nine untouched.
    forEachPlaceable(*this, [&](float x, float y, float z) {
        sumX += x;
        sumY += y;
        sumZ += z;
        minX = x < minX ? x : minX;
        minY = y < minY ? y : minY;
        minZ = z < minZ ? z : minZ;
        maxX = x > maxX ? x : maxX;
        maxY = y > maxY ? y : maxY;
        maxZ = z > maxZ ? z : maxZ;
        ++count;
    });
    return count;
}

float PropertyNode::maxDistanceSq(float x, float y, float z) const
{
    float largest = 0.0f;
    forEachPlaceable(*this, [&](float px, float py, float pz) {
        float dx = px - x, dy = py - y, dz = pz - z;
        // Comparing squares avoids a square root: an offset of 3, 0, 4 gives 25, to be held
        // against a squared radius.
        float distance = dx * dx + dy * dy + dz * dz;
        if (distance > largest)
            largest = distance;
    });
    return largest;
}
} // namespace MissionGeneratorSpace
