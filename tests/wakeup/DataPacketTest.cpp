/*
 * Tests the data packet XML that TClientDataSet reads and writes, first on strings in memory and
 * then through the despertar.xml file the program loads and saves. Strings go in through
 * LoadFromXml and come out through SaveToXml. PacketRoundTripBreaks checks that a packet saved and
 * loaded again gives the same values, and that saving again gives the same bytes, and it returns
 * empty text when that holds. The file tests use the CallsFileTest fixture's folder together with
 * Create, Add and SalvarDados to write and reload the table. They fix the exact bytes written, the
 * character references used, the layouts from other writers that are accepted, and the Portuguese
 * messages for refused files.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "base/TextCodec.h"
#include "support/CallTable.h"
#include "support/CallsFileTest.h"
#include "support/CallsFileText.h"
#include "support/PacketRoundTrip.h"
#include "wakeup/ClientDataSet.h"

using namespace wakeup;

namespace {

// The usual head up to the opening of ROWDATA, so that kHead, then rows, then kTail make a whole
// packet.
const std::string kHead = TRESMON_CALLS_HEAD;
const std::string kTail = "</ROWDATA></DATAPACKET>";
// The same packet head with an encoding declaration of utf-8, so the body is read as UTF-8 rather
// than in the code page used when nothing is declared.
const std::string kUtf8Declaration =
    "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\"?>  <DATAPACKET "
    "Version=\"2.0\"><METADATA><FIELDS>" TRESMON_CALL_FIELDS
    "</FIELDS><PARAMS/></METADATA><ROWDATA>";

// One whole call row in which only DesObs and DesApto vary; the values are inserted unescaped, so
// a caller can place raw bytes or references straight into the file.
std::string Row(const std::string& obs, const std::string& apto = "101") {
    return "<ROW DesCodigo=\"1\" DesData=\"20240510\" DesHora=\"07:30:00000\" DesApto=\"" + apto +
           "\" DesPlaca=\"\" DesObs=\"" + obs + "\" DesStatus=\"0\"/>";
}

// Moves to the first row and returns its DesObs as the table holds it, in UTF-8.
std::string ObsOf(TClientDataSet& cds) {
    cds.First();
    return cds.FieldByName("DesObs").AsString();
}

// Files another program (or a hand) may leave: each loads, reads as the row says, and keeps
// the round trip: saved and loaded again the same values, saved again the same bytes.
TEST(DataPacket, HostileFilesLoadAndKeepTheRoundTrip) {
    const std::string kFffd = "\xEF\xBF\xBD";
    // The replaced count covers only bytes the reader could not decode: a U+FFFD already in the
    // file counts 0, and in each case the count equals the number of replacement characters in
    // obs.
    const struct {
        const char* name;
        std::string bytes;
        std::string obs;       // as read
        std::size_t replaced;  // bytes read as U+FFFD
    } cases[] = {
        {"an overlong NUL in a UTF-8 file with a byte-order mark",
         "\xEF\xBB\xBF" + kHead + Row("a\xC0\x80z") + kTail, "a" + kFffd + kFffd + "z", 2},
        {"an overlong NUL in a file that declares UTF-8",
         kUtf8Declaration + Row("a\xC0\x80") + kTail, "a" + kFffd + kFffd, 2},
        {"a code point past U+10FFFF", kUtf8Declaration + Row("\xF4\x90\x80\x80") + kTail,
         kFffd + kFffd + kFffd + kFffd, 4},
        {"an encoded surrogate", kUtf8Declaration + Row("\xED\xA0\x80x") + kTail,
         kFffd + kFffd + kFffd + "x", 3},
        {"a lone continuation byte and a cut sequence",
         kUtf8Declaration + Row("\x80 \xE2\x82") + kTail, kFffd + " " + kFffd + kFffd, 3},
        {"a U+FFFD of the file's own is no replacement", kUtf8Declaration + Row(kFffd) + kTail,
         kFffd, 0},
        {"references to a surrogate and past U+10FFFF stay as written",
         kHead + Row("&#xD800; &#1144279;") + kTail, "&#xD800; &#1144279;", 0},
        {"a NUL reference", kHead + Row("a&#0;b") + kTail, std::string("a\0b", 3), 0},
        {"a C1 control (U+0080), which Windows-1252 has no byte for",
         kHead + Row("&#128;x") + kTail, "\xC2\x80x", 0},
        {"Windows-1252 bytes, the undefined ones too", kHead + Row("caf\xE9 \x81\x80") + kTail,
         "caf\xC3\xA9 \xC2\x81\xE2\x82\xAC", 0},
    };
    // Each case loads, checks the text read and the count of replaced bytes, and then checks the
    // saved text and the round trip starting from the original bytes.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TClientDataSet cds;
        cds.LoadFromXml(c.bytes, "despertar.xml");
        EXPECT_EQ(ObsOf(cds), c.obs);
        EXPECT_EQ(cds.ReplacedOnLoad(), c.replaced);
        const std::string saved = cds.SaveToXml();
        // A NUL in a value, such as one from "&#0;", must be written as a reference and never as a
        // byte.
        EXPECT_EQ(saved.find('\0'), std::string::npos) << "a raw NUL ends the text for readers";
        EXPECT_EQ(PacketRoundTripBreaks(c.bytes), "");
    }
}

// A text field the file gives no width (or a width of 0) cuts nothing, and is saved as it was
// read: a WIDTH="0" written for it would blank every call typed afterwards.
TEST(DataPacket, ATextFieldWithoutAWidthKeepsWhatIsTyped) {
    // Only DesApto's definition changes: each case finds its WIDTH together with the start of the
    // next field, and either drops the width or sets it to 0.
    const std::string fields = TRESMON_CALL_FIELDS;
    const struct {
        const char* name;
        std::string from, to;  // DesApto's field as the file has it
    } cases[] = {
        {"no WIDTH", " WIDTH=\"10\"/><FIELD attrname=\"DesPlaca\"",
         "/><FIELD attrname=\"DesPlaca\""},
        {"WIDTH 0", " WIDTH=\"10\"/><FIELD attrname=\"DesPlaca\"",
         " WIDTH=\"0\"/><FIELD attrname=\"DesPlaca\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string own = fields;
        // If from were missing, find would give npos and replace would throw std::out_of_range,
        // which fails the case.
        own.replace(own.find(c.from), c.from.size(), c.to);
        // ROWDATA is empty, so the typed row is the only one.
        const std::string file =
            "<?xml version=\"1.0\" standalone=\"yes\"?>  <DATAPACKET Version=\"2.0\"><METADATA>"
            "<FIELDS>" +
            own + "</FIELDS><PARAMS/></METADATA><ROWDATA>" + kTail;
        TClientDataSet cds;
        cds.LoadFromXml(file, "despertar.xml");
        cds.Insert();
        cds.FieldByName("DesCodigo").SetAsInteger(1);
        // Ten characters, as long as the usual width of DesApto; with no width or a width of 0,
        // nothing may be cut.
        cds.FieldByName("DesApto").SetAsString("SUITE 3054");
        cds.Post();
        cds.First();
        EXPECT_EQ(cds.FieldByName("DesApto").AsString(), "SUITE 3054");
        const std::string saved = cds.SaveToXml();
        // The saved definition must be the one that was read, with no WIDTH or with WIDTH 0 as
        // given, and not one rewritten with a width.
        EXPECT_NE(saved.find(own), std::string::npos) << saved;
        // A fresh load of the saved text also reads the value whole, so the kept definition does
        // not cut anything on reload either.
        TClientDataSet again;
        again.LoadFromXml(saved, "despertar.xml");
        again.First();
        EXPECT_EQ(again.FieldByName("DesApto").AsString(), "SUITE 3054");
    }
}

// Tens of thousands of fields (a hostile file) load, each found once, and come back whole.
TEST(DataPacket, ManyFieldsLoadAndComeBack) {
    std::string fields = TRESMON_CALL_FIELDS;
    std::string extra;
    // Adds 40000 i4 fields after the usual ones.
    for (int i = 0; i < 40000; ++i) {
        fields += "<FIELD attrname=\"F" + std::to_string(i) + "\" fieldtype=\"i4\"/>";
        // Every thousandth field starting at F7 gets a value in the row: F7, F1007, up to F39007,
        // which makes 40 values.
        if (i % 1000 == 7) extra += " F" + std::to_string(i) + "=\"" + std::to_string(i) + "\"";
    }
    const std::string file =
        "<?xml version=\"1.0\" standalone=\"yes\"?>  <DATAPACKET "
        "Version=\"2.0\"><METADATA><FIELDS>" +
        fields + "</FIELDS><PARAMS/></METADATA><ROWDATA><ROW DesCodigo=\"1\" DesApto=\"7\"" +
        extra + "/>" + kTail;
    TClientDataSet cds;
    cds.LoadFromXml(file, "despertar.xml");
    // 40000 extra fields plus the 7 call fields, each counted once.
    EXPECT_EQ(cds.FieldDefs().size(), 40007u);
    cds.First();
    // The last field with a value is found by its name among 40000 others and reads as its number.
    EXPECT_EQ(cds.FieldByName("F39007").AsInteger(), 39007);
    // Saved byte for byte as loaded, with every extra field and value in place.
    EXPECT_EQ(cds.SaveToXml(), file);
}

// A value longer than one piece of the writer, with characters of every length across the
// pieces' ends, comes back whole.
TEST(DataPacket, LongValuesAcrossTheWritersPieces) {
    std::string obs;
    // Pieces of one, two, three and four bytes, plus a reference, so the splits between the
    // writer's pieces land inside characters of every length.
    const char* const pieces[] = {"a",     "\xC3\xA9",    "\xE2\x82\xAC", "\xF0\x9F\x98\x80",
                                  "&amp;", "\xE6\x97\xA5"};
    // The index (i*7 + i/5) % 6 changes which piece follows which; for example, i = 0, 1, 2 and 5
    // give 0, 1, 2 and 0. The text grows to at least 300000 bytes.
    for (std::size_t i = 0; obs.size() < 300000; ++i) obs += pieces[(i * 7 + i / 5) % 6];
    // The byte-order mark makes the body UTF-8, so the pieces are read exactly as written.
    const std::string file = "\xEF\xBB\xBF" + kHead + Row(obs) + kTail;
    EXPECT_EQ(PacketRoundTripBreaks(file), "");
    TClientDataSet cds;
    cds.LoadFromXml(file, "despertar.xml");
    std::string expected;
    // Builds what DesObs must read: each "&amp;" becomes one "&" and every other byte is copied
    // unchanged.
    for (std::size_t i = 0; i < obs.size();) {
        const bool reference = obs.compare(i, 5, "&amp;") == 0;
        expected += obs[i];
        i += reference ? 5 : 1;
    }
    EXPECT_EQ(ObsOf(cds), expected);
}

// Random packets (a fixed seed): odd bytes, references and declarations in every mix; each
// that loads keeps the round trip.
TEST(DataPacket, RandomPacketsKeepTheRoundTrip) {
    // A fixed seed, so any failing file is the same on every run and is printed by SCOPED_TRACE.
    std::mt19937 random(20261213);
    // Fragments for names and values: plain text, whitespace, known and unknown references, a lone
    // ampersand, raw bytes that are valid and invalid as UTF-8, and quote and bracket characters,
    // some of which make a file that cannot load.
    const std::vector<std::string> bits = {"a",
                                           "Z",
                                           " ",
                                           "\t",
                                           "\r\n",
                                           "&amp;",
                                           "&lt;",
                                           "&quot;",
                                           "&#0;",
                                           "&#x41;",
                                           "&#xD800;",
                                           "&#1144279;",
                                           "&#65533;",
                                           "&zz;",
                                           "&",
                                           "\xC0\x80",
                                           "\xED\xA0\x80",
                                           "\xF4\x90\x80\x80",
                                           "\xC3\xA9",
                                           "\xE9",
                                           "\x80",
                                           "\x81",
                                           "\xE2\x82\xAC",
                                           "\xEF\xBF\xBD",
                                           "\xF0\x9F\x98\x80",
                                           "\x01",
                                           "'",
                                           ">",
                                           "\\"};
    // Between zero and seven fragments, joined together.
    const auto text = [&] {
        std::string t;
        for (int n = static_cast<int>(random() % 8); n > 0; --n) t += bits[random() % bits.size()];
        return t;
    };
    // No declared encoding, utf-8 declared, or a byte-order mark, so every way of choosing the
    // body's encoding appears.
    const std::vector<std::string> heads = {
        "<?xml version=\"1.0\" standalone=\"yes\"?>",
        "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\"?>",
        "\xEF\xBB\xBF<?xml version=\"1.0\"?>"};
    // No width, 10, 0, or a non-number.
    const std::vector<std::string> widths = {" WIDTH=\"10\"", "", " WIDTH=\"0\"", " WIDTH=\"x\""};
    const std::vector<std::string> dates = {"20240510", "2024-05-10", "", "99999999", "00010101"};
    const std::vector<std::string> times = {"07:30:00000", "7:30", "23:59:59999", "00:00:5", ""};
    int loaded = 0;
    for (int round = 0; round < 3000; ++round) {
        // The last field's name also gets random text, so odd names are tried along with odd
        // values.
        std::string file = heads[random() % heads.size()] +
                           "<DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
                           "<FIELD attrname=\"DesCodigo\" fieldtype=\"i4\"/>"
                           "<FIELD attrname=\"DesData\" fieldtype=\"date\"/>"
                           "<FIELD attrname=\"DesHora\" fieldtype=\"time\"/>"
                           "<FIELD attrname=\"DesApto\" fieldtype=\"string\"" +
                           widths[random() % widths.size()] + "/><FIELD attrname=\"Nota" + text() +
                           "\" fieldtype=\"string\"/></FIELDS><PARAMS/></METADATA><ROWDATA>";
        // From zero to three rows, with codes from -1 to 5 and well-formed or malformed dates and
        // times.
        for (int rows = static_cast<int>(random() % 4); rows > 0; --rows)
            file += "<ROW DesCodigo=\"" + std::to_string(static_cast<int>(random() % 7) - 1) +
                    "\" DesData=\"" + dates[random() % dates.size()] + "\" DesHora=\"" +
                    times[random() % times.size()] + "\" DesApto=\"" + text() + "\"/>";
        file += kTail;
        SCOPED_TRACE(file);
        TClientDataSet probe;
        // A file may be refused with std::runtime_error; the round-trip check runs on every file,
        // whether it loaded or not.
        try {
            probe.LoadFromXml(file, "despertar.xml");
            ++loaded;
        } catch (const std::runtime_error&) {
        }
        ASSERT_EQ(PacketRoundTripBreaks(file), "");
    }
    // More than a third of the files must load, or the round trips above would prove little.
    EXPECT_GT(loaded, 1000) << "the generator should make mostly files that load";
}

// The packet through despertar.xml, as the program writes and loads it: its bytes, its code
// page and references, its other writers' files, and what it refuses.
using namespace calls_file;

const std::string kFields = TRESMON_CALL_FIELDS;
// The head as the program writes it, with no encoding declaration, up to the end of FIELDS; each
// test adds PARAMS and ROWDATA after it.
const std::string kFieldsHead =
    "<?xml version=\"1.0\" standalone=\"yes\"?>  <DATAPACKET Version=\"2.0\">"
    "<METADATA><FIELDS>" +
    kFields + "</FIELDS>";

class DataPacketFile : public CallsFileTest {};

// Fixes the exact bytes: the five XML special characters as named references, backslash and tab as
// three-digit decimal references, and each non-ASCII letter and the euro sign as one code-page
// byte.
TEST_F(DataPacketFile, GoldenBytesOfASmallTable) {
    auto cds = Create();
    Add(*cds, {1, EncodeDate(2024, 5, 10), EncodeTime(7, 30, 0, 0), "101", "",
               "Café & \"pão\" <já>\\ \t€", 0});
    SalvarDados(*cds, fake);
    EXPECT_EQ(folder.read("despertar.xml"),
              kFieldsHead +
                  "<PARAMS/></METADATA><ROWDATA><ROW DesCodigo=\"1\" DesData=\"20240510\" "
                  "DesHora=\"07:30:00000\" DesApto=\"101\" DesPlaca=\"\" DesObs=\"Caf\xE9 "
                  "&amp; &quot;p\xE3o&quot; &lt;j\xE1&gt;&#092; &#009;\x80\" "
                  "DesStatus=\"0\"/></ROWDATA></DATAPACKET>");
}

// Every character the format replaces, every byte of 0x80 to 0x9F and the no-break space, each
// written as the format writes it, and read back the same.
TEST_F(DataPacketFile, GoldenBytesOfEveryReplacedAndHighCharacter) {
    // Windows-1252's 0x80 to 0x9F; the five it leaves undefined are their C1 code points.
    const char32_t high[32] = {0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                               0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x8D,   0x017D, 0x8F,
                               0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                               0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178};
    // The special characters first, which are written as references.
    std::string obs = "<>&'\"\r\n\t\\";
    std::string bytes;
    // obs gets each of the 32 characters as UTF-8, and bytes gets the single code-page byte
    // expected in the file for it, in the same order.
    for (int k = 0; k < 32; ++k) {
        obs += EncodeUtf8(high[k]);
        bytes += static_cast<char>(0x80 + k);
    }
    obs += EncodeUtf8(0xA0);
    bytes += '\xA0';
    auto cds = Create();
    Add(*cds, {1, EncodeDate(2024, 5, 10), EncodeTime(7, 30, 0, 0), "", "", obs, 0});
    SalvarDados(*cds, fake);
    const std::string file = folder.read("despertar.xml");
    // Named references for the XML specials, then three-digit decimal references for CR, LF, tab
    // and backslash, then the 33 raw bytes.
    EXPECT_NE(
        file.find("DesObs=\"&lt;&gt;&amp;&apos;&quot;&#013;&#010;&#009;&#092;" + bytes + "\""),
        std::string::npos);
    // Create reads back the file that SalvarDados wrote.
    auto reloaded = Create();
    reloaded->First();
    EXPECT_EQ(reloaded->FieldByName("DesObs").AsString(), obs);
}

// What Windows-1252 cannot hold is written as a numeric reference and read back the same, a
// NUL included: nothing is turned into "?", nothing is cut.
TEST_F(DataPacketFile, TextOutsideTheCodePageComesBackWhole) {
    const struct {
        const char* name;
        std::string obs;
        std::string written;
    } cases[] = {
        {"Greek", "Ωk", "&#937;k"},
        {"outside the basic plane", "quarto \xF0\x9F\x98\x80", "quarto &#128512;"},
        {"NUL in the middle", std::string("a\0b", 3), "a&#0;b"},
        {"code page and beyond", "caf\xC3\xA9 \xE2\x82\xAC \xC5\x91", "caf\xE9 \x80 &#337;"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto cds = Create();
        Add(*cds, {1, EncodeDate(2024, 5, 10), EncodeTime(7, 30, 0, 0), "", "", c.obs, 0});
        SalvarDados(*cds, fake);
        EXPECT_NE(folder.read("despertar.xml").find("DesObs=\"" + c.written + "\""),
                  std::string::npos)
            << folder.read("despertar.xml");
        auto reloaded = Create();
        reloaded->First();
        EXPECT_EQ(reloaded->FieldByName("DesObs").AsString(), c.obs);
        // Removing the file keeps the next case's Create from loading this case's row.
        std::filesystem::remove(folder.file("despertar.xml"));
    }
}

// References written by hand or by another program: decimal or hexadecimal, a NUL among them,
// and one that names no character, which stays as it was written.
TEST_F(DataPacketFile, ReferencesInAFileAreReadAndKept) {
    // The references are hexadecimal and decimal, with a NUL, a reference with no number, and one
    // past the last code point.
    folder.write("despertar.xml",
                 kFieldsHead +
                     "<PARAMS/></METADATA><ROWDATA><ROW DesCodigo=\"1\" DesData=\"20240510\" "
                     "DesHora=\"07:30:00000\" DesApto=\"&#x3A9;1\" DesObs=\"x&#0;y &#zz; "
                     "&#1114112;\" DesStatus=\"0\"/></ROWDATA></DATAPACKET>");
    auto cds = Create();
    cds->First();
    // The hexadecimal reference reads as its character, so DesApto holds it as UTF-8.
    EXPECT_EQ(cds->FieldByName("DesApto").AsString(), "Ω1");
    // Twenty bytes, because the string holds a NUL that a plain literal would end at.
    EXPECT_EQ(cds->FieldByName("DesObs").AsString(), std::string("x\0y &#zz; &#1114112;", 20));
    SalvarDados(*cds, fake);
    const std::string saved = folder.read("despertar.xml");
    // On save the character is written as a decimal reference because the code page lacks it, and
    // the literal "&#zz;" text has its ampersand escaped, so it reads back as the same text.
    EXPECT_NE(saved.find("DesApto=\"&#937;1\""), std::string::npos) << saved;
    EXPECT_NE(saved.find("DesObs=\"x&#0;y &amp;#zz; &amp;#1114112;\""), std::string::npos) << saved;
    auto again = Create();
    again->First();
    EXPECT_EQ(again->FieldByName("DesObs").AsString(), std::string("x\0y &#zz; &#1114112;", 20));
}

// A field name that the file's code page cannot hold could not be written back (a name takes
// no references): the file is refused at once, not at the next start.
TEST_F(DataPacketFile, AFieldNameOutsideTheCodePageIsRefusedAtLoad) {
    // UTF-8 with a byte-order mark, with one extra field whose name holds a letter outside
    // Windows-1252.
    const std::string bytes =
        "\xEF\xBB\xBF<?xml version=\"1.0\" standalone=\"yes\"?><DATAPACKET Version=\"2.0\">"
        "<METADATA><FIELDS>" +
        kFields +
        "<FIELD attrname=\"\xCE\xA9mega\" fieldtype=\"i4\"/></FIELDS><PARAMS/></METADATA>"
        "<ROWDATA/></DATAPACKET>";
    folder.write("despertar.xml", bytes);
    try {
        Create();
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find(
                      "o nome do campo Ωmega não pode ser gravado em Windows-1252"),
                  std::string::npos)
            << e.what();
    }
    // The refused file is left byte for byte as it was.
    EXPECT_EQ(folder.read("despertar.xml"), bytes);
}

struct FileCase {
    const char* name;
    std::string bytes;
};

// Files as the format's own writer (and hands) produce them: the two calls must load alike.
TEST_F(DataPacketFile, ReadsTheFormatsOwnFiles) {
    // Windows-1252 rows as the format's own writer leaves them, with RowState attributes and
    // references in both decimal and hexadecimal.
    const std::string rows1252 =
        "<ROW RowState=\"4\" DesCodigo=\"2\" DesData=\"20240511\" DesHora=\"06:15:00000\" "
        "DesApto=\"1\xC7\" DesObs=\"Jo\xE3o&#013;&#010;x&#x41;&#92;\" DesStatus=\"0\"/>"
        "<ROW RowState=\"4\" DesCodigo=\"1\" DesData=\"20240510\" DesHora=\"07:30:00000\" "
        "DesApto=\"101\" DesPlaca=\"ABC1234\" DesObs=\"\" DesStatus=\"1\"/>";
    // The same values in UTF-8, where "xA\\" is what "&#x41;&#92;" reads as; the second row leaves
    // out DesObs, which must read as empty.
    const std::string rowsUtf8 =
        "<ROW DesCodigo=\"2\" DesData=\"20240511\" DesHora=\"06:15:00000\" DesApto=\"1Ç\" "
        "DesObs=\"João&#013;&#010;xA\\\" DesStatus=\"0\"/>"
        "<ROW DesCodigo=\"1\" DesData=\"20240510\" DesHora=\"07:30:00000\" DesApto=\"101\" "
        "DesPlaca=\"ABC1234\" DesStatus=\"1\"/>";
    // PARAMS with CHANGE_LOG and LCID, which must be accepted.
    const std::string params = "<PARAMS CHANGE_LOG=\"1 0 4 2 0 4\" LCID=\"1046\"/>";
    // The call fields in another order, plus an r8 field named Extra that no row fills.
    const std::string fieldsOtherOrder =
        "<FIELD attrname=\"DesObs\" fieldtype=\"string\" WIDTH=\"100\"/><FIELD attrname=\"Extra\" "
        "fieldtype=\"r8\"/><FIELD attrname=\"DesStatus\" fieldtype=\"i4\"/><FIELD "
        "attrname=\"DesCodigo\" fieldtype=\"i4\"/><FIELD attrname=\"DesHora\" fieldtype=\"time\"/>"
        "<FIELD attrname=\"DesData\" fieldtype=\"date\"/><FIELD attrname=\"DesApto\" "
        "fieldtype=\"string\" WIDTH=\"10\"/><FIELD attrname=\"DesPlaca\" fieldtype=\"string\" "
        "WIDTH=\"20\"/>";
    const FileCase cases[] = {
        {"one line, Windows-1252",
         kFieldsHead + params + "</METADATA><ROWDATA>" + rows1252 + "</ROWDATA></DATAPACKET>"},
        {"pretty-printed",
         "<?xml version=\"1.0\" standalone=\"yes\"?>\r\n<DATAPACKET "
         "Version=\"2.0\">\r\n  <METADATA>\r\n    <FIELDS>\r\n      " +
             kFields + "\r\n    </FIELDS>\r\n    " + params +
             "\r\n  </METADATA>\r\n  <ROWDATA>\r\n    " + rows1252 +
             "\r\n  </ROWDATA>\r\n</DATAPACKET>\r\n"},
        {"UTF-8 byte-order mark",
         "\xEF\xBB\xBF<?xml version=\"1.0\"?><DATAPACKET "
         "Version=\"2.0\"><METADATA><FIELDS>" +
             kFields + "</FIELDS><PARAMS/></METADATA><ROWDATA>" + rowsUtf8 +
             "</ROWDATA></DATAPACKET>"},
        {"UTF-8 declared",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><DATAPACKET "
         "Version=\"2.0\"><METADATA><FIELDS>" +
             kFields + "</FIELDS><PARAMS/></METADATA><ROWDATA>" + rowsUtf8 +
             "</ROWDATA></DATAPACKET>"},
        {"fields in another order, one unknown",
         "<?xml version=\"1.0\" standalone=\"yes\"?><DATAPACKET Version=\"2.0\"><METADATA>"
         "<FIELDS>" +
             fieldsOtherOrder + "</FIELDS><PARAMS/></METADATA><ROWDATA>" + rows1252 +
             "</ROWDATA></DATAPACKET>"},
    };
    // The expected calls, in the order Read gives them: code 1 first, although the files store
    // code 2 first.
    const std::vector<Call> expected = {
        {1, EncodeDate(2024, 5, 10), EncodeTime(7, 30, 0, 0), "101", "ABC1234", "", 1},
        {2, EncodeDate(2024, 5, 11), EncodeTime(6, 15, 0, 0), "1Ç", "", "João\r\nxA\\", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        folder.write("despertar.xml", c.bytes);
        auto cds = Create();
        ExpectSame(Read(*cds), expected);
        // With codes 1 and 2 present, the next code given is 3.
        EXPECT_EQ(CodigoGenerator(*cds), 3);
    }
}

// Odd field names and values that do not read as their type come back exactly as they were,
// however often the table is loaded and saved, and the call stays in the editor.
TEST_F(DataPacketFile, OddNamesAndUnreadValuesSurviveLoadAndSave) {
    // A field name with escaped quotes and ampersand, a non-ASCII field name that only the first
    // row fills, and a second row whose code, date and status do not read as their types.
    const std::string fixture =
        "<?xml version=\"1.0\" standalone=\"yes\"?>  <DATAPACKET "
        "Version=\"2.0\"><METADATA><FIELDS>" +
        kFields +
        "<FIELD attrname=\"Nota &quot;A&quot; &amp; a\xE7\xE3o\" fieldtype=\"string\" "
        "WIDTH=\"20\"/><FIELD attrname=\"Observa\xE7\xE3o\" fieldtype=\"string\" WIDTH=\"30\"/>"
        "</FIELDS><PARAMS/></METADATA><ROWDATA>"
        "<ROW DesCodigo=\"1\" DesData=\"20240510\" DesHora=\"07:30:00000\" DesApto=\"101\" "
        "DesPlaca=\"\" DesObs=\"\" DesStatus=\"0\" Observa\xE7\xE3o=\"caf\xE9\"/>"
        "<ROW DesCodigo=\"abc\" DesData=\"2099-12-31\" DesHora=\"07:30:00000\" DesApto=\"102\" "
        "DesPlaca=\"\" DesObs=\"\" DesStatus=\"\"/>"
        "</ROWDATA></DATAPACKET>";
    TClientDataSet cds;
    std::string bytes = fixture;
    // Ten load and save cycles, each of which must give back the fixture's bytes.
    for (int cycle = 0; cycle < 10; ++cycle) {
        cds.LoadFromXml(bytes, "despertar.xml");
        bytes = cds.SaveToXml();
        ASSERT_EQ(bytes, fixture) << "cycle " << cycle;
    }
    cds.First();
    // The field name and value held as UTF-8 are looked up and read as text.
    EXPECT_EQ(cds.FieldByName("Observação").AsString(), "café");

    // Through the file, the way the program loads and saves it.
    folder.write("despertar.xml", fixture);
    auto table = Create();
    // The grid shows values that could not be read as their raw text, so "abc" and "2099-12-31"
    // stay visible to the clerk.
    const std::vector<LinhaGrid> linhas = GridRows(*table);
    ASSERT_EQ(linhas.size(), 2u);
    EXPECT_EQ(linhas[1].data, "2099-12-31");
    EXPECT_EQ(linhas[1].codigo, "abc");
    SalvarDados(*table, fake);
    // Saving through the program's own path also keeps the unread values and odd names byte for
    // byte.
    EXPECT_EQ(folder.read("despertar.xml"), fixture);
}

// Values far longer than the editor lets a clerk type, as another program may write them, come
// back byte for byte: each row is put together in a buffer that grows for them.
TEST_F(DataPacketFile, LongValuesSurviveLoadAndSave) {
    const std::string piece = "caf\xE9 &amp; &lt;x&gt; &#128512; &quot;";
    std::string rows;
    // From 1 to 9000 repeats, so one row passes a small buffer many times over and the rows after
    // it are short again.
    for (const int repeats : {1, 20, 700, 9000, 3}) {
        std::string obs;
        for (int i = 0; i < repeats; ++i) obs += piece;
        rows += "<ROW DesCodigo=\"" + std::to_string(repeats) +
                "\" DesData=\"20240510\" DesHora=\"07:30:00000\" DesApto=\"101\" DesPlaca=\"\" "
                "DesObs=\"" +
                obs + "\" DesStatus=\"0\"/>";
    }
    const std::string fixture =
        "<?xml version=\"1.0\" standalone=\"yes\"?>  <DATAPACKET "
        "Version=\"2.0\"><METADATA><FIELDS>" +
        kFields + "</FIELDS><PARAMS/></METADATA><ROWDATA>" + rows + "</ROWDATA></DATAPACKET>";
    TClientDataSet cds;
    cds.LoadFromXml(fixture, "despertar.xml");
    // The long rows are saved back exactly as they were loaded.
    EXPECT_EQ(cds.SaveToXml(), fixture);
}

// The clerk reads why, in Portuguese, with the file's path written once; the file stays as it was.
TEST_F(DataPacketFile, UnreadableFileRaisesAndIsLeftAlone) {
    // Each case pairs the file's bytes with a part of the reason the message must contain.
    const struct {
        std::string bytes;
        std::string why;
    } cases[] = {
        {"", "nenhum elemento encontrado"},
        {"not xml at all", "nenhum elemento encontrado"},
        {"<?xml version=\"1.0\"?><OUTRO/>", "falta o elemento DATAPACKET"},
        {kFieldsHead + "<PARAMS/></METADATA><ROWDATA><ROW", "fim de arquivo inesperado"},
        {kFieldsHead + "<PARAMS/></METADATA><ROWDATA></ROWDATA></DATAPACKET",
         "fim de arquivo inesperado"},
        {"<DATAPACKET><!x></DATAPACKET>", "marcação inválida na posição"},
        {"<DATAPACKET a=1></DATAPACKET>", "atributo inválido na posição"},
        {"<DATAPACKET></METADATA></DATAPACKET>", "marca de fechamento diferente da de abertura"},
        {"<DATAPACKET><!-- x -></DATAPACKET>", "fim de arquivo inesperado"},  // never closed
        {"<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"DesApto\" fieldtype=\"string\"/>"
         "<FIELD attrname=\"DesApto\" fieldtype=\"string\"/></FIELDS></METADATA></DATAPACKET>",
         "campo repetido: DesApto"},
    };
    // The full path that the message must name.
    const std::string path = folder.file("despertar.xml");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        folder.write("despertar.xml", c.bytes);
        try {
            Create();
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& e) {
            const std::string message = e.what();
            // rfind at position 0 tests for a prefix: the message starts with the path and the
            // fixed text, and the reason follows it.
            EXPECT_EQ(
                message.rfind("O arquivo " + path + " não pôde ser lido como pacote de dados: ", 0),
                0u)
                << message;
            EXPECT_NE(message.find(c.why), std::string::npos) << message;
        }
        // A refused file is not rewritten.
        EXPECT_EQ(folder.read("despertar.xml"), c.bytes);
    }
}

}  // namespace
