// The hangar calls of the main host: paint schemes from the skin folder
// and the skin table, ammunition schemes of an aircraft and of a turret
// object, the current settings with the tactical code choices, storing new
// settings and showing them on the hangar scene, the aircraft list.
#include "ServiceHostFixture.h"

#include "platform/common/CfgPool.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace uitest;

namespace
{
using Lines = std::vector<std::string>;

// Adds to the service fixture an empty configuration pool for each test. The tests reuse file
// names such as cfg/yak.txt with other content, and a pooled configuration would hide the new
// file.
class HangarCallsTest : public ServiceHostTest
{
protected:
    void SetUp() override
    {
        ServiceHostTest::SetUp();
        CCFGPool::inst().destroy();
    }
    void TearDown() override
    {
        CCFGPool::inst().destroy();
        ServiceHostTest::TearDown();
    }

    // The rows of a reply's "list".
    static SUVarValuesTable listOf(const std::string& replyText)
    {
        // The reply is itself a record, and its "list" holds a whole table as escaped text, so it
        // is unpacked in two steps. A missing list or a "STATUS" other than 1 is reported here,
        // and the caller goes on with whatever rows there are.
        const SUVarValues reply(replyText);
        const SUVarVal* list = reply.find("list");
        EXPECT_NE(list, nullptr) << replyText;
        EXPECT_EQ(reply.find("STATUS") ? reply.find("STATUS")->getInt() : -1, 1) << replyText;
        return SUVarValuesTable(list ? list->getString() : std::string());
    }

    static std::string row(const SUVarValuesTable& table, int index)
    {
        // A missing row yields a text that no real row has, so the comparison fails with a
        // readable message instead of following a null pointer.
        const SUVarValues* found = table.getRow(index);
        return found ? found->getString() : "<none>";
    }
};

// Builds one table row. Rows are compared as text, so the keys should be given in the order in
// which the host writes them.
SUVarValues rowOf(std::initializer_list<std::pair<const char*, std::string>> values)
{
    SUVarValues record;
    for (const auto& [key, value] : values)
        record[key] = value;
    return record;
}

// A skin table file: its byte-order mark, then the lines.
void writeSkinTable(const std::string& lines)
{
    writeText("graphics/Skins/skins.tab.eng", "\xEF\xBB\xBF" + lines);
}
} // namespace

