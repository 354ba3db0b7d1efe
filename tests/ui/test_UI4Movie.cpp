/*
 * Drives a movie through its host and compares what comes back with the state of the kit's own
 * movie: calls and their results, variables and arrays, time, input, rendering and logs. Most
 * tests share a fixture that writes a scripted movie into a scratch folder, loads it, and keeps
 * the host and the movie at hand. The last tests cover the file classes the kit reads through and
 * the single instance holding loader, renderer and command queue. That instance outlives a test,
 * so counters and device settings are compared or put back with this in mind.
 */
#include "ui/UI4Movie.h"

#include "UITestSupport.h"
#include "platform/uikit/Device.h"
#include "ui/GFX4Single.h"
#include "ui/UIKitFiles.h"

#include <gtest/gtest.h>

using namespace uitest;
using Scaleform::GFx::Value;

namespace
{
// The folder is declared before the host, so it is made first and destroyed last, and the movie's
// files exist for as long as the host does. m_pMovie belongs to the host and is set again for each
// test.
class UI4MovieTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Each "return" line scripts the answer of one function, with a letter for the kind of
        // value: b, i, n and s. askNothing is left out on purpose, so calling it gives an
        // undefined result.
        writeMovie("swf/m.gfx", "connector\n"
                                "object root.cppConnector.batch\n"
                                "return askBool b:1\n"
                                "return askInt i:-7\n"
                                "return askNumber n:-2.75\n"
                                "return askBig n:1e12\n"
                                "return askText s:hello%20there\n"
                                "return askNull null\n");
        ASSERT_TRUE(m_host.loadMovie("swf/m.gfx"));
        m_pMovie = m_host.movie();
    }

    CScratchDataFolder m_data;
    CTestHost m_host;
    CUI4Movie* m_pMovie = nullptr;
};
} // namespace

TEST_F(UI4MovieTest, InvokeFillsTheResultByTheReturnedKind)
{
    struct SCase
    {
        const char* function;
        const char* text;
        int32_t integer;
        float number;
        bool flag;
    };
    // Each starts from text "old", 5, 5.0, true.
    const SCase cases[] = {
        {"askBool", "", 1, 1.0f, true},
        {"askInt", "", -7, -7.0f, true},
        {"askNumber", "", -2, -2.75f, true},
        {"askBig", "", INT32_MAX, 1e12f, true},
        {"askText", "hello there", 5, 5.0f, true},
        {"askNull", "", 5, 5.0f, true},
        {"askNothing", "", 5, 5.0f, true},
    };
    for (const SCase& c : cases)
    {
        SUICallResult result;
        result.m_sText = "old";
        result.m_iInt = 5;
        result.m_fFloat = 5.0f;
        result.m_bFlag = true;
        // An unknown function still counts as a successful call; a movie without a connector is
        // what makes invoke fail.
        ASSERT_TRUE(m_host.invoke(c.function, "", &result)) << c.function;
        EXPECT_EQ(result.m_sText, c.text) << c.function;
        EXPECT_EQ(result.m_iInt, c.integer) << c.function;
        EXPECT_FLOAT_EQ(result.m_fFloat, c.number) << c.function;
        EXPECT_EQ(result.m_bFlag, c.flag) << c.function;
    }
}

TEST_F(UI4MovieTest, InvokeWithoutConnectorFailsAndLeavesTheResult)
{
    // This movie has the batch object but no connector. It loads, yet a call cannot be delivered,
    // and the result must stay as the caller left it.
    writeMovie("swf/bare.gfx", "object root.cppConnector.batch\n");
    CTestHost bare;
    ASSERT_TRUE(bare.loadMovie("swf/bare.gfx"));
    SUICallResult result;
    result.m_sText = "kept";
    EXPECT_FALSE(bare.invoke("f", "", &result));
    EXPECT_EQ(result.m_sText, "kept");
}

