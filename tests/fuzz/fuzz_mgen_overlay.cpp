// Fuzz target of the generator's overlay reader: the bytes are opened as an
// ".lgb" file. An overlay is either refused and holds no data, or every
// record, property entry and text of its tree can be walked inside the
// loaded buffer; renumbering moves every non-zero id by the same shift and
// pruning changes no name, count or id; building it into a mission makes at
// most one object per record.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "missiongen/overlay/LgbOverlay.h"
#include "platform/mission/Mission.h"
#include "FuzzScratch.h"
#include "FuzzCheck.h"

using namespace MissionGeneratorSpace;

namespace
{
struct Seen
{
    std::string name;
    uint16_t childCount;
    int32_t id;
    size_t textBytes;
};

std::vector<Seen> walk(const LgbOverlay& overlay)
{
    std::vector<Seen> seen;
    std::function<void(LgbRecord&)> visit = [&](LgbRecord& record) {
        size_t bytes = 0;
        record.forEachProperty([&](std::string_view name, std::string_view value) { bytes += name.size() + value.size(); });
        seen.push_back({std::string(record.name()), record.childCount(), record.id(), bytes});
        record.forEachChild(visit);
    };
    LgbRecord root = overlay.root();
    visit(root);
    return seen;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FuzzScratch scratch("fuzz_mgen_overlay", "overlay.lgb");
    std::ofstream(scratch.path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

    LgbOverlay overlay;
    if (!overlay.open(scratch.path))
    {
        check(!overlay.hasData());
        return 0;
    }
    check(size >= LgbOverlay::HEADER_SIZE + 40);
    const std::vector<Seen> before = walk(overlay);
    const int32_t base = 1001;
    const uint32_t shift = static_cast<uint32_t>(base) - static_cast<uint32_t>(overlay.header().firstId);
    check(overlay.renumberIds(base) == static_cast<int32_t>(static_cast<uint32_t>(overlay.header().lastId) + shift + 1u));
    overlay.pruneOutside(0.0f, 0.0f, 0.0f, 1000.0f);
    const std::vector<Seen> after = walk(overlay);
    check(after.size() == before.size());
    for (size_t i = 0; i < before.size(); ++i)
    {
        check(after[i].name == before[i].name && after[i].childCount == before[i].childCount);
        check(after[i].textBytes == before[i].textBytes);
        const int32_t moved =
            before[i].id == 0 ? 0 : static_cast<int32_t>(static_cast<uint32_t>(before[i].id) + shift);
        check(after[i].id == moved);
    }
    MissionManagerSpace::MissionManager manager(false, nullptr, 0);
    overlay.build(&manager, manager.createMission());
    check(manager.getObjectCount() <= static_cast<int32_t>(after.size()));
    return 0;
}
