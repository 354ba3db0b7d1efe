#include "platform/uikit/Device.h"

#include <gtest/gtest.h>

TEST(RenderDeviceTest, KeepsPrivateDataPerKey)
{
    const render::SGuid other = {1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
    const uint32_t id = 1234, otherValue = 99;
    ASSERT_TRUE(render::d3d_device->setPrivateData(render::GUID_D3DDEVICE_THREADID, sizeof(id), &id));
    ASSERT_TRUE(render::d3d_device->setPrivateData(other, sizeof(otherValue), &otherValue));
    uint32_t read = 0;
    ASSERT_TRUE(render::d3d_device->getPrivateData(render::GUID_D3DDEVICE_THREADID, sizeof(read), &read));
    EXPECT_EQ(read, id);
    uint8_t tooSmall = 0;
    EXPECT_FALSE(render::d3d_device->getPrivateData(render::GUID_D3DDEVICE_THREADID, 1, &tooSmall));
    const uint8_t big[17] = {};
    EXPECT_FALSE(render::d3d_device->setPrivateData(other, sizeof(big), big));
    const uint32_t zero = 0;
    render::d3d_device->setPrivateData(render::GUID_D3DDEVICE_THREADID, sizeof(zero), &zero);
}

TEST(RenderDeviceTest, PresentFailsOnlyWhenSwitched)
{
    render::CSwapChain* chain = render::getSwapChain();
    ASSERT_NE(chain, nullptr);
    const uint32_t before = chain->getPresentCount();
    EXPECT_EQ(chain->present(0, 0), render::PRESENT_OK);
    chain->setPresentFails(true);
    EXPECT_NE(chain->present(0, 0), render::PRESENT_OK);
    chain->setPresentFails(false);
    EXPECT_EQ(chain->present(0, 0), render::PRESENT_OK);
    EXPECT_EQ(chain->getPresentCount(), before + 3);
}
