/*
 * Tests a pool that opens files into reusable memory blocks of four size classes. open() takes a
 * slot and a block and returns a handle, the first getData() reads the file, and close() puts the
 * block on the free list of its class. The tests watch the counters of slots, blocks and reads,
 * and catch message boxes through a hook instead of showing them.
 */
#include "ui/PackResources.h"

#include "platform/win/MessageBox.h"

#include "UITestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

using namespace uitest;

namespace
{
// At file scope because recordBox is a free function with no access to the fixture. All tests
// share it, so SetUp empties it.
std::vector<std::string> g_boxes;
void recordBox(const char* text, const char* caption, uint32_t type)
{
    g_boxes.push_back(std::string(text) + "|" + (caption ? caption : "(default)") + "|" + std::to_string(type));
}

// A file of that many bytes (sparse: zeros) with a marker at its start.
void writeSized(const std::string& path, uintmax_t size, const std::string& marker = "")
{
    // The marker is written first; growing the file then keeps it and fills the rest with zeros.
    writeText(path, marker);
    std::filesystem::resize_file(path, size);
}

class PackResourcesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_boxes.clear();
        m_previousHook = win::setMessageBoxHook(&recordBox);
    }
    void TearDown() override { win::setMessageBoxHook(m_previousHook); }

    // Declared before m_resources and so destroyed after it: the folder outlives the object that
    // opens files in it.
    CScratchDataFolder m_data;
    win::MessageBoxHook m_previousHook = nullptr;
    CPackResources m_resources;
};
} // namespace

TEST_F(PackResourcesTest, SizeClassBoundaries)
{
    // The upper limits are inclusive: 3125000 bytes are still class 0 and one byte more is class
    // 1. An empty file belongs to class 0, and -1 means too large for any class.
    struct
    {
        uint32_t size;
        int sizeClass;
    } cases[] = {{0, 0}, {1, 0}, {3125000, 0}, {3125001, 1}, {6250000, 1}, {6250001, 2},
                 {12500001, 3}, {25000000, 3}, {25000001, -1}, {UINT32_MAX, -1}};
    for (const auto& row : cases)
        EXPECT_EQ(CPackResources::sizeClassFor(row.size), row.sizeClass) << row.size;

    writeSized("exact.dds", 25000000);
    writeSized("over.dds", 25000001);
    const uint32_t exact = m_resources.open("exact.dds");
    ASSERT_NE(exact, 0u);
    EXPECT_EQ(m_resources.getSizeClass(exact), 3);
    EXPECT_EQ(m_resources.getSize(exact), 25000000u);

    EXPECT_EQ(m_resources.open("over.dds"), 0u);
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_EQ(g_boxes[0], "Too large resource 'over.dds': 25000001 bytes (MAX 25000000)|Error|0");
    // The one block in use belongs to exact.dds, which is still open.
    EXPECT_EQ(m_resources.getBlocksInUse(3), 1u) << "no block is taken for a refused file";
    EXPECT_EQ(m_resources.getSlotCount(), 1u);

    EXPECT_EQ(m_resources.open("missing.dds"), 0u);
    EXPECT_EQ(g_boxes.size(), 1u) << "a missing file is refused silently";
}

