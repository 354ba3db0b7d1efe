// The mission lists of the simulation thread turned into the in-mission UI's
// tables: object icons, the spawn screens' airfields and spawners, influence
// areas, capture flags, client names, tank commands and weapon stations.
// Counts come with the messages; the payload bounds every list, never the
// count. Main thread only.
#include "app/GameThread.h"

#include "app/CurrentTarget.h"
#include "app/MissionRotation.h"
#include "app/SimulationMessages.h"
#include "app/SpawnListRecords.h"
#include "app/TextFields.h"
#include "objects/GameObjectFactory.h"
#include "platform/common/BytesAt.h"
#include "platform/common/CfgReader.h"
#include "platform/mission/Mission.h"
#include "platform/net/NetIndex.h"
#include "platform/physics/Instruments.h"
#include "platform/win/Time.h"
#include "simulation/MissionRecords.h"
#include "simulation/PayloadReader.h"
#include "simulation/SimulationThread.h"
#include "ui/GameInterface.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

using SimulationSystem::CPayloadReader;
using SimulationSystem::SAirfieldInfo;
using SimulationSystem::SAirfieldPlaneInfo;
using SimulationSystem::SFlagInfo;
using SimulationSystem::SInfluenceAreaInfo;

namespace
{
// Byte size of one station in the message: 20 bytes of head, eight guns of 48 bytes and 12 bytes
// of tail make 416. readStation must consume exactly this layout.
constexpr size_t STATION_RECORD = 416;
// 44 bytes of fields and 4 bytes that readStation skips.
constexpr size_t GUN_RECORD = 48;
// The record has room for eight guns whatever its gun count says, so the tail lies at a fixed
// offset.
constexpr int MAX_GUNS = 8;
constexpr int MAX_BELTS = 8;
// A negative id of its own for the marker's icon, which has no mission object behind it.
constexpr int32_t ICON_INSTRUMENTS = -3;
// The navigation marker's fields in the instruments block.
constexpr size_t INSTRUMENTS_MARKER_ID = INSTRUMENTS_HEADER + offsetof(Kestrin::SInstruments, markerId);
constexpr size_t INSTRUMENTS_MARKER_POSITION = INSTRUMENTS_HEADER + offsetof(Kestrin::SInstruments, markerPosition);

// The icon kind of a record's category; 0 for none.
int16_t iconKindOf(uint8_t category, uint8_t subCategory)
{
    switch (category)
    {
    case 1:
        return KIND_PLANE;
    case 2:
        return KIND_AEROSTAT;
    case 17:
        return KIND_FLAG;
    case 4:
    case 5:
    case 6:
    case 7:
    case 8:
    case 36:
    case 37:
        // For these categories the subcategory picks the kind: 1 gives 10, 2 gives 9, and other
        // values give the general ground kind.
        return subCategory == 1 ? 10 : subCategory == 2 ? 9 : KIND_GROUND;
    default:
        return 0;
    }
}

// The text of a fixed field of a packed record, up to its zero.
template <size_t N> std::string text(const char (&field)[N])
{
    return fieldText(field, N);
}

// Shared by the airfield list and the spawner details, so both describe an aircraft with the same
// keys.
void addAircraftKeys(SUVarValues& row, const SAirfieldPlaneInfo& plane)
{
    row["number"] = plane.number;
    row["cfg"] = text(plane.cfg);
    row["skin"] = text(plane.skin);
    row["missionName"] = text(plane.missionName);
    row["payloadId"] = plane.payloadId;
    row["WMMask"] = plane.WMMask;
    row["fuel"] = plane.fuel;
}

// The keys "x", "y" and "z" of a position.
template <class T> void addPositionKeys(SUVarValues& row, T x, T y, T z)
{
    row["x"] = x;
    row["y"] = y;
    row["z"] = z;
}

// For positions held as an array, such as an icon's; the element type is kept.
template <class T> void addPositionKeys(SUVarValues& row, const T (&position)[3])
{
    addPositionKeys(row, position[0], position[1], position[2]);
}

// Shared by the airfield and spawner lists, which are read from the same record type and differ in
// what they add after these keys.
void addAirfieldKeys(SUVarValues& row, const SAirfieldInfo& airfield)
{
    row["id"] = airfield.id;
    row["state"] = airfield.state;
    row["coalition"] = airfield.coalition;
    row["country"] = airfield.country;
    row["name"] = text(airfield.name);
    row["hydrodrome"] = airfield.hydrodrome;
    row["cbalanceLock"] = airfield.balanceLock;
    row["spawnType"] = airfield.spawnKind;
    addPositionKeys(row, airfield.x, airfield.y, airfield.z);
}

// The records a list message announces, as far as its payload holds them.
template <class Record, class Reader>
std::vector<Record> readList(const SStructMessage& message, Reader reader)
{
    std::vector<Record> records;
    // Reads on through one payload: the reader function takes up each record where the previous
    // one ended.
    CPayloadReader in = CPayloadReader(message);
    // The count is only an upper limit, and nothing is reserved from it. A negative count gives no
    // records; a count of 10 over a payload with three whole records gives three.
    for (int32_t i = 0; i < message.param1; ++i)
    {
        Record record;
        // A failed read drops the partly filled record and ends the list; the records before it
        // are kept.
        if (!reader(in, record))
            break;
        records.push_back(std::move(record));
    }
    return records;
}

// The table text of the records a list message announces, one row each
// filled by fill(row, record), handed to the main UI's list call when
// there is a main UI.
template <class Record, class Reader, class Fill>
void sendListTable(CGameInterface* mainUI, void (CGameInterface::*setList)(const char*), const SStructMessage& message,
                   Reader reader, Fill fill)
{
    // A message without records still sends its table text, so the UI's earlier list does not stay
    // on screen for lack of a call.
    SUVarValuesTable table;
    for (const Record& record : readList<Record>(message, reader))
        fill(table[-1], record);
    // Held in a local because the UI call receives a bare pointer into it, which must stay valid
    // until the call returns.
    const std::string text = table.getString(VARVAL_STRING);
    if (mainUI)
        (mainUI->*setList)(text.c_str());
}
} // namespace