TEST_F(HangarCallsTest, PaintSchemesAreTheTableSkinsOrTheCustomOnesOfTheFolder)
{
    // The winter row stands directly behind the byte-order mark, so it is found just when the
    // reader steps over the mark. The second row uses backslashes and has no name, which makes the
    // host fall back on the file name in the table, "plain".
    writeSkinTable("\"graphics/Skins/yak/winter.dds\" \"\" \"1\" \"planes/yak\" \"Winter\" \"For snow\"\n"
                   "\"graphics\\Skins\\yak\\plain.dds\" \"\" \"2\" \"planes/yak\" \"\" \"\"\n");
    m_host.reloadSkinTable();
    // Plain.DDS has to match the table's plain.dds despite its case. Of the others, mine.DDS and
    // old.dds.bak count as custom skins because ".dds" occurs in the name, at whatever place;
    // photo.png and ab are passed over.
    for (const char* file : {"winter.dds", "Plain.DDS", "mine.DDS", "photo.png", "old.dds.bak", "ab"})
        writeText(std::string("graphics/Skins/yak/") + file, "x");
    // A folder is not a skin, even when its name ends in ".dds".
    std::filesystem::create_directories("graphics/Skins/yak/folder.dds");

    // This row leads every setPaintSchemes answer, also when the aircraft is missing or has no
    // skin folder. Custom lists go without it, so they can be empty.
    const SUVarValues defaultRow = rowOf({{"id", ""}, {"name", "<default>"}});
    struct SCase
    {
        const char* call;
        const char* arguments;
        const char* function;
        std::vector<SUVarValues> rows;
    };
    // The aircraft may be given as a configuration path with either kind of slash or as a bare
    // name; all three lead to the folder "yak". Without "custom" the table skins are listed, and
    // custom skins carry an empty name and description.
    const SCase cases[] = {
        {"onGetPaintSchemes",
         "plane=LuaScripts\\WorldObjects\\Planes\\yak.txt&custom=0",
         "setPaintSchemes",
         {defaultRow, rowOf({{"id", "yak/Plain.DDS"}, {"name", "plain"}, {"desc", ""}}),
          rowOf({{"id", "yak/winter.dds"}, {"name", "Winter"}, {"desc", "For snow"}})}},
        {"onGetPaintSchemes",
         "plane=LuaScripts/WorldObjects/Planes/yak.txt&custom=1",
         "setCustomPaintSchemes",
         {rowOf({{"id", "yak/mine.DDS"}, {"name", ""}, {"desc", ""}}),
          rowOf({{"id", "yak/old.dds.bak"}, {"name", ""}, {"desc", ""}})}},
        {"onGetCustomPaintSchemes", "plane=yak", "setCustomPaintSchemes",
         {rowOf({{"id", "yak/mine.DDS"}, {"name", ""}, {"desc", ""}}),
          rowOf({{"id", "yak/old.dds.bak"}, {"name", ""}, {"desc", ""}})}},
        {"onGetPaintSchemes", "custom=0", "setPaintSchemes", {defaultRow}},
        {"onGetPaintSchemes", "", "setPaintSchemes", {defaultRow}},
        {"onGetPaintSchemes", "plane=planes/il2.txt", "setPaintSchemes", {defaultRow}},
        {"onGetCustomPaintSchemes", "", "setCustomPaintSchemes", {}},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(std::string(c.call) + " " + c.arguments);
        call(c.call, c.arguments);
        const SUVarValuesTable list = listOf(reply(c.function));
        ASSERT_EQ(list.size(), static_cast<int>(c.rows.size())) << list.getString();
        for (size_t i = 0; i < c.rows.size(); ++i)
            EXPECT_EQ(row(list, static_cast<int>(i)), c.rows[i].getString());
    }

    // The skin folder is a setting; one outside the data folder lists nothing.
    CCommonRecord<std::string>("system\\skin_dir", "").setValue("../Skins/");
    // The custom list is asked for because it has no default row, so a refused folder gives
    // exactly 0 rows.
    call("onGetPaintSchemes", "plane=yak&custom=1");
    EXPECT_EQ(listOf(reply("setCustomPaintSchemes")).size(), 0);
}

