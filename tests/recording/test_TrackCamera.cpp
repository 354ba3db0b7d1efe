// The playback camera: it follows its camera tracker, marks a cut to
// another view as a jump, and hands the player focus to the head object it
// sits in.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "TrackTestDoubles.h"
#include "TrackWorldSupport.h"
#include "base/TrackFormat.h"
#include "recording/CameraTracker.h"
#include "recording/TrackCamera.h"

using namespace SimulationSystem;
using rectest::TrackWorldTest;

namespace
{
// A pilot's head standing where the test puts it.
class CHeadBody : public CPhysicsBody
{
public:
    CHeadBody(int32_t gid, uint32_t hash, ISimulationHost* owner) : CPhysicsBody(gid, hash, owner, GOT_BOTHEAD) {}
    void fillRootRenderState(SBodyRenderRecord& record) override
    {
        std::memcpy(record.m_State.m_Position, position, sizeof position);
    }
    void fillChildRenderState(SBodyRenderRecord& record) override { fillRootRenderState(record); }
    double position[3] = {0, 0, 0};
};

const bool g_headClass = [] {
    registerCreator("TestHeadBody", &makeCreator<CNetCreator<CHeadBody>>);
    return true;
}();

// The recorded view the tracker reads from.
using CMovingView = rectest::CTestView;

struct SCameraStep
{
    double position[3];
    bool focus;          // the camera has the player focus from this step
    bool firstPerson;
    bool jumpBits;       // bits 0x24 of its image attribute word after the step
    bool headHasFocus;   // the head object after the step
};
} // namespace

TEST_F(TrackWorldTest, PlaybackCameraMarksJumpsAndFindsTheHeadItSitsIn)
{
    constexpr const char* kHead = "LuaScripts/WorldObjects/Head.txt";
    std::ofstream(m_folder / kHead) << "class_name = \"TestHeadBody\"\n";
    m_pThread->createObjectFactory(); // the factory scans its configurations when made
    auto* head = dynamic_cast<CHeadBody*>(m_pThread->createObject(kHead));
    ASSERT_NE(head, nullptr);
    head->position[0] = 100;
    head->position[1] = 20;
    head->position[2] = 50;
    m_pThread->rebuildRegistry();
    m_pThread->simulateStep(0.02f);
    ASSERT_DOUBLE_EQ(head->getPosition()[0], 100);
    auto* camera = dynamic_cast<CTrackCamera*>(m_pThread->createObject(TRACK_CAMERA_CONFIG));
    ASSERT_NE(camera, nullptr);
    m_pThread->rebuildRegistry();

    CMovingView view;
    CCameraTracker writer(nullptr, -1, &view);
    CCameraTracker reader(nullptr, -1, nullptr);
    camera->setTracker(&reader);

    const SCameraStep steps[] = {
        {{100.2, 20.1, 49.7}, false, false, false, false}, // the first pose is no jump
        {{100.2, 20.1, 49.7}, true, true, false, true},    // the focus finds the head within 0.5 m
        {{103, 20, 50}, true, true, false, true},          // 3 m: no jump
        {{300, 20, 50}, true, false, true, true},          // 197 m: a jump, marked for this step
        {{300, 20, 50}, true, false, false, false},        // after it the camera looks again: no head here
        {{100.4, 19.6, 50.4}, true, true, true, false},    // back: a jump
        {{100.4, 19.6, 50.4}, true, true, false, true},    // the head has the focus again
        {{100.4, 19.6, 50.4}, false, true, false, false},  // the camera's focus going takes the head's along
    };
    for (size_t i = 0; i < std::size(steps); ++i)
    {
        const SCameraStep& step = steps[i];
        std::memcpy(view.view.position, step.position, sizeof step.position);
        view.firstPerson = step.firstPerson;
        CMemStream block;
        writer.writeState(block);
        block.Seek(0);
        reader.readState(block);
        if (step.focus != camera->hasPlayerFocus())
            camera->setPlayerFocus(step.focus);
        camera->update(0.02f);
        EXPECT_EQ((camera->getImageAttributeWord() & TRACK_CAMERA_JUMP_BITS) == TRACK_CAMERA_JUMP_BITS, step.jumpBits)
            << "step " << i;
        EXPECT_EQ(camera->getImageAttributeWord() & ~TRACK_CAMERA_JUMP_BITS, TRACK_CAMERA_IMAGE_ATTR) << "step " << i;
        EXPECT_EQ(head->hasPlayerFocus(), step.headHasFocus) << "step " << i;
        EXPECT_EQ(camera->getHeadObjectId(), step.headHasFocus ? head->getGID() : -1) << "step " << i;
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(camera->getCameraPosition()[k], step.position[k], 1e-5) << "step " << i;
        EXPECT_EQ(camera->isFirstPerson(), step.firstPerson ? 1 : 0) << "step " << i;
        SBodyRenderRecord record;
        camera->fillRootRenderState(record);
        EXPECT_NEAR(record.m_State.m_Position[0], step.position[0], 1e-5) << "the camera is drawn where it looks from";
    }
    camera->setTracker(nullptr);
}