int16_t currentTargetIconKind(int32_t targetKind)
{
    // Indexed by the target kind, with entry 0 as filler. The order is not straight: 3 gives 13,
    // but 4 gives 15 and 5 gives 14. Kinds outside 1 to 5 give 0.
    static const int16_t kinds[] = {0, 11, 12, 13, 15, 14};
    return targetKind >= 1 && targetKind <= 5 ? kinds[targetKind] : 0;
}

bool instrumentsMarkerIcon(const uint8_t* instruments, SScreenIcon& icon)
{
    // A marker id of -1 means no marker. The icon is then left untouched and false tells the
    // caller not to add it.
    if (!instruments || readAt<int32_t>(instruments, INSTRUMENTS_MARKER_ID) == -1)
        return false;
    icon.id = ICON_INSTRUMENTS;
    icon.kind = KIND_INSTRUMENTS_MARKER;
    // The marker's id travels as the icon's subtype, since the icon's own id is the fixed one
    // above.
    icon.subKind = static_cast<int16_t>(readAt<int32_t>(instruments, INSTRUMENTS_MARKER_ID));
    // Three doubles in a row, 8 bytes apart, read by offset from the raw block.
    for (int i = 0; i < 3; ++i)
        icon.position[i] = readAt<double>(instruments, INSTRUMENTS_MARKER_POSITION + 8 * static_cast<size_t>(i));
    return true;
}

bool SMissionObjectRecord::read(CPayloadReader& in)
{
    // A record the payload does not hold whole gives false, which ends the loop in readList. None
    // of the fields has been set at that point.
    if (in.remaining() < SIZE)
    {
        in.skip(SIZE);
        return false;
    }
    // Taken before the first read, because the rest of the payload moves on with the reads. The
    // offset 32 is four 4-byte values, three coordinates and the heading: 16 + 12 + 4.
    const char* nameField = reinterpret_cast<const char*>(in.rest() + 32);
    id = in.i32();
    parentId = in.i32();
    groupId = in.i32();
    configHash = in.u32();
    for (float& coordinate : position)
        coordinate = in.f32();
    heading = in.f32();
    // The text comes through the pointer saved above, so the reader still has to be moved past the
    // 20 bytes.
    name = fieldText(nameField, 20);
    in.skip(20);
    category = in.u8();
    flagsByte = in.u8();
    subCategory = in.u8();
    stationsAvailable = in.u8();
    country = in.i16();
    // The skips here and below step over bytes that are not kept. They hold the later fields at
    // their offsets, so a field added to the record must take its bytes from a skip or change
    // SIZE.
    in.skip(2);
    state = in.u32();
    in.skip(4);
    radius = in.f32();
    linkedId = in.i32();
    in.skip(4);
    return in.ok();
}

