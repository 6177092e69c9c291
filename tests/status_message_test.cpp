// The status line's message on a clock the test moves: it goes when its time
// is up, a held one stays, and a wait learns how long it may block.
#include "front/common/status_message.h"

#include <gtest/gtest.h>

namespace mivo {
namespace {

TEST(StatusMessage, AMessageGoesWhenItsTimeIsUpAndAHeldOneStays) {
    StatusMessage m;
    EXPECT_FALSE(m.secondsLeft(0));  // nothing shown: a wait blocks for input alone

    m.show("Caps Lock on", 10.0);
    EXPECT_EQ(m.secondsLeft(11.0), StatusMessage::kSeconds - 1);
    m.expire(10.0 + StatusMessage::kSeconds - 0.001);
    EXPECT_EQ(m.text(), "Caps Lock on");
    EXPECT_EQ(m.secondsLeft(20.0), 0.0);  // overdue: wake at once
    m.expire(10.0 + StatusMessage::kSeconds);
    EXPECT_TRUE(m.empty());
    EXPECT_FALSE(m.secondsLeft(20.0));

    // Held (the run has ended): no time limit, so a wait is not woken for
    // it, and it stays until cleared; a later message has its own time.
    m.hold("The run has ended: press a key to leave");
    EXPECT_FALSE(m.secondsLeft(1e9));
    m.expire(1e9);
    EXPECT_EQ(m.text(), "The run has ended: press a key to leave");
    m.clear();
    EXPECT_TRUE(m.empty());
    m.show("Speaker muted", 30.0);
    m.expire(30.0 + StatusMessage::kSeconds);
    EXPECT_TRUE(m.empty());
}

}  // namespace
}  // namespace mivo