TEST_F(PackResourcesTest, DataIsReadOnceAndBlocksAreReused)
{
    writeSized("big.dds", 7000000, "DDS big");
    const uint32_t handle = m_resources.open("big.dds");
    ASSERT_EQ(handle, 1u);
    EXPECT_EQ(m_resources.getSizeClass(handle), 2);
    EXPECT_EQ(m_resources.getReadCount(), 0u) << "nothing is read before the first request";
    const void* data = m_resources.getData(handle);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(std::string(static_cast<const char*>(data), 7), "DDS big");
    EXPECT_EQ(m_resources.getData(handle), data);
    EXPECT_EQ(m_resources.getReadCount(), 1u);

    m_resources.close(handle);
    EXPECT_EQ(m_resources.getBlocksInUse(2), 0u);
    EXPECT_EQ(m_resources.getFreeBlocks(2), 1u);
    EXPECT_EQ(m_resources.getData(handle), nullptr) << "closed";
    // 12000000 bytes fall into class 2 like the 7000000 before, so the freed block fits.
    writeSized("other.dds", 12000000, "other");
    const uint32_t again = m_resources.open("other.dds");
    EXPECT_EQ(again, 1u);
    // This call also reads the new file into the block, so it must come before the text is
    // compared through the old pointer.
    EXPECT_EQ(m_resources.getData(again), data) << "the same class-2 block";
    EXPECT_EQ(std::string(static_cast<const char*>(data), 5), "other");
    EXPECT_EQ(m_resources.getFreeBlocks(2), 0u);

    // 0 and a handle that was never given out are both harmless: no data, size 0, and closing them
    // changes nothing.
    for (uint32_t none : {0u, 5u})
    {
        EXPECT_EQ(m_resources.getData(none), nullptr);
        EXPECT_EQ(m_resources.getSize(none), 0u);
        m_resources.close(none);
    }
    EXPECT_EQ(m_resources.getSlotCount(), 1u);
}

// A handle is the slot's position counted from 1, which leaves 0 for a failed open. Opening the
// same file again gives a handle of its own.
TEST_F(PackResourcesTest, HandlesReuseTheFirstFreeSlot)
{
    writeText("a.txt", "a");
    const uint32_t h1 = m_resources.open("a.txt");
    const uint32_t h2 = m_resources.open("a.txt");
    const uint32_t h3 = m_resources.open("a.txt");
    EXPECT_EQ(std::vector<uint32_t>({h1, h2, h3}), std::vector<uint32_t>({1, 2, 3}));
    m_resources.close(3);
    EXPECT_EQ(m_resources.getSlotCount(), 2u);
    // Closing a handle twice has no effect; the next open still gets 3.
    m_resources.close(3);
    EXPECT_EQ(m_resources.open("a.txt"), 3u);

    m_resources.close(2);
    EXPECT_EQ(m_resources.getSlotCount(), 3u) << "slot 2 stays, free";
    EXPECT_EQ(m_resources.open("a.txt"), 2u);
    m_resources.close(2);
    m_resources.close(3);
    EXPECT_EQ(m_resources.getSlotCount(), 1u) << "shortened to the last slot in use";
    m_resources.close(1);
    EXPECT_EQ(m_resources.getSlotCount(), 0u);
    EXPECT_EQ(m_resources.getBlocksInUse(0), 0u);
    // Three files were open at most, so three blocks were made; closing keeps them for reuse.
    EXPECT_EQ(m_resources.getFreeBlocks(0), 3u);
}

TEST_F(PackResourcesTest, ExistsOnDiskAndAcrossThreads)
{
    writeText("textures/loose.dds", "x");
    EXPECT_TRUE(m_resources.exists("textures\\loose.dds"));
    EXPECT_FALSE(m_resources.exists("textures\\none.dds"));
    EXPECT_FALSE(m_resources.exists(nullptr));

    // Several render threads open, read and close at once.
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([this] {
            for (int i = 0; i < 50; ++i)
            {
                const uint32_t handle = m_resources.open("textures/loose.dds");
                // A failed ASSERT leaves only this thread's lambda; the other threads go on.
                ASSERT_NE(handle, 0u);
                EXPECT_EQ(*static_cast<const char*>(m_resources.getData(handle)), 'x');
                m_resources.close(handle);
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(m_resources.getSlotCount(), 0u);
    EXPECT_EQ(m_resources.getBlocksInUse(0), 0u);
    // Each thread holds one handle at a time, so four blocks at most are needed, and fewer if the
    // threads hardly overlap.
    EXPECT_LE(m_resources.getFreeBlocks(0), 4u);
}
