/*
 * Feeds named keys and axis values straight into Input and checks what it stores and whom it
 * tells. A key change is stored first of all for key() to read, then goes to the capture if one is
 * set, otherwise to the listeners in the order they subscribed. The listeners here write to local
 * lists, with "+" for down and "-" for up. The last test uses the shared eng::input() and resets
 * it when done; the others build their own Input, so nothing carries over between them.
 */
#include "engine/input/input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using eng::Input;

namespace {

TEST(Input, ACaptureTakesEveryKeyFromTheListenersUntilItLetsGo) {
    Input in;
    std::vector<std::string> heard, captured;
    in.subscribeKey([&](const std::string& k, bool down) { heard.push_back(k + (down ? "+" : "-")); });
    // A capture that takes one key press and lets go, as a settings screen binding a key does.
    in.setCapture([&](const std::string& k, bool down) {
        captured.push_back(k + (down ? "+" : "-"));
        // The capture clears itself from inside its own call. It has taken `Escape+` by then, so
        // the matching `Escape-` goes to the listeners.
        if (down) in.setCapture(nullptr);
    });
    EXPECT_TRUE(in.capturing());
    in.setKey("Escape", true);
    EXPECT_FALSE(in.capturing());
    EXPECT_TRUE(in.key("Escape")) << "the key's state is kept while captured";
    in.setKey("Escape", false);
    EXPECT_EQ(captured, (std::vector<std::string>{"Escape+"}));
    EXPECT_EQ(heard, (std::vector<std::string>{"Escape-"})) << "the listeners hear only what came after";
    in.setCapture([](const std::string&, bool) {});
    in.reset();
    EXPECT_FALSE(in.capturing());
}

TEST(Input, KeysHoldTheirStateAndListenersHearChangesInOrder) {
    Input in;
    std::vector<std::string> heard;
    in.subscribeKey([&](const std::string& k, bool down) { heard.push_back("1:" + k + (down ? "+" : "-")); });
    in.subscribeKey([&](const std::string& k, bool down) { heard.push_back("2:" + k + (down ? "+" : "-")); });

    EXPECT_FALSE(in.key("Left"));
    in.setKey("Left", true);
    in.setKey("Left", true);  // a repeat of the held key is no change
    in.setKey("Space", false);  // nor is releasing a key that is up
    EXPECT_TRUE(in.key("Left"));
    // Names are matched by exact case, so "left" is a different key, one that is up.
    EXPECT_FALSE(in.key("left"));
    in.setKey("A", true);
    in.setKey("Left", false);
    EXPECT_FALSE(in.key("Left"));
    EXPECT_TRUE(in.key("A"));
    EXPECT_EQ(heard, (std::vector<std::string>{"1:Left+", "2:Left+", "1:A+", "2:A+", "1:Left-", "2:Left-"}));
}

TEST(Input, ListenersMayUnsubscribeWhileBeingTold) {
    Input in;
    std::vector<int> heard;
    int second = 0;
    // `second` is captured by reference: it is still 0 here and gets its id below, before any key
    // changes.
    const int first = in.subscribeKey([&](const std::string&, bool) {
        heard.push_back(1);
        in.unsubscribeKey(second);  // removed before its turn: not told
    });
    second = in.subscribeKey([&](const std::string&, bool) { heard.push_back(2); });
    in.subscribeKey([&](const std::string&, bool) {
        heard.push_back(3);
        in.subscribeKey([&](const std::string&, bool) { heard.push_back(4); });  // from the next change on
    });
    in.setKey("Up", true);
    EXPECT_EQ(heard, (std::vector<int>{1, 3}));
    in.unsubscribeKey(first);
    in.unsubscribeKey(12345);  // unknown ids are ignored
    heard.clear();
    in.setKey("Up", false);
    // The third listener subscribes another one during this change too, but that one must wait:
    // the result is {3, 4}, not {3, 4, 4}.
    EXPECT_EQ(heard, (std::vector<int>{3, 4}));
}

TEST(Input, AxesReadZeroUntilSetAndAfterEachFrame) {
    Input in;
    EXPECT_EQ(in.axis("Mouse X"), 0);
    in.setAxis("Mouse X", 2.5f);
    in.setAxis("Mouse Y", -1);
    EXPECT_EQ(in.axis("Mouse X"), 2.5f);
    EXPECT_EQ(in.axis("Mouse Y"), -1);
    in.clearFrameAxes();
    EXPECT_EQ(in.axis("Mouse X"), 0);
    EXPECT_EQ(in.axis("Mouse Y"), 0);
}

TEST(Input, ResetReleasesKeysSilentlyAndDropsListeners) {
    Input& in = eng::input();
    int heard = 0;
    in.subscribeKey([&](const std::string&, bool) { ++heard; });
    in.setKey("Escape", true);
    in.setAxis("Mouse X", 1);
    in.reset();
    EXPECT_FALSE(in.key("Escape"));
    EXPECT_EQ(in.axis("Mouse X"), 0);
    in.setKey("Escape", true);
    // The one call is the press before the reset. Neither the reset itself nor the press after it
    // reached the dropped listener.
    EXPECT_EQ(heard, 1);
    in.reset();
    EXPECT_EQ(&eng::input(), &in);
}

}  // namespace
