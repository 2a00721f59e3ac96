// In every GoogleTest executable: each case runs under FreshFormats, so no case depends on the
// formats another left. (Qt Test cases hold one from init() to cleanup().)
#include "support/FreshFormats.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

class FreshFormatsPerCase : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { formats_.emplace(); }
    void OnTestEnd(const ::testing::TestInfo&) override { formats_.reset(); }

    std::optional<FreshFormats> formats_;
};

const bool kRegistered = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshFormatsPerCase);
    return true;
}();

}  // namespace
