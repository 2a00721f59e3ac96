#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

#include "wakeup/ShortText.h"

using wakeup::ShortText;

namespace {

// Texts of every length around the 15 bytes kept inside, with NULs and bytes above 0x7F.
std::string RandomText(std::mt19937& random) {
    const std::size_t size = random() % 3 == 0 ? random() % 40 : 13 + random() % 5;
    std::string text(size, '\0');
    for (char& c : text) c = static_cast<char>(random() % 4 == 0 ? 0 : random() % 256);
    return text;
}

// Every way a text is made, copied, moved and assigned, beside std::string doing the same.
TEST(ShortText, HoldsWhatAStringHolds) {
    std::mt19937 random(2026);
    std::vector<ShortText> texts(8);
    std::vector<std::string> plain(8);
    for (int step = 0; step < 20000; ++step) {
        const std::size_t a = random() % texts.size(), b = random() % texts.size();
        switch (random() % 5) {
            case 0: {
                std::string text = RandomText(random);
                texts[a] = ShortText(text);
                plain[a] = std::move(text);
                break;
            }
            case 1:
                texts[a] = texts[b];  // a onto itself too
                plain[a] = std::string(plain[b]);
                break;
            case 2:
                if (a != b) {
                    texts[a] = std::move(texts[b]);
                    plain[a] = std::move(plain[b]);
                    plain[b].clear();
                }
                break;
            case 3: {
                ShortText copy(texts[b]);
                ShortText moved(std::move(copy));
                EXPECT_TRUE(copy.empty());  // NOLINT: what a move leaves is part of the type
                texts[a] = std::move(moved);
                plain[a] = std::string(plain[b]);
                break;
            }
            default:
                EXPECT_EQ(texts[a] == texts[b], plain[a] == plain[b]);
                break;
        }
        for (std::size_t i = 0; i < texts.size(); ++i) {
            ASSERT_EQ(texts[i].view(), plain[i]) << "step " << step << ", text " << i;
            ASSERT_EQ(texts[i].size(), plain[i].size());
        }
    }
}

TEST(ShortText, TakesHalfAString) {
    EXPECT_EQ(sizeof(ShortText), 16u);
    EXPECT_EQ(ShortText("").view(), "");
    EXPECT_EQ(ShortText("fifteen bytes!!").view(), "fifteen bytes!!");
    EXPECT_EQ(ShortText("sixteen bytes!!!").view(), "sixteen bytes!!!");
    EXPECT_EQ(ShortText(std::string("a\0b", 3)).size(), 3u);
}

}  // namespace
