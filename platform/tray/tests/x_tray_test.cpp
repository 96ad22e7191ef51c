#include "platform/tray/x_tray_linux.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace {

constexpr xcb_atom_t kManager = 300;
constexpr xcb_atom_t kTraySelection = 301;
constexpr xcb_atom_t kOtherSelection = 302;  // a clipboard manager's, another screen's tray
constexpr std::uint8_t kSentBit = 0x80;

struct Message {
    const char* what;
    std::uint8_t responseType;
    std::uint8_t format;
    xcb_atom_t type;
    xcb_atom_t selection;
    bool announces;
};

xcb_generic_event_t asEvent(const Message& m) {
    xcb_client_message_event_t message{};
    message.response_type = m.responseType;
    message.format = m.format;
    message.window = 1;  // the root
    message.type = m.type;
    message.data.data32[0] = 12345;  // the time the selection was taken
    message.data.data32[1] = m.selection;
    message.data.data32[2] = 0x400001;  // the new owner's window
    // As the connection hands it over: the 32 bytes of the wire, then the
    // full sequence number.
    xcb_generic_event_t event{};
    static_assert(sizeof(message) <= sizeof(event));
    std::memcpy(&event, &message, sizeof(message));
    return event;
}

TEST(XTray, HearsOnlyANewOwnerOfItsOwnTraySelection) {
    const Message cases[] = {
        {"sent by the new owner", XCB_CLIENT_MESSAGE | kSentBit, 32, kManager, kTraySelection, true},
        {"without the sent bit", XCB_CLIENT_MESSAGE, 32, kManager, kTraySelection, true},
        {"another selection's owner", XCB_CLIENT_MESSAGE | kSentBit, 32, kManager, kOtherSelection,
         false},
        {"another message type", XCB_CLIENT_MESSAGE | kSentBit, 32, kOtherSelection, kTraySelection,
         false},
        {"8-bit items", XCB_CLIENT_MESSAGE | kSentBit, 8, kManager, kTraySelection, false},
        {"not a client message", XCB_PROPERTY_NOTIFY | kSentBit, 32, kManager, kTraySelection, false},
    };
    for (const Message& m : cases) {
        EXPECT_EQ(platform::announcesXTrayOwner(asEvent(m), kManager, kTraySelection), m.announces)
            << m.what;
    }
    // A selection that could not be named matches no message, not every empty one.
    const Message empty{"", XCB_CLIENT_MESSAGE | kSentBit, 32, kManager, XCB_ATOM_NONE, false};
    EXPECT_FALSE(platform::announcesXTrayOwner(asEvent(empty), kManager, XCB_ATOM_NONE));
}

}  // namespace