TEST_F(HangarCallsTest, AmmunitionSchemesOfAnAircraftAndOfATurretObject)
{
    // The gap between numbers 0 and 2 does not end an aircraft's list, and the id is the number in
    // the file, not the position. The GunAmmunition block must not be mistaken for a scheme.
    writeText("cfg/plane.txt", "class_name = CPlane\n"
                               "Ammunition 0 { name = Default }\n"
                               "GunAmmunition 0 { name = belt }\n"
                               "Ammunition 2 { name = \"Bombs, two\"; weaponmodes = 1, 3 }\n");
    // The object of attach 1 is the turret. It goes before the TurretDefault of the weapon mode,
    // and attach 0 is passed over; either of those would lead to the scheme named "wrong".
    writeText("cfg/tank.txt", "class_name = CTank\n"
                              "attach 0 { object = cfg/wrong.txt }\n"
                              "attach 1 { object = cfg/turret.txt }\n"
                              "WeaponMode 0 { TurretID = 1; TurretDefault = cfg/wrong.txt }\n");
    // Attach 1 names no object here, so the turret comes from the weapon mode whose TurretID is 1,
    // although it is the second one.
    writeText("cfg/ship.txt", "class_name = CShip\n"
                              "attach 1 { model = m }\n"
                              "WeaponMode 0 { TurretID = 2; TurretDefault = cfg/wrong.txt }\n"
                              "WeaponMode 1 { TurretID = 1; TurretDefault = cfg/turret.txt }\n");
    // The turret is named twice, but under attach 2 and TurretID 0, and neither of these is looked
    // at, so the list stays empty.
    writeText("cfg/bare.txt", "class_name = CTank\nattach 2 { object = cfg/turret.txt }\n"
                              "WeaponMode 0 { TurretID = 0; TurretDefault = cfg/turret.txt }\n");
    // Unlike the aircraft's list, a turret's list ends at the first missing number: 0 and 1 are
    // taken, 2 is absent, and so 3 is not reached.
    writeText("cfg/turret.txt", "Ammunition0 { name = AP }\nAmmunition1 { name = HE; weaponmodes = 4 }\n"
                                "Ammunition3 { name = unreached }\n");
    writeText("cfg/wrong.txt", "Ammunition0 { name = wrong }\n");

    // The inner parentheses make this a single argument: the comma operator first sends the call,
    // then passes on the reply it left.
    const SUVarValuesTable planeList = listOf((call("onGetAmmoSchemes", "plane=cfg/plane.txt"), reply("setAmmoSchemes")));
    ASSERT_EQ(planeList.size(), 2);
    EXPECT_EQ(row(planeList, 0), rowOf({{"id", "0"}, {"name", "Default"}}).getString());
    // The weapon modes are a table of their own, one "id" row per number, stored as text inside
    // the scheme's row. A scheme without "weaponmodes" has no such key at all.
    SUVarValuesTable modes;
    modes[-1]["id"] = "1";
    modes[-1]["id"] = "3";
    EXPECT_EQ(row(planeList, 1), rowOf({{"id", "2"}, {"name", "Bombs, two"}, {"weaponModes", modes.getString()}}).getString());

    SUVarValuesTable heModes;
    heModes[-1]["id"] = "4";
    // The text of a table closes each row with a newline, the last one included.
    const std::string turretRows = rowOf({{"id", "0"}, {"name", "AP"}}).getString() + "\n" +
                                   rowOf({{"id", "1"}, {"name", "HE"}, {"weaponModes", heModes.getString()}}).getString() +
                                   "\n";
    for (const char* plane : {"cfg/tank.txt", "cfg/ship.txt"})
    {
        call("onGetAmmoSchemes", std::string("plane=") + plane);
        EXPECT_EQ(listOf(reply("setAmmoSchemes")).getString(), turretRows) << plane;
    }
    // Every one of these still gets a proper answer with "STATUS" 1, which listOf checks, and
    // merely has no rows.
    for (const char* arguments : {"plane=cfg/bare.txt", "plane=cfg/missing.txt", "plane=", "", "plane=../cfg/plane.txt"})
    {
        call("onGetAmmoSchemes", arguments);
        EXPECT_EQ(listOf(reply("setAmmoSchemes")).size(), 0) << arguments;
    }
}