void CGameThread::sendObjectIcons(const SStructMessage& message)
{
    // Returning here leaves the stored objects and icons as the previous message set them.
    if (m_uiLink.getNoIngameData() || !m_pSimulationThread)
        return;
    const std::vector<SMissionObjectRecord> records =
        readList<SMissionObjectRecord>(message, [](CPayloadReader& in, SMissionObjectRecord& record) {
            return record.read(in);
        });
    // Collected ahead of the icons, because a link record may come after the object whose radius
    // it carries. With two links to one object the later radius wins.
    std::map<int32_t, float> linkRadius;
    for (const SMissionObjectRecord& record : records)
        if (record.category == SMissionObjectRecord::CATEGORY_LINK)
            linkRadius[record.linkedId] = record.radius;

    // The three lists belong together: the index holds positions in the object list. They are
    // cleared as one and filled from the same records.
    m_feeds.objectIndex.clear();
    m_feeds.objects.clear();
    m_feeds.icons.clear();
    for (const SMissionObjectRecord& record : records)
    {
        // The size before the push is the position the record is about to take. emplace keeps the
        // first entry, so a repeated id goes on pointing to the first record. Records without an
        // icon are indexed too, since the current target is looked up by id below.
        m_feeds.objectIndex.emplace(record.id, m_feeds.objects.size());
        m_feeds.objects.push_back(record);
    }

    const double* camera = m_pSimulationThread->getViewerPosition();
    MissionManagerSpace::MissionManager* missionManager = m_pSimulationThread->getMissionManager();
    MissionManagerSpace::Mission* mission = missionManager ? missionManager->getMission() : nullptr;
    auto distanceTo = [camera](const double position[3]) {
        const double dx = position[0] - camera[0], dy = position[1] - camera[1], dz = position[2] - camera[2];
        // Distances are in thousands of position units: offsets of 3000, 4000 and 0 give 5.0.
        return static_cast<float>(std::sqrt(dx * dx + dy * dy + dz * dz) * 0.001);
    };

    for (const SMissionObjectRecord& record : records)
    {
        SScreenIcon icon;
        icon.kind = iconKindOf(record.category, record.subCategory);
        // A category without an icon kind is left out of the icons but stays in the object list.
        if (icon.kind == 0)
            continue;
        if (m_pObjectFactory)
        {
            // An unknown hash gives an empty path; the icon then keeps empty names and is still
            // shown.
            const std::string& path = m_pObjectFactory->getConfigPath(record.configHash);
            if (!path.empty())
            {
                icon.configFile = pathNormalForm(path, path.size());
                // The file, the variable, its value list and the text are tested in turn, as a
                // configuration need not define "object_name".
                if (CFGREADER* config = m_pObjectFactory->getConfig(path.c_str()))
                    if (const CFGVARIABLE* objectName = config->GetVar("object_name"))
                        if (objectName->AllVals > 0 && objectName->apVal[0] && objectName->apVal[0]->Text)
                            icon.configName = objectName->apVal[0]->Text;
            }
        }
        // A ground object whose configured name starts with "Wagon" gets no icon; rfind from
        // position 0 is a prefix test. Planes, aerostats and flags are exempt. It has to follow
        // the configuration lookup, which supplies the name.
        if (icon.kind != KIND_PLANE && icon.kind != KIND_AEROSTAT && icon.kind != KIND_FLAG &&
            icon.configName.rfind("Wagon", 0) == 0)
            continue;
        icon.id = record.id;
        icon.parentId = record.parentId;
        icon.groupId = record.groupId;
        icon.flagsByte = record.flagsByte;
        icon.stationsAvailable = record.stationsAvailable;
        icon.subKind = record.subCategory;
        icon.leader = (record.state & SMissionObjectRecord::STATE_LEADER) != 0;
        icon.kept = (record.state & SMissionObjectRecord::STATE_KEPT) != 0;
        icon.shown = (record.state & SMissionObjectRecord::STATE_SHOWN) != 0;
        icon.inAir = (record.state & SMissionObjectRecord::STATE_IN_AIR) != 0;
        icon.objectName = record.name;
        // Only records flagged as a player's are searched for a name. The object and the player
        // are matched by the client index bits of their ids, with the other bits masked off, and
        // the first match ends the search.
        if (record.state & SMissionObjectRecord::STATE_PLAYER)
            for (size_t p = 0; p < recordCount<SimulationSystem::SPlayerRecord>(m_playerObjects); ++p)
            {
                const auto player = recordAt<SimulationSystem::SPlayerRecord>(m_playerObjects, p);
                if ((player.clientIndex & CLIENT_INDEX_MASK) != (record.id & CLIENT_INDEX_MASK))
                    continue;
                icon.playerName = fieldText(player.name, sizeof(player.name));
                break;
            }
        for (int i = 0; i < 3; ++i)
            icon.position[i] = record.position[i];
        icon.heading = record.heading;
        icon.distance = distanceTo(icon.position);
        // Coalition 0 when no mission is loaded.
        icon.coalition = mission ? mission->getMissionCountryCoalition(record.country) : 0;
        // An object without a link record keeps the icon's default radius.
        if (const auto link = linkRadius.find(record.id); link != linkRadius.end())
            icon.radius = link->second;
        icon.playerObject = record.id == m_iPlayerObjectId;
        m_feeds.icons.push_back(icon);
    }

    // The current target.
    if (const SCurrentTarget target = m_pCurrentTarget ? currentTargetOf(m_pCurrentTarget) : SCurrentTarget{};
        target.kind != 0)
    {
        // The target gets an icon of its own under a fixed id, in addition to the icon its object
        // may already have.
        SScreenIcon icon;
        icon.id = ICON_CURRENT_TARGET;
        icon.kind = currentTargetIconKind(target.kind);
        // When the target is among this message's objects, its position comes from the record just
        // read; otherwise the position stored with the target is used.
        if (const SMissionObjectRecord* object = m_feeds.objectOf(target.id))
        {
            for (int i = 0; i < 3; ++i)
                icon.position[i] = object->position[i];
            icon.shown = (object->state & SMissionObjectRecord::STATE_SHOWN) != 0;
        }
        else
            for (int i = 0; i < 3; ++i)
                icon.position[i] = target.position[i];
        icon.objectName = target.name;
        icon.distance = distanceTo(icon.position);
        // The target decides by the flag set above whether its icon appears; the flag keeps its
        // default when no object was found.
        if (target.showsIcon(icon.shown))
            m_feeds.icons.push_back(icon);
    }
    // The navigation marker of the instruments.
    if (SScreenIcon icon; instrumentsMarkerIcon(m_pInstruments, icon))
    {
        // The marker has no object state to take this from, so it is set here.
        icon.shown = 1;
        icon.distance = distanceTo(icon.position);
        m_feeds.icons.push_back(icon);
    }

    // The feeds are complete at this point, so they stay current for other users even without a
    // main UI.
    if (!m_pMainUI)
        return;
    // Each icon gives one row to both tables, in the same order and tied by "gId": the first
    // describes the object, the second holds its place, heading and distance for the map.
    SUVarValuesTable icons;
    SUVarValuesTable mapIcons;
    for (const SScreenIcon& icon : m_feeds.icons)
    {
        SUVarValues& row = icons[-1];
        row["gId"] = icon.id;
        row["parentId"] = icon.parentId;
        row["groupId"] = icon.groupId;
        row["clientId"] = icon.id & CLIENT_INDEX_MASK;
        row["type"] = icon.kind;
        row["subtype"] = icon.subKind;
        row["side"] = icon.coalition;
        row["isLeader"] = icon.leader;
        row["isHealthy"] = icon.shown;
        row["isOpenCockpit"] = icon.kept;
        row["playerObject"] = icon.playerObject;
        row["mName"] = icon.objectName;
        row["pName"] = icon.playerName;
        row["tName"] = icon.configName;
        row["cName"] = icon.configFile;
        row["stationsAvailable"] = icon.stationsAvailable;
        row["nFlags"] = icon.flagsByte;
        row["radius"] = icon.radius;
        SUVarValues& map = mapIcons[-1];
        map["gId"] = icon.id;
        addPositionKeys(map, icon.position);
        map["r"] = icon.heading;
        map["distance"] = icon.distance;
        map["isInAir"] = icon.inAir;
    }
    m_pMainUI->sendTable("setIcons", icons);
    m_pMainUI->sendTable("setMapIcons", mapIcons);
}

