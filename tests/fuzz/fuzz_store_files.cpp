// Fuzz target of the solid stores' configurations: the first byte picks the
// store (a plain item, a parachuted container, a torpedo, a drop tank or a
// paratrooper load), the rest is its configuration text. Whatever it says,
// the store initialises, hangs on a carrier and is released, falls onto a
// sea 30 m deep and runs there, takes contacts and hits, animates and
// reads its replicated commands without leaving its bounds.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "ballistics/BatchHost.h"
#include "ballistics/stores/DropFuelTank.h"
#include "ballistics/stores/ParachutedContainer.h"
#include "ballistics/stores/ParatroopersCreator.h"
#include "ballistics/stores/SolidAttachedObject.h"
#include "ballistics/stores/Torpedo.h"

#include "tests/fuzz/FuzzHost.h"
#include "FuzzCheck.h"

#include "objects/TypeCodes.h"

#include "platform/common/CfgReader.h"
#include "platform/mission/Mission.h"

namespace
{
using namespace SimulationSystem;

// Plays both host roles for the store and its carrier. Batch items, their configurations and
// ground images are answered with null, so what a store does rests on its own text and the flat
// sea set up here.
class CStoreFuzzHost : public CFuzzHostBase, public IBatchHost
{
public:
    CStoreFuzzHost()
    {
        manager.createMission();
        manager.getDBLandscape()->setFlatMap(0.0f, true);
        manager.getDBLandscape()->setWaterDepth(30.0f);
    }
    MissionManagerSpace::MissionManager* getMissionManager() override { return &manager; }
    void* createBatchItem(const char*, uint32_t) override { return nullptr; }
    CFGREADER* getBatchConfig(const char*) override { return nullptr; }
    std::string getBatchConfigPath(uint32_t) override { return {}; }
    IGroundImages* getGroundImages() override { return nullptr; }
    void debugOutput(const char* text) override { check(text != nullptr); }
    int32_t getEjectOrder(CPhysicsBody*, bool) override { return 0; }
    MissionManagerSpace::MissionManager manager;
};

class CCarrier : public CPhysicsBody
{
public:
    explicit CCarrier(ISimulationHost* host) : CPhysicsBody(1 << 10, 0, host, GOT_PLANE)
    {
        const char text[] = "object_name = Carrier\nattach 1 { position = 0, -1, 0 }\n";
        m_Config.ParseText(text, sizeof(text) - 1, "Carrier.txt");
        init(&m_Config, SObjectAttr{});
    }
    // Runs while m_Config still exists, since members are destroyed after the destructor body;
    // init was handed a pointer to it.
    ~CCarrier() override { uninit(); }

private:
    CFGREADER m_Config;
};

// The kind wraps modulo 5, so byte 7 gives 2, a torpedo; the default branch is reached only by
// remainder 4.
std::unique_ptr<CAttachedObject> makeStore(uint8_t kind, ISimulationHost* host)
{
    const int32_t gid = 2 << 10;
    switch (kind % 5)
    {
    case 0:
        return std::make_unique<CSolidAttachedObject>(gid, 0, host);
    case 1:
        return std::make_unique<CParachutedContainer>(gid, 0, host);
    case 2:
        return std::make_unique<CTorpedo>(gid, 0, host);
    case 3:
        return std::make_unique<CDropFuelTank>(gid, 0, host);
    default:
        return std::make_unique<CParatroopersCreator>(gid, 0, host);
    }
}

// Stops early once the body marks itself for removal, so a caller may get fewer ticks than it
// asked for.
void step(CPhysicsBody& body, int ticks)
{
    for (int i = 0; i < ticks && !body.isMarkedForRemoval(); ++i)
    {
        body.simulate(0.02f);
        body.rotateRenderRecords();
        body.updateWorldTransforms();
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Without this, data[0] would be read out of bounds and size - 1 would wrap.
    if (size < 1)
        return 0;
    // Host, reader and store are declared in this order so that the store is destroyed first,
    // while the other two still exist.
    CStoreFuzzHost host;
    CFGREADER reader;
    reader.ParseText(reinterpret_cast<const char*>(data + 1), size - 1, "store.txt");
    std::unique_ptr<CAttachedObject> store = makeStore(data[0], &host);
    host.objects[store->getGID()] = store.get();
    // A failed init does not end the run: the later steps must hold for a refused configuration
    // too, and only the item count check looks at the result.
    const bool initialised = store->init(&reader, SObjectAttr{});
    {
        CCarrier carrier(&host);
        host.objects[carrier.getGID()] = &carrier;
        if (carrier.attachChild(store.get(), 1))
        {
            if (auto* tank = dynamic_cast<CDropFuelTank*>(store.get()))
            {
                tank->setCarrierBinding(0, "Tank", 1, 2);
                tank->setDropState(300.0f, 0.5f, 0.1f, 0.5f);
            }
            step(*store, 3);
            store->detachFromCarrier();
            // If the release left the parent set, the carrier lets go of the store itself, as it
            // is destroyed at the end of this block.
            if (store->getParent())
                carrier.detachChild(store.get());
        }
        host.objects.erase(carrier.getGID());
    }
    const double high[3] = {0, 20, 0};
    const float velocity[3] = {40, -10, 0};
    const float direction[3] = {1, -0.2f, 0};
    // From 20 m up at 10 m/s downwards the surface is 2 s away even without gravity, and the 150
    // ticks below cover 3 s.
    store->setMotionWithRoll(high, velocity, direction, 0.3f);
    step(*store, 150);
    SContactPoint contact{};
    contact.m_Normal[1] = -1;
    store->onContact(contact);
    step(*store, 5);
    TAnimationVals args;
    store->collectArgValues(args);
    CPhysicsBody::TArgTable table;
    store->collectAnimArgs(table);
    // The values derive from the input size, so an input always repeats its run. The cast keeps
    // the low 32 bits: size 2 gives 1013904226 here and 81006 in the next command.
    store->setCommandValue(1, static_cast<uint32_t>(size * 2654435761u), 2);
    store->setCommandValue(2, static_cast<uint32_t>(size * 40503u), 2);
    // The byte that chose the store is reused as the value, so a paratrooper load gets 4, 9, 14
    // and so on up to 254.
    store->setCommandValue(CMD_PARATROOPERS_REMAINING, data[0], 2);
    store->updateReplicaImage(0.02f);
    check(store->getItemCount() >= 0 || !initialised);
    if (auto* load = dynamic_cast<CParatroopersCreator*>(store.get()))
    {
        const float quantity = load->getQuantityValue();
        // Both tests are negated comparisons, so NaN passes them; only a number outside 0 to 1
        // fails.
        check(!(quantity < 0.0f) && !(quantity > 1.0f));
    }
    if (auto* tank = dynamic_cast<CDropFuelTank*>(store.get()))
        check(!(tank->getFuelAmount() < 0.0f) && !(tank->getFuelAmount() > 1.0f));
    host.objects.erase(store->getGID());
    store->uninit();
    return 0;
}
