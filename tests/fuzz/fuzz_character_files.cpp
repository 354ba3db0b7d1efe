// Fuzz target of a person's own files: the first byte picks an animation
// file, a hand-gun file or (bit 2) the collision file a ground crew's
// walking graph is built from; the rest is its text. An animator built from
// any text plays and advances its channels; a gun fires, reloads and counts
// its rounds without leaving its bounds; a graph joins its markers both
// ways and every walk it finds runs from the start to the target.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "characters/BFGraph.h"
#include "characters/CharacterAnimator.h"
#include "characters/HandGun.h"

#include "collision/Convex.h"
#include "collision/ShapeSet.h"

#include "tests/objects/TestHost.h"

#include "platform/common/CfgReader.h"

#include "FuzzCheck.h"

namespace
{
using namespace SimulationSystem;

// The object core's test host, with the gun file as every configuration.
class CFuzzHost : public CTestHost
{
public:
    CFGREADER* getCachedConfig(const char*) override { return reader; }
    CFGREADER* reader = nullptr;
};

class CFuzzOwner : public IHandGunOwner
{
public:
    ISimulationHost* getHandGunHost() override { return &host; }
    int32_t getShooterId() const override { return -1; }
    void triggerSoundEvent(uint8_t) override {}
    CFuzzHost host;
};

void runAnimator(const CFGREADER& reader)
{
    CCharacterAnimator animator(reader);
    const char* names[] = {"idle", "walk", "run", "a", "b", "stand"};
    for (int step = 0; step < 64; ++step)
    {
        int32_t id = -1;
        bool active = false;
        animator.getAnimationAt(step % 4, id, active);
        if (step % 3 == 0)
            animator.play(id, names[step % 6], static_cast<float>(step % 4) * 0.5f);
        animator.advance(0.02f * static_cast<float>(1 + step % 5));
        (void)animator.getTrackAnimationName(id, step % 2);
        check(animator.getOutput().size() <= 3 * animator.getAnimationCount());
    }
    animator.resetChannels(false);
}

void runGun(CFGREADER& reader)
{
    CFuzzOwner owner;
    owner.host.reader = &reader;
    CHandGun gun(&owner);
    gun.loadConfig("gun.txt");
    gun.setDrawn(true);
    const double at[3] = {0, 0, 0}, dir[3] = {1, 0, 0};
    const float base[3] = {0, 0, 0};
    for (int step = 0; step < 200; ++step)
    {
        const int32_t entry = step % 3;
        const int32_t before = gun.getLoaded(entry);
        const bool fired = gun.fire(entry, at, dir, base, 0, false, false);
        check(!fired || gun.getLoaded(entry) == before - 1);
        gun.update(0.02f);
        if (step == 100)
        {
            gun.setUnlimited(true);
            gun.setRounds(step);
        }
        (void)gun.getAmmoTotal(entry);
    }
    gun.refill();
    gun.clearEntries();
}
void runGraph(const CFGREADER& reader)
{
    Collision::CShapeSet shapes;
    if (!shapes.load(nullptr, nullptr, "fuzz.col", reader, SSmartPtr<CFGREADER>()))
        return;
    const CBFGraph graph(shapes);
    const int32_t nodes = graph.getNodeCount();
    for (int32_t edge = 0; edge < graph.getEdgeCount(); ++edge)
        check(graph.reverseEdgeId(edge) != -1);
    for (int32_t a = 0; a < nodes && a < 12; ++a)
        for (int32_t b = 0; b < nodes && b < 12; ++b)
        {
            std::vector<const CBFNode*> path;
            const bool found = graph.findPath(a, b, path);
            check(!path.empty() && path.back() == graph.getNode(b));
            check(found == (path.front() == graph.getNode(a)));
            check(path.size() <= static_cast<size_t>(nodes));
        }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    CFGREADER reader;
    reader.ParseText(reinterpret_cast<const char*>(data + 1), size - 1, "fuzz.txt");
    if (data[0] & 2)
        runGraph(reader);
    else if (data[0] & 1)
        runGun(reader);
    else
        runAnimator(reader);
    return 0;
}
