#pragma once
// The names of the mission-object properties the property saver knows, and
// their identifiers. The identifiers live only inside the generator; no file
// or message carries them. Four names ("Boundary", "Carriages", "Damaged",
// "Point") are also node names whose properties the saver takes as a whole.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace MissionGeneratorSpace
{
// Every known name, in identifier order; each name is its identifier.
#define MGEN_PROPERTY_NAMES(X) \
    X(ActionType) X(AILevel) X(AiRTBDecision) X(Altitude) X(AnimationName) X(Area) X(AttackAir) X(AttackArea) \
    X(AttackGround) X(AttackGroup) X(AttackGTargets) X(AttractPlanes) X(AttractVehicles) X(BColor) \
    X(BlockThreshold) X(Boundary) X(CameraType) X(Carriages) X(CheckVehicles) X(CheckPlanes) X(Closer) \
    X(CmdId) X(Coalition) X(Coalitions) X(Color) X(Config) X(ConfigIsFile) X(CoopStart) X(Counter) \
    X(CountPlanes) X(Country) X(CountVehicles) X(CoverGroup) X(Cylinder) X(Damage) X(Damaged) X(DamageReport) \
    X(DamageThreshold) X(Date) X(DateTimeType) X(DeleteAfterDeath) X(Desc) X(Distance) X(Dropcount) \
    X(Durability) X(Duration) X(Enabled) X(Engageable) X(ExpandTime) X(FadeTime) X(Filter) X(FirstId) \
    X(FloatParam) X(FontSize) X(FormationDensity) X(FormationType) X(FOV) X(Fuel) X(GColor) X(HAlign) \
    X(IconId) X(IconType) X(Index) X(LCDesc) X(LCName) X(LCText) X(LineType) X(LimitAmmo) X(LinkTrId) \
    X(LockView) X(MaintenanceRadius) X(MediaType) X(MisObjID) X(Model) X(Name) X(NextMissionName) X(Number) \
    X(NumberInFormation) X(Objects) X(ObjectScript) X(ObjectName) X(Opacity) X(PayloadId) X(PlaneCoalitions) \
    X(PresetType) X(Priority) X(Radius) X(Random) X(RColor) X(RearmFriendlies) X(RearmTime) \
    X(RefuelFriendlies) X(RefuelTime) X(Renewable) X(RenewTime) X(RepairFriendlies) X(RehealFriendlies) \
    X(RepairTime) X(RehealTime) X(ReturnPlanes) X(RouteTime) X(Script) X(SecondId) X(SetIndex) X(Skin) \
    X(SoundConfig) X(SoundName) X(SpawnAtMe) X(Speed) X(SpeedFactor) X(StartHeight) X(StartInAir) X(Succeeded) \
    X(Success) X(Targets) X(TarId) X(TaskType) X(Time) X(TotalTime) X(Type) X(VAlign) X(VehicleCoalitions) \
    X(Volume) X(Vulnerable) X(XOri) X(XPos) X(YOri) X(YPos) X(Zone) X(ZOri) X(ZPos) X(Hydrodrome) X(Callsign) \
    X(Callnum) X(Spotter) X(BeaconChannel) X(Point) X(WMMask) X(EventsFilter) X(EventsFilterSpawned) \
    X(EventsFilterEnteredSimple) X(EventsFilterEnteredAlive) X(EventsFilterLeftSimple) \
    X(EventsFilterLeftAlive) X(EventsFilterFinishedSimple) X(EventsFilterFinishedAlive) \
    X(EventsFilterStationaryAndAlive) X(EventsFilterFinishedStationaryAndAlive) X(EventsFilterTookOff) \
    X(EventsFilterDamaged) X(EventsFilterCriticallyDamaged) X(EventsFilterRepaired) X(EventsFilterKilled) \
    X(EventsFilterDropedBombs) X(EventsFilterFiredRockets) X(EventsFilterFiredFlare) \
    X(EventsFilterDroppedCargoContainers) X(EventsFilterDeliveredCargo) X(EventsFilterParatrooperJumped) \
    X(EventsFilterParatrooperLandedAlive) X(NoTaxiTakeoff) X(EmergencyOrdnanceDrop) X(ParamIndex) X(Data0) \
    X(TCode) X(TCodeColor)

enum class PropertyId : int32_t
{
#define MGEN_PROPERTY_ID(name) name,
    MGEN_PROPERTY_NAMES(MGEN_PROPERTY_ID)
#undef MGEN_PROPERTY_ID
    Count
};

// Name to identifier, exact and case-sensitive; both spellings
// "AiRTBDecision" and "AIRTBDecision" give PropertyId::AiRTBDecision.
using PropertyIdTable = std::map<std::string, PropertyId, std::less<>>;

// Builds the table of every name above and the second RTB spelling.
PropertyIdTable initPropertyIdTable();
// The one table, filled among the static initialisers (or at an earlier
// first use) and read-only from then on.
const PropertyIdTable& propertyIdTable();
// The identifier of a name, or nothing when the name is unknown.
std::optional<PropertyId> findPropertyId(std::string_view name);
} // namespace MissionGeneratorSpace
