// Fuzz target of the mission object's packet readers: the game-mission
// message envelope (slot 16), the state packet with the player table
// (slot 15), and the payloads of the player state (25) and report pieces
// (48), the crew-site request (43) and site record (44, 46), the map
// objects (slot 14), and the dogfight's spawn request (38), craft record
// (36, 37) and its state in the state packet's extension. Every reader
// either refuses the bytes, leaving its target as it was, or takes a packet
// within its bounds that writes back to the same bytes.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "simulation/GameMissionWire.h"
#include "simulation/MapObjectWire.h"
#include "simulation/SpawnWire.h"

#include "FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace SimulationSystem;
    // The first byte picks the own index, so both addressed and other
    // clients' packets are met.
    const int32_t own = size ? data[0] % 4 : 0;
    SGameMissionEnvelope envelope;
    envelope.kind = -77;
    switch (decodeGameMissionPacket(data, size, own, envelope))
    {
    case EEnvelopeRead::OK:
        check(envelope.target == own || envelope.target == -1);
        check(envelope.data.size() <= kMaxGameMissionData);
        check(encodeGameMissionPacket(envelope) == std::vector<uint8_t>(data, data + size));
        break;
    case EEnvelopeRead::NOT_FOR_US:
    case EEnvelopeRead::BAD:
        check(envelope.kind == -77);
        break;
    }
    gameMissionSenderRule(envelope.kind);

    SStatePacket state;
    state.sequence = 0xABCD;
    if (decodeStatePacket(data, size, state))
    {
        check(state.players.size() <= static_cast<size_t>(kMaxNetPlayers));
        check(state.slots.size() <= static_cast<size_t>(kMaxCraftSlots));
        // What was read writes back as the packet's head (the extension and
        // the next sequence are not read).
        const std::vector<uint8_t> again = encodeStatePacket(state);
        check(again.size() - 4 <= size);
        check(std::memcmp(again.data(), data, again.size() - 4) == 0);
    }
    else
        check(state.sequence == 0xABCD && state.players.empty());

    SPlayerState player;
    check(readPlayerState(data, size, player) == (size >= kPlayerStateSize));
    SReportPiece piece;
    if (readReportPiece(data, size, piece))
    {
        check(piece.length >= 0 && piece.length <= kMaxReportText);
        check(piece.text.size() + kReportPieceHeader <= size);
    }
    SCraftSiteRequest request;
    request.craftId = -77;
    check(readCraftSiteRequest(data, size, request) == (size >= sizeof(SCraftSiteRequest)));
    check(size >= sizeof(SCraftSiteRequest) ? std::memcmp(&request, data, sizeof(request)) == 0 : request.craftId == -77);
    SCraftSiteRecord record;
    record.craftId = -77;
    check(readCraftSiteRecord(data, size, record) == (size >= sizeof(SCraftSiteRecord)));
    check(size >= sizeof(SCraftSiteRecord) ? std::memcmp(&record, data, sizeof(record)) == 0 : record.craftId == -77);
    std::vector<SMapObject> objects(1);
    objects[0].id = -77;
    if (decodeMapObjects(data, size, objects))
    {
        check(objects.size() <= static_cast<size_t>(kMaxMapObjects));
        // The records code back to a stream that reads as the same records.
        std::vector<SMapObject> again;
        const std::vector<uint8_t> bytes = encodeMapObjects(objects);
        check(decodeMapObjects(bytes.data(), bytes.size(), again));
        check(again.size() == objects.size());
        check(again.empty() || std::memcmp(again.data(), objects.data(), objects.size() * sizeof(SMapObject)) == 0);
    }
    else
        check(objects.size() == 1 && objects[0].id == -77);

    SSpawnRequest spawn;
    spawn.serial = -77;
    check(readSpawnRequest(data, size, spawn) == (size >= sizeof(SSpawnRequest)));
    check(size >= sizeof(SSpawnRequest) ? std::memcmp(&spawn, data, sizeof(spawn)) == 0 : spawn.serial == -77);
    SSpawnPlaneRecord craft;
    craft.airfieldId = -77;
    if (readDFCraftRecord(data, size, craft))
    {
        check(size >= kDFCraftRecordSize);
        // Every text ends in its field; the record writes and reads the same.
        check(std::memchr(craft.config, 0, sizeof(craft.config)) && std::memchr(craft.name, 0, sizeof(craft.name)) &&
              std::memchr(craft.skin, 0, sizeof(craft.skin)) && std::memchr(craft.tcode, 0, sizeof(craft.tcode)));
        const std::vector<uint8_t> written = writeDFCraftRecord(craft);
        check(written.size() == kDFCraftRecordSize);
        SSpawnPlaneRecord again;
        check(readDFCraftRecord(written.data(), written.size(), again));
        check(writeDFCraftRecord(again) == written);
        check(std::memcmp(written.data(), data, 9) == 0);
    }
    else
        check(size < kDFCraftRecordSize && craft.airfieldId == -77);
    SDFModeState mode;
    if (readDFModeState(data, size, mode))
    {
        check(mode.players.size() <= static_cast<size_t>(kMaxNetPlayers));
        check(4 + mode.players.size() * sizeof(SDFPlayerRecord) + (mode.hasRoundTime ? 4 : 0) <= size);
        if (mode.hasRoundTime)
        {
            const std::vector<uint8_t> again = writeDFModeState(mode.players, mode.roundTimeLeft);
            check(std::memcmp(again.data() + 4, data + 4, again.size() - 4) == 0);
        }
    }
    else
        check(size < 4 && mode.players.empty());
    return 0;
}