TEST_F(UI4MovieTest, ArraysAreMadeOnFirstUseAndReadBackByKind)
{
    const std::string batch = "root.cppConnector.batch";
    EXPECT_EQ(m_host.getVariableArraySize(batch, "never"), 256) << "a member first addressed is a new array of 256";
    // The member is made when missing, but the object that should hold it is not, and -1 says so.
    // An empty array would give 0.
    EXPECT_EQ(m_host.getVariableArraySize("root.nothing", "m"), -1);

    SUVarVal written[5];
    written[0] = 42;
    written[1] = 2.5f;
    written[2] = true;
    written[3] = "text";
    written[4] = "";
    // Five elements are written into an array made with 256, so elements 5 to 255 remain undefined
    // for the reads below.
    ASSERT_TRUE(m_host.setVariableArray(batch, "col", written, 5));
    EXPECT_FALSE(m_host.setVariableArray("root.nothing", "col", written, 5));

    SUVarVal read[8];
    read[6] = "untouched";
    EXPECT_EQ(m_host.getVariableArray(batch, "col", read, 8), 5) << "the 251 undefined elements are not counted";
    EXPECT_EQ(read[0].getType(), SUVarVal::KIND_INT);
    EXPECT_EQ(read[0].getInt(), 42);
    EXPECT_EQ(read[1].getType(), SUVarVal::KIND_FLOAT);
    EXPECT_FLOAT_EQ(read[1].getFloat(), 2.5f);
    EXPECT_EQ(read[2].getType(), SUVarVal::KIND_BOOL);
    EXPECT_TRUE(read[2].getBool());
    EXPECT_EQ(read[3].getString(), "text");
    EXPECT_EQ(read[5].getInt(), 0) << "an undefined element reads as integer 0";
    EXPECT_EQ(read[5].getType(), SUVarVal::KIND_INT);
    // The count is limited by the room the caller offers: two slots give 2 although five elements
    // are defined.
    EXPECT_EQ(m_host.getVariableArray(batch, "col", read, 2), 2);
    EXPECT_EQ(m_host.getVariableArray("root.nothing", "col", read, 2), -1);

    // Sizing and resetting take one full path, whereas reading and writing take the object and the
    // member apart; both forms reach the same array.
    EXPECT_TRUE(m_host.setVariableArraySize(batch + ".col", 3));
    EXPECT_EQ(m_host.getVariableArraySize(batch, "col"), 3);
    EXPECT_TRUE(m_host.resetVariableArray(batch + ".col"));
    EXPECT_EQ(m_host.getVariableArraySize(batch, "col"), 0);
}

TEST_F(UI4MovieTest, ClearArraysMatchesThePrefixAndADot)
{
    // The name batchOther begins with batch, so a plain comparison of beginnings would empty the
    // wrong array.
    writeMovie("swf/c.gfx", "connector\nobject root.cppConnector.batch\nobject root.cppConnector.batchOther\n");
    CTestHost host;
    ASSERT_TRUE(host.loadMovie("swf/c.gfx"));
    SUVarVal one[1];
    one[0] = 1;
    host.setVariableArray("root.cppConnector.batch", "a", one, 1);
    host.setVariableArray("root.cppConnector.batchOther", "b", one, 1);
    host.setVariableArray("root.cppConnector", "c", one, 1);

    host.clearArrays("root.cppConnector.batch");
    EXPECT_EQ(host.getVariableArraySize("root.cppConnector.batch", "a"), 0);
    EXPECT_EQ(host.getVariableArraySize("root.cppConnector.batchOther", "b"), 256) << "no dot after the prefix";
    EXPECT_EQ(host.getVariableArraySize("root.cppConnector", "c"), 256);
    // A prefix that already ends in a dot takes in everything below the connector, the array
    // inside batchOther as well as the one directly in it.
    host.clearArrays("root.cppConnector.");
    EXPECT_EQ(host.getVariableArraySize("root.cppConnector.batchOther", "b"), 0) << "a prefix ending in a dot";
    EXPECT_EQ(host.getVariableArraySize("root.cppConnector", "c"), 0);
    // The array is filled again first, since the call above has just emptied it and the next check
    // would prove nothing.
    host.setVariableArray("root.cppConnector", "c", one, 1);
    host.clearArrays(nullptr);
    EXPECT_EQ(host.getVariableArraySize("root.cppConnector", "c"), 0) << "no prefix empties every array";
}

TEST_F(UI4MovieTest, SetVariableConvertsEachKind)
{
    SUVarVal text("abc"), number(3), flag, decimal;
    flag = true;
    decimal = 1.25f;
    ASSERT_TRUE(m_host.setVariable("root.cppConnector.t", text));
    ASSERT_TRUE(m_host.setVariable("root.cppConnector.i", number));
    ASSERT_TRUE(m_host.setVariable("root.cppConnector.b", flag));
    ASSERT_TRUE(m_host.setVariable("root.cppConnector.f", decimal));
    // The last name of a path may be new, as the four calls above show, but the object before it
    // must exist.
    EXPECT_FALSE(m_host.setVariable("root.nowhere.x", number));
    Value value;
    // The values are read from the kit's movie itself, so an error made both in writing and in
    // reading back through the host cannot hide.
    Scaleform::GFx::Movie* kit = m_pMovie->getKitMovie();
    ASSERT_TRUE(kit->GetVariable(&value, "root.cppConnector.t"));
    EXPECT_EQ(value.GetString(), "abc");
    ASSERT_TRUE(kit->GetVariable(&value, "root.cppConnector.i"));
    EXPECT_EQ(value.GetInt(), 3);
    ASSERT_TRUE(kit->GetVariable(&value, "root.cppConnector.b"));
    EXPECT_TRUE(value.GetBool());
    ASSERT_TRUE(kit->GetVariable(&value, "root.cppConnector.f"));
    EXPECT_EQ(value.GetType(), Value::VT_Number);
    // 1.25 is exact as a float, so nothing is lost when it is widened to a double.
    EXPECT_DOUBLE_EQ(value.GetNumber(), 1.25);
}

