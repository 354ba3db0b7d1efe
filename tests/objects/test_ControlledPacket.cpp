// The controlled body's description fields (crew sites, site flags,
// openings, decals) between an owner and its copy, and the crew-site map
// with the sites a vehicle can offer.
#include "ControlledTestHost.h"

#include "platform/net/NetPacket.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace SimulationSystem;

namespace
{
// The bytes are copied out because the packet dies with this call. Tests can then compare two
// bodies' states whole or feed one body's state to another.
std::vector<uint8_t> stateBytes(CControlled& body)
{
    CNetPacket packet{SNetPacketHeader{}};
    packet.open();
    body.writeNetState(&packet);
    return std::vector<uint8_t>(packet.data(), packet.data() + packet.size());
}

// The length is passed apart from the bytes, so a test can hand over just the front of a good
// packet and see how a truncated one is treated.
void readInto(CControlled& body, const std::vector<uint8_t>& bytes, size_t length)
{
    CNetPacket packet{SNetPacketHeader{}};
    packet.assignBody(bytes.data(), length);
    body.readNetState(&packet);
}

// Appends the value's bytes as they lie in memory, so hand-built packets hold their ints and
// floats in the host's byte order.
void putBytes(std::vector<uint8_t>& out, const void* data, size_t n)
{
    const auto* p = static_cast<const uint8_t*>(data);
    out.insert(out.end(), p, p + n);
}

// A vehicle whose "attach" blocks create crew-site objects.
struct SVehicle
{
    // The makers and the gunner's text are registered first and the body is built last, because
    // building it already creates the children that the attach blocks name. The host is held by
    // reference and has to outlive the vehicle.
    explicit SVehicle(CControlledHost& host, const char* text) : host(host)
    {
        host.makers["sites/gunner.txt"] = [&host](int32_t gid) {
            return std::make_unique<CControlled>(gid, 79, &host, GOT_VEHICLE_TURRET);
        };
        // mp_site makes a child count as a crew site; the plain object has no such text and stays
        // out of the map. The gunner's own site 0 is where the tests seat a crew member.
        host.setConfig("sites/gunner.txt", "mp_site = true\nattach 0 { }\n");
        host.makers["sites/plain.txt"] = [&host](int32_t gid) {
            return std::make_unique<CControlled>(gid, 80, &host, GOT_VEHICLE_TURRET);
        };
        body = std::make_unique<CTestControlled>(host, text);
    }
    // Gives null both when no child sits at the site and when the child there is not a
    // CControlled.
    CControlled* child(int32_t site) const
    {
        for (const auto& [c, info] : body->getChildren())
            if (info.m_iAttachSiteID == site)
                return dynamic_cast<CControlled*>(c);
        return nullptr;
    }
    CControlledHost& host;
    std::unique_ptr<CTestControlled> body;
};

// The numbers sit around the limit of one byte: 7 fits, 255 is the largest that fits, 300 is too
// large and would wrap to 300 - 256 = 44. Site 9 fits too, but its object is no crew site.
constexpr const char* kSitesText = "attach 7 { object = sites/gunner.txt }\n"
                                   "attach 255 { object = sites/gunner.txt }\n"
                                   "attach 300 { object = sites/gunner.txt }\n"
                                   "attach 9 { object = sites/plain.txt }\n";
} // namespace

