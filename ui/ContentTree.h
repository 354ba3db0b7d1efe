#pragma once
// The content browser trees of the menus: missions, tracks and campaigns as
// folders of files. A tree mirrors the folders of the package file system
// under its top folders, with one leaf per usable file carrying what the UI
// shows for it (a mission's title, type, configurations and height map, a
// track's recording date and time). Leaves are made lazily, folder by folder,
// as the UI lists folders, and the whole tree is kept between runs in a cache
// file named after the tree and the UI language (ContentTreeCache.cpp).
//
// Paths: the root's is "/", a folder's is its parent's path, its lower-case
// name and "/" ("/multiplayer/"); a leaf's is its folder's path and its file
// name. The package manager gets them without the leading "/": every path is
// relative to the data folder. Everything runs on the main thread.
#include "base/TrackFormat.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CContentTree;
struct SDTreeNode;

// The cache file's bytes: fixed-width little-endian fields and texts with a
// 32-bit byte count.
class CTreeCacheWriter
{
public:
    void u32(uint32_t value);
    void i32(int32_t value) { u32(static_cast<uint32_t>(value)); }
    void i16(int16_t value);
    void i8(int8_t value) { m_bytes.push_back(static_cast<char>(value)); }
    // A 128-byte name field: the text, cut to fit with its zero, then zeros.
    void field(const std::string& text);
    void text(const std::string& text);
    const std::string& bytes() const { return m_bytes; }

private:
    std::string m_bytes;
};

// Reads what CTreeCacheWriter wrote. The first read that runs past the end
// fails the reader for good and gives zeros or empty texts from then on.
class CTreeCacheReader
{
public:
    CTreeCacheReader(const uint8_t* data, size_t size) : m_pData(data), m_uSize(size) {}
    uint32_t u32();
    int32_t i32() { return static_cast<int32_t>(u32()); }
    int16_t i16();
    int8_t i8();
    std::string field();
    // The byte count, then the bytes in pieces of at most 65535, each taken
    // up to its first zero byte.
    std::string text();
    bool ok() const { return m_bOk; }
    size_t remaining() const { return m_uSize - m_uPos; }

private:
    bool take(void* out, size_t count);

    const uint8_t* m_pData;
    size_t m_uSize;
    size_t m_uPos = 0;
    bool m_bOk = true;
};

// A file of a tree.
class SDTreeLeaf
{
public:
    // Bytes of a name field, its terminating zero included.
    static constexpr size_t NAME_FIELD = 128;

    SDTreeLeaf() = default;
    SDTreeLeaf(const SDTreeLeaf&) = delete;
    SDTreeLeaf& operator=(const SDTreeLeaf&) = delete;
    virtual ~SDTreeLeaf() = default;
    // The whole cache record: the three names, then what the kind adds.
    virtual void write(CTreeCacheWriter& out) const;
    // The part of the record the kind adds (the caller read the names).
    virtual void read(CTreeCacheReader& in) = 0;
    virtual bool hasFile() const { return !fileName.empty(); }
    // The leaf's row of a folder listing, as key/value text.
    virtual std::string getUIRecord() const = 0;

    // The package manager can still open the leaf's file.
    bool exists() const;
    std::string getPath() const;

    // Lower case, up to the accepted extension; the same with its case
    // kept; the file name as listed.
    std::string name;
    std::string displayName;
    std::string fileName;
    SDTreeNode* parent = nullptr;
};

// A mission file (".mission" or ".msnbin").
class SDTLMission : public SDTreeLeaf
{
public:
    void write(CTreeCacheWriter& out) const override;
    void read(CTreeCacheReader& in) override;
    std::string getUIRecord() const override;
    // Title, type, configurations and height map from the file's
    // description; a file without one gives empty values.
    void describe();

    int32_t type = 0;
    // UTF-8, URI-encoded.
    std::string title;
    std::string description;
    std::string playerConfig;
    std::vector<std::string> multiplayerConfigs;
    std::string heightMap;
};

// A campaign file (".cmpbin"); kept and shown as a mission is.
class SDTLCMPMission : public SDTLMission
{
};

// A simulation track (".trk") with the dates of its header.
class SDTLTrack : public SDTreeLeaf
{
public:
    // The simulation track header this leaf reads, after the 4-byte length.
    static constexpr int32_t HEADER_SIZE = SimulationSystem::SIM_TRACK_HEADER_SIZE;

    void write(CTreeCacheWriter& out) const override;
    void read(CTreeCacheReader& in) override;
    std::string getUIRecord() const override;
    // The dates from the file's header; a header longer than HEADER_SIZE
    // leaves them zero.
    void readHeader();
    // The header of a track file of the packages (path relative to the
    // data folder): false when the file is missing or its header is longer
    // than HEADER_SIZE (nothing read), or not of a simulation track.
    bool readHeaderFrom(const std::string& packagePath);

