// Every screen of a review of the memory options and of the technical
// reference chooser, pinned at its key wait. Each row starts a stage-3 run
// (the completion screen) and types keys until the screen is reached.
#include <gtest/gtest.h>

#include "harness.h"

namespace mivo::test {
namespace {

// From the completion screen: R, then the four screens before the offer.
const std::string kToOffer = "r" + times(4, "<Space>");
const std::string kVideoPath = kToOffer + " <PgDn>" + times(2, "<Space>");
const std::string kSkipPath = kToOffer + " <Space>";
const std::string kToWalkthrough7 = kVideoPath + times(2, "<Space>");
const std::string kToWalkthrough3 = kSkipPath + times(2, "<Space>");

struct ScreenCase {
    const char* golden;
    std::string keys;
};

TEST(ReviewScreens, EveryScreenAtItsKeyWait) {
    // clang-format off
    const ScreenCase cases[] = {
        {"review/description1.dump", "r"},
        {"review/description2_memory_expansion.dump", "r" + times(1, "<Space>")},
        {"review/description3_memory_disk.dump", "r" + times(2, "<Space>")},
        {"review/description4_memory_disk2.dump", "r" + times(3, "<Space>")},
        {"review/description5_video_offer.dump", kToOffer},
        {"review/description6_video_buffer.dump", kToOffer + " <PgDn>"},
        {"review/description7_buffer_sizes.dump", kToOffer + " <PgDn> <Space>"},
        // The first OPTSET screen looks the same whichever way it is reached.
        {"review/optset1.dump", kVideoPath},
        {"review/optset1.dump", kSkipPath},
        {"review/optset2.dump", kVideoPath + " <Space>"},
        // The seven options, each drawn by stepping from the one before.
        {"review/walkthrough_option1.dump", kToWalkthrough7},
        {"review/walkthrough_option2.dump", kToWalkthrough7 + times(1, "<Space>")},
        {"review/walkthrough_option3.dump", kToWalkthrough7 + times(2, "<Space>")},
        {"review/walkthrough_option4.dump", kToWalkthrough7 + times(3, "<Space>")},
        {"review/walkthrough_option5.dump", kToWalkthrough7 + times(4, "<Space>")},
        {"review/walkthrough_option6.dump", kToWalkthrough7 + times(5, "<Space>")},
        {"review/walkthrough_option7_last.dump", kToWalkthrough7 + times(6, "<Space>")},
        // R on the last option: the first drawing again.
        {"review/walkthrough_after_r.dump", kToWalkthrough7 + times(6, "<Space>") + " r"},
        // Three options when the video-buffer section was skipped.
        {"review/walkthrough_of3_last.dump", kToWalkthrough3 + times(2, "<Space>")},
        {"review/closing1.dump", kToWalkthrough7 + times(7, "<Space>")},
        {"review/congratulations.dump", kToWalkthrough7 + times(8, "<Space>")},
        {"review/chooser.dump", "t"},
        {"review/chooser_paper_advice.dump", "t p"},
    };
    // clang-format on
    for (const ScreenCase& c : cases) {
        SCOPED_TRACE(c.golden);
        SCOPED_TRACE(c.keys);
        TempDir dir;
        fs::path m = dir / "m";
        setMarker(m, 3);
        RunResult r = runHeadless(m, c.keys);
        ASSERT_EQ(r.status, 3) << r.error;  // the keys ran out at the screen's wait
        expectGolden(c.golden, r.dump);
    }
}

}  // namespace
}  // namespace mivo::test
