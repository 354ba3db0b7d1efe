#pragma once
// The wire forms of the mission object's packets and of the game-mission
// messages' payloads, with their bounded readers: the game-mission packet
// (slot 16), the state packet with the player table (slot 15), the icon and
// objective states (slot 13, run-length coded), the scenario message
// payloads of messages 6 and 7, the player state of message 25 and the
// report pieces of message 48. Every count read from the network is checked
// against the bytes left and a bound before anything is sized by it; a
// packet that fails is dropped whole. Little-endian throughout.
#include "simulation/MissionRecords.h"

#include "platform/mission/ScenarioProcessor.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace SimulationSystem
{
static_assert(std::endian::native == std::endian::little, "the mission's records are written in host order");

// Game-mission message kinds not named beside their senders (GameMission.h,
// HitTransfer.h).
enum EGameMissionKind : int32_t
{
    GMM_OBJECT_INFO = 3,
    GMM_DELIVER_MSP = 6,
    GMM_ROUTE_MSP = 7,
    GMM_CONSOLE_TEXT = 9,
    GMM_FORWARD_DATA = 10,
    GMM_REQUEST_REPORT = 16,
    GMM_MEDIA_DATA = 17,
    GMM_MEDIA_STOP = 18,
    GMM_MEDIA_STOP_ALL = 19,
    GMM_MEDIA_FINISHED = 20,
    GMM_SUBTITLE = 21,
    GMM_MISSION_OBJECTIVE = 22,
    GMM_PLAYER_STATE = 25,
    GMM_SET_SPECTATOR = 26,
    GMM_PLAYER_FINISHED = 27,
    GMM_FORWARD_EVENT = 32,
    GMM_LEAVE_CREW_SITE = 40,
    GMM_CRAFT_SITE_REQUEST = 41,
    GMM_CRAFT_SITE_ERROR = 42,
    GMM_CRAFT_SITE_RESERVE = 43,
    GMM_CREATE_CRAFT_SITE = 44,
    GMM_CRAFT_SITE_DONE = 45,
    GMM_CRAFT_SITE_RESULT = 46,
    GMM_TURRET_INFO = 47,
    GMM_REPORT_PIECE = 48,
    GMM_DELETE_OBJECT = 50,
    GMM_TANK_COMMAND = 52,
    GMM_TANK_COMMAND_STATE = 53,
    GMM_RELAYED = 55,
    GMM_KIND_LAST = 56,
};

// Messages to the game thread posted by the mission's messages, states and
// scenario (beside those of GameMessages.h).
enum EMissionOutbound : int32_t
{
    OUT_MSG_SUBTITLE = 0,
    OUT_MSG_MEDIA_DATA = 1,
    OUT_MSG_MEDIA_STOP = 2,
    OUT_MSG_MEDIA_STOP_ALL = 3,
    OUT_MSG_MAP_OBJECTS = 4, // a = the count, data the 80-byte records
    OUT_MSG_MISSION_OVER = 11,
    OUT_MSG_FORWARD_EVENT = 25,
    OUT_MSG_FORWARD_DATA = 26,
    OUT_MSG_PLAYER_NAMES = 28,
    OUT_MSG_PLAYER_LIST = 42,
    OUT_MSG_PLAYER_TABLE = 43,
    OUT_MSG_STATION_LIST = 52,       // "stationId,clientId" and "|site,client" entries, with its zero
    OUT_MSG_CRAFT_SITE_ERROR = 53,   // a = the crew-site result code
    OUT_MSG_CRAFT_SITE_CREATED = 58, // a = the root craft's ammunition value, data its file name with its zero
    OUT_MSG_NEXT_MISSION = 55,
    OUT_MSG_ICON_STATES = 64,
    OUT_MSG_RELAYED = 69,
    OUT_MSG_SERVER_VALUE = 70,
};

// Who may send a kind, as its receiver sees it.
enum class EGameMissionSender : uint8_t
{
    NONE,        // no meaning: ignored
    SERVER_ONLY, // handled only when the sender is the mission's owner
    TO_SERVER,   // handled only by the server (the mission is no replica)
    ANY,         // any machine (the object's owner checks what it is told)
};
EGameMissionSender gameMissionSenderRule(int32_t kind);

// The mission's packet slots (indices of its slot table) and packet types.
enum EMissionPacketSlot : int
{
    MISSION_SLOT_MCU_STATES = 13,
    MISSION_SLOT_MAP_OBJECTS = 14,
    MISSION_SLOT_STATE = 15,
    MISSION_SLOT_MESSAGES = 16,
    MISSION_SLOT_VIEW = 17,
};

// Bounds of what the network may ask for.
constexpr int32_t kMaxNetPlayers = 1024;
constexpr size_t kGameMissionHeaderSize = 24;
// One packet's body holds the header and the data.
constexpr size_t kMaxGameMissionData = 65520 - kGameMissionHeaderSize;
// Icons and objectives of one mission (a mission holds at most 100000 objects).
constexpr int32_t kMaxTranslatorStates = 100000;
constexpr size_t kPlayerStateSize = 48;
constexpr size_t kMspQueueSize = 128;
constexpr size_t kRoutedScenarioSize = 4 + MissionManagerSpace::SWorldMessage::kSize;
// Report entries a client keeps, and the header of a report piece.
constexpr int32_t kMaxReportEntries = 1024;
constexpr size_t kReportPieceHeader = 12;
// A report text grows to at most this many bytes.
constexpr int32_t kMaxReportText = 1 << 20;

// One game-mission message as it travels: target client index (-1 all),
// the sender's own index, the kind, the two integers and the data.
struct SGameMissionEnvelope
{
    int32_t target = -1;
    int32_t sender = 0;
    int32_t kind = 0;
    int32_t a = 0;
    int32_t b = 0;
    std::vector<uint8_t> data;
};

enum class EEnvelopeRead
{
    OK,
    NOT_FOR_US, // addressed to another client: only the first fields were read
    BAD,        // short, over-long or inconsistent: dropped
};
// i32 target, i32 sender, i32 kind, i32 a, i32 b, i32 length L, L bytes;
// nothing may follow. A data length outside 0 to kMaxGameMissionData is bad.
std::vector<uint8_t> encodeGameMissionPacket(const SGameMissionEnvelope& envelope);
EEnvelopeRead decodeGameMissionPacket(const uint8_t* bytes, size_t size, int32_t ownIndex, SGameMissionEnvelope& out);

// Message 6: the 152-byte record, zero when the data is shorter.
MissionManagerSpace::SWorldMessage readDeliveredScenario(const uint8_t* data, size_t size);
// Message 7: the unique id and the record, zero when the data is shorter
// than 156 bytes.
MissionManagerSpace::SWorldMessage readRoutedScenario(const uint8_t* data, size_t size, int32_t& uniqueId);
std::vector<uint8_t> writeRoutedScenario(int32_t uniqueId, const MissionManagerSpace::SWorldMessage& record);

// The state packet of the server (slot 15).
struct SStatePacket
{
    uint8_t state = 0;
    uint32_t sequence = 0;
    std::vector<SPlayerRecord> players;
    uint8_t countdownRunning = 0;
    float countdownLength = 0;
    float missionTime = 0;
    std::vector<CCraftSlot> slots;
    // The mode's own state (the dogfight's records and round timer).
    std::vector<uint8_t> extension;
};
// Byte state, u32 sequence, u16 n, n x 280, byte, f32, f32, u16 m, m x 12,
// the extension, u32 the next sequence. The reader refuses more than
// kMaxNetPlayers players or kMaxCraftSlots slots, or counts the bytes do
// not hold; what follows the slots, less the last four bytes, is the
// extension.
std::vector<uint8_t> encodeStatePacket(const SStatePacket& packet);
bool decodeStatePacket(const uint8_t* bytes, size_t size, SStatePacket& out);

// The run-length coded stream of raw bytes, and its reader: false unless
// the stream's own count is rawSize and it decodes to that many bytes.
std::vector<uint8_t> encodeRunLength(const uint8_t* raw, size_t rawSize);
bool decodeRunLength(const uint8_t* coded, size_t codedSize, uint8_t* out, uint32_t rawSize);

// One icon or objective state.
struct STranslatorState
{
    int32_t entityId = 0;
    uint8_t enabled = 0;
    uint8_t zero[3] = {};
};
static_assert(sizeof(STranslatorState) == 8, "a translator state is 8 bytes");
// i32 count, i32 coded length L, L bytes: count x 8 bytes run-length coded.
// The reader refuses a count outside 1 to kMaxTranslatorStates, a length the
// bytes do not hold, and a stream that does not decode to count x 8 bytes.
std::vector<uint8_t> encodeMcuStates(const std::vector<STranslatorState>& states);
bool decodeMcuStates(const uint8_t* bytes, size_t size, std::vector<STranslatorState>& out);

// The player state of message 25 (48 bytes).
struct SPlayerState
{
    int32_t craftId = 0;
    int32_t characterId = 0;
    int32_t bullets = 0;
    int32_t bombs = 0;
    int32_t rockets = 0;
    uint8_t zero[4] = {};
    double position[3] = {};
};
static_assert(sizeof(SPlayerState) == kPlayerStateSize, "a player state is 48 bytes");
bool readPlayerState(const uint8_t* data, size_t size, SPlayerState& out);

// A piece of a report entry (message 48): header value (the entry's final
// text length), piece number, piece count, then the text of the piece up to
// its first zero.
struct SReportPiece
{
    int32_t length = 0;
    int32_t number = 0;
    int32_t count = 0;
    std::string text;
};
// False for a short piece, a negative header value or one above
// kMaxReportText, or a piece number or count outside 0 to that bound.
bool readReportPiece(const uint8_t* data, size_t size, SReportPiece& out);

// A crew-site request (message 43): the requester, the craft and the site.
struct SCraftSiteRequest
{
    int32_t requester = 0;
    int32_t craftId = -1;
    int8_t site = 0;
    uint8_t zero[3] = {};
};
static_assert(sizeof(SCraftSiteRequest) == 12, "a crew-site request is 12 bytes");

// A crew site as its owner grants it (messages 44 and 46).
struct SCraftSiteRecord
{
    uint8_t crewFlag = 0; // of the craft when it is an aircraft
    uint8_t zero0[3] = {};
    uint32_t configHash = 0; // of the body at the site; 0 when refused
    int32_t country = 0;     // of the craft; 0 when refused
    int32_t requester = 0;
    int32_t craftId = -1;
    int8_t site = 0;
    uint8_t zero1[3] = {};
};
static_assert(sizeof(SCraftSiteRecord) == 24, "a crew-site record is 24 bytes");

// Crew-site result codes (of messages 42 and 46 and outbound 53).
enum ECraftSiteResult : int32_t
{
    CRAFT_SITE_GRANTED = 0,
    CRAFT_SITE_TIMEOUT = 1,
    CRAFT_SITE_NO_CRAFT = 2,
    CRAFT_SITE_NOT_OPEN = 3,
    CRAFT_SITE_NO_BODY = 4,
};

// False (out untouched) when the data is shorter than the record.
bool readCraftSiteRequest(const uint8_t* data, size_t size, SCraftSiteRequest& out);
bool readCraftSiteRecord(const uint8_t* data, size_t size, SCraftSiteRecord& out);
} // namespace SimulationSystem
