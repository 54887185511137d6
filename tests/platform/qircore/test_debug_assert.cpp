/*
 * Checks how a failed debug assertion is reported: as a line on the error stream by default, on
 * standard output when switched, or through an installed handler that may throw. Handler, output
 * switch and assertion counter are shared by the whole process. The fixture therefore resets the
 * first two after each test, while the tests compare the counter with a value read beforehand.
 */
#include "qircore/DebugAssert.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

class DebugAssert : public ::testing::Test {
protected:
    void TearDown() override {
        qircore::SetAssertHandler({});
        qircore::SetAssertWriteToStdOut(false);
    }
};

TEST_F(DebugAssert, ReportsToTheErrorStreamByDefaultAndReturns) {
    const unsigned long before = qircore::AssertionCount();
    testing::internal::CaptureStderr();
    qircore::AssertionFailed("mOwner", "controls/UI_ModeSwitcher",
                             "qirmirtkiv::controls::UI_ModeSwitcher::UI_ItemSubview::UI_ItemSubview");
    EXPECT_EQ(
        testing::internal::GetCapturedStderr(),
        "Assertion failed: mOwner in qirmirtkiv::controls::UI_ModeSwitcher::UI_ItemSubview::UI_ItemSubview "
        "(controls/UI_ModeSwitcher)\n");
    EXPECT_EQ(qircore::AssertionCount(), before + 1);
}

TEST_F(DebugAssert, CanWriteToStandardOutput) {
    qircore::SetAssertWriteToStdOut(true);
    EXPECT_TRUE(qircore::GetAssertWriteToStdOut());
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    // The null file name is printed as empty text, which leaves the bare "()" at the end of the
    // expected line.
    qircore::AssertionFailed("false", nullptr, "ApplyKeyframeThemeEntry");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Assertion failed: false in ApplyKeyframeThemeEntry ()\n");
}

TEST_F(DebugAssert, AThrowingHandlerLetsATestSeeTheViolation) {
    qircore::SetAssertHandler(qircore::ThrowingAssertHandler);
    try {
        QIRCORE_ASSERT(1 + 1 == 3, "qirmirtkiv::QuarnKivCanvasCreate");
        FAIL() << "no assertion";
    } catch (const qircore::AssertionFailure& failure) {
        // The macro passes the condition on as source text, so it is compared literally. The file
        // is searched for its name alone, because the directory part depends on the build.
        EXPECT_EQ(failure.GetReport().expression, "1 + 1 == 3");
        EXPECT_EQ(failure.GetReport().function, "qirmirtkiv::QuarnKivCanvasCreate");
        EXPECT_NE(failure.GetReport().file.find("test_debug_assert.cpp"), std::string::npos);
    }
}

TEST_F(DebugAssert, AHoldingConditionReportsNothing) {
    const unsigned long before = qircore::AssertionCount();
    qircore::SetAssertHandler(qircore::ThrowingAssertHandler);
    QIRCORE_ASSERT(2 > 1, "f");
    EXPECT_EQ(qircore::AssertionCount(), before);
}

} // namespace