TEST_F(HangarCallsTest, CurrentSettingsCarryTheTacticalCodeChoices)
{
    EXPECT_EQ(replyTo("onGetUserObjectSettings", "", "setUserObjectSettings"), "") << "no aircraft: an empty reply";
    // A remembered aircraft from an earlier request must not outlive the moment when the game has
    // none, so the empty reply also clears it.
    m_host.m_userObjectConfig = "old";
    m_link.hasUserObject = false;
    EXPECT_EQ(replyTo("onGetUserObjectSettings", "", "setUserObjectSettings"), "");
    EXPECT_EQ(m_host.m_userObjectConfig, "");
    m_link.hasUserObject = true;

    // The first number of a visual image is its lod. The one of lod 0 leads to the tactical code
    // data: graphics/yak/yak.mgm stands for graphics/yak/yak.txt beside it.
    writeText("cfg/yak.txt", "visualimage = 0, graphics/yak/yak.mgm\nvisualimage = 1, graphics/other.mgm\n");
    // With three characters the valid numbers are 0 to 2, so the lines for 3 and -1 are dropped.
    // The line for 2 gives no texts and is kept with empty ones; "defarg" plays no part in the
    // reply.
    writeText("graphics/yak/yak.txt", "TacticalCharsNum = 3\n"
                                      "tacticalchars = 0, 101, A&B 1, 123\n"
                                      "TacticalCodeTexture = 101, yak_code.dds\n"
                                      "tacticalchars = 2, 201\n"
                                      "tacticalchars = 3, 101, X, 1\n"
                                      "tacticalchars = -1, 101, X, 1\n"
                                      "defarg = 1, 2\n");
    SUserObjectSettings& record = m_link.userObject;
    std::strcpy(record.config, "cfg/yak.txt");
    std::strcpy(record.skin, "yak/winter.dds");
    std::strcpy(record.tacticalCode, "7&A");
    std::strcpy(record.tacticalColours, "12");
    record.parallaxDistance = 200.5f;
    record.fuel = 0.75f;
    record.payload = 2;
    record.weaponMods = 6;
    record.bombsTimer = 3.0f;
    record.country = 101;

    // The characters are escaped inside the row, "A&B 1" becoming "A%26B%201"; a bare "&" would
    // end the value early when the row is read back.
    SUVarValuesTable characters;
    characters[-1] = rowOf({{"num", "0"}, {"country", "101"}, {"tacticalchars", "A%26B%201"}, {"tacticalcolors", "123"}});
    characters[-1] = rowOf({{"num", "2"}, {"country", "201"}, {"tacticalchars", ""}, {"tacticalcolors", ""}});
    SUVarValuesTable textures;
    textures[-1] = rowOf({{"country", "101"}, {"texture", "yak_code.dds"}});
    // The reply is compared as one text, so the order of these assignments matters as much as the
    // values.
    SUVarValues expected;
    expected["objectCfg"] = "cfg/yak.txt";
    expected["paintScheme"] = "yak/winter.dds";
    expected["convergence"] = 200.5f;
    expected["fuelAmount"] = 0.75f;
    expected["ammoScheme"] = 2;
    expected["weaponMods"] = 6;
    expected["bombsTimer"] = 3.0f;
    expected["tacticalcharsnum"] = 3;
    expected["tacticalchars"] = characters.getString();
    expected["tacticaltextures"] = textures.getString();
    // The code is stored plain in the record as "7&A" and escaped for the reply.
    expected["tcode"] = "7%26A";
    expected["tcolors"] = "12";
    expected["country"] = 101;
    expected["STATUS"] = 1;
    EXPECT_EQ(replyTo("onGetUserObjectSettings", "", "setUserObjectSettings"), expected.getString());
    EXPECT_EQ(m_host.m_userObjectConfig, "cfg/yak.txt") << "the remembered aircraft";

    // No visual image of lod 0, no configuration, no "tacticalchars": four
    // characters and no rows.
    for (const char* config : {"visualimage = 1, graphics/yak/yak.mgm\n", "", "visualimage = 0, graphics/none.mgm\n"})
    {
        // The same file name gets new content in each round, so the pooled configuration has to go
        // first, or the previous text would be used.
        CCFGPool::inst().destroy();
        writeText("cfg/yak.txt", config);
        call("onGetUserObjectSettings");
        const SUVarValues answer(reply("setUserObjectSettings"));
        // The number of characters falls back to 4 when the data gives none, while both tables
        // stay empty texts.
        EXPECT_EQ(answer.find("tacticalcharsnum")->getInt(), 4) << config;
        EXPECT_EQ(answer.find("tacticalchars")->getString(), "") << config;
        EXPECT_EQ(answer.find("tacticaltextures")->getString(), "") << config;
    }
}