void CGameThread::sendAirfieldList(const SStructMessage& message)
{
    const auto fill = [](SUVarValues& row, const SAirfieldInfo& airfield) {
        addAirfieldKeys(row, airfield);
        // The aircraft form a table of their own, turned to text and stored under one key of the
        // airfield's row.
        SUVarValuesTable planes;
        for (const SAirfieldPlaneInfo& plane : airfield.planes)
            addAircraftKeys(planes[-1], plane);
        row["list"] = planes.getString(VARVAL_STRING);
    };
    sendListTable<SAirfieldInfo>(m_pMainUI, &CGameInterface::setAirfieldList, message, readAirfieldInfo, fill);
}

void CGameThread::sendSpawnerList(const SStructMessage& message)
{
    const auto fill = [](SUVarValues& row, const SAirfieldInfo& spawner) {
        addAirfieldKeys(row, spawner);
        // Summed in 64 bits, so large counts do not overflow while they are added.
        int64_t amount = 0;
        for (const SAirfieldPlaneInfo& plane : spawner.planes)
        {
            // One negative number makes the whole amount -1: counts of 4 and 3 give 7, but 4, -1
            // and 3 give -1, whatever their order.
            if (plane.number < 0)
            {
                amount = -1;
                break;
            }
            amount += plane.number;
        }
        row["objectsAmount"] = amount;
    };
    sendListTable<SAirfieldInfo>(m_pMainUI, &CGameInterface::setSpawnerList, message, readAirfieldInfo, fill);
}