TEST(UI4MovieClockTest, AdvanceIsCappedAtATenthOfASecond)
{
    CScratchDataFolder data;
    // The clock starts 256 ms before its 32-bit value runs over. After the first 30 ms the stall
    // of 5000 ms passes zero, so the elapsed time has to be a difference that survives the wrap.
    CManualTime time(0xFFFFFF00u);
    writeMovie("swf/clock.gfx", "connector\n");
    CTestHost host;
    ASSERT_TRUE(host.loadMovie("swf/clock.gfx"));
    Scaleform::GFx::Movie* kit = host.movie()->getKitMovie();

    time.clock().advance(30);
    host.advance();
    EXPECT_NEAR(kit->GetTime(), 0.030, 1e-6);
    time.clock().advance(5000);
    host.advance();
    EXPECT_NEAR(kit->GetTime(), 0.130, 1e-6) << "a 5 s stall moves the movie by 0.1 s";
    // Across the 32-bit wrap of the millisecond clock.
    time.clock().advance(300);
    host.advance();
    EXPECT_NEAR(kit->GetTime(), 0.230, 1e-6);
    // A short step counts in full, 0.230 + 0.016 = 0.246, so the time cut from the stalls is not
    // made up later.
    time.clock().advance(16);
    host.advance();
    EXPECT_NEAR(kit->GetTime(), 0.246, 1e-6);
}

TEST_F(UI4MovieTest, ModifierKeysSetAndClearTheirBits)
{
    CTranscriptOn transcript;
    struct SCase
    {
        int keyCode;
        uint8_t bit;
    };
    // The bits follow the key being held, for the lock keys too: Caps Lock loses its bit on
    // release and does not stay switched on. Key 65 stands for all ordinary keys and has no bit.
    const SCase cases[] = {{16, CUI4Movie::MOD_SHIFT},     {17, CUI4Movie::MOD_CONTROL},
                           {18, CUI4Movie::MOD_ALT},       {20, CUI4Movie::MOD_CAPS_LOCK},
                           {144, CUI4Movie::MOD_NUM_LOCK}, {145, CUI4Movie::MOD_SCROLL_LOCK},
                           {65, 0}};
    for (const SCase& c : cases)
    {
        EXPECT_TRUE(m_pMovie->keyEvent(c.keyCode, true));
        EXPECT_EQ(m_pMovie->getModifiers(), c.bit) << c.keyCode;
        EXPECT_TRUE(m_pMovie->keyEvent(c.keyCode, false));
        EXPECT_EQ(m_pMovie->getModifiers(), 0) << c.keyCode;
    }
    m_pMovie->keyEvent(16, true);
    m_pMovie->keyEvent(65, true);
    m_pMovie->keyEvent(16, false);
    const std::vector<std::string> lines = transcript.lines();
    ASSERT_GE(lines.size(), 10u);
    EXPECT_EQ(lines[6], "[m] key 20 down 8") << "Caps Lock: bit 3 in the down event";
    EXPECT_EQ(lines[7], "[m] key 20 up 0");
    EXPECT_EQ(lines[lines.size() - 2], "[m] key 65 down 1") << "other keys carry the held modifiers";
    EXPECT_EQ(lines.back(), "[m] key 16 up 0");
}

