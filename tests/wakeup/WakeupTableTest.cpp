#include <gtest/gtest.h>

#include <filesystem>

#include "base/Formats.h"
#include "base/TextCodec.h"
#include "support/CallTable.h"
#include "support/CallsFileText.h"
#include "support/FakePlatform.h"
#include "support/TempFolder.h"
#include "wakeup/CadDespertadorLogic.h"
#include "wakeup/WakeupTable.h"

using namespace wakeup;

namespace {

const std::string kFields = TRESMON_CALL_FIELDS;
const std::string kHead =
    "<?xml version=\"1.0\" standalone=\"yes\"?>  <DATAPACKET Version=\"2.0\">"
    "<METADATA><FIELDS>" +
    kFields + "</FIELDS>";

struct Call {
    int codigo;
    TDateTime data;
    TDateTime hora;
    std::string apto, placa, obs;
    int status;
};

class WakeupTableTest : public ::testing::Test {
protected:
    void SetUp() override { fake.exePath = folder.file("tresmon"); }
    std::unique_ptr<TClientDataSet> Create() {
        std::unique_ptr<TClientDataSet> cds;
        CriarCDSDespertador(cds, fake);
        return cds;
    }
    static void Add(TClientDataSet& cds, const Call& c) {
        cds.Insert();
        cds.FieldByName("DesCodigo").SetAsInteger(c.codigo);
        cds.FieldByName("DesData").SetAsDateTime(c.data);
        cds.FieldByName("DesHora").SetAsDateTime(c.hora);
        cds.FieldByName("DesApto").SetAsString(c.apto);
        cds.FieldByName("DesPlaca").SetAsString(c.placa);
        cds.FieldByName("DesObs").SetAsString(c.obs);
        cds.FieldByName("DesStatus").SetAsInteger(c.status);
        cds.Post();
    }
    static std::vector<Call> Read(TClientDataSet& cds) {
        std::vector<Call> calls;
        for (cds.First(); !cds.Eof(); cds.Next())
            calls.push_back(
                {cds.FieldByName("DesCodigo").AsInteger(), cds.FieldByName("DesData").AsDateTime(),
                 cds.FieldByName("DesHora").AsDateTime(), cds.FieldByName("DesApto").AsString(),
                 cds.FieldByName("DesPlaca").AsString(), cds.FieldByName("DesObs").AsString(),
                 cds.FieldByName("DesStatus").AsInteger()});
        return calls;
    }

    TempFolder folder;
    platform::FakePlatform fake;
};

void ExpectSame(const std::vector<Call>& a, const std::vector<Call>& b) {
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(a[i].codigo, b[i].codigo);
        EXPECT_EQ(a[i].data, b[i].data);
        EXPECT_EQ(a[i].hora, b[i].hora);
        EXPECT_EQ(a[i].apto, b[i].apto);
        EXPECT_EQ(a[i].placa, b[i].placa);
        EXPECT_EQ(a[i].obs, b[i].obs);
        EXPECT_EQ(a[i].status, b[i].status);
    }
}

TEST_F(WakeupTableTest, NoFileGivesAnEmptyTableAndWritesNothing) {
    auto cds = Create();
    EXPECT_EQ(cds->RecordCount(), 0);
    EXPECT_EQ(cds->IndexName(), "OrdenarDataHoradx");
    EXPECT_EQ(CodigoGenerator(*cds), 1);
    EXPECT_FALSE(folder.exists("despertar.xml"));
}

TEST_F(WakeupTableTest, SaveAndLoadKeepEveryField) {
    const std::vector<Call> calls = {
        {1, EncodeDate(2024, 5, 10), EncodeTime(7, 30, 0, 0), "101", "ABC1234", "CAFE", 0},
        {2, EncodeDate(2024, 5, 10), EncodeTime(8, 0, 0, 0), "Suíte 3", "",
         "a&b <c> 'd' \"e\" \\f\r\ng\th çãé", 1},
        {3, EncodeDate(2024, 12, 31), EncodeTime(23, 59, 0, 0), "", "", "", 0},
    };
    auto cds = Create();
    for (const Call& c : calls) Add(*cds, c);
    SalvarDados(*cds, fake);
    auto loaded = Create();
    ExpectSame(Read(*loaded), calls);
}

