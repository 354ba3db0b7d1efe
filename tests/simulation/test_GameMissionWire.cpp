// The mission's wire forms: every reader refuses what its bytes do not hold
// or what would size an allocation past its bound, and takes back what the
// writer wrote.
#include "simulation/GameMissionWire.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace SimulationSystem;
using MissionManagerSpace::SWorldMessage;

namespace
{
// Packs the values in the machine's own byte order, four bytes each, so words({4, 2}) is 8 bytes.
// Tests use it to write heads by hand instead of trusting the encoder.
std::vector<uint8_t> words(std::initializer_list<int32_t> values)
{
    std::vector<uint8_t> bytes(values.size() * 4);
    size_t at = 0;
    for (int32_t v : values)
    {
        std::memcpy(bytes.data() + at, &v, 4);
        at += 4;
    }
    return bytes;
}
} // namespace

TEST(GameMissionWire, TheEnvelopeIsTwentyFourBytesAndItsData)
{
    SGameMissionEnvelope envelope;
    envelope.target = 4;
    envelope.sender = 2;
    envelope.kind = GMM_ROUTE_MSP;
    envelope.a = 0x1402;
    envelope.b = 9;
    envelope.data = {1, 2, 3};
    const std::vector<uint8_t> bytes = encodeGameMissionPacket(envelope);
    // The head is six words: target, sender, kind, a, b and the length of the data, here 3.
    // Writing the kind as 7 also pins the number behind GMM_ROUTE_MSP.
    std::vector<uint8_t> expected = words({4, 2, 7, 0x1402, 9, 3});
    expected.insert(expected.end(), {1, 2, 3});
    EXPECT_EQ(bytes, expected);

    SGameMissionEnvelope read;
    // The third argument is the reader's own index. It equals the target 4 here; further down,
    // target -1 is accepted by a reader with index 9.
    ASSERT_EQ(decodeGameMissionPacket(bytes.data(), bytes.size(), 4, read), EEnvelopeRead::OK);
    EXPECT_EQ(read.sender, 2);
    EXPECT_EQ(read.a, 0x1402);
    EXPECT_EQ(read.data, envelope.data);
    // To every client.
    envelope.target = -1;
    const std::vector<uint8_t> all = encodeGameMissionPacket(envelope);
    EXPECT_EQ(decodeGameMissionPacket(all.data(), all.size(), 9, read), EEnvelopeRead::OK);
}

TEST(GameMissionWire, BadEnvelopesAreDroppedAndOthersAreNotRead)
{
    struct SCase
    {
        const char* what;
        std::vector<uint8_t> bytes;
        EEnvelopeRead result;
    };
    // The length must match exactly: this packet claims 2 bytes and carries 3, the next claims 4
    // and carries 2, and both are refused.
    std::vector<uint8_t> longer = words({4, 2, 7, 0, 0, 2});
    longer.insert(longer.end(), {1, 2, 3});
    std::vector<uint8_t> shorter = words({4, 2, 7, 0, 0, 4});
    shorter.insert(shorter.end(), {1, 2});
    // The 12-byte packet for client 5 gives NOT_FOR_US, not BAD, so the target is judged before
    // the missing length. The huge length would overflow a signed 32-bit sum once the 24 bytes of
    // the head were added.
    const SCase cases[] = {
        {"empty", {}, EEnvelopeRead::BAD},
        {"short head", words({4, 2}), EEnvelopeRead::BAD},
        {"another client's (only the head is read)", words({5, 2, 7}), EEnvelopeRead::NOT_FOR_US},
        {"no length", words({4, 2, 7, 0, 0}), EEnvelopeRead::BAD},
        {"negative length", words({4, 2, 7, 0, 0, -1}), EEnvelopeRead::BAD},
        {"length beyond the bytes", shorter, EEnvelopeRead::BAD},
        {"bytes beyond the length", longer, EEnvelopeRead::BAD},
        {"huge length", words({4, 2, 7, 0, 0, 0x7FFFFFFF}), EEnvelopeRead::BAD},
    };
    for (const SCase& c : cases)
    {
        SGameMissionEnvelope read;
        // The 77 is a marker: a reader that filled the envelope before it had checked everything
        // would overwrite it with the 7 from the packet.
        read.kind = 77;
        EXPECT_EQ(decodeGameMissionPacket(c.bytes.data(), c.bytes.size(), 4, read), c.result) << c.what;
        EXPECT_EQ(read.kind, 77) << c.what << ": nothing taken from a packet that is not read";
    }
}