void CGameThread::sendSpawnerInfo(const SStructMessage& message)
{
    SUVarValuesTable table;
    // Stays 0, with an empty table, when the message announces nothing or the record cannot be
    // read; the UI is still called and so drops the earlier spawner's objects.
    int32_t spawnerId = 0;
    if (message.param1 != 0)
    {
        CPayloadReader in = CPayloadReader(message);
        SAirfieldInfo spawner;
        if (readAirfieldInfo(in, spawner))
        {
            spawnerId = spawner.id;
            for (const SAirfieldPlaneInfo& plane : spawner.planes)
            {
                SUVarValues& row = table[-1];
                addAircraftKeys(row, plane);
                row["AvM"] = text(plane.AvM);
                row["AvS"] = text(plane.AvS);
                row["AvP"] = text(plane.AvP);
                row["tcode"] = text(plane.tcode);
                row["tcodecolors"] = text(plane.tcodecolors);
            }
        }
    }
    if (m_pMainUI)
        m_pMainUI->setSpawnerObjects(table.getString(VARVAL_STRING).c_str(), spawnerId);
}

void CGameThread::sendInfluenceAreas(const SStructMessage& message)
{
    const auto fill = [](SUVarValues& row, const SInfluenceAreaInfo& area) {
        row["id"] = area.id;
        row["country"] = area.country;
        row["coalition"] = area.coalition;
        row["active"] = area.enabled;
        // One row per entry of the area's count array, so the position in the table tells which
        // entry a count belongs to.
        SUVarValuesTable bodies;
        for (const uint8_t count : area.planes)
            bodies[-1]["count"] = count;
        row["bodyCount"] = bodies.getString(VARVAL_STRING);
        // The points travel as floats (x, z) and are shown as such.
        SUVarValuesTable boundary;
        // The middle coordinate is sent as 0; the boundary is an outline on the ground plane,
        // given by the first and third values.
        for (const auto& point : area.boundary)
            addPositionKeys(boundary[-1], static_cast<float>(point[0]), 0.0f, static_cast<float>(point[2]));
        row["boundary"] = boundary.getString(VARVAL_STRING);
    };
    sendListTable<SInfluenceAreaInfo>(m_pMainUI, &CGameInterface::setInfluenceAreaList, message, readInfluenceAreaInfo,
                                      fill);
}

void CGameThread::sendFlags(const SStructMessage& message)
{
    const auto fill = [](SUVarValues& row, const SFlagInfo& flag) {
        row["id"] = flag.id;
        row["active"] = flag.enabled;
        row["radius"] = flag.radius;
        row["height"] = flag.height;
        row["country"] = flag.country;
        row["coalition"] = flag.coalition;
        row["speed"] = flag.captureRate;
        row["infCoalition"] = flag.leadingCoalition;
        addPositionKeys(row, flag.x, flag.y, flag.z);
    };
    sendListTable<SFlagInfo>(m_pMainUI, &CGameInterface::setFlagList, message, readFlagInfo, fill);
}

void CGameThread::storePlayerNames(const void* data, size_t size)
{
    // Each message replaces the whole name list, so clients it does not mention are gone
    // afterwards.
    m_feeds.clientNames.clear();
    CPayloadReader in(data, size);
    // A client number needs four bytes; a shorter rest is ignored. If a client appears twice, the
    // later name stays.
    while (in.remaining() >= 4)
    {
        const int32_t client = in.i32();
        m_feeds.clientNames[client] = in.text();
    }
}

