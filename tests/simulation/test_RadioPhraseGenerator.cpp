// The radio phrase generator: templates cut into words, plain words and
// tokens, the speaker's voice, the sample buffer's capacity, the text's
// tidying, missing templates and items, the mission it binds, and the chat
// object's actor records and requests. Also the shipped phrase files.
#include "RadioPhraseFixture.h"

#include "base/CommonRecord.h"

#include "platform/win/DebugOutput.h"

#include <fstream>
#include <memory>
#include <regex>

using namespace SimulationSystem;

namespace
{
// Undoing lives in TearDown, not in the tests: debugRadio swaps process-wide state (the settings
// pointer and the debug output hook), and a test that stops at a failed ASSERT must still leave
// both as it found them for the next one.
class RadioPhraseGeneratorTest : public RadioPhraseTest
{
protected:
    void TearDown() override
    {
        // The hook goes first: it holds the address of m_sDebug, which dies with the fixture.
        win::setDebugOutputHook(nullptr, nullptr);
        // True only after debugRadio has run. Without the check, a test that left the settings
        // alone would overwrite the global pointer with the null in m_pPreviousSettings.
        if (g_pCommonSettings == &m_Settings)
            g_pCommonSettings = m_pPreviousSettings;
        RadioPhraseTest::TearDown();
    }
    // Radio debugging on for a new chat, whose reports land in m_sDebug.
    void debugRadio()
    {
        // To be called at most once in a test: a second call would save the address of m_Settings
        // as the previous settings, and TearDown would put back a pointer to a member about to be
        // destroyed.
        m_pPreviousSettings = g_pCommonSettings;
        g_pCommonSettings = &m_Settings;
        CCommonRecord<int>("sound\\debug_radio", 0).setValue(1);
        // The assignment destroys the fixture's former chat, so a generator reference taken from
        // it before this call is no longer valid.
        chat = std::make_unique<CGameChat>(kChatId, 0, &thread);
        // The lambda captures nothing and gets its target string through the user pointer. It
        // appends, so reports pile up over several phrases until the test clears m_sDebug.
        win::setDebugOutputHook([](const char* text, void* user) { *static_cast<std::string*>(user) += text; },
                                &m_sDebug);
    }
    // The shipped radio database in place of the fixture's, and a generator
    // over it and the shipped phrase tables.
    std::unique_ptr<CPhraseGenerator> shippedGenerator()
    {
        std::string error;
        // Emptied before loading, so that no template or sample of the fixture can stand in for
        // one that the shipped file lacks.
        sound.getRadioDatabase().clear();
        if (!sound.getRadioDatabase().load(GAME_TEST_FILE("/../../../data/audio/MasterBank.radio"), error))
        {
            // ASSERT macros return void and can't be used in a function with a result. The failure
            // is recorded here and the null tells the caller to stop with an ASSERT of its own.
            ADD_FAILURE() << error;
            return nullptr;
        }
        // The generator is given raw pointers to the fixture's sound, mission and chat, so it
        // should stay local to the test that asks for it.
        return std::make_unique<CPhraseGenerator>(&sound, &mission, chat.get(),
                                                  GAME_TEST_FILE("/../../../data/LuaScripts/SoundEngine.cfg"));
    }
    // Written through the hook's user pointer, so it has to stay at this address until the hook is
    // removed.
    std::string m_sDebug;
    CCommonSettings m_Settings;
    CCommonSettings* m_pPreviousSettings = nullptr;
};

// A template record with these voice lists.
SoundEngine::SRadioTemplate voices(std::initializer_list<uint16_t> a, std::initializer_list<uint16_t> b)
{
    // Only the given voices are copied below. The entries after them have to be 0 in a fresh
    // record, because chooseVoice takes the first 0 as the end of a list. The copies check no
    // bounds: a list must fit its array.
    SoundEngine::SRadioTemplate record;
    std::copy(a.begin(), a.end(), record.voicesA);
    std::copy(b.begin(), b.end(), record.voicesB);
    return record;
}
} // namespace

