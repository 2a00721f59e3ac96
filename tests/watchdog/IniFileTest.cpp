/*
 * Tests reading and writing one value of an INI text. ProfileValue finds a key in a section of the
 * text, and WithProfileValue returns the text with only that value changed or added. ReadIniValue
 * and WriteIniValue do the same on a file, keeping its UTF-16 LE or UTF-8 byte-order mark. A
 * failed write raises std::runtime_error and leaves the file's content as it was.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "base/TextCodec.h"
#include "support/FakePlatform.h"
#include "support/TempFolder.h"
#include "watchdog/IniFile.h"

using namespace watchdog;

namespace {

// text is the whole file, expected the value read from it.
struct ReadCase {
    const char* name;
    std::string text;
    std::string expected;
};

// The section and key match in any letter case and with blanks or tabs around them. The value is
// trimmed, and one matching pair of quotes, double or single, around all of it is removed. The
// first key in the first such section wins, and a later section of the same name is never
// searched. A line holding the key without "=" counts as the key with an empty value, so a later
// "CAMINHOS=x" is not reached.
TEST(IniRead, ValueOfEXECUTAVELCAMINHOS) {
    // The lengths straddle 2048 characters, and each value comes back whole.
    const std::string big2047(2047, 'a'), big2048(2048, 'b'), big5000(5000, 'c');
    const ReadCase cases[] = {
        {"plain", "[EXECUTAVEL]\r\nCAMINHOS=C:\\A.exe|D:\\B.exe\r\n", "C:\\A.exe|D:\\B.exe"},
        {"empty file", "", ""},
        {"missing section", "[OUTRA]\r\nCAMINHOS=x\r\n", ""},
        {"missing key", "[EXECUTAVEL]\r\nOUTRA=x\r\n", ""},
        {"empty value", "[EXECUTAVEL]\r\nCAMINHOS=\r\n", ""},
        {"other letter case", "[executavel]\r\ncaminhos=x\r\n", "x"},
        {"blanks around", "[EXECUTAVEL]\r\n  CAMINHOS  =  x y \t\r\n", "x y"},
        {"blanks inside brackets", "[ EXECUTAVEL ]\r\nCAMINHOS=x\r\n", "x"},
        {"tabs inside brackets", "[\tEXECUTAVEL\t]\r\nCAMINHOS=x\r\n", "x"},
        {"double quotes", "[EXECUTAVEL]\r\nCAMINHOS=\"C:\\Program Files\\a.exe\"\r\n",
         "C:\\Program Files\\a.exe"},
        {"single quotes", "[EXECUTAVEL]\r\nCAMINHOS='x'\r\n", "x"},
        {"quotes then blanks", "[EXECUTAVEL]\r\nCAMINHOS= \"x\" \r\n", "x"},
        {"one-ended quote", "[EXECUTAVEL]\r\nCAMINHOS=\"x\r\n", "\"x"},
        {"mismatched quotes", "[EXECUTAVEL]\r\nCAMINHOS=\"x'\r\n", "\"x'"},
        {"a lone quote", "[EXECUTAVEL]\r\nCAMINHOS=\"\r\n", "\""},
        {"only a pair", "[EXECUTAVEL]\r\nCAMINHOS=\"\"\r\n", ""},
        {"two pairs", "[EXECUTAVEL]\r\nCAMINHOS=\"a\"|\"b\"\r\n", "a\"|\"b"},
        {"duplicate key", "[EXECUTAVEL]\r\nCAMINHOS=first\r\nCAMINHOS=second\r\n", "first"},
        {"duplicate section, key in first",
         "[EXECUTAVEL]\r\nCAMINHOS=first\r\n[EXECUTAVEL]\r\nCAMINHOS=second\r\n", "first"},
        {"duplicate section, key only in second",
         "[EXECUTAVEL]\r\nOUTRA=1\r\n[EXECUTAVEL]\r\nCAMINHOS=second\r\n", ""},
        {"comment line", "[EXECUTAVEL]\r\n;CAMINHOS=commented\r\nCAMINHOS=x\r\n", "x"},
        {"line without equals", "[EXECUTAVEL]\r\nCAMINHOS\r\nCAMINHOS=x\r\n", ""},
        {"other line without equals", "[EXECUTAVEL]\r\nOUTRA\r\nCAMINHOS=x\r\n", "x"},
        {"equals in the value", "[EXECUTAVEL]\r\nCAMINHOS=a=b\r\n", "a=b"},
        {"LF line ends", "[EXECUTAVEL]\nCAMINHOS=x\n", "x"},
        {"CR line ends", "[EXECUTAVEL]\rCAMINHOS=x\r", "x"},
        {"CR line ends, key later", "[EXECUTAVEL]\rX=1\rCAMINHOS=x", "x"},
        {"no final line end", "[EXECUTAVEL]\r\nCAMINHOS=x", "x"},
        {"UTF-8 byte-order mark", "\xEF\xBB\xBF[EXECUTAVEL]\r\nCAMINHOS=x\r\n", "x"},
        {"key before any section", "CAMINHOS=x\r\n[EXECUTAVEL]\r\n", ""},
        {"2047 characters", "[EXECUTAVEL]\r\nCAMINHOS=" + big2047 + "\r\n", big2047},
        {"2048 characters, read whole", "[EXECUTAVEL]\r\nCAMINHOS=" + big2048 + "\r\n", big2048},
        {"5000 characters, read whole", "[EXECUTAVEL]\r\nCAMINHOS=" + big5000 + "\r\n", big5000},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ProfileValue(c.text, "EXECUTAVEL", "CAMINHOS"), c.expected) << c.name;
}

// before is the text given, after the whole text the write must produce.
struct WriteCase {
    const char* name;
    std::string before;
    std::string value;
    std::string after;
};

// The key's own spelling and spacing are kept, and only the first of duplicate keys changes. A
// missing key goes after the section's last non-blank line, ahead of any blank line. A missing
// section is appended at the end, with a line end added first if the text lacks one. New lines
// take the text's CRLF, LF or CR, but a lone CR at the end does not decide it. Empty text becomes
// the section with the key.
TEST(IniWrite, OnlyTheValueChanges) {
    const WriteCase cases[] = {
        {"in place", "; lista\r\n[EXECUTAVEL]\r\nCAMINHOS=old\r\nX=1\r\n", "new",
         "; lista\r\n[EXECUTAVEL]\r\nCAMINHOS=new\r\nX=1\r\n"},
        {"in place keeps the key's spelling", "[executavel]\r\n caminhos =old\r\n", "a|b",
         "[executavel]\r\n caminhos =a|b\r\n"},
        {"key without equals", "[EXECUTAVEL]\r\nCAMINHOS\r\n", "v",
         "[EXECUTAVEL]\r\nCAMINHOS=v\r\n"},
        {"to empty", "[EXECUTAVEL]\r\nCAMINHOS=old\r\n", "", "[EXECUTAVEL]\r\nCAMINHOS=\r\n"},
        {"first of two duplicates", "[EXECUTAVEL]\r\nCAMINHOS=1\r\nCAMINHOS=2\r\n", "x",
         "[EXECUTAVEL]\r\nCAMINHOS=x\r\nCAMINHOS=2\r\n"},
        {"missing key after the section's last line",
         "[EXECUTAVEL]\r\nX=1\r\n\r\n[OUTRA]\r\nY=2\r\n", "v",
         "[EXECUTAVEL]\r\nX=1\r\nCAMINHOS=v\r\n\r\n[OUTRA]\r\nY=2\r\n"},
        {"missing key, section without final line end", "[EXECUTAVEL]", "v",
         "[EXECUTAVEL]\r\nCAMINHOS=v"},
        {"missing section at the end", "[OUTRA]\r\nY=2\r\n", "v",
         "[OUTRA]\r\nY=2\r\n[EXECUTAVEL]\r\nCAMINHOS=v\r\n"},
        {"missing section, no final line end", "[OUTRA]\nY=2", "v",
         "[OUTRA]\nY=2\n[EXECUTAVEL]\nCAMINHOS=v\n"},
        {"CR line ends: missing key", "[EXECUTAVEL]\rX=1\r[OUTRA]\r", "v",
         "[EXECUTAVEL]\rX=1\rCAMINHOS=v\r[OUTRA]\r"},
        {"CR line ends: missing section", "[OUTRA]\rY=2\r", "v",
         "[OUTRA]\rY=2\r[EXECUTAVEL]\rCAMINHOS=v\r"},
        {"a lone CR at the end stays as it was", "[OUTRA]\r\nX=a\r", "v",
         "[OUTRA]\r\nX=a\r[EXECUTAVEL]\r\nCAMINHOS=v\r\n"},
        {"section with blanks in its brackets", "[ EXECUTAVEL ]\r\nX=1\r\n", "v",
         "[ EXECUTAVEL ]\r\nX=1\r\nCAMINHOS=v\r\n"},
        {"empty text", "", "", "[EXECUTAVEL]\r\nCAMINHOS=\r\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WithProfileValue(c.before, "EXECUTAVEL", "CAMINHOS", c.value), c.after) << c.name;
}

// A missing file reads as empty without raising. The write creates it with CRLF line ends.
TEST(IniFile, MissingFileReadsEmptyAndIsCreatedByAWrite) {
    TempFolder folder;
    platform::FakePlatform fake;
    const std::string path = folder.file("setup.ini");
    EXPECT_EQ(ReadIniValue(path, "EXECUTAVEL", "CAMINHOS"), "");
    WriteIniValue(fake, path, "EXECUTAVEL", "CAMINHOS", "");
    EXPECT_EQ(folder.read("setup.ini"), "[EXECUTAVEL]\r\nCAMINHOS=\r\n");
}

// The FF FE mark marks UTF-16 LE. The value is read back as UTF-8 text, and the file is rewritten
// as UTF-16 with its mark.
TEST(IniFile, Utf16FileIsReadAndWrittenAsUtf16) {
    TempFolder folder;
    platform::FakePlatform fake;
    const std::string text = "[EXECUTAVEL]\r\nCAMINHOS=C:\\Recepção\\a.exe\r\n";
    folder.write("setup.ini", "\xFF\xFE" + Utf8ToUtf16Le(text));
    const std::string path = folder.file("setup.ini");
    EXPECT_EQ(ReadIniValue(path, "EXECUTAVEL", "CAMINHOS"), "C:\\Recepção\\a.exe");
    WriteIniValue(fake, path, "EXECUTAVEL", "CAMINHOS", "D:\\Ação.exe");
    EXPECT_EQ(folder.read("setup.ini"),
              "\xFF\xFE" + Utf8ToUtf16Le("[EXECUTAVEL]\r\nCAMINHOS=D:\\Ação.exe\r\n"));
}

// The UTF-8 byte-order mark is kept on the rewrite.
TEST(IniFile, Utf8FileWithByteOrderMarkIsReadAndWrittenAsUtf8) {
    TempFolder folder;
    platform::FakePlatform fake;
    folder.write("setup.ini", "\xEF\xBB\xBF[EXECUTAVEL]\r\nCAMINHOS=C:\\Recepção\\a.exe\r\n");
    const std::string path = folder.file("setup.ini");
    EXPECT_EQ(ReadIniValue(path, "EXECUTAVEL", "CAMINHOS"), "C:\\Recepção\\a.exe");
    WriteIniValue(fake, path, "EXECUTAVEL", "CAMINHOS", "D:\\Ação.exe");
    EXPECT_EQ(folder.read("setup.ini"), "\xEF\xBB\xBF[EXECUTAVEL]\r\nCAMINHOS=D:\\Ação.exe\r\n");
}

TEST(IniFile, ReadOnlyFileRaisesAndKeepsItsContent) {
    TempFolder folder;
    platform::FakePlatform fake;
    folder.write("setup.ini", "[EXECUTAVEL]\r\nCAMINHOS=keep\r\n");
    const std::string path = folder.file("setup.ini");
    // Only the owner may read, so a write should be refused.
    std::filesystem::permissions(path, std::filesystem::perms::owner_read);
    // If an append still opens, permissions do not bind here and the test cannot show anything.
    if (std::ofstream(path, std::ios::app))
        GTEST_SKIP() << "running with rights that ignore file permissions (root)";
    try {
        WriteIniValue(fake, path, "EXECUTAVEL", "CAMINHOS", "lost");
        FAIL() << "the write did not fail";
    } catch (const std::runtime_error& e) {
        // rfind at 0 checks that the message starts with the path. The reason after "(" is not
        // fixed.
        EXPECT_EQ(std::string(e.what()).rfind("Unable to write to " + path + " (", 0), 0u)
            << e.what();
    }
    EXPECT_EQ(folder.read("setup.ini"), "[EXECUTAVEL]\r\nCAMINHOS=keep\r\n");
}

// The path's folder does not exist, so the write has nowhere to go and must raise.
TEST(IniFile, FolderThatCannotBeWrittenRaises) {
    TempFolder folder;
    platform::FakePlatform fake;
    const std::string path = folder.file("missing-folder/setup.ini");
    EXPECT_THROW(WriteIniValue(fake, path, "EXECUTAVEL", "CAMINHOS", "x"), std::runtime_error);
}

}  // namespace
