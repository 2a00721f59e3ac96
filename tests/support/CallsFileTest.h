/*
 * A GoogleTest fixture that sets FakePlatform's exePath inside a TempFolder, so that
 * CriarCDSDespertador's table works on a file in that folder. Add writes a Call into the table,
 * Read walks the table back into Calls, and ExpectSame compares two such lists in order.
 */
#pragma once
// despertar.xml in a folder of its own, for the cases that write, load and read it through the
// program's table: calls added and read back field by field.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/FakePlatform.h"
#include "support/TempFolder.h"
#include "wakeup/WakeupTable.h"

namespace calls_file {

using namespace wakeup;

// One row, with the same seven fields that Add writes and Read reads.
struct Call {
    int codigo;
    TDateTime data;
    TDateTime hora;
    std::string apto, placa, obs;
    int status;
};

class CallsFileTest : public ::testing::Test {
protected:
    // Runs before any Create(), so the table finds its file through the fake's executable path.
    void SetUp() override { fake.exePath = folder.file("tresmon"); }
    std::unique_ptr<TClientDataSet> Create() {
        std::unique_ptr<TClientDataSet> cds;
        // The table comes back through the out parameter.
        CriarCDSDespertador(cds, fake);
        return cds;
    }
    static void Add(TClientDataSet& cds, const Call& c) {
        // Every field is set between Insert() and the single Post().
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
        // Leaves the cursor at Eof; the order is the table's current order.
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

inline void ExpectSame(const std::vector<Call>& a, const std::vector<Call>& b) {
    // ASSERT stops the comparison on a size mismatch before any index is read, and SCOPED_TRACE
    // tags each failure with its row.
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

}  // namespace calls_file
