/*
 * Filters mission events, stores them and writes them out as text or binary records. logEvent asks
 * acceptEvent, which refuses an event or first registers the objects it names, so their
 * description records come before it; appendEvent then stamps and stores it. flush turns each
 * stored event into a format and a value list through formatMissionEvent and passes them to
 * writeRecord, and the two loggers walk the same format in their own way. Registered and tracked
 * objects outlive a flush and are forgotten by reset or removeObject, so a later part does not
 * describe a known object again.
 */
#include "recording/MissionLogger.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "platform/common/FileReplace.h"
#include "recording/LittleEndian.h"

namespace SimulationSystem
{
namespace
{
constexpr size_t kReserved = 2048;
// One less than the 128-byte text field, which leaves room for the closing zero.
constexpr size_t kTextLimit = 127;
// Type-12 payload fields.
constexpr size_t kObjId = 32, kObjParent = 36, kObjCountry = 40, kObjType = 168, kObjName = 296, kObjKey1 = 424,
                 kObjKey2 = 428, kObjPos = 432;
constexpr size_t kTextField = 128;
constexpr int32_t kMaxAirfieldIds = 128;
// Thirty ids of 4 bytes from offset 36 end at 156, where the event's next field starts.
constexpr int32_t kMaxGroupIds = 30;
constexpr int32_t kMaxAreaPoints = 253;

SLogValue iv(int32_t value)
{
    SLogValue v;
    v.kind = 'i';
    v.i = value;
    return v;
}

SLogValue fv(double value)
{
    SLogValue v;
    v.kind = 'f';
    v.f = value;
    return v;
}

SLogValue sv(std::string value)
{
    SLogValue v;
    v.kind = 's';
    v.s = std::move(value);
    return v;
}

void addPosition(const SMissionLogEvent& e, size_t at, TLogValues& values)
{
    for (size_t k = 0; k < 3; ++k)
        values.push_back(fv(e.f64(at + 8 * k)));
}

// Ids 5 and 9 give "5,9", and a count of zero gives an empty text. Callers clamp the count, which
// comes from the event's own bytes.
std::string joinIds(const SMissionLogEvent& e, size_t at, int32_t count)
{
    std::string text;
    for (int32_t k = 0; k < count; ++k)
    {
        if (k)
            text += ',';
        text += std::to_string(e.i32(at + 4 * static_cast<size_t>(k)));
    }
    return text;
}

// Walks a record's format: every character that is no conversion goes to
// literal ('%' last included); "%f", "%i" and "%s" take the next value
// (a missing one reads as zero or empty); another letter after '%' is
// dropped and takes none.
template <class Literal, class Conversion>
void walkFormat(const char* format, const TLogValues& values, Literal literal, Conversion conversion)
{
    static const SLogValue none;
    size_t next = 0;
    for (const char* c = format; *c; ++c)
    {
        // Testing c[1] keeps the step below from passing the end of the format.
        if (*c != '%' || c[1] == 0)
        {
            literal(*c);
            continue;
        }
        const char kind = *++c;
        // Widths and precisions are not understood: "%.1f" would lose "%.", put out "1f" as plain
        // text and take no value, so the formats below use bare letters.
        if (kind != 'f' && kind != 'i' && kind != 's')
            continue;
        conversion(kind, next < values.size() ? values[next] : none);
        ++next;
    }
}

// The id fields of the events acceptEvent looks at.
int32_t field(const SMissionLogEvent& e, size_t at)
{
    return e.i32(at);
}
} // namespace

// The getters return zero for a field that would run past the event's end, and they read byte by
// byte, so an offset need not be aligned.
int32_t SMissionLogEvent::i32(size_t offset) const
{
    return offset + 4 <= bytes.size() ? LittleEndian::read<int32_t>(bytes.data() + offset) : 0;
}

int16_t SMissionLogEvent::i16(size_t offset) const
{
    return offset + 2 <= bytes.size() ? LittleEndian::read<int16_t>(bytes.data() + offset) : 0;
}

float SMissionLogEvent::f32(size_t offset) const
{
    return offset + 4 <= bytes.size() ? std::bit_cast<float>(LittleEndian::read<uint32_t>(bytes.data() + offset)) : 0.0f;
}

double SMissionLogEvent::f64(size_t offset) const
{
    return offset + 8 <= bytes.size() ? std::bit_cast<double>(LittleEndian::read<uint64_t>(bytes.data() + offset)) : 0.0;
}

// Ends at the first zero byte, the field's size or the event's end, whichever comes first, so a
// field filled to its last byte is still read correctly.
std::string SMissionLogEvent::text(size_t offset, size_t fieldSize) const
{
    if (offset >= bytes.size())
        return {};
    const size_t room = std::min(fieldSize, bytes.size() - offset);
    const char* at = reinterpret_cast<const char*>(bytes.data() + offset);
    return std::string(at, ::strnlen(at, room));
}

// The number setters drop a value that would not fit inside the event.
void SMissionLogEvent::putI32(size_t offset, int32_t value)
{
    if (offset + 4 <= bytes.size())
        LittleEndian::write(bytes.data() + offset, value);
}

void SMissionLogEvent::putI16(size_t offset, int16_t value)
{
    if (offset + 2 <= bytes.size())
        LittleEndian::write(bytes.data() + offset, value);
}

void SMissionLogEvent::putF64(size_t offset, double value)
{
    if (offset + 8 <= bytes.size())
        LittleEndian::write(bytes.data() + offset, std::bit_cast<uint64_t>(value));
}

bool SMissionLogEvent::putText(size_t offset, size_t fieldSize, const std::string& value)
{
    // A value that does not fit is refused whole, not cut. It must be shorter than the field so
    // that a zero follows it: 127 bytes at most in a field of 128.
    if (offset + fieldSize > bytes.size() || value.size() >= fieldSize)
        return false;
    // The whole field is cleared, so nothing of a longer earlier text is left behind the new one.
    std::memset(bytes.data() + offset, 0, fieldSize);
    std::memcpy(bytes.data() + offset, value.data(), value.size());
    return true;
}

// Conversions and values are matched by position, so a change to a format needs the same change in
// the order of its values. The format points to a literal and stays valid after the call. False
// means the type has no record, and flush skips it.
bool formatMissionEvent(const SMissionLogEvent& e, const char*& format, TLogValues& v)
{
    v.clear();
    switch (e.type())
    {
    case 0:
        format = "GDate:%i.%i.%i GTime:%i:%i:%i MFile:%s MID:%s GType:%i CNTRS:%s SETTS:%s MODS:%i PRESET:%i "
                 "AQMID:%i ROUNDS: %i POINTS: %i";
        // Date and time are the six numbers appendEvent stamped at offsets 8 to 28, not part of
        // the payload.
        for (size_t k = 0; k < 6; ++k)
            v.push_back(iv(e.i32(8 + 4 * k)));
        v.push_back(sv(e.text(32, 128)));
        // This text begins at an odd offset and its 37 bytes end at 200, where the next number
        // lies.
        v.push_back(sv(e.text(163, 37)));
        v.push_back(iv(e.i16(160)));
        v.push_back(sv(e.text(228, 1024)));
        v.push_back(sv(e.text(1252, 128)));
        v.push_back(iv(e.u8(162) ? 1 : 0));
        v.push_back(iv(e.u8(1380)));
        v.push_back(iv(e.i32(200)));
        v.push_back(iv(e.i32(1388)));
        v.push_back(iv(e.i32(1384)));
        return true;
    case 1:
        format = "AMMO:%s AID:%i TID:%i";
        v = {sv(e.text(32, 128)), iv(e.i32(160)), iv(e.i32(420))};
        return true;
    case 2:
        format = "DMG:%f AID:%i TID:%i POS(%f,%f,%f)";
        v = {fv(e.f32(48)), iv(e.i32(32)), iv(e.i32(36))};
        addPosition(e, 56, v);
        return true;
    case 3:
        format = "AID:%i TID:%i POS(%f,%f,%f)";
        v = {iv(e.i32(32)), iv(e.i32(164))};
        addPosition(e, 304, v);
        return true;
    case 4:
        format = "PLID:%i PID:%i BUL:%i SH:%i BOMB:%i RCT:%i (%f,%f,%f)";
        // The values follow the format and not the bytes: SH lies at 48 but is printed before BOMB
        // at 44.
        v = {iv(e.i32(32)), iv(e.i32(36)), iv(e.i32(40)), iv(e.i32(48)), iv(e.i32(44)), iv(e.i32(52))};
        addPosition(e, 56, v);
        return true;
    case 5:
    case 6:
    case 22:
        format = "PID:%i POS(%f, %f, %f)";
        v = {iv(e.i32(32))};
        addPosition(e, 40, v);
        return true;
    case 7:
    case 19:
        // An empty format still returns true, so the event gets a record with its tick and type
        // alone.
        format = "";
        return true;
    case 8:
        format = "OBJID:%i POS(%f,%f,%f) COAL:%i TYPE:%i RES:%i ICTYPE:%i";
        v = {iv(e.i32(32))};
        addPosition(e, 40, v);
        v.push_back(iv(e.i32(68)));
        v.push_back(iv(e.u8(64)));
        v.push_back(iv(e.u8(72)));
        v.push_back(iv(e.i16(66)));
        return true;
    case 9:
        format = "AID:%i COUNTRY:%s POS(%f, %f, %f) IDS(%s)";
        v = {iv(e.i32(32)), sv(e.text(36, 128))};
        addPosition(e, 168, v);
        // The clamp turns a negative count into an empty list and limits a large one to 128 ids.
        v.push_back(sv(joinIds(e, 196, std::clamp(e.i32(192), 0, kMaxAirfieldIds))));
        return true;
    case 10:
        format = "PLID:%i PID:%i BUL:%i SH:%i BOMB:%i RCT:%i (%f,%f,%f) IDS:%s LOGIN:%s NAME:%s TYPE:%s COUNTRY:%s "
                 "FORM:%i FIELD:%i INAIR:%i PARENT:%i ISPL:%i ISTSTART:%i PAYLOAD:%i FUEL:%f SKIN:%s WM:%i ";
        v = {iv(e.i32(32)), iv(e.i32(36)), iv(e.i32(44)), iv(e.i32(52)), iv(e.i32(48)), iv(e.i32(56))};
        addPosition(e, 984, v);
        // The texts are not printed in the order they are stored. The fields from 201 to 971
        // adjoin, so a wrong size here would run into the next one.
        v.push_back(sv(e.text(201, 129)));
        v.push_back(sv(e.text(72, 129)));
        v.push_back(sv(e.text(330, 129)));
        v.push_back(sv(e.text(459, 128)));
        v.push_back(sv(e.text(587, 128)));
        v.push_back(iv(e.u8(971)));
        v.push_back(iv(e.i32(972)));
        v.push_back(iv(e.i16(976)));
        v.push_back(iv(e.i32(40)));
        v.push_back(iv(e.i32(1008)));
        v.push_back(iv(e.i32(1012)));
        v.push_back(iv(e.i32(60)));
        v.push_back(fv(e.f32(68)));
        v.push_back(sv(e.text(715, 256)));
        v.push_back(iv(e.i32(64)));
        return true;
    case 11:
        format = "GID:%i IDS:%s LID:%i";
        // The count byte is read as signed: 200 becomes -56 and is clamped to no ids at all.
        v = {iv(e.i32(32)), sv(joinIds(e, 36, std::clamp<int32_t>(static_cast<int8_t>(e.u8(160)), 0, kMaxGroupIds))),
             iv(e.i32(156))};
        return true;
    case 12:
        format = "ID:%i TYPE:%s COUNTRY:%s NAME:%s PID:%i POS(%f,%f,%f)";
        v = {iv(e.i32(kObjId)), sv(e.text(kObjType, kTextField)), sv(e.text(kObjCountry, kTextField)),
             sv(e.text(kObjName, kTextField)), iv(e.i32(kObjParent))};
        addPosition(e, kObjPos, v);
        return true;
    case 13:
    {
        format = "AID:%i COUNTRY:%i ENABLED:%i BC(%s)";
        std::string bc;
        // Five bytes from offset 43 become a list such as "1,0,0,2,0".
        for (size_t k = 0; k < 5; ++k)
            bc += (k ? "," : "") + std::to_string(e.u8(43 + k));
        v = {iv(e.i32(32)), iv(e.i32(37)), iv(e.u8(36) ? 1 : 0), sv(bc)};
        return true;
    }
    case 14:
    {
        format = "AID:%i BP(%s)";
        std::string points;
        const int32_t n = std::clamp(e.i32(48), 0, kMaxAreaPoints);
        for (int32_t k = 0; k < n; ++k)
        {
            char text[64];
            const size_t at = 52 + 8 * static_cast<size_t>(k);
            // Points (10.5, 3) and (7, 8) give "(10.5,3.0),(7.0,8.0)". snprintf holds a huge
            // coordinate within the buffer.
            std::snprintf(text, sizeof text, "%s(%.1f,%.1f)", k ? "," : "", e.f32(at), e.f32(at + 4));
            points += text;
        }
        v = {iv(e.i32(32)), sv(points)};
        return true;
    }
    case 16:
        format = "BOTID:%i POS(%f,%f,%f)";
        v = {iv(e.i32(32))};
        addPosition(e, 40, v);
        return true;
    case 18:
        format = "BOTID:%i PARENTID:%i POS(%f,%f,%f)";
        v = {iv(e.i32(32)), iv(e.i32(36))};
        addPosition(e, 40, v);
        return true;
    case 20:
    case 21:
        format = "USERID:%s USERNICKID:%s";
        v = {sv(e.text(32, 128)), sv(e.text(160, 128))};
        return true;
    default:
        return false;
    }
}

// ---- the logger ---------------------------------------------------------

CMLogger::CMLogger(IMissionLogSource& source) : m_source(source)
{
    // Spares the growing list its early reallocations while the simulation runs.
    m_events.reserve(kReserved);
}

CMLogger::~CMLogger()
{
    if (m_pFile)
        std::fclose(m_pFile);
    m_pFile = nullptr;
}

// The mode is kept; the manager sets it separately after this.
void CMLogger::reset()
{
    m_events.clear();
    m_registered.clear();
    m_tracked.clear();
}

void CMLogger::logEvent(const SMissionLogEvent& event)
{
    // acceptEvent is more than a test: it stores the description records of unknown objects, and
    // this must happen before the event itself is appended.
    if (acceptEvent(event))
        appendEvent(event);
}

// Taken by value, so the stamp does not change the caller's event. Tick and date overwrite bytes 4
// to 31, and whatever the caller had there is lost. Without a mission nothing is stored.
void CMLogger::appendEvent(SMissionLogEvent event)
{
    if (!m_source.hasMission())
        return;
    int32_t date[6];
    m_source.getMissionDate(date);
    event.putI32(4, m_source.getMissionTick());
    for (size_t k = 0; k < 6; ++k)
        event.putI32(8 + 4 * k, date[k]);
    m_events.push_back(event);
}

// One tracked side is enough, so a tracked object's hits and the hits it takes both pass. The call
// may add an id to the tracked list.
bool CMLogger::playerTest(int32_t first, int32_t second)
{
    return m_iMode == 1 || isTracked(first) || isTracked(second);
}

bool CMLogger::acceptEvent(const SMissionLogEvent& e)
{
    switch (e.type())
    {
    case MLOG_HIT:
    {
        const int32_t aid = field(e, 160), tid = field(e, 420);
        // A terrain array on either side refuses the hit, but a neutral object does so only as the
        // target. The checks come before any registration, so a refused event leaves no
        // description records.
        if (!playerTest(aid, tid) || isTerrainArray(tid) || isTerrainArray(aid) || isNeutral(tid))
            return false;
        registerObject(aid, -1, -1);
        // The target is registered with the keys of the part that was hit, the other object
        // without keys.
        registerObject(tid, e.i32(424), e.i16(428));
        return true;
    }
    case MLOG_DAMAGE:
    {
        const int32_t aid = field(e, 32), tid = field(e, 36);
        if (!playerTest(aid, tid) || isNeutral(tid))
            return false;
        registerObject(aid, -1, -1);
        registerObject(tid, e.i32(40), e.i16(44));
        return true;
    }
    case MLOG_KILL:
    {
        const int32_t aid = field(e, 32), tid = field(e, 164);
        // Kills skip the tracking test and are logged in all modes unless the target is neutral.
        if (isNeutral(tid))
            return false;
        registerObject(aid, -1, -1);
        registerObject(tid, e.i32(296), e.i16(300));
        return true;
    }
    case MLOG_PLANE_STATE:
        registerObject(field(e, 32), -1, -1);
        registerObject(field(e, 36), -1, -1);
        return true;
    case MLOG_TAKEOFF:
    case MLOG_LANDING:
    case MLOG_VEHICLE_MOVES:
    {
        const int32_t id = field(e, 32);
        if (m_iMode != 1 && !isTracked(id))
            return false;
        registerObject(id, -1, -1);
        return true;
    }
    case MLOG_SPAWN:
    {
        const int32_t plane = field(e, 32), pilot = field(e, 36), parent = field(e, 40);
        registerObject(plane, -1, -1);
        registerObject(pilot, -1, -1);
        // Spawned planes and pilots, and the parent below, become tracked, which lets their later
        // hits, takeoffs and landings through in modes 0 and 2.
        m_tracked.push_back(plane);
        m_tracked.push_back(pilot);
        // A negative id stands for no parent.
        if (parent >= 0)
        {
            registerObject(parent, -1, -1);
            m_tracked.push_back(parent);
        }
        return true;
    }
    // Other types pass unfiltered and register nothing.
    default:
        return true;
    }
}

bool CMLogger::isTracked(int32_t id)
{
    if (!m_source.hasMission())
        return false;
    if (std::find(m_tracked.begin(), m_tracked.end(), id) != m_tracked.end())
        return true;
    // An object registered without being tracked has already been judged, so its flags are not
    // asked for again. The lookup may erase an outdated entry, and then the flags are tested after
    // all.
    if (findRegisteredObject(id, -1, -1))
        return false;
    SLogObject object;
    if (!m_source.findObject(id, -1, -1, object) || !object.physicsBody)
        return false;
    // The flag may sit on the object or on its parent. A match is remembered, so the next call
    // ends at the list search.
    if ((object.infoFlags & 0x01) || (object.parentId >= 0 && (object.parentInfoFlags & 0x01)))
    {
        m_tracked.push_back(id);
        return true;
    }
    return false;
}

// An unknown object or one that is no physics body is not neutral, and neither is a country
// without a coalition, for which the source may return -1.
bool CMLogger::isNeutral(int32_t id) const
{
    SLogObject object;
    if (!m_source.hasMission() || !m_source.findObject(id, -1, -1, object) || !object.physicsBody)
        return false;
    return m_source.getCountryCoalition(object.country) == 0;
}

bool CMLogger::isTerrainArray(int32_t id) const
{
    SLogObject object;
    return m_source.hasMission() && m_source.findObject(id, -1, -1, object) && object.terrainArray;
}

// Not a plain lookup: an entry whose country or keys no longer match is erased and reported as
// missing, so registerObject describes the object anew. An object registered under country 101 and
// now under 201 gets a second record.
bool CMLogger::findRegisteredObject(int32_t id, int32_t key1, int32_t key2)
{
    auto found = std::find_if(m_registered.begin(), m_registered.end(),
                              [&](const SRegistered& entry) { return entry.id == id; });
    if (found == m_registered.end())
        return false;
    SLogObject object;
    // An object the source cannot find keeps its entry, since there is nothing to compare it with
    // or describe.
    if (!m_source.findObject(id, key1, key2, object))
        return true;
    if (std::to_string(object.country) == found->country && key1 == found->key1 &&
        static_cast<int16_t>(key2) == static_cast<int16_t>(found->key2))
        return true;
    m_registered.erase(found);
    return false;
}

// Stores one description record for an object not yet known. An id the source does not find is
// ignored, so callers may pass -1 for a missing object.
void CMLogger::registerObject(int32_t id, int32_t key1, int32_t key2)
{
    SLogObject object;
    if (findRegisteredObject(id, key1, key2) || !m_source.hasMission() || !m_source.findObject(id, key1, key2, object))
        return;
    SMissionLogEvent event;
    event.putI32(0, MLOG_OBJECT);
    event.putI32(kObjId, id);
    event.putI32(kObjParent, -1);
    event.putI32(kObjKey1, key1);
    event.putI16(kObjKey2, static_cast<int16_t>(key2));
    const std::string country = std::to_string(object.country);
    event.putText(kObjCountry, kTextField, country);
    std::string type = object.staticBody ? object.partName : object.name;
    if (type.empty())
        type = "noname";
    if (type.size() < kTextLimit) // a longer text leaves the field empty
        event.putText(kObjType, kTextField, type);
    if (object.physicsBody)
    {
        // The title is preferred, with the object's own name as the fallback.
        const std::string& name = object.title.empty() ? object.name : object.title;
        // Cut to 127 bytes, because putText would refuse a longer name and leave the field empty.
        event.putText(kObjName, kTextField, name.substr(0, kTextLimit));
        event.putI32(kObjParent, object.parentId);
        for (size_t k = 0; k < 3; ++k)
            event.putF64(kObjPos + 8 * k, object.position[k]);
        // The parent goes first, so its record stands before the child's that refers to it. The
        // recursion ends at a parent already registered or at an id the source does not find.
        registerObject(object.parentId, -1, -1);
    }
    m_registered.push_back({id, country, key1, static_cast<int16_t>(key2)});
    // Appended directly, since a description is not subject to acceptEvent's filter.
    appendEvent(event);
}

// The id may be given to another object, which must then get its own description and its own
// tracking test.
void CMLogger::removeObject(int32_t objectId)
{
    auto entry = std::find_if(m_registered.begin(), m_registered.end(),
                              [&](const SRegistered& registered) { return registered.id == objectId; });
    if (entry != m_registered.end())
        m_registered.erase(entry);
    auto tracked = std::find(m_tracked.begin(), m_tracked.end(), objectId);
    if (tracked != m_tracked.end())
        m_tracked.erase(tracked);
}

// Writes nothing and keeps the events unless a file is set. The version record opens the part with
// tick 0, and the events follow in the order they were stored.
void CMLogger::flush()
{
    if (!m_pFile)
        return;
    writeRecord(0, MLOG_VERSION, "VER:%i", {iv(MISSION_LOG_VERSION)});
    const char* format = "";
    TLogValues values;
    for (const SMissionLogEvent& event : m_events)
        if (event.type() != MLOG_VERSION && formatMissionEvent(event, format, values))
            writeRecord(event.tick(), event.type(), format, values);
    m_events.clear();
}

void CMLogger::flushTo()
{
    // The part is written beside its file and renamed over it: a reader
    // (the service the part is sent to, a tool) sees a whole part or the
    // previous file, never one cut short. A part that cannot be written
    // keeps its events for the next flush.
    CFileReplace file(getFileName());
    if (!file.isOpen())
        return;
    // flush empties the list before commit can fail, so a copy is needed to put the events back.
    std::vector<SMissionLogEvent> events = m_events;
    m_pFile = file.file();
    // Named with its class, so this runs the base version and not one a derived logger may have.
    CMLogger::flush();
    // The handle belongs to file. Cleared here, it cannot be written to or closed a second time by
    // this logger.
    m_pFile = nullptr;
    if (!file.commit())
        m_events = std::move(events);
}

// ---- the text and binary forms ------------------------------------------

CMTextLogger::~CMTextLogger()
{
    // Drops whatever was not flushed; nothing is written at this point.
    reset();
}

// An event of type 5 at tick 100 for id 7 gives "T:100 AType:5 PID:7 POS(1.0000, 2.0000, 3.0000)"
// when it lies at (1, 2, 3).
void CMTextLogger::writeRecord(int32_t tick, int32_t type, const char* format, const TLogValues& values)
{
    if (!m_pFile)
        return;
    std::fprintf(m_pFile, "T:%i AType:%i ", tick, type);
    walkFormat(
        format, values, [&](char c) { std::fputc(c, m_pFile); },
        [&](char conversion, const SLogValue& value) {
            // Narrowed to float first, so the text shows the value the binary form stores:
            // 123456.789 is printed as 123456.7891.
            if (conversion == 'f')
                std::fprintf(m_pFile, "%.4f", static_cast<double>(static_cast<float>(value.f)));
            else if (conversion == 'i')
                std::fprintf(m_pFile, "%i", value.i);
            else
                // A text from a peer must not start a line of its own.
                for (char t : value.s)
                    std::fputc(t == '\n' || t == '\r' ? ' ' : t, m_pFile);
        });
    std::fputc('\n', m_pFile);
}

CMBinLogger::~CMBinLogger()
{
    reset();
}

// Leaves out the format's plain characters, so a reader has to know from the type which values
// follow and in what order.
void CMBinLogger::writeRecord(int32_t tick, int32_t type, const char* format, const TLogValues& values)
{
    if (!m_pFile)
        return;
    // Gathered before anything is written, because the header in front carries its size.
    std::vector<uint8_t> payload;
    auto put32 = [&](uint32_t word) {
        for (int k = 0; k < 4; ++k)
            payload.push_back(static_cast<uint8_t>(word >> (8 * k)));
    };
    walkFormat(
        format, values, [](char) {},
        [&](char conversion, const SLogValue& value) {
            if (conversion == 'f')
                put32(std::bit_cast<uint32_t>(static_cast<float>(value.f)));
            else if (conversion == 'i')
                put32(static_cast<uint32_t>(value.i));
            else
            {
                // A text is its 32-bit length and then its bytes, with no closing zero.
                put32(static_cast<uint32_t>(value.s.size()));
                payload.insert(payload.end(), value.s.begin(), value.s.end());
            }
        });
    // Seven bytes: the tick in four, the type in one and the payload's size in two. A type 5 event
    // has a payload of 16 bytes, one id and three floats, and takes 24 bytes in all with the
    // closing byte.
    uint8_t head[7];
    LittleEndian::write(head, tick);
    head[4] = static_cast<uint8_t>(type);
    // Sixteen bits are enough: the longest text, 253 area points of at most 63 characters, comes
    // to 15939 bytes.
    LittleEndian::write(head + 5, static_cast<uint16_t>(payload.size()));
    std::fwrite(head, 1, sizeof head, m_pFile);
    std::fwrite(payload.data(), 1, payload.size(), m_pFile);
    // The payload may hold this byte value as well, so a reader must step by the size and not
    // search for it.
    std::fputc(0x0A, m_pFile);
}
} // namespace SimulationSystem
