/*
 * Mirrors folders of the package manager as a tree of nodes that own their child nodes and file
 * leaves, and renders one folder at a time as a table of rows for the UI. The kind of the tree
 * decides which file extensions count and which leaf class a file gets. A root folder is attached
 * first and then scanned for subfolders; its leaves are brought up to date when a listing is built
 * or the whole tree is refreshed. A new leaf takes its values from the file itself, and the same
 * values can be written to and read from a cache. Releasing the tree saves that cache and drops
 * the nodes, after which lookups come back empty.
 */
#include "ui/ContentTree.h"

#include "platform/common/Packages.h"
#include "platform/common/VarValues.h"
#include "platform/core/LowerCase.h"
#include "platform/mission/Mission.h"
#include "platform/net/LittleEndian.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

namespace
{
// The listing of a folder of the package manager; null when it has none.
std::unique_ptr<CFindInfo> listFolder(const std::string& packageFolder)
{
    return std::unique_ptr<CFindInfo>(PACKMAN->find((packageFolder + "*").c_str()));
}

// Without this test a folder could become its own child, and scanSubfolders() would keep
// descending into it.
bool isDotEntry(const std::string& name)
{
    return name == "." || name == "..";
}

uint32_t readU32(const uint8_t* bytes) { return LittleEndian::read<uint32_t>(bytes); }

// A leaf's cached values are written and read by one walk over them, in
// the order of the cache file.
struct SCacheOut
{
    // The type of the member passed in picks the overload, so changing a member's type also
    // changes its width in the cache.
    CTreeCacheWriter& out;
    void operator()(uint32_t value) const { out.u32(value); }
    void operator()(int32_t value) const { out.i32(value); }
    void operator()(int16_t value) const { out.i16(value); }
    void operator()(int8_t value) const { out.i8(value); }
    void operator()(const std::string& text) const { out.text(text); }
};

// Takes its arguments by reference and needs the same set of types as SCacheOut, or a value
// written could not be read back.
struct SCacheIn
{
    CTreeCacheReader& in;
    void operator()(uint32_t& value) const { value = in.u32(); }
    void operator()(int32_t& value) const { value = in.i32(); }
    void operator()(int16_t& value) const { value = in.i16(); }
    void operator()(int8_t& value) const { value = in.i8(); }
    void operator()(std::string& text) const { text = in.text(); }
};

// The columns every file's row of a listing begins with: its name, not a
// folder, its title, an empty description and state.
SUVarValues leafRecord(const std::string& fileName, const std::string& title)
{
    SUVarValues record;
    record["fileName"] = fileName;
    record["isFolder"] = 0;
    record["subFolder"] = "";
    record["title"] = title;
    record["desc"] = "";
    record["state"] = "";
    return record;
}

// The mission's values before its list of multiplayer configurations.
template <class Mission, class Value> void missionValues(Mission& mission, const Value& value)
{
    // This order is the cache layout. Writing and reading share it, so a reordering keeps both in
    // step but misreads caches saved before it.
    value(mission.title);
    value(mission.description);
    value(mission.type);
    value(mission.playerConfig);
    value(mission.heightMap);
}

// The frame count and the mission's file name are not part of the walk, so reading a track from
// the cache does not fill them.
template <class Track, class Value> void trackValues(Track& track, const Value& value)
{
    value(track.missionTime);
    value(track.recordTime);
    value(track.missionDay);
    value(track.missionMonth);
    value(track.recordDay);
    value(track.recordMonth);
    value(track.missionYear);
    value(track.recordYear);
}
} // namespace

// Cuts a name to at most NAME_FIELD - 1 bytes. Folder, leaf and file names all pass through here,
// so names that are compared have been cut alike.
std::string fitTreeName(const std::string& text)
{
    if (text.size() < SDTreeLeaf::NAME_FIELD)
        return text;
    // text[end] is the first byte to be dropped. If it continues a sequence, the cut moves back to
    // the lead byte and drops the whole character: with C3 A9 and the cut at A9, both bytes go.
    size_t end = SDTreeLeaf::NAME_FIELD - 1;
    // Never half a UTF-8 sequence.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return text.substr(0, end);
}

// Gives the form findTreeNode() expects: lower case, single forward slashes, none in front and one
// at the end. "\Missions//Air" becomes "missions/air/", while an empty path or one of slashes
// alone becomes "/".
std::string normalizeTreePath(const std::string& path)
{
    const std::string cut = path.substr(0, CContentTree::PATH_LIMIT - 1);
    std::string out;
    for (const char c : core::lowerCase(cut))
    {
        const char next = c == '\\' ? '/' : c;
        if (next == '/' && (out.empty() || out.back() == '/'))
            continue;
        out.push_back(next);
    }
    if (out.empty())
        return "/";
    if (out.back() != '/')
        out.push_back('/');
    return out;
}

