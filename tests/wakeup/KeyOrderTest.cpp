#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "wakeup/KeyOrder.h"

using namespace wakeup;

namespace {

// Values of one kind or mixed, with many equal keys, as a table's date and time columns or its
// codes hold them; `text` lets text and unread values in, which the numbers' shortcut leaves to
// the comparisons.
FieldValue RandomValue(std::mt19937& random, bool text) {
    switch (random() % (text ? 7 : 5)) {
        case 0:
            return std::monostate{};
        case 1:
            return static_cast<std::int32_t>(static_cast<int>(random() % 9) - 4);
        case 2:
            return static_cast<TDateTime>(static_cast<int>(random() % 7) - 3) / 2;
        case 3:
            return -0.0;  // equal to 0.0: ties keep storage order both ways
        case 4:
            return static_cast<TDateTime>(45000 + random() % 5) + (random() % 4) / 48.0;
        case 5:
            return std::string(1, static_cast<char>(random() % 2 ? 'a' : 'A'));
        default:
            return UnreadText{random() % 2 ? "x" : "X"};
    }
}

TEST(KeyOrder, TakesTheSameOrderAsComparingValueByValue) {
    struct Case {
        const char* name;
        std::vector<std::size_t> keys;
        bool text;
        bool caseInsensitive;
    };
    const Case cases[] = {
        {"date and time", {1, 2}, false, true},
        {"one code", {0}, false, false},
        {"time before date", {2, 1}, false, false},
        {"three keys: compared", {0, 1, 2}, false, false},
        {"text among them", {1, 2}, true, true},
        {"no key", {}, false, false},
    };
    for (const Case& c : cases) {
        for (const unsigned seed : {1u, 2u, 3u, 4u, 5u}) {
            SCOPED_TRACE(std::string(c.name) + ", seed " + std::to_string(seed));
            std::mt19937 random(seed);
            std::vector<Row> rows(random() % 400);
            for (Row& row : rows)
                for (int field = 0; field < 3; ++field)
                    row.push_back(RandomValue(random, c.text && random() % 50 == 0));
            EXPECT_EQ(KeyOrder(rows, c.keys, c.caseInsensitive),
                      KeyOrderByComparison(rows, c.keys, c.caseInsensitive));
        }
    }
}

}  // namespace
