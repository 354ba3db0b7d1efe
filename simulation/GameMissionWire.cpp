/*
 * Turns the mission's messages, state packet, translator states and small records into bytes and
 * back, and sorts message kinds by who may send them. Encoders append fields through CWriter in a
 * fixed order, and the matching decoder must take them in the same order and widths, so the two
 * change together. The larger decoders fill a local object and move it to the caller only after
 * the last check, so a refused packet leaves the caller's object as it was. The functions share no
 * state between calls.
 */
#include "simulation/GameMissionWire.h"

#include "objects/Encoders.h"

#include <algorithm>
#include <cstring>

namespace SimulationSystem
{
namespace
{
// Appends little-endian fields.
class CWriter
{
public:
    // The width on the wire is that of the argument's type, which is why callers cast counts
    // explicitly. Changing a field's type changes the format.
    template <class T> void put(T value)
    {
        uint8_t bytes[sizeof(T)];
        std::memcpy(bytes, &value, sizeof(T));
        m_Bytes.insert(m_Bytes.end(), bytes, bytes + sizeof(T));
    }
    void putBytes(const void* data, size_t size)
    {
        // An empty vector may give a null data pointer, so a size of 0 does nothing.
        if (size)
            m_Bytes.insert(m_Bytes.end(), static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
    }
    // Moves the buffer out, so it is the last call on a writer.
    std::vector<uint8_t> take() { return std::move(m_Bytes); }

private:
    std::vector<uint8_t> m_Bytes;
};

// Reads fields in order, never past the end; a failed read fails the rest.
class CReader
{
public:
    // A null pointer is given size 0, so any read of at least one byte fails instead of touching
    // it.
    CReader(const uint8_t* bytes, size_t size) : m_pBytes(bytes), m_uSize(bytes ? size : 0) {}
    template <class T> bool get(T& value)
    {
        return getBytes(&value, sizeof(T));
    }
    bool getBytes(void* out, size_t size)
    {
        // m_uAt never passes m_uSize, so remaining() cannot wrap, and comparing against it avoids
        // a sum that could overflow. A failed read leaves out unwritten and the position unmoved.
        if (!m_bOk || size > remaining())
            return m_bOk = false;
        if (size)
            std::memcpy(out, m_pBytes + m_uAt, size);
        m_uAt += size;
        return true;
    }
    size_t remaining() const { return m_uSize - m_uAt; }
    const uint8_t* here() const { return m_pBytes + m_uAt; }
    bool ok() const { return m_bOk; }

private:
    const uint8_t* m_pBytes;
    size_t m_uSize;
    size_t m_uAt = 0;
    bool m_bOk = true;
};

using MissionManagerSpace::SWorldMessage;
} // namespace

// This only classifies; the caller has to enforce the rule. Kinds not listed, such as 13, 14 or
// 35, fall to NONE, so a new kind has to be entered here before it can have any sender.
EGameMissionSender gameMissionSenderRule(int32_t kind)
{
    switch (kind)
    {
    case 2:  // create a craft
    case 5:  // set group
    case 6:  // deliver a scenario message
    case 17: // media data
    case 18: // media stop
    case 19: // stop all media
    case 21: // subtitle
    case 22: // mission objective
    case 40: // leave crew site
    case 42: // craft site error
    case 43: // craft site reservation
    case 44: // create crew site
    case 48: // report piece
    case 50: // delete object
    case 55: // relayed payload
    case 36: // the dogfight: a spawn reply
        return EGameMissionSender::SERVER_ONLY;
    case 1:
    case 3:
    case 4:
    case 7:
    case 11:
    case 15:
    case 20:
    case 25:
    case 26:
    case 27:
    case 28:
    case 30:
    case 31:
    case 39:
    case 41:
    case 45:
    case 46:
    case 47:
    case 49:
    case 54:
    case 56:
    case 33: // the dogfight: a player's death
    case 37: // the dogfight: a spawned craft
    case 38: // the dogfight: a spawn request
        return EGameMissionSender::TO_SERVER;
    case 8:
    case 9:
    case 10:
    case 12:
    case 16:
    case 32:
    case 34:
    case 51:
    case 52:
    case 53:
        return EGameMissionSender::ANY;
    default:
        return EGameMissionSender::NONE;
    }
}

// Six 32-bit fields make the 24-byte header, so 10 bytes of data give a packet of 34. The length
// bound is tested only in the reader: data above kMaxGameMissionData is written here and refused
// there.
std::vector<uint8_t> encodeGameMissionPacket(const SGameMissionEnvelope& envelope)
{
    CWriter out;
    out.put(envelope.target);
    out.put(envelope.sender);
    out.put(envelope.kind);
    out.put(envelope.a);
    out.put(envelope.b);
    out.put(static_cast<int32_t>(envelope.data.size()));
    out.putBytes(envelope.data.data(), envelope.data.size());
    return out.take();
}

EEnvelopeRead decodeGameMissionPacket(const uint8_t* bytes, size_t size, int32_t ownIndex, SGameMissionEnvelope& out)
{
    CReader in(bytes, size);
    SGameMissionEnvelope read;
    if (!in.get(read.target) || !in.get(read.sender) || !in.get(read.kind))
        return EEnvelopeRead::BAD;
    // The address is judged before the rest is read, so a packet for another client gives
    // NOT_FOR_US even if its remainder is damaged.
    if (read.target != ownIndex && read.target != -1)
        return EEnvelopeRead::NOT_FOR_US;
    int32_t length = 0;
    if (!in.get(read.a) || !in.get(read.b) || !in.get(length))
        return EEnvelopeRead::BAD;
    // The length must match the bytes left exactly: a 40-byte packet has to state 16, and 15 or 17
    // is BAD. This is what makes the assign below stay within the buffer.
    if (length < 0 || static_cast<size_t>(length) > kMaxGameMissionData || static_cast<size_t>(length) != in.remaining())
        return EEnvelopeRead::BAD;
    read.data.assign(in.here(), in.here() + length);
    out = std::move(read);
    return EEnvelopeRead::OK;
}

SWorldMessage readDeliveredScenario(const uint8_t* data, size_t size)
{
    SWorldMessage record;
    if (data && size >= SWorldMessage::kSize)
        std::memcpy(record.bytes, data, SWorldMessage::kSize);
    return record;
}

SWorldMessage readRoutedScenario(const uint8_t* data, size_t size, int32_t& uniqueId)
{
    SWorldMessage record;
    uniqueId = 0;
    // Short data leaves both the id at 0 and the record as constructed, with no other sign of
    // failure; bytes beyond the record are ignored.
    if (data && size >= kRoutedScenarioSize)
    {
        std::memcpy(&uniqueId, data, 4);
        std::memcpy(record.bytes, data + 4, SWorldMessage::kSize);
    }
    return record;
}

std::vector<uint8_t> writeRoutedScenario(int32_t uniqueId, const SWorldMessage& record)
{
    CWriter out;
    out.put(uniqueId);
    out.putBytes(record.bytes, SWorldMessage::kSize);
    return out.take();
}

// Two players, two slots and no extension take 7 + 560 + 9 + 2 + 24 + 4 = 606 bytes. The extension
// carries no length of its own, so it must stay directly before the closing sequence number, the
// only thing that marks its end.
std::vector<uint8_t> encodeStatePacket(const SStatePacket& packet)
{
    CWriter out;
    out.put(packet.state);
    out.put(packet.sequence);
    out.put(static_cast<uint16_t>(packet.players.size()));
    out.putBytes(packet.players.data(), packet.players.size() * sizeof(SPlayerRecord));
    out.put(packet.countdownRunning);
    out.put(packet.countdownLength);
    out.put(packet.missionTime);
    out.put(static_cast<uint16_t>(packet.slots.size()));
    out.putBytes(packet.slots.data(), packet.slots.size() * sizeof(CCraftSlot));
    out.putBytes(packet.extension.data(), packet.extension.size());
    out.put(packet.sequence + 1);
    return out.take();
}

bool decodeStatePacket(const uint8_t* bytes, size_t size, SStatePacket& out)
{
    CReader in(bytes, size);
    SStatePacket read;
    uint16_t players = 0;
    if (!in.get(read.state) || !in.get(read.sequence) || !in.get(players))
        return false;
    // Both the fixed bound and the bytes left are tested before resize(), so a false count cannot
    // cause a large allocation.
    if (players > kMaxNetPlayers || static_cast<size_t>(players) * sizeof(SPlayerRecord) > in.remaining())
        return false;
    read.players.resize(players);
    in.getBytes(read.players.data(), read.players.size() * sizeof(SPlayerRecord));
    uint16_t slots = 0;
    if (!in.get(read.countdownRunning) || !in.get(read.countdownLength) || !in.get(read.missionTime) ||
        !in.get(slots))
        return false;
    if (slots > kMaxCraftSlots || static_cast<size_t>(slots) * sizeof(CCraftSlot) > in.remaining())
        return false;
    read.slots.resize(slots);
    in.getBytes(read.slots.data(), read.slots.size() * sizeof(CCraftSlot));
    // The results of the getBytes() calls above are not looked at one by one; a failure there
    // sticks in the reader and shows here.
    if (!in.ok())
        return false;
    // With 20 bytes left, 16 become the extension and the last 4 are left unread. Four or fewer
    // leave it empty.
    if (in.remaining() > sizeof(uint32_t))
    {
        read.extension.resize(in.remaining() - sizeof(uint32_t));
        in.getBytes(read.extension.data(), read.extension.size());
    }
    out = std::move(read);
    return true;
}

std::vector<uint8_t> encodeRunLength(const uint8_t* raw, size_t rawSize)
{
    // A run-length stream never needs more than twice its input and its count.
    std::vector<uint8_t> coded(2 * rawSize + 16);
    CEncoderRLE<uint8_t> coder;
    // The coder writes into this vector's storage, so the vector must keep its size until the
    // coder is closed and its data size known.
    coder.open(coded.data(), static_cast<uint32_t>(coded.size()));
    coder.encode(raw, static_cast<uint32_t>(rawSize));
    coder.close();
    coded.resize(coder.getDataSize());
    return coded;
}

// The caller must provide rawSize bytes at out. They may be partly written when the result is
// false, as the final count is compared only after decoding.
bool decodeRunLength(const uint8_t* coded, size_t codedSize, uint8_t* out, uint32_t rawSize)
{
    std::vector<uint8_t> stream(coded, coded + codedSize);
    CEncoderRLE<uint8_t> coder;
    if (!coder.open(stream.data(), static_cast<uint32_t>(stream.size())))
        return false;
    // The stream's own count must be the caller's: a stream that claims more
    // or less is refused before anything is sized by it.
    CCoder counter;
    // The counter gets a copy of its own, so reading the count cannot disturb the bytes the other
    // coder has opened.
    std::vector<uint8_t> probe(stream);
    uint32_t streamCount = 0;
    if (!counter.open(probe.data(), static_cast<uint32_t>(probe.size())) ||
        !counter.read(&streamCount, CODER_CODE_32) || streamCount != rawSize)
        return false;
    return coder.decode(out, rawSize) == rawSize;
}

// An empty list gives 8 bytes, a count and a length of 0, and decodeMcuStates() returns false for
// it.
std::vector<uint8_t> encodeMcuStates(const std::vector<STranslatorState>& states)
{
    CWriter out;
    const auto count = static_cast<int32_t>(states.size());
    out.put(count);
    std::vector<uint8_t> coded;
    if (count > 0)
        coded = encodeRunLength(reinterpret_cast<const uint8_t*>(states.data()),
                                states.size() * sizeof(STranslatorState));
    out.put(static_cast<int32_t>(coded.size()));
    out.putBytes(coded.data(), coded.size());
    return out.take();
}

bool decodeMcuStates(const uint8_t* bytes, size_t size, std::vector<STranslatorState>& out)
{
    CReader in(bytes, size);
    int32_t count = 0, length = 0;
    if (!in.get(count) || !in.get(length))
        return false;
    // The count's bound limits the vector below to 800000 bytes and keeps the product with 8
    // within 32 bits. Unlike in the game-mission packet, bytes after the coded stream are
    // tolerated.
    if (count <= 0 || count > kMaxTranslatorStates || length <= 0 || static_cast<size_t>(length) > in.remaining())
        return false;
    std::vector<STranslatorState> states(static_cast<size_t>(count));
    if (!decodeRunLength(in.here(), static_cast<size_t>(length), reinterpret_cast<uint8_t*>(states.data()),
                         static_cast<uint32_t>(count) * sizeof(STranslatorState)))
        return false;
    out = std::move(states);
    return true;
}

bool readPlayerState(const uint8_t* data, size_t size, SPlayerState& out)
{
    if (!data || size < kPlayerStateSize)
        return false;
    std::memcpy(&out, data, kPlayerStateSize);
    return true;
}

bool readReportPiece(const uint8_t* data, size_t size, SReportPiece& out)
{
    CReader in(data, size);
    SReportPiece read;
    if (!in.get(read.length) || !in.get(read.number) || !in.get(read.count))
        return false;
    // Only the ranges are checked. number is not compared with count, nor length with the text
    // received, so a caller must not take either relation for granted.
    if (read.length < 0 || read.length > kMaxReportText || read.number < 0 || read.number > kMaxReportText ||
        read.count < 0 || read.count > kMaxReportText)
        return false;
    const char* text = reinterpret_cast<const char*>(in.here());
    // The text ends at the first zero or at the end of the data, so a piece without a closing zero
    // is read whole and one with nothing after the header has an empty text.
    read.text.assign(text, strnlen(text, in.remaining()));
    out = std::move(read);
    return true;
}

bool readCraftSiteRequest(const uint8_t* data, size_t size, SCraftSiteRequest& out)
{
    if (!data || size < sizeof(SCraftSiteRequest))
        return false;
    // Copying works for data at any alignment, where a cast pointer might not. The fields' values
    // are not checked here.
    std::memcpy(&out, data, sizeof(out));
    return true;
}

bool readCraftSiteRecord(const uint8_t* data, size_t size, SCraftSiteRecord& out)
{
    if (!data || size < sizeof(SCraftSiteRecord))
        return false;
    std::memcpy(&out, data, sizeof(out));
    return true;
}
} // namespace SimulationSystem