// Takes one folder name off the path per turn: "missions/air/" finds "missions", then "air", then
// stops on the empty rest. An empty path or "/" gives the starting node, and a missing folder
// gives null. Names are compared exactly, so the path must already be in lower case, and a leading
// slash finds nothing.
SDTreeNode* findTreeNode(SDTreeNode* node, const std::string& path)
{
    std::string rest = path;
    while (node && !rest.empty() && rest != "/")
    {
        const size_t slash = rest.find('/');
        node = node->findChild(rest.substr(0, slash));
        rest = slash == std::string::npos ? std::string() : rest.substr(slash + 1);
    }
    return node;
}

// ---- Leaves ------------------------------------------------------------

void SDTreeLeaf::write(CTreeCacheWriter& out) const
{
    // The three names come before the values of the derived leaf. The read() methods start after
    // them, so a loader has to take the names off the stream first.
    out.field(name);
    out.field(displayName);
    out.field(fileName);
}

bool SDTreeLeaf::exists() const
{
    // Tree paths begin with a slash and package paths do not, hence the substr(1) here and
    // wherever a leaf's file is opened.
    std::unique_ptr<CPackageFile> file(PACKMAN->open(getPath().substr(1)));
    return file != nullptr;
}

// Built from fileName, which keeps its case and extension, and not from name, which has lost both.
// A leaf must have its parent set before its file can be found.
std::string SDTreeLeaf::getPath() const
{
    return (parent ? parent->getPath() : std::string("/")) + fileName;
}

void SDTLMission::write(CTreeCacheWriter& out) const
{
    SDTreeLeaf::write(out);
    missionValues(*this, SCacheOut{out});
    out.u32(static_cast<uint32_t>(multiplayerConfigs.size()));
    for (const std::string& config : multiplayerConfigs)
        out.text(config);
}

void SDTLMission::read(CTreeCacheReader& in)
{
    missionValues(*this, SCacheIn{in});
    const uint32_t count = in.u32();
    multiplayerConfigs.clear();
    // Each text takes at least its 4-byte count: a count beyond the bytes
    // left is a damaged record, not a reason to allocate.
    for (uint32_t i = 0; i < count && in.ok(); ++i)
    {
        if (in.remaining() < 4)
        {
            in.u32();
            break;
        }
        multiplayerConfigs.push_back(in.text());
    }
}

std::string SDTLMission::getUIRecord() const
{
    SUVarValuesTable configs;
    for (const std::string& config : multiplayerConfigs)
        configs[-1]["cfg"] = config;
    SUVarValues record = leafRecord(displayName, title);
    record["playerConfig"] = playerConfig;
    // The configurations travel as a table inside the record, flattened to text under one key.
    record["multiplayerConfigs"] = configs.getString();
    record["hmap"] = heightMap;
    record["type"] = type;
    return record.getString();
}

void SDTLMission::describe()
{
    // The result is not looked at: a file the mission library cannot
    // describe shows the values of an empty description.
    MissionManagerSpace::MissionDesc desc;
    MissionManagerSpace::MissionManager::getMissionDescription(desc, getPath().substr(1));
    type = desc.type;
    // Title and description are converted once, here, so the cache and the listing both hold the
    // converted text and must not convert it again.
    title = SUVarValues::stringToURI(desc.title);
    description = SUVarValues::stringToURI(desc.description);
    playerConfig = desc.playerConfig;
    multiplayerConfigs = desc.multiplayerConfigs;
    heightMap = desc.heightMap;
}

void SDTLTrack::write(CTreeCacheWriter& out) const
{
    SDTreeLeaf::write(out);
    trackValues(*this, SCacheOut{out});
}

void SDTLTrack::read(CTreeCacheReader& in)
{
    trackValues(*this, SCacheIn{in});
}

std::string SDTLTrack::getUIRecord() const
{
    char date[48];
    std::snprintf(date, sizeof(date), "%d.%02d.%d", recordYear, recordMonth, recordDay);
    char time[48];
    // The time is packed one part to a byte, hours above minutes above seconds: 0x000E0509 is
    // shown as 14:05:09.
    std::snprintf(time, sizeof(time), "%d:%02d:%02d", static_cast<int>(recordTime >> 16 & 0xFF),
                  static_cast<int>(recordTime >> 8 & 0xFF), static_cast<int>(recordTime & 0xFF));
    SUVarValues record = leafRecord(displayName, displayName);
    record["systemDate"] = date;
    record["systemTime"] = time;
    return record.getString();
}

