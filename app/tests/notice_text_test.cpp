/*
 * Checks the text of desktop notices and the decision whether a notification server keeps a
 * history of them. Both functions are called directly with plain values, so no window or server is
 * needed; most cases sit in tables whose first field labels a failure.
 */
#include "app/notice_text.h"

#include <gtest/gtest.h>

namespace {

struct BodyCase {
    const char* what;
    std::string block;
    std::string body;
};

TEST(NoticeBody, TakesTheFirstLinesOfTheBlockAsPlainText) {
    const BodyCase cases[] = {
        {"short block", "Server down\r\nat 10:02\r\n", "Server down\nat 10:02"},
        {"first four lines", "1\r\n2\r\n3\r\n4\r\n5\r\n6", "1\n2\n3\n4"},
        {"leading blank lines skipped", "\r\n  \r\nfirst\r\nsecond", "first\nsecond"},
        {"blank lines inside kept", "a\r\n\r\nb", "a\n\nb"},
        {"bare line feeds", "a\nb\n", "a\nb"},
        {"markup escaped", "<b>x</b> & y", "&lt;b&gt;x&lt;/b&gt; &amp; y"},
        {"empty block", "", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(app::noticeBody(c.block), c.body) << c.what;
}

TEST(NoticeBody, IsCutWithoutSplittingACharacter) {
    // 'a' then two-byte characters: byte 300 falls inside one of them.
    std::string block = "a";
    for (int i = 0; i < 200; ++i) block += "\xCE\xB1";
    const std::string body = app::noticeBody(block);
    // The characters start at odd offsets, so a cut at 300 bytes would keep only the first half of
    // the one at 299. Stepping back leaves 1 + 149 * 2 = 299 bytes.
    EXPECT_EQ(body.size(), 299u);
    EXPECT_EQ(body.substr(body.size() - 2), "\xCE\xB1");
}

TEST(NoticeHistory, IsKeptWhereTheServerSaysSoOrIsKnownToLogNotices) {
    // Either the "persistence" capability or a known server name is enough: the Xfce entry lacks
    // the capability and is still kept.
    const struct {
        const char* server;
        std::vector<std::string> capabilities;
        bool kept;
    } cases[] = {
        {"Plasma", {"body", "actions", "persistence", "inhibitions"}, true},
        {"gnome-shell", {"actions", "body", "persistence", "sound"}, true},
        {"Xfce Notify Daemon", {"actions", "body", "body-markup", "icon-static"}, true},
        {"Notification Daemon", {"actions", "body", "body-hyperlinks", "icon-static"}, false},
        {"mako", {"body", "body-markup", "actions", "icon-static"}, false},
        {"", {}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(app::keepsNoticeHistory(c.server, c.capabilities), c.kept) << c.server;
}

}  // namespace