TEST_F(WakeupTableTest, GoldenBytesOfASmallTable) {
    auto cds = Create();
    Add(*cds, {1, EncodeDate(2024, 5, 10), EncodeTime(7, 30, 0, 0), "101", "",
               "Café & \"pão\" <já>\\ \t€", 0});
    SalvarDados(*cds, fake);
    EXPECT_EQ(folder.read("despertar.xml"),
              kHead +
                  "<PARAMS/></METADATA><ROWDATA><ROW DesCodigo=\"1\" DesData=\"20240510\" "
                  "DesHora=\"07:30:00000\" DesApto=\"101\" DesPlaca=\"\" DesObs=\"Caf\xE9 "
                  "&amp; &quot;p\xE3o&quot; &lt;j\xE1&gt;&#092; &#009;\x80\" "
                  "DesStatus=\"0\"/></ROWDATA></DATAPACKET>");
}

// Every character the format replaces, every byte of 0x80 to 0x9F and the no-break space, each
// written as the format writes it, and read back the same.
TEST_F(WakeupTableTest, GoldenBytesOfEveryReplacedAndHighCharacter) {
    // Windows-1252's 0x80 to 0x9F; the five it leaves undefined are their C1 code points.
    const char32_t high[32] = {0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                               0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x8D,   0x017D, 0x8F,
                               0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                               0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178};
    std::string obs = "<>&'\"\r\n\t\\";
    std::string bytes;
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
    EXPECT_NE(
        file.find("DesObs=\"&lt;&gt;&amp;&apos;&quot;&#013;&#010;&#009;&#092;" + bytes + "\""),
        std::string::npos);
    auto reloaded = Create();
    reloaded->First();
    EXPECT_EQ(reloaded->FieldByName("DesObs").AsString(), obs);
}

// What Windows-1252 cannot hold is written as a numeric reference and read back the same, a
// NUL included: nothing is turned into "?", nothing is cut.
TEST_F(WakeupTableTest, TextOutsideTheCodePageComesBackWhole) {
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
        std::filesystem::remove(folder.file("despertar.xml"));
    }
}

// References written by hand or by another program: decimal or hexadecimal, a NUL among them,
// and one that names no character, which stays as it was written.
TEST_F(WakeupTableTest, ReferencesInAFileAreReadAndKept) {
    folder.write("despertar.xml",
                 kHead +
                     "<PARAMS/></METADATA><ROWDATA><ROW DesCodigo=\"1\" DesData=\"20240510\" "
                     "DesHora=\"07:30:00000\" DesApto=\"&#x3A9;1\" DesObs=\"x&#0;y &#zz; "
                     "&#1114112;\" DesStatus=\"0\"/></ROWDATA></DATAPACKET>");
    auto cds = Create();
    cds->First();
    EXPECT_EQ(cds->FieldByName("DesApto").AsString(), "Ω1");
    EXPECT_EQ(cds->FieldByName("DesObs").AsString(), std::string("x\0y &#zz; &#1114112;", 20));
    SalvarDados(*cds, fake);
    const std::string saved = folder.read("despertar.xml");
    EXPECT_NE(saved.find("DesApto=\"&#937;1\""), std::string::npos) << saved;
    EXPECT_NE(saved.find("DesObs=\"x&#0;y &amp;#zz; &amp;#1114112;\""), std::string::npos) << saved;
    auto again = Create();
    again->First();
    EXPECT_EQ(again->FieldByName("DesObs").AsString(), std::string("x\0y &#zz; &#1114112;", 20));
}