void SDTLTrack::readHeader()
{
    readHeaderFrom(getPath().substr(1));
}

// Returns false when the file does not open, the length field is cut short, the header is too long
// or the version differs. In the first three cases the leaf's values stay as they were.
bool SDTLTrack::readHeaderFrom(const std::string& packagePath)
{
    using namespace SimulationSystem;
    std::unique_ptr<CPackageFile> file(PACKMAN->open(packagePath));
    if (!file)
        return false;
    uint8_t length[TRACK_LENGTH_FIELD_SIZE] = {};
    if (file->read(length, TRACK_LENGTH_FIELD_SIZE) != TRACK_LENGTH_FIELD_SIZE)
        return false;
    const uint32_t headerLength = readU32(length);
    // The length comes from the file and becomes the size of the read into a fixed buffer, so this
    // bound must stay ahead of the read.
    if (headerLength > static_cast<uint32_t>(HEADER_SIZE))
        return false;
    // Zeroed so that a header shorter than the buffer gives 0 for the fields beyond its end.
    uint8_t header[HEADER_SIZE] = {};
    file->read(header, static_cast<int32_t>(headerLength));
    missionTime = readU32(header + SIM_HEADER_MISSION_TIME);
    recordTime = readU32(header + SIM_HEADER_RECORD_TIME);
    missionDay = static_cast<int8_t>(header[SIM_HEADER_MISSION_DAY]);
    missionMonth = static_cast<int8_t>(header[SIM_HEADER_MISSION_MONTH]);
    recordDay = static_cast<int8_t>(header[SIM_HEADER_RECORD_DAY]);
    recordMonth = static_cast<int8_t>(header[SIM_HEADER_RECORD_MONTH]);
    missionYear = LittleEndian::read<int16_t>(header + SIM_HEADER_MISSION_YEAR);
    recordYear = LittleEndian::read<int16_t>(header + SIM_HEADER_RECORD_YEAR);
    frameCount = readU32(header + TRACK_HEADER_TICK_COUNT);
    const char* name = reinterpret_cast<const char*>(header + SIM_HEADER_MISSION_NAME);
    // The name may fill its whole field without a terminating zero, so the search for its end is
    // bounded.
    missionFileName.assign(name, strnlen(name, SIM_HEADER_MISSION_NAME_SIZE));
    // The version is compared after the values are stored, and readHeader() ignores the result, so
    // a track of another version still shows the values read from it.
    return readU32(header + TRACK_HEADER_VERSION) == static_cast<uint32_t>(SIM_TRACK_FORMAT_VERSION);
}

// ---- Folders -----------------------------------------------------------

SDTreeNode::SDTreeNode(CContentTree* owner, const std::string& folderName, const std::string& shownName)
    : name(fitTreeName(core::lowerCase(folderName))), displayName(fitTreeName(shownName)), tree(owner)
{
}

// The root adds no name of its own: a child "missions" has the path "/missions/", and "missions/"
// as its package path. The root's package path is empty.
std::string SDTreeNode::getPath() const
{
    if (!parent)
        return "/";
    return parent->getPath() + name + "/";
}

std::string SDTreeNode::packagePath() const
{
    return getPath().substr(1);
}

// An exact comparison against names that were lowered and cut when the node was made.
SDTreeNode* SDTreeNode::findChild(const std::string& folderName) const
{
    for (const std::unique_ptr<SDTreeNode>& child : children)
        if (child->name == folderName)
            return child.get();
    return nullptr;
}

// Takes ownership only on success. When the child is null, nameless, a duplicate or has no folder
// listing, the pointer stays with the caller.
bool SDTreeNode::addChild(std::unique_ptr<SDTreeNode>& child)
{
    if (!child || child->name.empty() || findChild(child->name))
        return false;
    // The parent must be set before the folder is looked up: a node without one reports the root's
    // path, and the wrong folder would be listed.
    child->parent = this;
    if (!listFolder(child->packagePath()))
    {
        child->parent = nullptr;
        return false;
    }
    children.push_back(std::move(child));
    return true;
}