TEST(ControlledPacket, CrewSiteAboveTheWireByteIsReportedAndNotOffered)
{
    CControlledHost host;
    SVehicle vehicle(host, kSitesText);
    CControlled& body = *vehicle.body;
    ASSERT_NE(vehicle.child(300), nullptr);
    // Sites 7 and 255 are offered; 300 would reach other peers as 44.
    ASSERT_EQ(body.getCrewSiteMap().size(), 2u);
    EXPECT_EQ(body.getCrewSiteMap().count(7), 1u);
    EXPECT_EQ(body.getCrewSiteMap().count(255), 1u);
    // One error in all: site 9 is left out without a report, since it never asked to be a crew
    // site.
    const std::vector<std::string> errors = host.errorTexts();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("crew site 300 cannot be offered"), std::string::npos) << errors[0];

    // Offered: free sites whose object has a living crew member, while the
    // vehicle's own crew member lives.
    CCrewDouble driver(host, 0x3000), gunner7(host, 0x3400), gunner255(host, 0x3800), gunner300(host, 0x3C00);
    uint16_t free[8] = {};
    EXPECT_EQ(body.getFreeCrewSites(free, 8), 0); // no crew member of its own
    ASSERT_TRUE(body.attachChild(&driver, 0));
    EXPECT_EQ(body.getFreeCrewSites(free, 8), 0); // no gunners yet
    ASSERT_TRUE(vehicle.child(7)->attachChild(&gunner7, 0));
    ASSERT_TRUE(vehicle.child(255)->attachChild(&gunner255, 0));
    // The gunner at 300 lives as well, so the count of 2 below shows that the map decides, not the
    // crew alone.
    ASSERT_TRUE(vehicle.child(300)->attachChild(&gunner300, 0));
    ASSERT_EQ(vehicle.child(7)->getCrewMember(), &gunner7);
    EXPECT_EQ(body.getFreeCrewSites(free, 8), 2);
    EXPECT_EQ(free[0], 7);
    EXPECT_EQ(free[1], 255);
    // With room for one entry the result is 1, the number written, not the number of sites that
    // are free.
    EXPECT_EQ(body.getFreeCrewSites(free, 1), 1);
    // Life need not reach zero for a site to drop out: at 0.1 the gunner no longer counts as
    // living.
    gunner7.setLife(0.1f);
    EXPECT_EQ(body.getFreeCrewSites(free, 8), 1);
    EXPECT_EQ(free[0], 255);
    driver.setLife(0.01f);
    EXPECT_EQ(body.getFreeCrewSites(free, 8), 0);
    // The driver is revived first, so that the closed flag alone accounts for the last zero.
    driver.setLife(1.0f);
    body.setCrewSitesClosed(true);
    EXPECT_EQ(body.getFreeCrewSites(free, 8), 0);

    // A rebuild reports the site again and keeps it out.
    body.resetCrewSites();
    EXPECT_EQ(body.getCrewSiteMap().size(), 2u);
    EXPECT_EQ(host.errorTexts().size(), 2u);
    // The doubles are declared after the vehicle and so destroyed before it. Detaching them here
    // leaves no parent with a pointer to a destroyed child.
    for (CCrewDouble* crew : {&gunner7, &gunner255, &gunner300})
        crew->getParent()->detachChild(crew);
    body.detachChild(&driver);
}

TEST(ControlledPacket, StateRoundTripsFromOwnerToCopy)
{
    CControlledHost host;
    SVehicle vehicle(host, (std::string(kSitesText) + "EnabledDecals = true\n").c_str());
    CControlled& owner = *vehicle.body;
    owner.setCrewSitesClosed(true);
    owner.setCanopyOpen(0.3f);
    owner.setWindowOpen(0.7f);
    const float p1[3] = {0.5f, -1.25f, 2}, n1[3] = {0, 1, 0}, s1[3] = {1.5f, 0, 0};
    const float p2[3] = {-3, 0, 0.1f}, n2[3] = {1, 0, 0}, s2[3] = {0, 0, 1}, d2[3] = {0, 1, 0};
    // One decal comes without the last vector and one with it, so the packet has to carry both
    // kinds.
    owner.addDecal(p1, n1, s1, nullptr, 4, 0.3f, 2);
    owner.addDecal(p2, n2, s2, d2, 5, 0.5f, 1);

    // The copy is built from an empty text, so the sites, openings and decals found in it below
    // can only have come from the packet.
    CTestControlled copy(host, "", 0x5000, true);
    const std::vector<uint8_t> bytes = stateBytes(owner);
    readInto(copy, bytes, bytes.size());
    ASSERT_EQ(copy.getCrewSiteMap().size(), 2u);
    for (const auto& [site, entry] : copy.getCrewSiteMap())
    {
        EXPECT_TRUE(owner.getCrewSiteMap().count(site));
        EXPECT_EQ(entry.m_iReservationTick, 0);
        EXPECT_EQ(entry.m_iOccupant, -1);
    }
    EXPECT_TRUE(copy.areCrewSitesClosed());
    EXPECT_FLOAT_EQ(copy.getCanopyOpen(), 0.3f);
    EXPECT_FLOAT_EQ(copy.getWindowOpen(), 0.7f);
    ASSERT_TRUE(copy.getBatch());
    const SDecalBatch& a = *owner.getBatch();
    const SDecalBatch& b = *copy.getBatch();
    EXPECT_EQ(b.addCounter, a.addCounter);
    for (int s = 0; s < 2; ++s)
    {
        EXPECT_EQ(b.slots[s].id, a.slots[s].id);
        // Size and position may differ a little after the trip. The byte comparison below is the
        // stricter half: values that were read once must encode to the same bytes again.
        EXPECT_NEAR(b.slots[s].size, a.slots[s].size, 0.006f);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(b.slots[s].position[i], a.slots[s].position[i], 0.003f);
    }
    // The copy sends what it received, byte for byte.
    EXPECT_EQ(stateBytes(copy), bytes);

    // The same counters again: the batch the copy holds stays.
    const SDecalBatch* held = copy.getBatch().get();
    // The pointer is compared rather than the content, because a batch built anew from the same
    // bytes would hold equal decals.
    readInto(copy, bytes, bytes.size());
    EXPECT_EQ(copy.getBatch().get(), held);
}