TEST(GameMissionWire, ScenarioPayloadsAreWholeRecordsOrZero)
{
    SWorldMessage record;
    record.setEntityId(41);
    record.setKind(9);
    record.setText("truck");
    const std::vector<uint8_t> routed = writeRoutedScenario(17, record);
    ASSERT_EQ(routed.size(), kRoutedScenarioSize);
    int32_t uid = 0;
    const SWorldMessage back = readRoutedScenario(routed.data(), routed.size(), uid);
    EXPECT_EQ(uid, 17);
    EXPECT_EQ(back.getEntityId(), 41);
    EXPECT_EQ(back.getText(), "truck");
    // Shorter data hands a zero record on.
    const SWorldMessage empty = readRoutedScenario(routed.data(), routed.size() - 1, uid);
    // One missing byte is enough to reset the uid too, from the 17 read just before to 0, so no
    // uid is left paired with an empty record.
    EXPECT_EQ(uid, 0);
    EXPECT_EQ(empty.getKind(), 0);
    // The routed form is the uid in four bytes followed by the record, so skipping four bytes
    // gives the delivered form. All 152 bytes of it are needed; with 151 the kind reads 0 instead
    // of 9.
    EXPECT_EQ(readDeliveredScenario(routed.data() + 4, 152).getKind(), 9);
    EXPECT_EQ(readDeliveredScenario(routed.data() + 4, 151).getKind(), 0);
    // A text never runs past offset 148.
    record.setText(std::string(300, 'x'));
    // 300 characters are cut to 127, which with the terminator fill 128 bytes.
    EXPECT_EQ(record.getText().size(), 127u);
    EXPECT_EQ(record.bytes[148], 0);
}