TEST_F(UI4MovieTest, MouseCharBackgroundViewportAndClipboard)
{
    CTranscriptOn transcript;
    EXPECT_TRUE(m_pMovie->mouseDown(10, 20, 1));
    EXPECT_TRUE(m_pMovie->mouseUp(10, 20, 0));
    EXPECT_TRUE(m_pMovie->mouseMove(11, 21));
    EXPECT_TRUE(m_pMovie->mouseWheel(11, 21, -120));
    // The character is passed on by its number, so 0x44 appears as 68 in the transcript.
    EXPECT_TRUE(m_pMovie->charEvent(0x44));
    const std::vector<std::string> expected = {"[m] mouse down 10 20 1 0", "[m] mouse up 10 20 0 0",
                                               "[m] mouse move 11 21 0 0", "[m] mouse wheel 11 21 0 -120",
                                               "[m] char 68"};
    EXPECT_EQ(transcript.lines(), expected);

    Scaleform::GFx::Movie* kit = m_pMovie->getKitMovie();
    EXPECT_FLOAT_EQ(kit->GetBackgroundAlpha(), 0.0f) << "a loaded movie is transparent";
    // The alpha is kept apart from the colour, whose own alpha stays 0. Colour parts are scaled to
    // 255 and cut, so 0.5 gives 127 and not 128.
    m_pMovie->setBackground(1.0f, 0.5f, 0.0f, 0.25f);
    EXPECT_FLOAT_EQ(kit->GetBackgroundAlpha(), 0.25f);
    EXPECT_EQ(kit->GetBackgroundColor().r, 255);
    EXPECT_EQ(kit->GetBackgroundColor().g, 127);
    EXPECT_EQ(kit->GetBackgroundColor().a, 0);

    // The buffer size of the viewport comes from the device's render target, while its place and
    // size come from the call. The device is shared, so its size is set to 1024 by 768 afterwards.
    render::d3d_device->setRenderTargetSize(1920, 1080);
    m_pMovie->setViewport(5, 6, 640, 480);
    const Scaleform::GFx::Viewport& viewport = kit->GetViewport();
    EXPECT_EQ(viewport.BufferWidth, 1920);
    EXPECT_EQ(viewport.BufferHeight, 1080);
    EXPECT_EQ(viewport.Left, 5);
    EXPECT_EQ(viewport.Height, 480);
    render::d3d_device->setRenderTargetSize(1024, 768);

    m_host.setClipboardText("copied");
    EXPECT_EQ(m_pMovie->getClipboardText(), "copied");
    m_host.setClipboardText("");
    EXPECT_EQ(m_pMovie->getClipboardText(), "") << "an empty text stores an empty text";
}

TEST_F(UI4MovieTest, RenderDisplaysOnlyNewlyCapturedFrames)
{
    Scaleform::Render::Renderer2D* renderer = CGFX4Single::getInstance()->getRenderer();
    // The renderer is shared by all movies and its counter keeps running between tests, so the
    // count is compared with the one read here.
    const uint32_t before = renderer->GetFramesDisplayed();
    m_host.render();
    EXPECT_EQ(renderer->GetFramesDisplayed(), before) << "nothing captured yet";
    m_host.advance();
    m_host.render();
    // The second render finds no frame captured since the first, so two renders after one advance
    // add a single displayed frame.
    m_host.render();
    EXPECT_EQ(renderer->GetFramesDisplayed(), before + 1);
}

TEST_F(UI4MovieTest, LogWritesMainAndErrorFiles)
{
    m_host.createLog(true, "logs/ui.txt");
    EXPECT_FALSE(m_pMovie->getLog()->hasFiles()) << "missing folders are not made";
    EXPECT_FALSE(std::filesystem::exists("logs"));
    m_host.createLog(true, "ui.log");
    COstrelLog* log = m_pMovie->getLog();
    ASSERT_NE(log, nullptr);
    ASSERT_TRUE(log->hasFiles());
    // Warnings and errors get a prefix and are also written to a second file with ".err" added to
    // the path. A plain message goes to the main file alone, even when it speaks of an error.
    log->LogMessage(Scaleform::Log_Message, "loaded %d", 3);
    log->LogMessage(Scaleform::Log_Warning, "no Error here? yes: %s", "Error");
    log->LogMessage(Scaleform::Log_Error, "broken");
    log->LogMessage(Scaleform::Log_Message, "error in lower case");
    m_host.createLog(false, nullptr);
    EXPECT_FALSE(m_pMovie->getLog()->hasFiles());
    // The log is fetched again, because createLog may have replaced the object log points to. With
    // no files open a message is dropped without failing.
    m_pMovie->getLog()->LogMessage(Scaleform::Log_Error, "dropped");
    EXPECT_EQ(readText("ui.log"), "loaded 3\nWarning: no Error here? yes: Error\nError: broken\nerror in lower case\n");
    EXPECT_EQ(readText("ui.log.err"), "Warning: no Error here? yes: Error\nError: broken\n");

    COstrelLog noPath(true, "");
    EXPECT_FALSE(noPath.hasFiles());
    COstrelLog disabled(false, "never.log");
    EXPECT_FALSE(disabled.hasFiles());
    EXPECT_FALSE(std::filesystem::exists("never.log"));
}

