// Fuzz target of the content trees' cache file. The first byte picks the
// tree kind, the rest is the cache. Whatever the bytes, the tree loads
// (cached or empty), lists a folder, and the cache it writes loads again to
// a tree that writes the very same bytes.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "FuzzScratch.h"
#include "FuzzCheck.h"
#include "ui/ContentTree.h"
#include "tests/support/FileText.h"

namespace
{
void writeFile(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

using test_support::readFile;

// The data folder: a mission folder with a subfolder, a track folder and a
// campaign. The trees work relative to the working directory, which is the
// scratch folder while one input runs (libFuzzer's own paths may be
// relative to the folder it was started in).
class CInDataFolder
{
public:
    CInDataFolder() : m_previous(std::filesystem::current_path())
    {
        static FuzzScratch folder("fuzz_tree_cache", "unused");
        std::filesystem::current_path(folder.folder);
        static const bool made = [] {
            std::filesystem::create_directories("missions/sub");
            std::filesystem::create_directories("Tracks");
            std::filesystem::create_directories("Campaigns/c");
            writeFile("missions/sub/a.mission", "Mission\n{\n    Type = 0\n    Title = \"A\"\n}\n");
            writeFile("Tracks/t.trk", std::string(8, '\0'));
            writeFile("Campaigns/c/01.cmpbin", "Mission\n{\n    Type = 0\n}\n");
            return true;
        }();
        (void)made;
    }
    ~CInDataFolder() { std::filesystem::current_path(m_previous); }
    CInDataFolder(const CInDataFolder&) = delete;
    CInDataFolder& operator=(const CInDataFolder&) = delete;

private:
    std::filesystem::path m_previous;
};

std::string roundTrip(int32_t kind, const char* cacheName)
{
    CContentTree tree("eng", kind, cacheName);
    for (const char* top : {"missions", "Tracks", "Campaigns"})
        tree.addRootFolder(top);
    tree.getFolderListing("missions/sub/");
    tree.getFolderListing("tracks/");
    tree.release();
    return readFile(std::string(cacheName) + ".eng");
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const CInDataFolder inData;
    static const int32_t kinds[] = {CContentTree::TREE_MISSIONS, CContentTree::TREE_TRACKS,
                                    CContentTree::TREE_CAMPAIGNS};
    static const char* const names[] = {"mtreecache", "ttreecache", "ctreecache"};
    const size_t pick = data[0] % 3;
    writeFile(std::string(names[pick]) + ".eng", std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
    const std::string first = roundTrip(kinds[pick], names[pick]);
    check(first.size() >= 4 + 256 + 4 + 4);
    uint32_t version = 0;
    std::memcpy(&version, first.data(), 4);
    check(version == CContentTree::CACHE_VERSION);
    check(roundTrip(kinds[pick], names[pick]) == first);
    return 0;
}
