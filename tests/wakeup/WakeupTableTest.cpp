/*
 * Checks the wake-up call table against its file in a temporary folder. Create() gives a table,
 * read from despertar.xml when the folder holds one, and Add() puts calls into it. SalvarDados()
 * writes the table through the fake platform, and a second Create() must read the same calls back.
 * Other tests pin down the exact bytes of an empty table, the refusal of a file whose field list
 * cannot be used, how CodigoGenerator picks the next code, and that a failed replace leaves the
 * old file as it was.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "base/Formats.h"
#include "base/TextCodec.h"
#include "support/CallTable.h"
#include "support/CallsFileTest.h"
#include "support/CallsFileText.h"
#include "support/FakePlatform.h"
#include "support/TempFolder.h"
#include "wakeup/CadDespertadorLogic.h"
#include "wakeup/WakeupTable.h"

using namespace wakeup;

namespace {

// kHead is the exact prefix a save writes before PARAMS, including the two spaces after the XML
// declaration, so EmptyTableFile can compare the whole file byte for byte.
const std::string kFields = TRESMON_CALL_FIELDS;
const std::string kHead =
    "<?xml version=\"1.0\" standalone=\"yes\"?>  <DATAPACKET Version=\"2.0\">"
    "<METADATA><FIELDS>" +
    kFields + "</FIELDS>";

using namespace calls_file;

class WakeupTableTest : public CallsFileTest {};

TEST_F(WakeupTableTest, NoFileGivesAnEmptyTableAndWritesNothing) {
    auto cds = Create();
    EXPECT_EQ(cds->RecordCount(), 0);
    EXPECT_EQ(cds->IndexName(), "OrdenarDataHoradx");
    // With no rows, the first code handed out is 1.
    EXPECT_EQ(CodigoGenerator(*cds), 1);
    EXPECT_FALSE(folder.exists("despertar.xml"));
}

TEST_F(WakeupTableTest, SaveAndLoadKeepEveryField) {
    // The second call carries XML specials, both kinds of quote, a backslash, CR LF, a tab and
    // accented letters, all of which must come back unchanged after the save and the reload.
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

// A table the program cannot work with stops the start, naming the file and the field; the
// file stays as it was.
TEST_F(WakeupTableTest, ATableLackingAFieldOrWithAFieldOfAnotherTypeIsRefused) {
    const std::string fields = kFields;
    // Cuts one FIELD element out, from its opening tag through the next "/>"; the +2 skips the two
    // characters of that closing mark.
    const auto without = [&](const std::string& name) {
        const std::size_t at = fields.find("<FIELD attrname=\"" + name + "\"");
        return fields.substr(0, at) + fields.substr(fields.find("/>", at) + 2);
    };
    const auto retyped = [&](const std::string& name, const std::string& type) {
        std::string changed = fields;
        // The search for fieldtype=" starts at the quoted field name, and +11 is the length of
        // that marker, so at points to the type's first letter. For fieldtype="i4", the two
        // letters up to the closing quote are the ones replaced.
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
            // ADD_FAILURE is used rather than FAIL so the loop goes on, and the file check below
            // and the later cases still run.
            Create();
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), "O arquivo " + path + " não pode ser usado: " + c.why);
        }
        EXPECT_EQ(folder.read("despertar.xml"), bytes);
    }
}

TEST_F(WakeupTableTest, EmptyTableFile) {
    auto cds = Create();
    SalvarDados(*cds, fake);
    EXPECT_EQ(folder.read("despertar.xml"),
              kHead + "<PARAMS/></METADATA><ROWDATA></ROWDATA></DATAPACKET>");
    EXPECT_EQ(Create()->RecordCount(), 0);
}

TEST_F(WakeupTableTest, CodigoGenerator) {
    auto cds = Create();
    const TDateTime day = EncodeDate(2024, 5, 10);
    Add(*cds, {5, day, EncodeTime(6, 0, 0, 0), "", "", "", 0});
    Add(*cds, {1, day + 1, EncodeTime(6, 0, 0, 0), "", "", "", 0});
    Add(*cds, {2, day - 1, EncodeTime(6, 0, 0, 0), "", "", "", 0});
    // The codes 5, 1 and 2 lie in date order 2, 5, 1. The next code is still the largest plus one,
    // 6, whatever that order.
    EXPECT_EQ(CodigoGenerator(*cds), 6);
    Add(*cds, {6, day, EncodeTime(9, 0, 0, 0), "", "", "", 0});
    // The table is put in code order before the code-6 row is found and deleted. With 6 gone, the
    // largest code is 5 again, so 6 comes back.
    cds->SetIndexName("OrdenarCodigodx");
    ASSERT_TRUE(cds->Locate("DesCodigo", std::int32_t{6}));
    cds->Delete();
    EXPECT_EQ(CodigoGenerator(*cds), 6);
}

// Past the largest code a 32-bit field holds, the smallest free positive code comes next.
TEST_F(WakeupTableTest, CodigoGeneratorNeverRepeatsACode) {
    auto cds = Create();
    const TDateTime day = EncodeDate(2024, 5, 10);
    // 2147483647 is the largest 32-bit signed value, so the largest plus one would overflow. The
    // smallest free positive code is expected instead: 1 at first, then 2 with 1 and 3 taken, then
    // 4 with 1 to 3 taken.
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
    // The fake's replace step is made to fail. The error text must start with "Unable to write to
    // " and the file path, which the rfind at position 0 checks.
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