TEST(UIKitFilesTest, PackFileReadsSeeksAndRefusesWrites)
{
    CScratchDataFolder data;
    writeText("Swf/Data.bin", "0123456789");
    // The file is found although case and slash differ from the name it was written with, and
    // GetFilePath returns the path exactly as it was asked for.
    CGFXPackFile file("swf\\data.bin");
    ASSERT_TRUE(file.IsValid());
    EXPECT_STREQ(file.GetFilePath(), "swf\\data.bin");
    EXPECT_FALSE(file.IsWritable());
    EXPECT_EQ(file.GetLength(), 10);
    uint8_t buffer[4] = {};
    EXPECT_EQ(file.Read(buffer, 3), 3);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 3), "012");
    EXPECT_EQ(file.BytesAvailable(), 7);
    EXPECT_EQ(file.SkipBytes(100), 7) << "a skip is cut to the bytes left";
    EXPECT_EQ(file.Tell(), 10);
    // The second argument selects the origin: 0 the beginning, 1 the current position, 2 the end.
    // So 10 - 4 = 6, then 6 + 1 = 7. An unknown origin gives -1.
    EXPECT_EQ(file.Seek(-4, 2), 6);
    EXPECT_EQ(file.Seek(1, 1), 7);
    EXPECT_EQ(file.Seek(0, 3), -1);
    // An offset of 2 to the power of 40 does not fit in 32 bits and must be refused; cut to 32
    // bits it would become 0 and seem to succeed.
    EXPECT_EQ(file.LSeek(int64_t(1) << 40, 0), -1);
    EXPECT_TRUE(file.Rewind());
    EXPECT_EQ(file.LTell(), 0);
    EXPECT_EQ(file.Write(buffer, 1), -1);
    EXPECT_FALSE(file.ChangeSize(0));
    EXPECT_FALSE(file.Flush());
    EXPECT_EQ(file.GetErrorCode(), 0);
    EXPECT_TRUE(file.Close());
    EXPECT_FALSE(file.Close());

    FxPlayerFileOpener opener;
    std::unique_ptr<Scaleform::File> missing = opener.OpenFile("swf/none.gfx");
    ASSERT_NE(missing, nullptr) << "a missing file is an invalid file, not none";
    // Callers have to ask IsValid and cannot rely on a null pointer. On such a file Read and Seek
    // return -1, but length and position are 0.
    EXPECT_FALSE(missing->IsValid());
    EXPECT_EQ(missing->Read(buffer, 1), -1);
    EXPECT_EQ(missing->Seek(0, 0), -1);
    EXPECT_EQ(missing->GetLength(), 0);
    EXPECT_EQ(missing->Tell(), 0);
}

TEST(GFX4SingleTest, OneInstanceOnTheEngineDevice)
{
    // Earlier tests may have left an instance, so the first call removes it and its result is not
    // checked. The second must then find nothing to destroy.
    CGFX4Single::destroyInstance();
    EXPECT_FALSE(CGFX4Single::destroyInstance());
    CGFX4Single* kit = CGFX4Single::getInstance();
    EXPECT_EQ(kit, CGFX4Single::getInstance());
    ASSERT_NE(kit->getLoader(), nullptr);
    ASSERT_NE(kit->getHAL(), nullptr);
    EXPECT_TRUE(kit->getHAL()->IsInitialized());
    EXPECT_EQ(kit->getHAL()->GetConfigFlags(), 0x100u);
    Scaleform::Render::ThreadCommandQueue::Interfaces interfaces;
    kit->getQueue()->GetRenderInterfaces(&interfaces);
    EXPECT_EQ(interfaces.pHAL, kit->getHAL());
    EXPECT_EQ(interfaces.pRenderer2D, kit->getRenderer());
    EXPECT_EQ(interfaces.RenderThreadID, 0u);

    // Counts its runs, which shows whether a pushed command has already been executed when
    // PushThreadCommand returns.
    struct SCommand : Scaleform::Render::ThreadCommand
    {
        int runs = 0;
        void Execute() override { ++runs; }
    } command;
    kit->getQueue()->PushThreadCommand(&command);
    // A null command is accepted and ignored, and the count below stays at 1.
    kit->getQueue()->PushThreadCommand(nullptr);
    EXPECT_EQ(command.runs, 1) << "run at once on the pushing thread";

    kit->onDeviceLost();
    EXPECT_TRUE(kit->getHAL()->IsLost());
    kit->onDeviceReset();
    EXPECT_FALSE(kit->getHAL()->IsLost());
    // An instance exists at this point, so destroying it reports success, the opposite of the
    // second call at the start.
    EXPECT_TRUE(CGFX4Single::destroyInstance());
}