void CGameThread::sendTankCommands(const void* data, size_t size, int32_t entries)
{
    // One entry is a full set of slots of equal size, so a command's place follows from its entry
    // and slot numbers alone.
    constexpr size_t ENTRY = SMissionFeeds::TANK_SLOTS * SMissionFeeds::TANK_SLOT_SIZE;
    std::memset(m_feeds.tankSlots, 0, sizeof(m_feeds.tankSlots));
    SUVarValuesTable list;
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    // An entry is read only if its end lies within the data, so a partial last entry is dropped. A
    // null pointer or a count of zero or less leaves the list empty and the kept slots zeroed.
    for (int32_t entry = 0; bytes && entry < entries && (static_cast<size_t>(entry) + 1) * ENTRY <= size; ++entry)
        for (size_t slot = 0; slot < SMissionFeeds::TANK_SLOTS; ++slot)
        {
            const uint8_t* command = bytes + static_cast<size_t>(entry) * ENTRY + slot * SMissionFeeds::TANK_SLOT_SIZE;
            // Low byte first: the bytes 0x34 0x12 give 0x1234. Id 0 marks an unused slot.
            const uint16_t id = static_cast<uint16_t>(command[0] | command[1] << 8);
            if (id == 0)
                continue;
            SUVarValues& row = list[-1];
            row["cmdID"] = id;
            // The entry's place in the message is its priority number, starting at 0.
            row["priority"] = entry;
            uint8_t* kept = m_feeds.tankSlots[slot];
            // Keeps the first command found for a slot. Entries are walked in priority order, so a
            // later entry fills a slot only where the earlier ones left it unused.
            if (kept[0] == 0 && kept[1] == 0)
                std::memcpy(kept, command, SMissionFeeds::TANK_SLOT_SIZE);
        }
    if (!m_pMainUI)
        return;
    SUVarValues record;
    record["list"] = list.getString(VARVAL_STRING);
    m_pMainUI->callText("updateTankCommands", ("&" + record.getString(VARVAL_STRING)).c_str());
}

namespace
{
// One gun as decoded by readStation. Counts and indices are kept as received, so code that indexes
// the belt arrays must bound them first.
struct SGunState
{
    uint8_t state = 0, beltCount = 0, currentBelt = 0, active = 0, current = 0, needsReload = 0;
    uint16_t ammo[MAX_BELTS] = {};
    uint16_t capacity[MAX_BELTS] = {};
    float overheat = 0.0f;
};

// A decoded station, not an image of the packed record: it is filled field by field, so its member
// order is free.
struct SStationState
{
    uint8_t active = 0, cockpitOpen = 0;
    uint32_t configHash = 0;
    int32_t siteId = 0, turretPosition = 0, gunCount = 0, firstRow = 0;
    SGunState guns[MAX_GUNS];
    float overload = 0.0f, stamina = 0.0f;

    // The guns the record carries (its count bounded by its room).
    int usedGuns() const { return std::clamp(gunCount, 0, MAX_GUNS); }
};

// The caller must provide a whole station record at this address. The reads and skips follow the
// layout in order: head, eight gun records, tail.
SStationState readStation(const uint8_t* bytes)
{
    SStationState station;
    CPayloadReader in(bytes, STATION_RECORD);
    station.active = in.u8();
    station.cockpitOpen = in.u8();
    in.skip(2);
    station.configHash = in.u32();
    station.siteId = in.i32();
    station.turretPosition = in.i32();
    station.gunCount = in.i32();
    // Runs over all eight gun places, also those beyond the gun count, because the tail that
    // follows is reached only after reading past them.
    for (SGunState& gun : station.guns)
    {
        gun.state = in.u8();
        gun.beltCount = in.u8();
        gun.currentBelt = in.u8();
        gun.active = in.u8();
        gun.current = in.u8();
        gun.needsReload = in.u8();
        in.skip(2);
        for (uint16_t& ammo : gun.ammo)
            ammo = in.u16();
        for (uint16_t& capacity : gun.capacity)
            capacity = in.u16();
        gun.overheat = in.f32();
        in.skip(GUN_RECORD - 44);
    }
    station.firstRow = in.i32();
    station.overload = in.f32();
    station.stamina = in.f32();
    return station;
}

// Columns of "setWeapon", in their order.
const char* const WEAPON_COLUMNS[] = {"stationId",    "positionId",       "isCockpitOpen",    "slotId",
                                      "isNeedReload", "clipCapacity",     "beltCount",        "beltId",
                                      "isCurrentBelt", "ammoAmount",      "isCurrentPosition", "isCurrentStation",
                                      "isCurrentGun", "botoverload",      "botstamina"};
// Indices into a row's integer cells. They must keep the order of the names above, because the
// sending loop uses one column number for both. The last two names have no entry here, as their
// values are floats held apart.
enum EWeaponColumn
{
    WC_STATION,
    WC_POSITION,
    WC_COCKPIT,
    WC_SLOT,
    WC_RELOAD,
    WC_CAPACITY,
    WC_BELTS,
    WC_BELT,
    WC_CURRENT_BELT,
    WC_AMMO,
    WC_CURRENT_POSITION,
    WC_CURRENT_STATION,
    WC_CURRENT_GUN,
};
} // namespace