// The packet is put together by hand to pin its layout: a count of sites, then for each its number
// and a four-byte tick, followed by an occupant only if the tick is not zero. Site 3 thus takes 5
// bytes and site 12 takes 9. The closed flag, two floats and the decal byte bring the total to 25.
TEST(ControlledPacket, ReservedSitesCarryTheirOccupantAndShortPacketsChangeNothing)
{
    CControlledHost host;
    // Two sites: 3 free, 12 reserved at tick 1234 by the object 0x5402.
    std::vector<uint8_t> bytes = {2, 3, 0, 0, 0, 0, 12};
    const int32_t tick = 1234, occupant = 0x5402;
    putBytes(bytes, &tick, 4);
    putBytes(bytes, &occupant, 4);
    const float canopy = 0.25f, window = 1.0f;
    bytes.push_back(0); // sites open
    putBytes(bytes, &canopy, 4);
    putBytes(bytes, &window, 4);
    bytes.push_back(0); // no decals

    CTestControlled copy(host, "", 0x5000, true);
    readInto(copy, bytes, bytes.size());
    ASSERT_EQ(copy.getCrewSiteMap().size(), 2u);
    EXPECT_EQ(copy.getCrewSiteMap().at(12).m_iReservationTick, tick);
    EXPECT_EQ(copy.getCrewSiteMap().at(12).m_iOccupant, occupant);
    EXPECT_EQ(copy.getCrewSiteMap().at(3).m_iOccupant, -1);
    EXPECT_FLOAT_EQ(copy.getCanopyOpen(), 0.25f);
    EXPECT_FALSE(copy.getBatch());
    EXPECT_EQ(stateBytes(copy), bytes);

    CTestControlled fresh(host, "", 0x5400, true);
    // Each length from 0 to 24 is refused whole. At 24 just the decal byte is missing, yet neither
    // the sites nor the canopy may have been stored. The same body is used throughout, so a change
    // made at one length would also show at the next.
    for (size_t length = 0; length < bytes.size(); ++length)
    {
        readInto(fresh, bytes, length);
        EXPECT_TRUE(fresh.getCrewSiteMap().empty()) << length;
        EXPECT_FLOAT_EQ(fresh.getCanopyOpen(), 1.0f) << length;
    }

    // A damaged opening is taken into 0..1.
    std::vector<uint8_t> bad = {0, 0};
    // The two zeros before these are no sites and sites not closed. Of the openings, -5 becomes 0
    // and 7 becomes 1; the packet is still accepted.
    const float wild[2] = {-5.0f, 7.0f};
    putBytes(bad, wild, 8);
    bad.push_back(0);
    readInto(fresh, bad, bad.size());
    EXPECT_FLOAT_EQ(fresh.getCanopyOpen(), 0.0f);
    EXPECT_FLOAT_EQ(fresh.getWindowOpen(), 1.0f);
}

// Each case holds one leading byte, a two-byte length with the low byte first, and the payload: 3,
// 0 announces three bytes. A state counts as taken only if all the announced bytes are there.
TEST(ControlledPacket, SavedStateSlotKeepsWhatItCanReadWhole)
{
    CControlledHost host;
    CTestControlled copy(host, "", 0x5000, true);
    const struct
    {
        std::vector<uint8_t> bytes;
        bool taken;
    } cases[] = {
        {{1, 3, 0, 0x96, 7, 9}, true},
        {{1, 0, 0}, true},          // an empty state
        {{1, 4, 0, 0x96, 7, 9}, false}, // one byte short
        {{1, 3}, false},
        {{}, false},
    };
    for (const auto& c : cases)
    {
        CNetPacket packet{SNetPacketHeader{}};
        packet.assignBody(c.bytes.data(), c.bytes.size());
        CMemStream& state = copy.getSavedState();
        // The slot is emptied and given one marker byte before each case, so a refused state that
        // had cleared or overwritten it would be noticed.
        state.Close();
        const uint8_t marker = 0x55;
        state.Write(&marker, 1, 1);
        // The result is true for refused states too, so it does not tell whether the slot was
        // replaced.
        EXPECT_TRUE(copy.receiveSavedState(&packet));
        if (!c.taken)
        {
            ASSERT_EQ(state.GetSize(), 1u);
            EXPECT_EQ(state.GetDataPointer()[0], marker);
            continue;
        }
        EXPECT_TRUE(copy.hasReceivedState());
        ASSERT_EQ(state.GetSize(), c.bytes.size() - 3);
        // memcmp must not be given a null pointer even for zero bytes, so the empty state is
        // checked by its size alone.
        if (state.GetSize())
            EXPECT_EQ(std::memcmp(state.GetDataPointer(), c.bytes.data() + 3, state.GetSize()), 0);
    }
}
