/*
 * Fills two registration tables with plain function pointers, so that world objects and batch
 * handlers can be built later on demand. Object classes are entered under a text name together
 * with a creator wrapper, while batch handlers are entered without a name. No object or handler is
 * constructed while registering; the makers run only when something calls the stored pointers.
 */
#include "world/WorldClasses.h"

#include "world/AIPoi.h"
#include "world/Aerostat.h"
#include "world/AnimationOperator.h"
#include "world/AerostatMonitor.h"
#include "world/Airfield.h"
#include "world/Banner.h"
#include "world/BFManager.h"
#include "world/BatchEffects.h"
#include "world/BatchTrash.h"
#include "world/BlocksArray.h"
#include "world/ComplexTrigger.h"
#include "world/DistantLOD.h"
#include "world/Flag.h"
#include "world/FlareGun.h"
#include "world/ForestBody.h"
#include "world/InfluenceArea.h"
#include "world/Spotlight.h"
#include "world/Spotter.h"
#include "world/StaticBlock.h"
#include "world/StaticEmitter.h"
#include "world/StaticExplosions.h"
#include "world/TerrainArray.h"
#include "world/Trash.h"
#include "world/Windsock.h"

#include "ballistics/BatchFactory.h"
#include "objects/GameObjectFactory.h"

namespace SimulationSystem
{
namespace
{
// Gives every handler class a function of one common signature, which is what lets unrelated
// instantiations go into the same table. Handler must derive from CBatchHandler and be
// constructible from the factory pointer and a null second argument. The caller owns the result.
template <class Handler>
std::unique_ptr<CBatchHandler> makeHandler(CBatchFactory* factory)
{
    return std::make_unique<Handler>(factory, nullptr);
}
} // namespace

void registerWorldBatchHandlers()
{
    registerBatchHandlerClass(&makeHandler<CBatchTrash>);
    registerBatchHandlerClass(&makeHandler<CBatchTrashAnimated>);
    registerBatchHandlerClass(&makeHandler<CBatchRocketFireworks>);
    registerBatchHandlerClass(&makeHandler<CBatchFreeEffect>);
}

// The compiler does not check the text name against the template argument, so the two must be kept
// in step by hand: a mistyped name still builds, but the class is then entered under the wrong
// key.
void registerWorldClasses()
{
    registerCreator("CAerostat", &makeCreator<CNetCreator<CAerostat>>);
    // The monitor classes go through CSimCreator, while the other classes here use CNetCreator.
    // Both wrappers pass through makeCreator, so the table sees one kind of entry.
    registerCreator("CAerostatMonitor", &makeCreator<CSimCreator<CAerostatMonitor>>);
    registerCreator("CBanner", &makeCreator<CNetCreator<CBanner>>);
    registerCreator("CDistantLOD", &makeCreator<CNetCreator<CDistantLOD>>);
    registerCreator("CDummyObject", &makeCreator<CNetCreator<CDummyObject>>);
    registerCreator("CStaticEmitter", &makeCreator<CNetCreator<CStaticEmitter>>);
    registerCreator("CTerrainArray", &makeCreator<CNetCreator<CTerrainArray>>);
    registerCreator("CStaticExplosions", &makeCreator<CNetCreator<CStaticExplosions>>);
    // CCloudSky, like CBotField below, has no header of its own name among the includes; its
    // declaration comes in through another one, so an include that looks unneeded may still be
    // required.
    registerCreator("CCloudSky", &makeCreator<CNetCreator<CCloudSky>>);
    registerCreator("CForestBody", &makeCreator<CNetCreator<CForestBody>>);
    registerCreator("CTrash", &makeCreator<CNetCreator<CTrash>>);
    registerCreator("CTrashAnimated", &makeCreator<CNetCreator<CTrashAnimated>>);
    registerCreator("CFlareGun", &makeCreator<CNetCreator<CFlareGun>>);
    registerCreator("CGoProCamera", &makeCreator<CNetCreator<CGoProCamera>>);
    // Called from here so that one call to registerWorldClasses fills both tables.
    registerWorldBatchHandlers();
    registerCreator("CStaticBlock", &makeCreator<CNetCreator<CStaticBlock>>);
    registerCreator("CBlocksArray", &makeCreator<CNetCreator<CBlocksArray>>);
    registerCreator("CAirfield", &makeCreator<CNetCreator<CAirfield>>);
    registerCreator("CBotField", &makeCreator<CNetCreator<CBotField>>);
    registerCreator("CInfluenceArea", &makeCreator<CNetCreator<CInfluenceArea>>);
    registerCreator("CInfluenceAreaMonitor", &makeCreator<CSimCreator<CInfluenceAreaMonitor>>);
    registerCreator("CWindsock", &makeCreator<CNetCreator<CWindsock>>);
    registerCreator("CFlag", &makeCreator<CNetCreator<CFlag>>);
    registerCreator("CComplexTrigger", &makeCreator<CNetCreator<CComplexTrigger>>);
    registerCreator("CAIPoi", &makeCreator<CNetCreator<CAIPoi>>);
    registerCreator("CAIPoiMonitor", &makeCreator<CSimCreator<CAIPoiMonitor>>);
    registerCreator("CAnimationOperator", &makeCreator<CNetCreator<CAnimationOperator>>);
    registerCreator("CAnimationOperatorMonitor", &makeCreator<CSimCreator<CAnimationOperatorMonitor>>);
    registerCreator("CSpotlight", &makeCreator<CNetCreator<CSpotlight>>);
    registerCreator("CSpotter", &makeCreator<CNetCreator<CSpotter>>);
    registerCreator("CBFManager", &makeCreator<CNetCreator<CBFManager>>);
}
} // namespace SimulationSystem