void CGameThread::sendWeaponStations(const SStructMessage& message)
{
    if (m_uiLink.getNoIngameData())
        return;
    // A payload that does not hold the announced stations counts as none.
    std::vector<SStationState> stations;
    // The size the message really carries; the announced count is tested against it before a
    // record is touched.
    const size_t size = messageDataSize(message);
    // Multiplied in 64 bits so that a large count cannot wrap. Two stations need 832 bytes; with
    // 831 neither is read, unlike readList, which keeps the whole records at the front.
    if (message.param1 > 0 && static_cast<uint64_t>(message.param1) * STATION_RECORD <= size)
        for (int32_t i = 0; i < message.param1; ++i)
            stations.push_back(readStation(static_cast<const uint8_t*>(message.data) + static_cast<size_t>(i) * STATION_RECORD));

    SUVarValuesTable turrets;
    for (const SStationState& station : stations)
    {
        SUVarValues& row = turrets[-1];
        row["script"] = m_pObjectFactory ? m_pObjectFactory->getConfigPath(station.configHash) : std::string();
        row["active"] = station.active;
        row["siteId"] = station.siteId;
        row["turretPos"] = station.turretPosition;
        // The count is sent as announced, while "gunsList" holds at most eight: a count of 12
        // comes with eight rows.
        row["gunCount"] = station.gunCount;
        row["openCockpit"] = station.cockpitOpen;
        row["overload"] = station.overload;
        row["stamina"] = station.stamina;
        SUVarValuesTable guns;
        for (int g = 0; g < station.usedGuns(); ++g)
        {
            const SGunState& gun = station.guns[g];
            // The belt arrays hold eight entries, so a larger count is cut for indexing;
            // "beltCount" below still shows the received number.
            const int belts = std::min<int>(gun.beltCount, MAX_BELTS);
            // Keeps the index within the belts: belt 5 of three becomes 2, and a gun without belts
            // uses entry 0, which exists in the arrays.
            const int current = std::clamp<int>(gun.currentBelt, 0, std::max(belts - 1, 0));
            SUVarValues& gunRow = guns[-1];
            gunRow["active"] = gun.active;
            gunRow["current"] = gun.current;
            gunRow["ammo"] = gun.ammo[current];
            gunRow["clipCapacity"] = gun.capacity[current];
            gunRow["overheat"] = gun.overheat;
            gunRow["needReload"] = gun.needsReload;
            gunRow["state"] = gun.state;
            gunRow["currentBelt"] = gun.currentBelt;
            gunRow["beltCount"] = gun.beltCount;
            SUVarValuesTable beltList;
            // Tables are nested as text: belts in the gun's row, guns in the station's row,
            // stations under "turretsList". Each inner table has to be finished before its text is
            // taken.
            for (int b = 0; b < belts; ++b)
            {
                SUVarValues& belt = beltList[-1];
                belt["ammo"] = gun.ammo[b];
                belt["capacity"] = gun.capacity[b];
            }
            gunRow["beltsList"] = beltList.getString(VARVAL_STRING);
        }
        row["gunsList"] = guns.getString(VARVAL_STRING);
    }
    SUVarValues turretsData;
    turretsData["turretsList"] = turrets.getString(VARVAL_STRING);
    turretsData["STATUS"] = 1;
    // Without a main UI the weapon rows below are not rebuilt and keep their earlier content.
    if (!m_pMainUI)
        return;
    m_pMainUI->callText("setTurretsData", turretsData.getString(VARVAL_STRING).c_str());

    // The weapon rows, rebuilt.
    for (SWeaponRow& row : m_feeds.weaponRows)
        row = SWeaponRow();
    size_t rowCount = 0;
    // Starts one row afresh with the values its station shares among its belts. The caller then
    // adds the belt's own values. If two stations claim the same index, the later one replaces the
    // row.
    auto setRow = [this, &rowCount](int64_t index, const SStationState& station, int32_t currentGun) {
        // The index comes from the message, so it may be negative or past the table; false tells
        // the caller not to write there.
        if (index < 0 || index >= static_cast<int64_t>(SMissionFeeds::WEAPON_ROWS))
            return false;
        SWeaponRow& row = m_feeds.weaponRows[index];
        row = SWeaponRow();
        row.values[WC_STATION] = station.siteId;
        row.values[WC_POSITION] = station.turretPosition;
        row.values[WC_COCKPIT] = station.cockpitOpen;
        row.values[WC_CURRENT_POSITION] = 1;
        row.values[WC_CURRENT_STATION] = station.active;
        row.values[WC_CURRENT_GUN] = currentGun;
        row.overload = station.overload;
        row.stamina = station.stamina;
        row.valid = true;
        // One past the highest row used, not the number of filled rows: rows 0 and 4 alone give 5.
        rowCount = std::max(rowCount, static_cast<size_t>(index) + 1);
        return true;
    };
    for (const SStationState& station : stations)
    {
        // Held in 64 bits, so counting up from a very large first row does not overflow.
        const int64_t first = station.firstRow;
        int64_t last = first;
        // A station without guns still takes one row, with -1 as its current gun and no belt
        // values.
        if (station.usedGuns() == 0)
            setRow(first, station, -1);
        else
        {
            int64_t index = first;
            for (int g = 0; g < station.usedGuns(); ++g)
            {
                const SGunState& gun = station.guns[g];
                const int belts = std::min<int>(gun.beltCount, MAX_BELTS);
                // One row per belt, counted on across the guns: with first row 4 and guns of two
                // and three belts, the rows are 4 and 5, then 6 to 8.
                for (int b = 0; b < belts; ++b, ++index)
                {
                    // A row outside the table is passed over, but the index still advances, so a
                    // station that begins before row 0 has its later belts in the right places.
                    if (!setRow(index, station, gun.active))
                        continue;
                    SWeaponRow& row = m_feeds.weaponRows[index];
                    row.values[WC_SLOT] = g;
                    row.values[WC_RELOAD] = gun.needsReload;
                    row.values[WC_CAPACITY] = gun.capacity[b];
                    row.values[WC_BELTS] = gun.beltCount;
                    row.values[WC_BELT] = b;
                    // Compared with the received number, so a current belt beyond the belt count
                    // marks no row.
                    row.values[WC_CURRENT_BELT] = b == gun.currentBelt;
                    row.values[WC_AMMO] = gun.ammo[b];
                }
            }
            // The last row of this station, 8 in the example above. If none of its guns has a
            // belt, it is one before the first row and the range is empty.
            last = index - 1;
        }
        // An active station takes the current mark from the rows written so far outside its own
        // range, so of two active stations the later one keeps it. Rows of stations still to come
        // are set from their own state.
        if (station.active)
            for (size_t r = 0; r < rowCount; ++r)
                if (static_cast<int64_t>(r) < first || static_cast<int64_t>(r) > last)
                    m_feeds.weaponRows[r].values[WC_CURRENT_STATION] = 0;
    }
    m_feeds.weaponRowCount = rowCount;

    const uint32_t now = timeGetTime();
    // The rows are rebuilt with each message, but sent only after more than the interval has
    // passed. The unsigned difference stays right when the millisecond clock wraps to 0. With no
    // rows nothing is sent and the time is not renewed.
    if (rowCount == 0 || now - m_feeds.lastWeaponSend <= SMissionFeeds::WEAPON_INTERVAL_MS)
        return;
    m_feeds.lastWeaponSend = now;
    // The table goes out column by column: each call carries a single key with one value per
    // weapon row, so the UI joins the columns by row position.
    for (size_t column = 0; column < std::size(WEAPON_COLUMNS); ++column)
    {
        SUVarValuesTable table;
        for (const SWeaponRow& row : m_feeds.weaponRows)
        {
            // Sending ends at the first row not filled, so rows after a gap in the numbering are
            // not sent. The stop is the same for each column, which keeps the columns equally
            // long.
            if (!row.valid)
                break;
            SUVarValues& cell = table[-1];
            // The integer columns come first and are read by number; the first column after them
            // is the overload and the remaining one the stamina.
            if (column < SWeaponRow::INT_COLUMNS)
                cell[WEAPON_COLUMNS[column]] = row.values[column];
            else
                cell[WEAPON_COLUMNS[column]] = column == SWeaponRow::INT_COLUMNS ? row.overload : row.stamina;
        }
        m_pMainUI->sendTable("setWeapon", table);
    }
}