void SDTreeNode::scanSubfolders()
{
    if (std::unique_ptr<CFindInfo> found = listFolder(packagePath()))
    {
        while (const CFileInfo* entry = found->next())
        {
            if (!entry->isDir() || isDotEntry(entry->getName()))
                continue;
            // Folders already in the tree are kept with their leaves, so a repeated scan adds just
            // the new ones.
            if (findTreeNode(this, std::string(entry->getName()) + "/"))
                continue;
            auto node = std::make_unique<SDTreeNode>(tree, entry->getName(), entry->getCaseName());
            addChild(node);
        }
    }
    for (const std::unique_ptr<SDTreeNode>& child : children)
        child->scanSubfolders();
}

// Drops leaves whose files are gone, then adds leaves for files not yet known. A known leaf is
// kept as it is and its file is not read again, which spares the cost but means changed contents
// show only after clearLeaves().
void SDTreeNode::refreshLeaves(bool deep)
{
    leaves.erase(std::remove_if(leaves.begin(), leaves.end(),
                                [](const std::unique_ptr<SDTreeLeaf>& leaf) { return !leaf->exists(); }),
                 leaves.end());
    if (std::unique_ptr<CFindInfo> found = listFolder(packagePath()))
    {
        while (const CFileInfo* entry = found->next())
        {
            // The name is cut before its extension is looked for, so a name whose extension falls
            // beyond the limit is passed over.
            const std::string lower = fitTreeName(entry->getName());
            if (entry->isDir() || isDotEntry(lower))
                continue;
            const size_t extension = tree->acceptedExtension(lower);
            if (extension == std::string::npos)
                continue;
            const std::string leafName = lower.substr(0, extension);
            // Names are compared without their extension, so "raid.mission" and "raid.msnbin" in
            // one folder share a single leaf, made from whichever is listed first.
            const bool known = std::any_of(leaves.begin(), leaves.end(), [&](const std::unique_ptr<SDTreeLeaf>& leaf) {
                return leaf->name == leafName;
            });
            if (!known)
                leaves.push_back(tree->createLeafForFile(entry->getCaseName(), this));
        }
    }
    if (deep)
        for (const std::unique_ptr<SDTreeNode>& child : children)
            child->refreshLeaves(true);
}

void SDTreeNode::clearLeaves()
{
    leaves.clear();
    for (const std::unique_ptr<SDTreeNode>& child : children)
        child->clearLeaves();
}

// True when the folder or a folder below it has an accepted file. Known leaves are tried first,
// then the folder's listing, and the subfolders last, as they repeat the whole test.
bool SDTreeNode::hasContent() const
{
    for (const std::unique_ptr<SDTreeLeaf>& leaf : leaves)
        if (leaf->exists())
            return true;
    std::unique_ptr<CFindInfo> found = listFolder(packagePath());
    if (!found)
        return false;
    while (const CFileInfo* entry = found->next())
        if (!entry->isDir() && !isDotEntry(entry->getName()) &&
            tree->acceptedExtension(fitTreeName(entry->getName())) != std::string::npos)
            return true;
    return std::any_of(children.begin(), children.end(),
                       [](const std::unique_ptr<SDTreeNode>& child) { return child->hasContent(); });
}

// Subfolders come before files, and those without content are left out.
std::string SDTreeNode::buildListing()
{
    SUVarValuesTable rows;
    for (const std::unique_ptr<SDTreeNode>& child : children)
    {
        if (!child->hasContent())
            continue;
        SUVarValues& row = rows[-1];
        row["fileName"] = child->displayName;
        row["isFolder"] = 1;
        row["subFolder"] = "";
    }
    // Brings this folder's leaves up to date before they become rows. Subfolders are left alone,
    // since their files are not shown here.
    refreshLeaves(false);
    for (const std::unique_ptr<SDTreeLeaf>& leaf : leaves)
        rows[-1].setString(leaf->getUIRecord());
    return rows.getString();
}

// ---- The tree ----------------------------------------------------------

CContentTree::CContentTree(const std::string& language, int32_t kind, const std::string& cacheName)
    : m_sLanguage(language), m_iKind(kind), m_sCacheName(cacheName)
{
    loadCache();
}

// The cache is not saved here; release() does that and has to be called before the tree is
// destroyed.
CContentTree::~CContentTree() = default;

bool CContentTree::addRootFolder(const std::string& folderName)
{
    if (!m_pRoot)
        return false;
    auto node = std::make_unique<SDTreeNode>(this, folderName, folderName);
    // Kept because addChild() empties the owning pointer when it succeeds. The scan has to wait
    // until the node is attached, as its path depends on its parent.
    SDTreeNode* added = node.get();
    if (!m_pRoot->addChild(node))
        return false;
    added->scanSubfolders();
    return true;
}