    // Read with the header, not kept in the tree's cache.
    uint32_t frameCount = 0;
    std::string missionFileName;

    // hour << 16 | minute << 8 | second.
    uint32_t missionTime = 0;
    uint32_t recordTime = 0;
    int8_t missionDay = 0;
    int8_t missionMonth = 0;
    int8_t recordDay = 0;
    int8_t recordMonth = 0;
    int16_t missionYear = 0;
    int16_t recordYear = 0;
};

// A folder of a tree.
struct SDTreeNode
{
    SDTreeNode(CContentTree* owner, const std::string& folderName, const std::string& shownName);

    std::string getPath() const;
    // getPath without its leading "/": the folder for the package manager.
    std::string packagePath() const;
    // Takes the child unless one of its name exists or the package manager
    // finds nothing at its path; a refused child stays with the caller.
    bool addChild(std::unique_ptr<SDTreeNode>& child);
    SDTreeNode* findChild(const std::string& folderName) const;
    // Adds a node for every subfolder not yet known, then scans every child.
    void scanSubfolders();
    // Drops leaves whose files are gone and adds one for every accepted
    // file without a leaf of its name; deep: the folders below too.
    void refreshLeaves(bool deep);
    // Deletes the leaves of this folder and of every folder below.
    void clearLeaves();
    bool hasContent() const;
    // The listing text: a row per child with content, then, after the
    // leaves' refresh, a row per leaf.
    std::string buildListing();

    void writeToCache(CTreeCacheWriter& out) const;
    // One node record after its two names, with everything below it; false
    // for a record cut short or nested deeper than the tree allows.
    bool readFromCache(CTreeCacheReader& in, int depth);

    std::string name;
    std::string displayName;
    CContentTree* tree;
    SDTreeNode* parent = nullptr;
    std::vector<std::unique_ptr<SDTreeNode>> children;
    std::vector<std::unique_ptr<SDTreeLeaf>> leaves;
};

class CContentTree
{
public:
    enum ETreeKind : int32_t
    {
        TREE_MISSIONS = 0,
        TREE_TRACKS = 2,
        TREE_CAMPAIGNS = 3,
    };
    // The version of the cache file this tree reads and writes.
    static constexpr uint32_t CACHE_VERSION = 8;
    // Folders nested deeper than this in a cache file make it corrupt.
    static constexpr int MAX_CACHE_DEPTH = 64;
    // Bytes of a path the tree works on.
    static constexpr size_t PATH_LIMIT = 2048;

    // Loads the cache of the language, or starts empty.
    CContentTree(const std::string& language, int32_t kind, const std::string& cacheName);
    CContentTree(const CContentTree&) = delete;
    CContentTree& operator=(const CContentTree&) = delete;
    ~CContentTree();

    // A top folder under the root; false when it exists already or the
    // package manager cannot find it.
    bool addRootFolder(const std::string& folderName);
    // The listing of the folder at a path from the UI; empty text when the
    // path names no folder or the folder has no content.
    std::string getFolderListing(const std::string& path);
    // Reads every leaf of every top folder again.
    void refreshAll();
    // Writes the cache and drops every folder and leaf.
    void release();

    void loadCache();
    void saveCache() const;
    // cacheName + "." + language; empty when the language is no plain word
    // (letters, digits, '_' and '-'), so that no setting can put the cache
    // outside the working directory.
    std::string getCacheFileName() const;

    const std::string& getLanguage() const { return m_sLanguage; }
    int32_t getKind() const { return m_iKind; }
    const std::string& getCacheName() const { return m_sCacheName; }
    SDTreeNode* getRoot() const { return m_pRoot.get(); }
    // The top folders' names as they were given, in order.
    std::vector<std::string> getRootFolders() const;

    // Where in a lower-cased file name the extension this kind accepts
    // begins; npos for a file the tree does not take.
    size_t acceptedExtension(const std::string& lowerName) const;
    // A new leaf of this kind for a listed file of the folder.
    std::unique_ptr<SDTreeLeaf> createLeafForFile(const std::string& listedName, SDTreeNode* folder) const;
    // A new empty leaf of this kind for a cache record.
    std::unique_ptr<SDTreeLeaf> createLeafFromCache() const;

private:
    std::string m_sLanguage;
    int32_t m_iKind;
    std::string m_sCacheName;
    std::unique_ptr<SDTreeNode> m_pRoot;
};

// A path from outside made into the tree's form: lower case, '/' for '\',
// no empty parts, no leading '/', a '/' at the end; "/" for the root.
std::string normalizeTreePath(const std::string& path);
// The folder at a normalised path below node; null when there is none.
SDTreeNode* findTreeNode(SDTreeNode* node, const std::string& path);
// A name cut to fit a name field with its zero.
std::string fitTreeName(const std::string& text);