TEST(GameMissionWire, TheStatePacketCarriesTheTableAndRefusesImpossibleCounts)
{
    SStatePacket state;
    state.state = GMS_LOBBY;
    state.sequence = 41;
    state.players.resize(2);
    state.players[0].clientIndex = 0;
    std::strcpy(state.players[1].name, "Second");
    state.players[1].clientIndex = 5;
    state.countdownRunning = 1;
    state.countdownLength = 30;
    state.missionTime = 12.5f;
    state.slots.resize(3);
    state.slots[2].playerIndex = 1;
    state.slots[2].missionObjectId = 20;
    const std::vector<uint8_t> bytes = encodeStatePacket(state);
    // With 2 players of 280 bytes and 3 slots of 12 the packet is 618 bytes. The sum is written
    // out in field order, so a field that grows or goes missing shows here before any reading is
    // tried.
    EXPECT_EQ(bytes.size(), 1 + 4 + 2 + 2 * 280 + 1 + 4 + 4 + 2 + 3 * 12 + 4u);
    SStatePacket read;
    ASSERT_TRUE(decodeStatePacket(bytes.data(), bytes.size(), read));
    EXPECT_EQ(read.sequence, 41u);
    ASSERT_EQ(read.players.size(), 2u);
    EXPECT_STREQ(read.players[1].name, "Second");
    EXPECT_EQ(read.slots[2].missionObjectId, 20);
    EXPECT_EQ(read.missionTime, 12.5f);

    struct SCase
    {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<uint8_t> manyPlayers = bytes;
    // The player count is two bytes at offset 5, after the state byte and the four of the
    // sequence, low byte first: 0x01 and 0x04 make 0x0401, 1025, one over the limit.
    manyPlayers[5] = 0x01; // 1025 players
    manyPlayers[6] = 0x04;
    std::vector<uint8_t> morePlayers = bytes;
    // Three players would need 840 bytes from offset 7, but only 611 are left in the packet. The
    // count itself is within the limit, so the bytes have to be checked separately.
    morePlayers[5] = 3; // three claimed, two there
    std::vector<uint8_t> manySlots = bytes;
    // The slot count is at offset 576. Seven slots would take 84 bytes, while 40 follow the count;
    // 129 is one above the limit of 128.
    const size_t slotCount = 1 + 4 + 2 + 2 * 280 + 1 + 4 + 4;
    manySlots[slotCount] = 129;
    std::vector<uint8_t> moreSlots = bytes;
    moreSlots[slotCount] = 7;
    const SCase cases[] = {
        {"empty", {}},
        {"cut in the players", std::vector<uint8_t>(bytes.begin(), bytes.begin() + 300)},
        {"more than 1024 players", manyPlayers},
        {"more players than bytes", morePlayers},
        {"more than 128 slots", manySlots},
        {"more slots than bytes", moreSlots},
    };
    for (const SCase& c : cases)
    {
        SStatePacket kept;
        // The sequence 41 stands in the packet ahead of both counts, so a reader that filled its
        // result as it went would leave 41 here instead of 99.
        kept.sequence = 99;
        EXPECT_FALSE(decodeStatePacket(c.bytes.data(), c.bytes.size(), kept)) << c.what;
        EXPECT_EQ(kept.sequence, 99u) << c.what;
    }
}

TEST(GameMissionWire, IconStatesAreRunLengthCodedAndTheirSizeIsChecked)
{
    std::vector<STranslatorState> states(40);
    for (size_t i = 0; i < states.size(); ++i)
    {
        states[i].entityId = static_cast<int32_t>(100 + i);
        // Every third state is on, so the coded stream has to carry changing values and not one
        // long run; index 3 is on and is checked below.
        states[i].enabled = i % 3 == 0;
    }
    const std::vector<uint8_t> bytes = encodeMcuStates(states);
    std::vector<STranslatorState> read;
    ASSERT_TRUE(decodeMcuStates(bytes.data(), bytes.size(), read));
    ASSERT_EQ(read.size(), states.size());
    EXPECT_EQ(read[39].entityId, 139);
    EXPECT_EQ(read[3].enabled, 1);

    // Copies the good packet and replaces only its two leading words, the count and the coded
    // length. The stream stays that of 40 states, so each case differs from a valid packet in its
    // head alone.
    const auto withHead = [&](int32_t count, int32_t length) {
        std::vector<uint8_t> out = bytes;
        std::memcpy(out.data(), &count, 4);
        std::memcpy(out.data() + 4, &length, 4);
        return out;
    };
    const int32_t coded = static_cast<int32_t>(bytes.size() - 8);
    struct SCase
    {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    // The count must agree with the stream in both directions: 41 is one more than it holds and 39
    // one fewer, and both are refused.
    const SCase cases[] = {
        {"no count", {}},
        {"zero count", withHead(0, coded)},
        {"count past the bound", withHead(kMaxTranslatorStates + 1, coded)},
        {"count the stream does not hold", withHead(41, coded)},
        {"count smaller than the stream's", withHead(39, coded)},
        {"coded length past the bytes", withHead(40, coded + 1)},
        {"coded length cut", withHead(40, coded - 3)},
    };
    for (const SCase& c : cases)
    {
        // Starts with one element, so a refused packet that had cleared or resized the list would
        // be noticed.
        std::vector<STranslatorState> kept(1);
        EXPECT_FALSE(decodeMcuStates(c.bytes.data(), c.bytes.size(), kept)) << c.what;
        EXPECT_EQ(kept.size(), 1u) << c.what;
    }
}

TEST(GameMissionWire, ReportPiecesAndPlayerStatesAreBounded)
{
    // The leading 11 is larger than the 7 bytes that follow, and the piece is still read, so it is
    // not the size of this piece alone. The text ends at the zero byte, which leaves the 'x' out.
    std::vector<uint8_t> piece = words({11, 1, 2});
    piece.insert(piece.end(), {'h', 'e', 'l', 'l', 'o', 0, 'x'});
    SReportPiece read;
    ASSERT_TRUE(readReportPiece(piece.data(), piece.size(), read));
    EXPECT_EQ(read.text, "hello");
    EXPECT_EQ(read.count, 2);
    // Refused are a head of two words, a negative first word, one past kMaxReportText, and a
    // negative index or count.
    for (const std::vector<uint8_t>& bad : {words({11, 1}), words({-1, 1, 1}), words({kMaxReportText + 1, 1, 1}),
                                            words({4, -1, 1}), words({4, 1, -2})})
        EXPECT_FALSE(readReportPiece(bad.data(), bad.size(), read));

    SPlayerState state;
    state.craftId = 0x2C00;
    state.position[2] = 7.5;
    std::vector<uint8_t> bytes(sizeof(state));
    std::memcpy(bytes.data(), &state, sizeof(state));
    SPlayerState back;
    ASSERT_TRUE(readPlayerState(bytes.data(), bytes.size(), back));
    EXPECT_EQ(back.craftId, 0x2C00);
    EXPECT_EQ(back.position[2], 7.5);
    // The buffer still holds the whole state; the size passed in decides, and 47 bytes are too
    // few.
    EXPECT_FALSE(readPlayerState(bytes.data(), 47, back));
}

TEST(GameMissionWire, OnlyTheServerSendsServerKindsAndUnknownKindsMeanNothing)
{
    struct SCase
    {
        int32_t kind;
        EGameMissionSender rule;
    };
    // Kinds are written as bare numbers, so the test also notices when a kind is renumbered.
    // Values inside the range, such as 13 and 35, have no rule either, and 0 and -1 must be
    // answered like any unknown kind.
    const SCase cases[] = {
        {2, EGameMissionSender::SERVER_ONLY},  {5, EGameMissionSender::SERVER_ONLY},
        {6, EGameMissionSender::SERVER_ONLY},  {40, EGameMissionSender::SERVER_ONLY},
        {44, EGameMissionSender::SERVER_ONLY}, {50, EGameMissionSender::SERVER_ONLY},
        {7, EGameMissionSender::TO_SERVER},    {28, EGameMissionSender::TO_SERVER},
        {15, EGameMissionSender::TO_SERVER},   {12, EGameMissionSender::ANY},
        {13, EGameMissionSender::NONE},        {14, EGameMissionSender::NONE},
        {23, EGameMissionSender::NONE},        {24, EGameMissionSender::NONE},
        {29, EGameMissionSender::NONE},        {35, EGameMissionSender::NONE},
        {0, EGameMissionSender::NONE},         {57, EGameMissionSender::NONE},
        {-1, EGameMissionSender::NONE},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(gameMissionSenderRule(c.kind), c.rule) << "kind " << c.kind;
}