// A table the program cannot work with stops the start, naming the file and the field; the
// file stays as it was.
TEST_F(WakeupTableTest, ATableLackingAFieldOrWithAFieldOfAnotherTypeIsRefused) {
    const std::string fields = kFields;
    const auto without = [&](const std::string& name) {
        const std::size_t at = fields.find("<FIELD attrname=\"" + name + "\"");
        return fields.substr(0, at) + fields.substr(fields.find("/>", at) + 2);
    };
    const auto retyped = [&](const std::string& name, const std::string& type) {
        std::string changed = fields;
        const std::size_t at = changed.find("fieldtype=\"", changed.find("\"" + name + "\"")) + 11;
        return changed.replace(at, changed.find('"', at) - at, type);
    };
    const struct {
        std::string fieldList;
        std::string why;
    } cases[] = {
        {without("DesCodigo"), "falta o campo 'DesCodigo'"},
        {without("DesData"), "falta o campo 'DesData'"},
        {without("DesHora"), "falta o campo 'DesHora'"},
        {without("DesApto"), "falta o campo 'DesApto'"},
        {without("DesPlaca"), "falta o campo 'DesPlaca'"},
        {without("DesObs"), "falta o campo 'DesObs'"},
        {without("DesStatus"), "falta o campo 'DesStatus'"},
        {retyped("DesCodigo", "string"), "o campo 'DesCodigo' é do tipo string, e não i4"},
        {retyped("DesData", "i4"), "o campo 'DesData' é do tipo i4, e não date"},
        {retyped("DesHora", "date"), "o campo 'DesHora' é do tipo date, e não time"},
        {retyped("DesStatus", "string"), "o campo 'DesStatus' é do tipo string, e não i4"},
    };
    const std::string path = folder.file("despertar.xml");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const std::string bytes =
            "<?xml version=\"1.0\" standalone=\"yes\"?><DATAPACKET Version=\"2.0\"><METADATA>"
            "<FIELDS>" +
            c.fieldList +
            "</FIELDS><PARAMS/></METADATA><ROWDATA><ROW DesCodigo=\"1\"/></ROWDATA>"
            "</DATAPACKET>";
        folder.write("despertar.xml", bytes);
        try {
            Create();
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), "O arquivo " + path + " não pode ser usado: " + c.why);
        }
        EXPECT_EQ(folder.read("despertar.xml"), bytes);
    }
}

// A field name that the file's code page cannot hold could not be written back (a name takes
// no references): the file is refused at once, not at the next start.
TEST_F(WakeupTableTest, AFieldNameOutsideTheCodePageIsRefusedAtLoad) {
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
    EXPECT_EQ(folder.read("despertar.xml"), bytes);
}

TEST_F(WakeupTableTest, EmptyTableFile) {
    auto cds = Create();
    SalvarDados(*cds, fake);
    EXPECT_EQ(folder.read("despertar.xml"),
              kHead + "<PARAMS/></METADATA><ROWDATA></ROWDATA></DATAPACKET>");
    EXPECT_EQ(Create()->RecordCount(), 0);
}

struct FileCase {
    const char* name;
    std::string bytes;
};