TEST(RadioPhraseWords, BlanksTabsAndRunsOfThemSeparateWordsAndLongWordsAreCut)
{
    // Kept in a named string because the table stores only its c_str() pointer. Of the 70 letters
    // 63 are kept; the other 7 are dropped and do not become a second word.
    const std::string longWord(70, 'x');
    const struct
    {
        const char* line;
        std::vector<std::string> words;
    } cases[] = {
        {"word $MYID", {"word", "$MYID"}},
        {"word  $MYID", {"word", "$MYID"}},
        {"word\t$MYID", {"word", "$MYID"}},
        {" \t word \t\t $MYID  ", {"word", "$MYID"}},
        {"", {}},
        {"   ", {}},
        {"a", {"a"}},
        {longWord.c_str(), {std::string(63, 'x')}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CPhraseGenerator::splitWords(c.line), c.words) << '"' << c.line << '"';
    // A null line counts as an empty one, so a caller need not test for it first.
    EXPECT_TRUE(CPhraseGenerator::splitWords(nullptr).empty());
}

// The rules work on each other's results. In "a , , b" both commas lose the blank before them,
// which leaves two commas side by side, and these become one: "a, b". A text of blanks alone comes
// out empty, since leading blanks go completely while one blank at the end may stay.
TEST(RadioPhraseText, TidyingRemovesLeadingBlanksDoubleBlanksBlanksBeforeCommasAndDoubleCommas)
{
    const struct
    {
        std::string in, out;
    } cases[] = {
        {" , word  ,, second", ", word, second"},
        {"   Eagle 1, roger.", "Eagle 1, roger."},
        {"a    b", "a b"},
        {"a , , b", "a, b"},
        {"a ,,,, b", "a, b"},
        {"end  ", "end "}, // blanks at the end stay, one of them
        {"", ""},
        {"    ", ""},
    };
    for (const auto& c : cases)
    {
        // tidyText edits the string in place, so it works on a copy and the table's input remains
        // for the failure message.
        std::string text = c.in;
        CPhraseGenerator::tidyText(text);
        EXPECT_EQ(text, c.out) << '"' << c.in << '"';
    }
}

// The choice is a plain sum, number + id + name hash, modulo the length of the list, so the same
// speaker gets the same voice from a template with no state kept anywhere. The flag picks the
// list, 0 for voicesA and 1 for voicesB. Voice 0 is the answer when there is no actor or the
// picked list is empty; the other list is not tried instead.
TEST(RadioPhraseVoice, TheSpeakerKeepsOneVoiceOfTheTemplatesSet)
{
    const struct
    {
        SoundEngine::SRadioTemplate record;
        // An id of -1 means no actor and gives voice 0, whatever the number and the hash are.
        int32_t id;
        uint8_t number;
        uint32_t hash;
        uint8_t voiceSet;
        int32_t voice;
    } cases[] = {
        {voices({5, 9, 12}, {}), 3, 1, 3, 0, 9},         // 1 + 3 + 3 = 7, 7 mod 3 = 1
        {voices({5, 9, 12}, {}), 3, 0, 3, 0, 5},         // 6 mod 3 = 0
        {voices({5, 9, 12}, {}), -1, 1, 3, 0, 0},        // no actor
        {voices({5, 9, 12}, {}), 3, 1, 3, 1, 0},         // the second set is empty
        {voices({5, 9, 12}, {20, 21}), 3, 1, 3, 1, 21},  // 7 mod 2 = 1
        {voices({}, {20}), 3, 1, 3, 0, 0},               // the first set is empty
        {voices({5, 0, 12}, {}), 4, 0, 0, 0, 5},         // the list ends at the first 0
        {voices({5, 9}, {}), 2, 0, 0xFFFFFFFFu, 0, 9},   // unsigned: 2 + 2^32 - 1 wraps to 1
    };
    // In the row {5, 0, 12} with id 4 the list has length 1, and 4 mod 1 = 0 gives voice 5.
    // Counting all three entries would give 4 mod 3 = 1 and pick the 0 itself.
    for (const auto& c : cases)
    {
        SPhraseActor speaker;
        speaker.objectId = speaker.objectId2 = c.id;
        speaker.callNumber = c.number;
        speaker.nameHash = c.hash;
        speaker.attributeFlag = c.voiceSet;
        EXPECT_EQ(CPhraseBaseChunk::chooseVoice(c.record, speaker), c.voice) << "id " << c.id << " hash " << c.hash;
    }
}

// The count and the list of 30 distinct names together prove the set complete: a token added to
// the generator fails the count, a renamed one fails the lookup.
TEST_F(RadioPhraseGeneratorTest, ThereAreThirtyTokensEachFoundByItsExactText)
{
    const CPhraseGenerator& generator = *chat->getPhraseGenerator();
    EXPECT_EQ(generator.getTokenCount(), 30u);
    for (const char* token : {"$CHUNK", "$ALT", "$DIST", "$DIRCLK", "$DIRABS", "$DIR", "$DIRH", "$WIND", "$MYID",
                              "$AMYID", "$MYSUBID", "$AMYSUBID", "$RECPTID", "$RECPTNUMID", "$ARECPTID", "$MAP",
                              "$SUBDIRABS", "$SUBDIRCLK", "$SUBTDIST", "$TGT", "$COORDS", "$ARG_road", "$ARG_speed",
                              "$ARG_angleNum", "$ARG_direction", "$ARG_interval", "$ARG_ammo", "$ARG_formation",
                              "$ARG_ammotype", "$ARG_ammoleft"})
    {
        // An ASSERT, since the next line dereferences the result. Several tokens begin with
        // another one, such as $DIR and $DIRCLK or $ARG_ammo and $ARG_ammotype, so reading the
        // name back shows that the whole text was compared and not just a prefix.
        ASSERT_NE(generator.findChunk(token), nullptr) << token;
        EXPECT_EQ(generator.findChunk(token)->getToken(), token);
    }
    EXPECT_EQ(generator.findChunk("$myid"), nullptr) << "tokens are case-sensitive";
    // The common beginning of nine tokens is not a token itself.
    EXPECT_EQ(generator.findChunk("$ARG_"), nullptr);
}

TEST_F(RadioPhraseGeneratorTest, APlainWordIsItsTextKeyAndWithTheCountryItsSampleKey)
{
    // "word $MYID" in voices 5, 9, 12: number 1 + id 3 + hash 3 takes voice 9,
    // in which "word201" has a sample of its own.
    SPhraseActor speaker = actor(3);
    // callNumber counts from 0: the 1 set here is spoken as "two".
    speaker.callNumber = 1;
    speaker.nameHash = 3;
    const SPhrase phrase = say("t_word_myid", speaker, nobody());
    EXPECT_EQ(phrase.samples, (std::vector<uint16_t>{900, ids({"red"})[0], ids({"two"})[0]}));
    EXPECT_EQ(phrase.samples[0], sound.findRadioSample("word201", 9)->sampleId);
    // Sample ids are 16 bits wide, so three of them make 6 bytes.
    EXPECT_EQ(phrase.byteCount, 6);
    EXPECT_EQ(phrase.priority, 200);
    EXPECT_EQ(phrase.text, "word red two");
    // Country 101: three blanks between the words, the key "word101".
    SPhraseActor other = speaker;
    other.country = 101;
    EXPECT_EQ(say("t_word_myid", other, nobody()).samples, ids({"word", "red", "two"}, 101, 9));
    // The same speaker with the second voice set takes voice 7 of its one voice.
    speaker.attributeFlag = 1;
    // With a single voice in the second set the sum no longer matters: any number modulo 1 is 0.
    EXPECT_EQ(say("t_word_myid", speaker, nobody()).samples, ids({"word", "red", "two"}, 201, 7));
}

TEST_F(RadioPhraseGeneratorTest, TheSpeechAndTheTextComeFromTheirOwnTemplates)
{
    // Speech: "roger $RECPTID over"; text: "$RECPTID roger over".
    SPhraseActor addressee = actor(2);
    // Call sign 1 is the "blue" of the results below.
    addressee.callSign = 1;
    const SPhrase phrase = say("t_roger", actor(1), addressee);
    EXPECT_EQ(phrase.samples, ids({"roger", "blue", "over"}, 201, 0)) << "a template without voices speaks in 0";
    EXPECT_EQ(phrase.priority, 1);
    EXPECT_EQ(phrase.text, "blue, roger, over.");
    // No speech template for country 101: silent, but the text is made.
    const SPhrase foreign = say("t_roger", actor(1, 101), addressee);
    EXPECT_EQ(foreign.byteCount, 0);
    EXPECT_EQ(foreign.priority, -1) << "no template: the priority is not set";
    EXPECT_EQ(foreign.text, "blue, roger, over.");
    // No text template in another language: no text, the speech stays.
    const char german[] = "ger";
    // sizeof counts the closing zero too, so the message carries 4 bytes. The language decides
    // only the text; the speech goes by the speaker's country and stays as it was.
    thread.handleGameMessage(IN_MSG_LANGUAGE, reinterpret_cast<const uint8_t*>(german), sizeof(german));
    const SPhrase silentText = say("t_roger", actor(1), addressee);
    EXPECT_EQ(silentText.byteCount, 6);
    EXPECT_EQ(silentText.text, "");
}

TEST_F(RadioPhraseGeneratorTest, MissingTemplatesSamplesAndTextsAreLeftOutAndReportedWhenDebugging)
{
    // Silent by default.
    SPhrase missing = say("t_nosuchtemplate", actor(1), nobody());
    // The phrase comes out empty in the same way with and without debugging; only the reports
    // differ.
    EXPECT_EQ(missing.byteCount, 0);
    EXPECT_EQ(missing.text, "");

    debugRadio();
    missing = say("t_nosuchtemplate", actor(1), nobody());
    EXPECT_EQ(missing.byteCount, 0);
    // One report for each half of the phrase: the speech is looked up by country (201), the text
    // by language (eng).
    EXPECT_EQ(m_sDebug, "RADIO: generateText() Template t_nosuchtemplate (201) NOT FOUND\n"
                        "RADIO: generateText() Template t_nosuchtemplate (eng) NOT FOUND\n");
    // The hook appends, so without this the two reports above would still stand in front of the
    // next ones.
    m_sDebug.clear();
    // A word that begins with $ but is no token is a plain word; a word
    // with neither sample nor text is left out, the rest is said.
    const SPhrase unknown = say("t_unknown", actor(1), nobody());
    EXPECT_EQ(unknown.samples, ids({"roger"}, 201, 0));
    EXPECT_EQ(unknown.text, ", roger");
    // The speech is made before the text, hence the order. A sample is sought by the word with the
    // country added, a text by the bare word and the locale.
    EXPECT_EQ(m_sDebug, "RADIO SAMPLE NOT FOUD:[$NOTATOKEN201] ACTOR:[0]\n"
                        "RADIO SAMPLE NOT FOUD:[nosuchword201] ACTOR:[0]\n"
                        "RADIO TEXT NOT FOUD:[$NOTATOKEN] LOCALE:[eng]\n"
                        "RADIO TEXT NOT FOUD:[nosuchword] LOCALE:[eng]\n");
}

TEST_F(RadioPhraseGeneratorTest, APhraseOfMoreIdsThanTheBufferHoldsStaysSilent)
{
    const double point[4] = {99999, 0, 1, 0};
    const SPhrase full = say("t_64", actor(1), nobody(), point);
    // 64 ids of 2 bytes fill the 128 bytes to the last one.
    EXPECT_EQ(full.byteCount, 128);
    ASSERT_EQ(full.samples.size(), 64u);
    // The tail is compared as well, to show that the last ids are the phrase's own and the count
    // was not reached by other means.
    EXPECT_EQ(std::vector<uint16_t>(full.samples.end() - 4, full.samples.end()), ids({"red", "one", "red", "one"}));
    const SPhrase over = say("t_65", actor(1), nobody(), point);
    // 65 ids would need 130 bytes. The phrase is dropped whole, not cut to the 64 that fit.
    EXPECT_EQ(over.byteCount, 0);
    EXPECT_EQ(over.text, ", over.") << "the text is still made";
    // The first byte of the buffer is 0 once nothing is copied.
    uint8_t buffer[128];
    // Filled with a value other than 0, so that the 0 found in the first byte must have been
    // written by the call. The -1 in bytes and priority serves the same end.
    std::fill(std::begin(buffer), std::end(buffer), 0xEE);
    int32_t bytes = -1, priority = -1;
    chat->getPhraseGenerator()->generateSamples(buffer, 128, bytes, priority, "t_65", actor(1), nobody(), point,
                                                nullptr);
    EXPECT_EQ(bytes, 0);
    EXPECT_EQ(buffer[0], 0);
    // A capacity of exactly the phrase is enough; one byte less is not.
    EXPECT_EQ(say("t_64", actor(1), nobody(), point, nullptr, 127).byteCount, 0);
}

TEST_F(RadioPhraseGeneratorTest, WithoutAMissionNothingIsMadeUntilOneRuns)
{
    // Taken from the thread as well as from the constructor below, because the generator looks to
    // the thread for a mission when it was given none.
    thread.setMission(nullptr);
    CPhraseGenerator generator(&sound, nullptr, chat.get(), GAME_TEST_FILE("/radio/PhraseChunks.cfg"));
    uint8_t buffer[128] = {0xEE};
    int32_t bytes = -1, priority = -1;
    // An old text shows that the call empties the string and does not just leave it alone.
    std::string text = "old";
    generator.generateSamples(buffer, 128, bytes, priority, "t_roger", actor(1), nobody(), nullptr, nullptr);
    generator.generateText(text, "t_roger", actor(1), nobody(), nullptr, nullptr);
    EXPECT_EQ(bytes, 0);
    EXPECT_EQ(buffer[0], 0);
    EXPECT_EQ(text, "");
    EXPECT_FALSE(generator.ensureMission());
    thread.setMission(&mission);
    // No call to ensureMission is needed in between: making a phrase binds the mission by itself.
    generator.generateSamples(buffer, 128, bytes, priority, "t_roger", actor(1), nobody(), nullptr, nullptr);
    // The template is "roger $RECPTID over"; with nobody addressed the token adds nothing, which
    // leaves two ids of 2 bytes.
    EXPECT_EQ(bytes, 4);
    EXPECT_EQ(generator.getMission(), &mission);
    // Once bound it stays bound.
    thread.setMission(nullptr);
    EXPECT_TRUE(generator.ensureMission());
    // Put back so that the fixture is torn down with the mission it was set up with.
    thread.setMission(&mission);
}

TEST_F(RadioPhraseGeneratorTest, TheChatBuildsTheActorsAndAsksOnlyForKnownOnes)
{
    CPhraseBody plane(thread, 0x400, "DET_PLANE", 1000, 500, 2000);
    plane.getAttr().m_CountryID = 201;
    plane.setTitle("Red 2");
    plane.setInfoFlags(0x6);
    plane.setLocalFlags(0x10);
    const SPhraseActor speaker = chat->buildPhraseActor(0x400);
    EXPECT_EQ(speaker.objectId, 0x400);
    EXPECT_EQ(speaker.objectId2, 0x400);
    EXPECT_EQ(speaker.country, 201);
    EXPECT_EQ(speaker.coalition, 2);
    EXPECT_STREQ(speaker.title, "Red 2");
    // The hash of the title is one of the three terms of the voice choice, so a speaker's voice
    // depends on the name too.
    EXPECT_EQ(speaker.nameHash, CConfigLookup::getConfigHash("Red 2"));
    EXPECT_EQ(speaker.position[0], 1000);
    EXPECT_EQ(speaker.position[1], 500);
    EXPECT_EQ(speaker.position[2], 2000);
    EXPECT_EQ(speaker.infoFlags, 0x6u);
    EXPECT_EQ(speaker.localFlags, 0x10u);
    // An unknown id gives a record with objectId -1, the same mark that stands for no actor.
    EXPECT_EQ(chat->buildPhraseActor(0x999).objectId, -1);
    EXPECT_EQ(chat->buildPhraseActor(-1).objectId, -1);
    // A player of the mission: his coalition and name, cut to 31 characters.
    SPlayerRecord player;
    player.clientIndex = 12;
    player.coalition = 1;
    std::snprintf(player.name, sizeof(player.name), "%s", std::string(40, 'p').c_str());
    mission.players.push_back(player);
    // Players are found by their client index through the same id argument as bodies.
    const SPhraseActor human = chat->buildPhraseActor(12);
    EXPECT_EQ(human.objectId, 12);
    EXPECT_EQ(human.coalition, 1);
    EXPECT_EQ(std::string(human.title), std::string(31, 'p'));

    // The flight leader says his callsign and the leader word.
    uint8_t buffer[128];
    int32_t bytes = -1, priority = -1;
    std::string text;
    // An addressee of -1 means that nobody is addressed, and the phrase is made. This differs from
    // an id that was given but can't be found, which silences it in the loop below.
    chat->generatePhrase(buffer, 128, bytes, priority, text, "t_myid", 0x400, -1, nullptr, nullptr);
    EXPECT_EQ(bytes, 4);
    EXPECT_EQ(text, "red lead");
    chat->generatePhrase(buffer, 128, bytes, priority, text, "t_myid", 0x400, 12, nullptr, nullptr);
    EXPECT_EQ(bytes, 4) << "a player is an addressee";
    // An unknown speaker or addressee: nothing.
    for (const auto& [who, whom] : {std::pair{0x999, -1}, std::pair{0x400, 0x999}})
    {
        // Set anew for each pair, and bytes still holds 4 from the phrase before, so an empty
        // result has to come from this call.
        text = "old";
        chat->generatePhrase(buffer, 128, bytes, priority, text, "t_myid", who, whom, nullptr, nullptr);
        EXPECT_EQ(bytes, 0) << who << " to " << whom;
        EXPECT_EQ(text, "") << who << " to " << whom;
    }
}

TEST_F(RadioPhraseGeneratorTest, TheShippedPhrasesSayWhatTheRadioMonitorAsks)
{
    const std::unique_ptr<CPhraseGenerator> shipped = shippedGenerator();
    ASSERT_NE(shipped, nullptr);
    CPhraseGenerator& generator = *shipped;
    CPhraseBody plane(thread, 0x400, "DET_PLANE", 0, 1000, 0);
    CPhraseBody tank(thread, 0x440, "DET_TANK", 3000, 0, 0);
    // The actors carry the ids of the two bodies above. Their call signs 1 and 4 are spoken as
    // "Falcon" and "Wolf", and call number 2 as "3".
    SPhraseActor speaker = actor(0x400, 101);
    speaker.callSign = 1;
    speaker.callNumber = 2;
    SPhraseActor tower = actor(0x440, 101);
    tower.callSign = 4;
    // The tank's place minus the plane's: (3000, 0, 0) - (0, 1000, 0). It is said as 12 o'clock
    // and 3 kilometres.
    const double ahead[4] = {3000, -1000, 0, 0};
    const struct
    {
        const char* name;
        const SPhraseActor& addressee;
        const double* vector;
        const char* text;
    } cases[] = {
        {"tp_roger", nobody(), nullptr, "Falcon 3, roger."},
        {"tp_mate_rtb", nobody(), nullptr, "Falcon 3, returning to base."},
        {"tp_mate_infire", nobody(), nullptr, "Falcon 3, I'm on fire!"},
        {"tp_ord_tanks", tower, ahead, "Falcon 3, attack the tanks at 12 o'clock, 3 kilometres"},
        {"tp_mate_fighter", tower, ahead, "Falcon 3, engaging fighter at 12 o'clock, 3 kilometres"},
        {"tp_sing_req_taxi", tower, nullptr, "Wolf Falcon 3, request taxi."},
        {"tf_land_approved", tower, nullptr, "Wolf 1 Falcon 3, cleared to land."},
        {"tg_infire", nobody(), nullptr, "Pilot, we're on fire!"},
    };
    for (const auto& c : cases)
    {
        uint8_t buffer[128];
        // A missing template leaves the priority untouched, so starting from -1 makes the check
        // for more than 0 prove that a speech template was found.
        int32_t bytes = 0, priority = -1;
        std::string text;
        generator.generateSamples(buffer, 128, bytes, priority, c.name, speaker, c.addressee, c.vector, nullptr);
        generator.generateText(text, c.name, speaker, c.addressee, c.vector, nullptr);
        EXPECT_GT(bytes, 0) << c.name;
        EXPECT_GT(priority, 0) << c.name;
        EXPECT_EQ(text, c.text) << c.name;
    }
    // Every template of the monitor, the dialogue and the gunners is there.
    for (const char* name :
         {"tg_damage", "tg_enginfire", "tg_firing", "tg_outammo", "tg_trgdestr", "tg_trgfaraway", "tg_underattack",
          "tg_wounded", "tp_copy", "tp_dead", "tp_grp_rep_arrive", "tp_mate_bingofuel", "tp_mate_falling",
          "tp_mate_outammo", "tp_mate_outfuel", "tp_mate_trgdestr", "tp_mate_trgfaraway", "tp_mate_wounded",
          "tp_ord_artillery", "tp_ord_atkair", "tp_ord_atkgnd", "tp_ord_atkpl", "tp_ord_bomber", "tp_ord_coverme",
          "tp_ord_dropnow", "tp_ord_droponme", "tp_ord_exitflight", "tp_ord_fcol", "tp_ord_fighters", "tp_ord_firingpnt",
          "tp_ord_fleft", "tp_ord_followme", "tp_ord_fright", "tp_ord_fvee", "tp_ord_holdpos", "tp_ord_patrolair",
          "tp_ord_patrolairgnd", "tp_ord_patrolgnd", "tp_ord_pln", "tp_ord_recon", "tp_ord_rejoin", "tp_ord_ship",
          "tp_ord_tank", "tp_ord_transport", "tp_ord_triplea", "tp_ord_trpln", "tp_ord_vehicles",
          "tp_pair_rep_arrive", "tp_sing_rep_arrive", "tp_mate_vehicles", "tp_mate_triplea", "tp_grp_appr_cnf",
          "tp_pair_req_takeoff", "tp_sing_rep_fld_rtb", "tp_gun_rngmed", "tp_ord_takeoff", "tp_rep_land",
          "tp_req_land", "tp_mate_rep_takeoff", "tp_mate_rep_airborne", "tf_taxi_takeoff_denied", "gun_readystop",
          "drv_start"})
        for (const int32_t country : {101, 201})
        {
            uint8_t buffer[128];
            int32_t bytes = 0, priority = -1;
            std::string text;
            // A copy, so that the country can change while call sign and number stay.
            SPhraseActor who = speaker;
            who.country = country;
            // Each name gets the same addressee and vector, whether its template uses them or not.
            // Only the presence of speech and text is checked here; the wording is compared in the
            // table above.
            generator.generateSamples(buffer, 128, bytes, priority, name, who, tower, ahead, nullptr);
            generator.generateText(text, name, who, tower, ahead, nullptr);
            EXPECT_GT(bytes, 0) << name << " " << country;
            EXPECT_FALSE(text.empty()) << name << " " << country;
        }
}

// Every order the shipped tank commands pool voices is said by the shipped
// radio database in each of the three forms the commander's vehicle gives it
// (to the platoon, to one tank, to his own crew), and so are the turret
// commander's calls the tank platform monitor makes.
TEST_F(RadioPhraseGeneratorTest, TheShippedTankCommandPhrasesSayEveryOrderOfThePool)
{
    const std::unique_ptr<CPhraseGenerator> shipped = shippedGenerator();
    ASSERT_NE(shipped, nullptr);
    CPhraseGenerator& generator = *shipped;
    CPhraseBody tank(thread, 0x440, "DET_TANK", 0, 0, 0);
    std::ifstream pool(GAME_TEST_FILE("/../../../data/LuaScripts/WorldObjects/TankCommandsPool.txt"));
    // Stops here because an unopened file would read as one without orders.
    ASSERT_TRUE(pool.good());
    // The whole line must match, so lines of another form are passed over. The second group is the
    // order's name: "add_cmd_template = 3, halt" gives cmdr_squad_halt, cmdr_tank_halt and
    // cmdr_crew_halt.
    const std::regex entry(R"(^add_cmd_template\s*=\s*(\d+)\s*,\s*(\w+)\s*$)");
    std::vector<std::string> phrases;
    for (std::string line; std::getline(pool, line);)
        if (std::smatch match; std::regex_match(line, match, entry))
            for (const char* prefix : {"cmdr_squad_", "cmdr_tank_", "cmdr_crew_"})
                phrases.push_back(prefix + match[2].str());
    // At least 20 matching lines, each giving three phrases. If the pool's format changed and
    // nothing matched, the loop below would have nothing to check and would pass.
    EXPECT_GE(phrases.size(), 3u * 20) << "the pool voices the orders";
    // Full names, added as they are and not combined with the three prefixes.
    for (const char* call : {"cmdr_squad_fire_gnd", "cmdr_crew_fire_air", "cmdr_squad_dolikeme", "cmdr_tank_dolikeme"})
        phrases.emplace_back(call);
    for (const std::string& name : phrases)
        for (const int32_t country : {101, 201})
        {
            uint8_t buffer[128];
            int32_t bytes = 0, priority = -1;
            std::string text;
            generator.generateSamples(buffer, 128, bytes, priority, name.c_str(), actor(0x440, country), nobody(),
                                      nullptr, nullptr);
            generator.generateText(text, name.c_str(), actor(0x440, country), nobody(), nullptr, nullptr);
            // Exactly two ids of 2 bytes. A missing sample is left out without failing the phrase,
            // so a check for more than 0 would miss an order that lost its address.
            EXPECT_EQ(bytes, 4) << name << " " << country << ": the address and the order";
            EXPECT_GT(priority, 0) << name << " " << country;
            EXPECT_FALSE(text.empty()) << name << " " << country;
        }
    const struct
    {
        const char* name;
        const char* text;
    } said[] = {{"cmdr_tank_halt", "Tank, halt!"},
                {"cmdr_squad_moveto", "Platoon, move to the marked point."},
                {"cmdr_crew_engineoff", "Crew, engine off."}};
    for (const auto& s : said)
    {
        std::string text;
        // Speech is not asked for again here; the loop above covers these names if the pool lists
        // them, and only the exact wording is left to compare.
        generator.generateText(text, s.name, actor(0x440, 101), nobody(), nullptr, nullptr);
        EXPECT_EQ(text, s.text) << s.name;
    }
}
