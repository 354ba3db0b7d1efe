// The program's numbered controls: one id a name and one name an id, the
// same table for every controller.
#include "platform/input/ControlIds.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace inputinterface;

TEST(ControlIds, EveryIdHasOneNameAndEveryNameOneId)
{
    const std::vector<SControlName>& names = getControlNames();
    std::set<std::string> seen;
    // Starting at -1 lets id 0 pass as the first. Since each id must be greater than the one
    // before, no id can appear twice.
    int32_t last = -1;
    for (const SControlName& entry : names)
    {
        EXPECT_GT(entry.id, last) << entry.name << ": ascending ids";
        EXPECT_LT(entry.id, CONTROL_TABLE_SIZE) << entry.name;
        // insert answers false in second when the name is in the set already.
        EXPECT_TRUE(seen.insert(entry.name).second) << entry.name << " twice";
        EXPECT_EQ(findControlId(entry.name), entry.id) << entry.name;
        EXPECT_STREQ(getControlName(entry.id), entry.name);
        last = entry.id;
    }
    // The loop above checks only that the table agrees with itself. These rows tie names to fixed
    // numbers, so an entry slipped in that shifts the later ids is noticed here.
    const struct
    {
        int32_t id;
        const char* name;
    } rows[] = {{0, "AutoLevelFlight"},   {41, "All_Engines_Switch"}, {159, "Canopy_Open_Close"},
                {161, "Window_Open_Close"}, {162, "WindscreenWipers"}, {167, "Landing_Lights"},
                {191, "TC_GUARD"},          {258, "TC_AIMING"},        {276, "BC_HEAD_TRANS_X"},
                {284, "BC_LEAVE"},          {285, "BC_EJECT"},         {290, "BC_RUN"},
                {331, "VC_GAS"},            {332, "VC_TURN"},          {333, "VC_ENGINE_SWITCH"},
                {334, "VC_BRAKE"},          {335, "VC_GEARUP"},        {336, "VC_GEARDOWN"},
                {346, "BC_HEAD_FOV4"},      {347, "TC_AIM_X"}};
    for (const auto& row : rows)
    {
        EXPECT_STREQ(getControlName(row.id), row.name) << row.id;
        EXPECT_EQ(findControlId(row.name), row.id) << row.name;
    }
    // The constants are written apart from the table, so they are compared with the same numbers
    // as the rows.
    EXPECT_EQ(controls::BC_EJECT, 285);
    EXPECT_EQ(controls::VC_GEARDOWN, 336);
    // Gaps, ids outside the table and names of no control.
    for (int32_t id : {257, 291, 319, 348, -1, 349, 100000})
        EXPECT_STREQ(getControlName(id), "") << id;
    // Names must match exactly: lower case or a trailing space finds nothing, and the answer is
    // then -1, which is no id of the table. An id without a name gives an empty text instead of
    // null.
    for (const char* name : {"", "bc_eject", "BC_EJECT ", "BC_HEAD_CV0"})
        EXPECT_EQ(findControlId(name), -1) << name;
    // Every named id constant names a control of the table.
    for (int32_t id : {controls::RPC_WHEEL_BRAKES, controls::RPC_ALL_ENGINES_THROTTLES, controls::BC_HEAD_ZOOM,
                       controls::BC_GUN0, controls::BC_GUNFIRE, controls::MC_PITCH_FREE, controls::BC_HEAD_FOV0})
        EXPECT_STRNE(getControlName(id), "") << id;
}
