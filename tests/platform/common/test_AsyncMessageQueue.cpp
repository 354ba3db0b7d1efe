#include "platform/common/AsyncMessageQueue.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <thread>

TEST(AsyncMessageQueue, PostCopiesRecordAndDataAndPeekTakesAllInOrder)
{
    CAsyncMessageQueue queue;
    char text[] = "LuaScripts/a.cfg";
    SStructMessage message;
    message.size = static_cast<int32_t>(sizeof(text));
    message.data = text;
    message.kind = 72;
    message.param1 = -5;
    message.param2 = 0x7FFFFFFF;
    ASSERT_TRUE(queue.PostOutMessage(message));
    std::strcpy(text, "overwritten");
    message.kind = 73;
    message.size = 0;
    message.data = nullptr;
    ASSERT_TRUE(queue.PostOutMessage(message));

    std::vector<SStructMessage> out;
    queue.PeekOutMessages(out);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].kind, 72);
    EXPECT_EQ(out[0].param1, -5);
    EXPECT_EQ(out[0].param2, 0x7FFFFFFF);
    ASSERT_EQ(out[0].size, 17);
    EXPECT_NE(out[0].data, static_cast<void*>(text));
    EXPECT_STREQ(static_cast<const char*>(out[0].data), "LuaScripts/a.cfg");
    EXPECT_EQ(out[1].kind, 73);
    EXPECT_EQ(out[1].size, 0);
    EXPECT_EQ(out[1].data, nullptr);

    std::vector<SStructMessage> again;
    again.push_back(SStructMessage{});
    queue.PeekOutMessages(again);
    EXPECT_TRUE(again.empty());

    freeMessages(out);
    EXPECT_TRUE(out.empty());
}

TEST(AsyncMessageQueue, OddSizesNeverLeaveAReaderWithoutItsBytes)
{
    CAsyncMessageQueue queue;
    SStructMessage noData;
    noData.size = 8;
    queue.PostOutMessage(noData);
    SStructMessage negative;
    negative.size = -3;
    char byte = 'x';
    negative.data = &byte;
    queue.PostOutMessage(negative);

    std::vector<SStructMessage> out;
    queue.PeekOutMessages(out);
    ASSERT_EQ(out.size(), 2u);
    ASSERT_EQ(out[0].size, 8);
    ASSERT_NE(out[0].data, nullptr);
    const unsigned char zeros[8] = {};
    EXPECT_EQ(std::memcmp(out[0].data, zeros, 8), 0);
    EXPECT_EQ(out[1].size, 0);
    EXPECT_EQ(out[1].data, nullptr);

    freeMessageData(out[0]);
    EXPECT_EQ(out[0].data, nullptr);
    EXPECT_EQ(out[0].size, 0);
    freeMessages(out);
}

TEST(AsyncMessageQueue, PendingRecordsAreFreedWithTheQueue)
{
    // Run under a leak checker this shows the destructor frees what nobody took.
    auto* queue = new CAsyncMessageQueue;
    int value = 1;
    SStructMessage message;
    message.size = sizeof(value);
    message.data = &value;
    queue->PostOutMessage(message);
    delete queue;
}

TEST(AsyncMessageQueue, ProducersAndAConsumerOnThreadsLoseNothing)
{
    CAsyncMessageQueue queue;
    constexpr int perProducer = 2000;
    auto produce = [&queue](int32_t kind) {
        for (int32_t i = 0; i < perProducer; ++i)
        {
            SStructMessage message;
            message.kind = kind;
            message.param1 = i;
            message.size = sizeof(i);
            message.data = &i;
            queue.PostOutMessage(message);
        }
    };
    std::thread first(produce, 1);
    std::thread second(produce, 2);

    int32_t next[3] = {0, 0, 0};
    bool inOrder = true;
    bool dataMatches = true;
    std::vector<SStructMessage> out;
    auto drain = [&]() {
        queue.PeekOutMessages(out);
        for (const SStructMessage& message : out)
        {
            inOrder = inOrder && message.param1 == next[message.kind]++;
            int32_t copied = -1;
            std::memcpy(&copied, message.data, sizeof(copied));
            dataMatches = dataMatches && copied == message.param1;
        }
        freeMessages(out);
    };
    while (next[1] + next[2] < 2 * perProducer && (first.joinable() || second.joinable()))
    {
        drain();
        if (next[1] == perProducer && first.joinable())
            first.join();
        if (next[2] == perProducer && second.joinable())
            second.join();
    }
    if (first.joinable())
        first.join();
    if (second.joinable())
        second.join();
    drain();
    EXPECT_EQ(next[1], perProducer);
    EXPECT_EQ(next[2], perProducer);
    EXPECT_TRUE(inOrder);
    EXPECT_TRUE(dataMatches);
}