TEST_F(HangarCallsTest, StoringSettingsFillsTheRecordAndShowsItInOrder)
{
    // This refers to the link's own record, so the checks below read what the host stored there.
    SUserObjectSettings& record = m_link.userObject;
    std::strcpy(record.config, "cfg/yak.txt");
    record.country = 201;
    // No row of the content names this value, so the 9 must survive the store.
    record.confirmation[1] = 9;
    SUVarValuesTable content;
    content[-1] = rowOf({{"name", "whiteScarf"}, {"value", "1"}});
    content[-1] = rowOf({{"name", "weaponMode"}, {"value", "5"}});
    content[-1] = rowOf({{"name", "weaponMode"}, {"value", "8"}});
    content[-1] = rowOf({{"name", "customPhoto"}, {"value", "7"}});
    content[-1] = rowOf({{"name", "unknown"}, {"value", "3"}});
    SUVarValuesTable args;
    args[-1] = rowOf({{"id", "12"}, {"value", "0.5"}});
    SUVarValues arguments;
    arguments["paintScheme"] = "yak/winter.dds";
    // The code is escaped before it goes into the argument text, and the record must hold it
    // unescaped, as "A&1".
    arguments["tcode"] = SUVarValues::stringToURI("A&1");
    arguments["tcolors"] = "12";
    arguments["fuelAmount"] = 0.5f;
    arguments["convergence"] = 300;
    // 65538 is 65536 + 2. The record keeps the low 16 bits, so the scheme becomes 2, and the
    // hangar is shown that same 2.
    arguments["ammoScheme"] = 65538;
    arguments["bombsTimer"] = 2.5f;
    arguments["content"] = content.getString();
    arguments["args"] = args.getString();
    call("onSetUserObjectSettings", arguments.getString());

    // The scheme is judged before the skin is shown, and the settings are applied last, after
    // every part is on the scene. Aircraft and country come from the record, as the arguments
    // carry neither.
    EXPECT_EQ(m_link.take(), (Lines{"acceptPaintScheme cfg/yak.txt yak/winter.dds", "setHangarSkin yak/winter.dds",
                                    "setHangarAmmunition 2", "setHangarWeaponMods cfg/yak.txt 5",
                                    "setHangarMarkings A&1 12", "setHangarCountry 201", "applyUserObjectSettings"}));
    EXPECT_TRUE(take().empty()) << "no message, no reply";
    EXPECT_EQ(record.kind, 3);
    EXPECT_STREQ(record.skin, "yak/winter.dds");
    EXPECT_STREQ(record.tacticalCode, "A&1");
    EXPECT_STREQ(record.tacticalColours, "12");
    EXPECT_EQ(record.fuel, 0.5f);
    EXPECT_EQ(record.parallaxDistance, 300.0f);
    EXPECT_EQ(record.bombsTimer, 2.5f);
    EXPECT_EQ(record.payload, 2) << "16 bits";
    // whiteScarf fills place 0, weaponMode place 5 and customPhoto place 8. The second weaponMode
    // row with 8 is ignored, as is the unknown name; place 1 keeps its earlier 9.
    const uint32_t expectedContent[SUserObjectSettings::CONTENT_COUNT] = {1, 9, 0, 0, 0, 5, 0, 0, 7};
    for (size_t i = 0; i < SUserObjectSettings::CONTENT_COUNT; ++i)
        EXPECT_EQ(record.contentValue(i), expectedContent[i]) << "content value " << i << ": the first row counts";
    call("onGetUserObjectSettings");
    EXPECT_EQ(SUVarValues(reply("setUserObjectSettings")).find("weaponMods")->getInt(), 5);

    // A refused scheme is cleared and reported; the rest is stored.
    m_link.acceptScheme = false;
    // The fuel is changed as well, so the stored 0.25 proves that a refused scheme does not stop
    // the rest.
    arguments["fuelAmount"] = 0.25f;
    call("onSetUserObjectSettings", arguments.getString());
    EXPECT_EQ(take(), Lines{"invoke showError value=10034"});
    EXPECT_STREQ(record.skin, "");
    EXPECT_EQ(record.fuel, 0.25f);
    // All seven calls are still made. The second now carries an empty skin, so the scene does not
    // go on showing the refused one.
    const Lines refused = m_link.take();
    ASSERT_EQ(refused.size(), 7u);
    EXPECT_EQ(refused[1], "setHangarSkin ");

    // Texts are cut to their fields.
    m_link.acceptScheme = true;
    // The texts are longer than their fields: 300 characters are cut to 255, and 20 to 15 for the
    // code and the colours.
    arguments["paintScheme"] = std::string(300, 'p');
    arguments["tcode"] = std::string(20, 'c');
    arguments["tcolors"] = std::string(20, 'k');
    call("onSetUserObjectSettings", arguments.getString());
    EXPECT_EQ(std::string(record.skin), std::string(255, 'p'));
    EXPECT_EQ(std::string(record.tacticalCode), std::string(15, 'c'));
    EXPECT_EQ(std::string(record.tacticalColours), std::string(15, 'k'));
    // The link is asked about the cut text, so the scheme that was accepted is the one that is
    // kept.
    EXPECT_EQ(m_link.take()[0], "acceptPaintScheme cfg/yak.txt " + std::string(255, 'p')) << "judged as stored";

    // Without the hangar scene nothing changes.
    m_link.hangarScene = false;
    // The kind is set to 0 because a store writes 3 there; together with the fuel still at 0.25
    // this shows that the record was not touched.
    record.kind = 0;
    call("onSetUserObjectSettings", "paintScheme=x.dds&fuelAmount=1");
    EXPECT_TRUE(m_link.take().empty());
    EXPECT_EQ(record.kind, 0);
    EXPECT_EQ(record.fuel, 0.25f);
}