// Files as the format's own writer (and hands) produce them: the two calls must load alike.
TEST_F(WakeupTableTest, ReadsTheFormatsOwnFiles) {
    const std::string rows1252 =
        "<ROW RowState=\"4\" DesCodigo=\"2\" DesData=\"20240511\" DesHora=\"06:15:00000\" "
        "DesApto=\"1\xC7\" DesObs=\"Jo\xE3o&#013;&#010;x&#x41;&#92;\" DesStatus=\"0\"/>"
        "<ROW RowState=\"4\" DesCodigo=\"1\" DesData=\"20240510\" DesHora=\"07:30:00000\" "
        "DesApto=\"101\" DesPlaca=\"ABC1234\" DesObs=\"\" DesStatus=\"1\"/>";
    const std::string rowsUtf8 =
        "<ROW DesCodigo=\"2\" DesData=\"20240511\" DesHora=\"06:15:00000\" DesApto=\"1Ç\" "
        "DesObs=\"João&#013;&#010;xA\\\" DesStatus=\"0\"/>"
        "<ROW DesCodigo=\"1\" DesData=\"20240510\" DesHora=\"07:30:00000\" DesApto=\"101\" "
        "DesPlaca=\"ABC1234\" DesStatus=\"1\"/>";
    const std::string params = "<PARAMS CHANGE_LOG=\"1 0 4 2 0 4\" LCID=\"1046\"/>";
    const std::string fieldsOtherOrder =
        "<FIELD attrname=\"DesObs\" fieldtype=\"string\" WIDTH=\"100\"/><FIELD attrname=\"Extra\" "
        "fieldtype=\"r8\"/><FIELD attrname=\"DesStatus\" fieldtype=\"i4\"/><FIELD "
        "attrname=\"DesCodigo\" fieldtype=\"i4\"/><FIELD attrname=\"DesHora\" fieldtype=\"time\"/>"
        "<FIELD attrname=\"DesData\" fieldtype=\"date\"/><FIELD attrname=\"DesApto\" "
        "fieldtype=\"string\" WIDTH=\"10\"/><FIELD attrname=\"DesPlaca\" fieldtype=\"string\" "
        "WIDTH=\"20\"/>";
    const FileCase cases[] = {
        {"one line, Windows-1252",
         kHead + params + "</METADATA><ROWDATA>" + rows1252 + "</ROWDATA></DATAPACKET>"},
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
    const std::vector<Call> expected = {
        {1, EncodeDate(2024, 5, 10), EncodeTime(7, 30, 0, 0), "101", "ABC1234", "", 1},
        {2, EncodeDate(2024, 5, 11), EncodeTime(6, 15, 0, 0), "1Ç", "", "João\r\nxA\\", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        folder.write("despertar.xml", c.bytes);
        auto cds = Create();
        ExpectSame(Read(*cds), expected);
        EXPECT_EQ(CodigoGenerator(*cds), 3);
    }
}

// Odd field names and values that do not read as their type come back exactly as they were,
// however often the table is loaded and saved, and the call stays in the editor.
TEST_F(WakeupTableTest, OddNamesAndUnreadValuesSurviveLoadAndSave) {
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
    for (int cycle = 0; cycle < 10; ++cycle) {
        cds.LoadFromXml(bytes, "despertar.xml");
        bytes = cds.SaveToXml();
        ASSERT_EQ(bytes, fixture) << "cycle " << cycle;
    }
    cds.First();
    EXPECT_EQ(cds.FieldByName("Observação").AsString(), "café");

    // Through the file, the way the program loads and saves it.
    folder.write("despertar.xml", fixture);
    auto table = Create();
    const std::vector<LinhaGrid> linhas = GridRows(*table);
    ASSERT_EQ(linhas.size(), 2u);
    EXPECT_EQ(linhas[1].data, "2099-12-31");
    EXPECT_EQ(linhas[1].codigo, "abc");
    SalvarDados(*table, fake);
    EXPECT_EQ(folder.read("despertar.xml"), fixture);
}

// Values far longer than the editor lets a clerk type, as another program may write them, come
// back byte for byte: each row is put together in a buffer that grows for them.
TEST_F(WakeupTableTest, LongValuesSurviveLoadAndSave) {
    const std::string piece = "caf\xE9 &amp; &lt;x&gt; &#128512; &quot;";
    std::string rows;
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
    EXPECT_EQ(cds.SaveToXml(), fixture);
}

// The clerk reads why, in Portuguese, with the file's path written once; the file stays as it was.
TEST_F(WakeupTableTest, UnreadableFileRaisesAndIsLeftAlone) {
    const struct {
        std::string bytes;
        std::string why;
    } cases[] = {
        {"", "nenhum elemento encontrado"},
        {"not xml at all", "nenhum elemento encontrado"},
        {"<?xml version=\"1.0\"?><OUTRO/>", "falta o elemento DATAPACKET"},
        {kHead + "<PARAMS/></METADATA><ROWDATA><ROW", "fim de arquivo inesperado"},
        {kHead + "<PARAMS/></METADATA><ROWDATA></ROWDATA></DATAPACKET",
         "fim de arquivo inesperado"},
        {"<DATAPACKET><!x></DATAPACKET>", "marcação inválida na posição"},
        {"<DATAPACKET a=1></DATAPACKET>", "atributo inválido na posição"},
        {"<DATAPACKET></METADATA></DATAPACKET>", "marca de fechamento diferente da de abertura"},
        {"<DATAPACKET><!-- x -></DATAPACKET>", "fim de arquivo inesperado"},  // never closed
        {"<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"DesApto\" fieldtype=\"string\"/>"
         "<FIELD attrname=\"DesApto\" fieldtype=\"string\"/></FIELDS></METADATA></DATAPACKET>",
         "campo repetido: DesApto"},
    };
    const std::string path = folder.file("despertar.xml");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        folder.write("despertar.xml", c.bytes);
        try {
            Create();
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& e) {
            const std::string message = e.what();
            EXPECT_EQ(
                message.rfind("O arquivo " + path + " não pôde ser lido como pacote de dados: ", 0),
                0u)
                << message;
            EXPECT_NE(message.find(c.why), std::string::npos) << message;
        }
        EXPECT_EQ(folder.read("despertar.xml"), c.bytes);
    }
}

TEST_F(WakeupTableTest, CodigoGenerator) {
    auto cds = Create();
    const TDateTime day = EncodeDate(2024, 5, 10);
    Add(*cds, {5, day, EncodeTime(6, 0, 0, 0), "", "", "", 0});
    Add(*cds, {1, day + 1, EncodeTime(6, 0, 0, 0), "", "", "", 0});
    Add(*cds, {2, day - 1, EncodeTime(6, 0, 0, 0), "", "", "", 0});
    EXPECT_EQ(CodigoGenerator(*cds), 6);
    Add(*cds, {6, day, EncodeTime(9, 0, 0, 0), "", "", "", 0});
    cds->SetIndexName("OrdenarCodigodx");
    ASSERT_TRUE(cds->Locate("DesCodigo", std::int32_t{6}));
    cds->Delete();
    EXPECT_EQ(CodigoGenerator(*cds), 6);
}

// Past the largest code a 32-bit field holds, the smallest free positive code comes next.
TEST_F(WakeupTableTest, CodigoGeneratorNeverRepeatsACode) {
    auto cds = Create();
    const TDateTime day = EncodeDate(2024, 5, 10);
    Add(*cds, {2147483647, day, 0, "", "", "", 0});
    EXPECT_EQ(CodigoGenerator(*cds), 1);
    Add(*cds, {1, day, 0, "", "", "", 0});
    Add(*cds, {3, day, 0, "", "", "", 0});
    EXPECT_EQ(CodigoGenerator(*cds), 2);
    Add(*cds, {2, day, 0, "", "", "", 0});
    EXPECT_EQ(CodigoGenerator(*cds), 4);
}

TEST_F(WakeupTableTest, RoomOfElevenCharactersKeepsTen) {
    auto cds = Create();
    Add(*cds, {1, EncodeDate(2024, 5, 10), 0, "12345678901", "", "", 0});
    cds->First();
    EXPECT_EQ(cds->FieldByName("DesApto").AsString(), "1234567890");
}

TEST_F(WakeupTableTest, FailedSaveRaisesAndKeepsTheOldFile) {
    auto cds = Create();
    SalvarDados(*cds, fake);
    const std::string before = folder.read("despertar.xml");
    Add(*cds, {1, EncodeDate(2024, 5, 10), 0, "1", "", "", 0});
    fake.failReplaceFile = true;
    try {
        SalvarDados(*cds, fake);
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()).rfind("Unable to write to " + WakeupFilePath(fake), 0), 0u);
    }
    EXPECT_EQ(folder.read("despertar.xml"), before);
}

}  // namespace