std::vector<std::string> CContentTree::getRootFolders() const
{
    std::vector<std::string> names;
    if (m_pRoot)
        for (const std::unique_ptr<SDTreeNode>& child : m_pRoot->children)
            names.push_back(child->displayName);
    return names;
}

// Accepts either slash and any letter case. A folder that is unknown or has no content gives an
// empty text.
std::string CContentTree::getFolderListing(const std::string& path)
{
    SDTreeNode* node = findTreeNode(m_pRoot.get(), normalizeTreePath(path));
    if (!node || !node->hasContent())
        return std::string();
    return node->buildListing();
}

void CContentTree::refreshAll()
{
    if (!m_pRoot)
        return;
    for (const std::unique_ptr<SDTreeNode>& top : m_pRoot->children)
    {
        // Clearing first makes each file be read again; refreshing alone would keep the old values
        // of known leaves.
        top->clearLeaves();
        top->refreshLeaves(true);
    }
}

void CContentTree::release()
{
    // Saved first, since resetting the root destroys all nodes and leaves.
    saveCache();
    m_pRoot.reset();
}

// Returns where the extension starts, which is also the length of the name without it: 4 for
// "raid.mission". Extensions are tried in the order given for the kind, and npos means the file
// does not belong in this tree. The name must already be in lower case.
size_t CContentTree::acceptedExtension(const std::string& lowerName) const
{
    const auto first = [&](std::initializer_list<const char*> extensions) {
        for (const char* extension : extensions)
        {
            const size_t at = lowerName.find(extension);
            if (at != std::string::npos)
                return at;
        }
        return std::string::npos;
    };
    switch (m_iKind)
    {
    case TREE_MISSIONS:
        return first({".mission", ".msnbin"});
    case TREE_TRACKS:
        return first({".trk"});
    case TREE_CAMPAIGNS:
        return first({".msnbin", ".cmpbin"});
    default:
        return std::string::npos;
    }
}

std::unique_ptr<SDTreeLeaf> CContentTree::createLeafForFile(const std::string& listedName, SDTreeNode* folder) const
{
    const std::string fileName = fitTreeName(listedName);
    const std::string lower = core::lowerCase(fileName);
    std::unique_ptr<SDTreeLeaf> leaf;
    size_t extension = std::string::npos;
    if (m_iKind == TREE_TRACKS)
    {
        leaf = std::make_unique<SDTLTrack>();
        extension = lower.find(".trk");
    }
    else if (m_iKind == TREE_CAMPAIGNS && lower.find(".msnbin") == std::string::npos)
    {
        leaf = std::make_unique<SDTLCMPMission>();
        extension = lower.find(".cmpbin");
    }
    else
    {
        leaf = std::make_unique<SDTLMission>();
        extension = lower.find(".mission");
        if (extension == std::string::npos)
            extension = lower.find(".msnbin");
    }
    // File name and parent are set before anything is read, because getPath() builds the path to
    // open from them.
    leaf->fileName = fileName;
    leaf->parent = folder;
    // Without a known extension the leaf carries its file name alone, and the file is not read.
    if (extension == std::string::npos)
        return leaf;
    leaf->name = lower.substr(0, extension);
    leaf->displayName = fileName.substr(0, extension);
    if (auto* track = dynamic_cast<SDTLTrack*>(leaf.get()))
    {
        std::unique_ptr<CPackageFile> file(PACKMAN->open(track->getPath().substr(1)));
        if (!file)
        {
            // A track that does not open keeps only its file name.
            track->name.clear();
            track->displayName.clear();
            return leaf;
        }
        // This opening was only a test; readHeader() opens the file again by itself.
        file.reset();
        track->readHeader();
    }
    else
        static_cast<SDTLMission*>(leaf.get())->describe();
    return leaf;
}

// Chooses by the kind of the tree alone, without a file name to look at. The leaf comes back
// unfilled, and an unknown kind gives null, which the caller must check.
std::unique_ptr<SDTreeLeaf> CContentTree::createLeafFromCache() const
{
    switch (m_iKind)
    {
    case TREE_MISSIONS:
        return std::make_unique<SDTLMission>();
    case TREE_TRACKS:
        return std::make_unique<SDTLTrack>();
    case TREE_CAMPAIGNS:
        return std::make_unique<SDTLCMPMission>();
    default:
        return nullptr;
    }
}