TEST_F(HangarCallsTest, TheHangarSceneIsShownOrHidden)
{
    call("onSetShowHangarScene", "show=1");
    call("onSetShowHangarScene", "show=0");
    // A missing "show" counts as 0 and hides the scene.
    call("onSetShowHangarScene");
    EXPECT_EQ(m_link.take(), (Lines{"setHangarSceneShown 1", "setHangarSceneShown 0", "setHangarSceneShown 0"}));
}

TEST_F(HangarCallsTest, PlanesTablesOfflineAndThroughTheService)
{
    SUVarValuesTable planes;
    planes[-1] = rowOf({{"planeName", "Yak"}, {"planeCfg", "cfg/yak.txt"}});
    m_service.planes = planes;
    SUVarValues expected;
    expected["list"] = planes.getString();
    expected["STATUS"] = 1;

    // The plain aircraft call is answered at once from the service's table and needs no request.
    EXPECT_EQ(replyTo("onGetPlanes", "", "setPlanes"), expected.getString());
    m_service.offline = true;
    EXPECT_EQ(replyTo("onGetUpdatePlanesData", "", "setUpdatePlanesData"), expected.getString());
    EXPECT_EQ(m_service.planesUpdateRequests, 0) << "offline the table is at hand";

    // Online: asked once, answered with the service's record, then asked anew.
    m_service.offline = false;
    // The first call sends the request and reports "STATUS" 0. The second finds it under way and
    // reports the same without sending another, so the movie can poll freely.
    EXPECT_EQ(replyTo("onGetUpdatePlanesData", "", "setUpdatePlanesData"), "STATUS=0");
    EXPECT_EQ(replyTo("onGetUpdatePlanesData", "", "setUpdatePlanesData"), "STATUS=0");
    EXPECT_EQ(m_service.planesUpdateRequests, 1);
    // The service's record is kept until the movie asks, and is then handed out once. The call
    // after that starts a new request, which brings the count to 2.
    serviceReply(0, 61, expected.getString());
    EXPECT_EQ(replyTo("onGetUpdatePlanesData", "", "setUpdatePlanesData"), expected.getString());
    EXPECT_EQ(replyTo("onGetUpdatePlanesData", "", "setUpdatePlanesData"), "STATUS=0");
    EXPECT_EQ(m_service.planesUpdateRequests, 2);

    // A refused request ends the wait with "STATUS" 2, so the next call asks again.
    serviceReply(1, 61, "", 10003);
    // Drops whatever the refusal itself sent, so that the next reply stands alone.
    take();
    // The failure is handed out once, like a result, and then forgotten. Were it kept, the movie
    // could never get the table after one refusal.
    EXPECT_EQ(replyTo("onGetUpdatePlanesData", "", "setUpdatePlanesData"), "STATUS=2");
    EXPECT_EQ(replyTo("onGetUpdatePlanesData", "", "setUpdatePlanesData"), "STATUS=0");
    EXPECT_EQ(m_service.planesUpdateRequests, 3);

    // Without a service the answer is still final, with an empty list and "STATUS" 1, so the movie
    // does not wait for a table that cannot come.
    m_host.setServiceLink(nullptr);
    EXPECT_EQ(replyTo("onGetPlanes", "", "setPlanes"), "list=&STATUS=1");
}
