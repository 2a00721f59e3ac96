// In every GoogleTest executable: each case starts with the application's default formats, and
// the formats it leaves are put back as they were before it, so no case depends on another.
#include <gtest/gtest.h>

#include "base/Formats.h"

namespace {

class FreshFormats : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override {
        saved_ = AppFormats();
        AppFormats() = FormatSettings{};
    }
    void OnTestEnd(const ::testing::TestInfo&) override { AppFormats() = saved_; }

    FormatSettings saved_;
};

const bool kRegistered = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshFormats);
    return true;
}();

}  // namespace
