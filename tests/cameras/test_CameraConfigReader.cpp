// What the cameras rely on of the configuration reader.
#include "platform/common/CfgReader.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(CameraConfigReader, AMissingFileGivesAReaderOnWhichEveryLookupMisses)
{
    // Construction succeeds without a file. Lookups then give null, a count of 0 or the caller's
    // default.
    CFGREADER reader(GAME_TEST_FILE("/LuaScripts/Cameras/NoSuchFile.cfg"), true, true);
    EXPECT_EQ(reader.GetBlock("explosiontilt"), nullptr);
    EXPECT_EQ(reader.GetAllBlocks(), 0);
    EXPECT_EQ(reader.GetAllVars(), 0);
    EXPECT_EQ(reader.GetVarFloat("DefaultFOVGrad", 65.0f), 65.0f);
    EXPECT_TRUE(reader.GetVarBoolean("SingleEye", true));
    EXPECT_STREQ(reader.GetVarString("object", ""), "");
    EXPECT_EQ(reader.GetVar("pos", 3), nullptr);
    // The start values differ from the defaults passed below, which proves that these overloads
    // write the default into the variable on a miss.
    float f = 0;
    int i = 0;
    bool b = false;
    reader.GetVarFloat(f, "fov", 90.0f);
    reader.GetVarInt(i, "count", 4);
    reader.GetVarBoolean(b, "on", true);
    EXPECT_EQ(f, 90.0f);
    EXPECT_EQ(i, 4);
    EXPECT_TRUE(b);
}

TEST(CameraConfigReader, BlocksAndVariablesEnumerateInFileOrderWithTheirNames)
{
    CFGREADER reader(GAME_TEST_FILE("/LuaScripts/Cameras/Operator.cfg"), true, true);
    ASSERT_FALSE(reader.HasError()) << reader.GetError();
    ASSERT_EQ(reader.GetAllBlocks(), 3);
    EXPECT_STREQ(reader.GetBlock(0)->GetName(), "path");
    EXPECT_STREQ(reader.GetBlock(0)->GetParam(), "first");
    EXPECT_STREQ(reader.GetBlock(1)->GetName(), "point");
    EXPECT_STREQ(reader.GetBlock(2)->GetParam(), "second");
    EXPECT_EQ(reader.GetBlockID(0, "path"), 0);
    // Block 1 is named "point", so testing it against "path" gives -1.
    EXPECT_EQ(reader.GetBlockID(1, "path"), -1);

    const CFGREADER* path = reader.GetBlock(0);
    ASSERT_EQ(path->GetAllVars(), 2);
    EXPECT_EQ(path->GetVarID(0, "x:1"), 0);
    EXPECT_EQ(path->GetVarID(1, "euler:4"), 0);
    // The number after the colon takes part in the match: variable 1 answers to "euler:4" but not
    // to "euler:5".
    EXPECT_EQ(path->GetVarID(1, "euler:5"), -1);
    // An index past the two variables gives -1 as well.
    EXPECT_EQ(path->GetVarID(5, "x:1"), -1);

    const CFGVARIABLE* pos = reader.GetBlock(1)->GetVar("pos", 3);
    ASSERT_NE(pos, nullptr);
    EXPECT_EQ(pos->AllVals, 3);
    EXPECT_EQ(pos->apVal[2]->F, 3.0f);
    // "Periods" needs two values: one is not enough.
    EXPECT_EQ(reader.GetVar("Periods", 2), nullptr);
    // The variable does exist, so the null above comes from the number of values asked for.
    EXPECT_NE(reader.GetVar("Periods", 1), nullptr);
}
