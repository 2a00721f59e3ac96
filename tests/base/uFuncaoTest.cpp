/*
 * Checks the path helpers, which split and join on any character of a given separator set, and the
 * manager's folder taken from the platform's executable path. It also checks the Split and Occurs
 * text helpers.
 */
#include <gtest/gtest.h>

#include "base/uFuncao.h"
#include "support/FakePlatform.h"

namespace {

struct PathCase {
    const char* path;
    const char* separators;
    const char* folder;
    const char* file;
};

TEST(Paths, FolderAndFileNameParts) {
    // The folder part runs through the last character found from the set and the file part is the
    // rest; in D:/Apps/Leitor.exe the '/' is not in the set, so the split falls after the colon.
    const PathCase cases[] = {
        {"C:\\Sistemas\\Recepcao.exe", "\\:", "C:\\Sistemas\\", "Recepcao.exe"},
        {"C:\\tresmon.exe", "\\:", "C:\\", "tresmon.exe"},
        {"C:app.exe", "\\:", "C:", "app.exe"},
        {"app.exe", "\\:", "", "app.exe"},
        {"D:/Apps/Leitor.exe", "\\:", "D:", "/Apps/Leitor.exe"},
        {"/opt/tresmon/tresmon", "/", "/opt/tresmon/", "tresmon"},
        {"/tresmon", "/", "/", "tresmon"},
        {"", "/", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(FolderPart(c.path, c.separators), c.folder);
        EXPECT_EQ(FileNamePart(c.path, c.separators), c.file);
    }
}

TEST(Paths, JoinPathPutsOneSeparatorBetween) {
    const struct {
        const char* folder;
        const char* separators;
        const char* joined;
    } cases[] = {
        {"/opt/tresmon/", "/", "/opt/tresmon/despertar.xml"},
        {"/opt/tresmon", "/", "/opt/tresmon/despertar.xml"},
        {"C:\\Tresmon\\", "\\:", "C:\\Tresmon\\despertar.xml"},
        {"C:\\Tresmon", "\\:", "C:\\Tresmon\\despertar.xml"},
        {"", "/", "despertar.xml"},
    };
    // A missing separator is added as '\' for the \: set and '/' for the / set; none is added when
    // the folder already ends with one, and an empty folder gives the bare name.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        EXPECT_EQ(JoinPath(c.folder, "despertar.xml", c.separators), c.joined);
    }
}

TEST(TFuncao, GetCaminhoExeGerenciadorEndsWithTheSeparator) {
    platform::FakePlatform fake;
    fake.exePath = "/opt/tresmon/tresmon";
    // The folder keeps its trailing separator; the second call sets backslash and colon as the set
    // so a Windows path is split.
    EXPECT_EQ(TFuncao::GetCaminhoExeGerenciador(fake), "/opt/tresmon/");
    fake.exePath = "C:\\tresmon.exe";
    fake.separators = "\\:";
    EXPECT_EQ(TFuncao::GetCaminhoExeGerenciador(fake), "C:\\");
}

}  // namespace

namespace {

TEST(Split, ExamplesWithTheBarSeparator) {
    // n bars give n+1 elements, so an empty text gives one empty element, a leading or trailing
    // bar gives an empty element at that end, and repeated elements are kept.
    const std::pair<std::string, TStringArray> cases[] = {
        {"", {""}},
        {"A", {"A"}},
        {"A|B", {"A", "B"}},
        {"A|", {"A", ""}},
        {"|A", {"", "A"}},
        {"A||B", {"A", "", "B"}},
        {"C:\\a.exe|C:\\a.exe", {"C:\\a.exe", "C:\\a.exe"}},
    };
    for (const auto& [stored, elements] : cases) EXPECT_EQ(Split(stored, "|"), elements) << stored;
}

TEST(Split, EmptySeparatorGivesTheWholeText) {
    EXPECT_EQ(Split("A|B", ""), TStringArray{"A|B"});
    EXPECT_EQ(Split("", ""), TStringArray{""});
}

TEST(Occurs, CountsWithoutOverlap) {
    struct Case {
        std::string str, substr;
        int count;
    };
    // Matches do not overlap, so aa occurs twice in aaaa and once in aaa, and an empty substring
    // counts 0; the last case expects 1 although it holds two bars, one on each side of a NUL.
    const Case cases[] = {
        {"A|B|C", "|", 2},
        {"", "|", 0},
        {"A|B", "", 0},
        {"aaaa", "aa", 2},
        {"aaa", "aa", 1},
        {"||", "|", 2},
        {std::string("a|\0|", 4), "|", 1},
    };
    for (const auto& c : cases) EXPECT_EQ(Occurs(c.str, c.substr), c.count) << c.str;
}

}  // namespace
