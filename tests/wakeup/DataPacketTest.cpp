#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "support/CallsFileText.h"
#include "support/PacketRoundTrip.h"
#include "wakeup/ClientDataSet.h"

using namespace wakeup;

namespace {

const std::string kHead = TRESMON_CALLS_HEAD;
const std::string kTail = "</ROWDATA></DATAPACKET>";
const std::string kUtf8Declaration =
    "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\"?>  <DATAPACKET "
    "Version=\"2.0\"><METADATA><FIELDS>" TRESMON_CALL_FIELDS
    "</FIELDS><PARAMS/></METADATA><ROWDATA>";

std::string Row(const std::string& obs, const std::string& apto = "101") {
    return "<ROW DesCodigo=\"1\" DesData=\"20240510\" DesHora=\"07:30:00000\" DesApto=\"" + apto +
           "\" DesPlaca=\"\" DesObs=\"" + obs + "\" DesStatus=\"0\"/>";
}

std::string ObsOf(TClientDataSet& cds) {
    cds.First();
    return cds.FieldByName("DesObs").AsString();
}

// Files another program (or a hand) may leave: each loads, reads as the row says, and keeps
// the round trip: saved and loaded again the same values, saved again the same bytes.
TEST(DataPacket, HostileFilesLoadAndKeepTheRoundTrip) {
    const std::string kFffd = "\xEF\xBF\xBD";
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
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TClientDataSet cds;
        cds.LoadFromXml(c.bytes, "despertar.xml");
        EXPECT_EQ(ObsOf(cds), c.obs);
        EXPECT_EQ(cds.ReplacedOnLoad(), c.replaced);
        const std::string saved = cds.SaveToXml();
        EXPECT_EQ(saved.find('\0'), std::string::npos) << "a raw NUL ends the text for readers";
        EXPECT_EQ(PacketRoundTripBreaks(c.bytes), "");
    }
}

// A text field the file gives no width (or a width of 0) cuts nothing, and is saved as it was
// read: a WIDTH="0" written for it would blank every call typed afterwards.
TEST(DataPacket, ATextFieldWithoutAWidthKeepsWhatIsTyped) {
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
        own.replace(own.find(c.from), c.from.size(), c.to);
        const std::string file =
            "<?xml version=\"1.0\" standalone=\"yes\"?>  <DATAPACKET Version=\"2.0\"><METADATA>"
            "<FIELDS>" +
            own + "</FIELDS><PARAMS/></METADATA><ROWDATA>" + kTail;
        TClientDataSet cds;
        cds.LoadFromXml(file, "despertar.xml");
        cds.Insert();
        cds.FieldByName("DesCodigo").SetAsInteger(1);
        cds.FieldByName("DesApto").SetAsString("SUITE 3054");
        cds.Post();
        cds.First();
        EXPECT_EQ(cds.FieldByName("DesApto").AsString(), "SUITE 3054");
        const std::string saved = cds.SaveToXml();
        EXPECT_NE(saved.find(own), std::string::npos) << saved;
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
    for (int i = 0; i < 40000; ++i) {
        fields += "<FIELD attrname=\"F" + std::to_string(i) + "\" fieldtype=\"i4\"/>";
        if (i % 1000 == 7) extra += " F" + std::to_string(i) + "=\"" + std::to_string(i) + "\"";
    }
    const std::string file =
        "<?xml version=\"1.0\" standalone=\"yes\"?>  <DATAPACKET "
        "Version=\"2.0\"><METADATA><FIELDS>" +
        fields + "</FIELDS><PARAMS/></METADATA><ROWDATA><ROW DesCodigo=\"1\" DesApto=\"7\"" +
        extra + "/>" + kTail;
    TClientDataSet cds;
    cds.LoadFromXml(file, "despertar.xml");
    EXPECT_EQ(cds.FieldDefs().size(), 40007u);
    cds.First();
    EXPECT_EQ(cds.FieldByName("F39007").AsInteger(), 39007);
    EXPECT_EQ(cds.SaveToXml(), file);
}

// A value longer than one piece of the writer, with characters of every length across the
// pieces' ends, comes back whole.
TEST(DataPacket, LongValuesAcrossTheWritersPieces) {
    std::string obs;
    const char* const pieces[] = {"a",     "\xC3\xA9",    "\xE2\x82\xAC", "\xF0\x9F\x98\x80",
                                  "&amp;", "\xE6\x97\xA5"};
    for (std::size_t i = 0; obs.size() < 300000; ++i) obs += pieces[(i * 7 + i / 5) % 6];
    const std::string file = "\xEF\xBB\xBF" + kHead + Row(obs) + kTail;
    EXPECT_EQ(PacketRoundTripBreaks(file), "");
    TClientDataSet cds;
    cds.LoadFromXml(file, "despertar.xml");
    std::string expected;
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
    std::mt19937 random(20261213);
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
    const auto text = [&] {
        std::string t;
        for (int n = static_cast<int>(random() % 8); n > 0; --n) t += bits[random() % bits.size()];
        return t;
    };
    const std::vector<std::string> heads = {
        "<?xml version=\"1.0\" standalone=\"yes\"?>",
        "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\"?>",
        "\xEF\xBB\xBF<?xml version=\"1.0\"?>"};
    const std::vector<std::string> widths = {" WIDTH=\"10\"", "", " WIDTH=\"0\"", " WIDTH=\"x\""};
    const std::vector<std::string> dates = {"20240510", "2024-05-10", "", "99999999", "00010101"};
    const std::vector<std::string> times = {"07:30:00000", "7:30", "23:59:59999", "00:00:5", ""};
    int loaded = 0;
    for (int round = 0; round < 3000; ++round) {
        std::string file = heads[random() % heads.size()] +
                           "<DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
                           "<FIELD attrname=\"DesCodigo\" fieldtype=\"i4\"/>"
                           "<FIELD attrname=\"DesData\" fieldtype=\"date\"/>"
                           "<FIELD attrname=\"DesHora\" fieldtype=\"time\"/>"
                           "<FIELD attrname=\"DesApto\" fieldtype=\"string\"" +
                           widths[random() % widths.size()] + "/><FIELD attrname=\"Nota" + text() +
                           "\" fieldtype=\"string\"/></FIELDS><PARAMS/></METADATA><ROWDATA>";
        for (int rows = static_cast<int>(random() % 4); rows > 0; --rows)
            file += "<ROW DesCodigo=\"" + std::to_string(static_cast<int>(random() % 7) - 1) +
                    "\" DesData=\"" + dates[random() % dates.size()] + "\" DesHora=\"" +
                    times[random() % times.size()] + "\" DesApto=\"" + text() + "\"/>";
        file += kTail;
        SCOPED_TRACE(file);
        TClientDataSet probe;
        try {
            probe.LoadFromXml(file, "despertar.xml");
            ++loaded;
        } catch (const std::runtime_error&) {
        }
        ASSERT_EQ(PacketRoundTripBreaks(file), "");
    }
    EXPECT_GT(loaded, 1000) << "the generator should make mostly files that load";
}

}  // namespace
