/*
 * Exercises TClientDataSet, an in-memory table with field definitions, named indexes and a cursor,
 * through a fixture that builds a four-field table with two indexes and makes "PorData" the
 * current one. Rows go in through Insert, the field setters and Post, and come out by walking
 * First and Next until Eof, so most tests check the order an index gives and where the cursor
 * stands after an edit or a delete. The last tests run thousands of random steps from fixed seeds.
 * One compares the table with a watcher that follows only its notices, and another compares the
 * kept highest integer with a plain scan.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>

#include "base/Formats.h"
#include "wakeup/ClientDataSet.h"

using namespace wakeup;

namespace {

// A small table shaped like the wake-up calls: code, date, room.
class ClientDataSetTest : public ::testing::Test {
protected:
    // The field definitions are set before CreateDataSet and the indexes are added after it;
    // "Data; Hora" orders by date and then by time, and SetIndexName makes that the order every
    // test starts with.
    void SetUp() override {
        // The third value is a width: Apto's 4 is what TextIsCutToTheFieldWidth cuts "12345" down
        // to, while the other fields give 0.
        cds.FieldDefs() = {{"Codigo", FieldType::Integer, 0, false},
                           {"Data", FieldType::Date, 0, false},
                           {"Hora", FieldType::Time, 0, false},
                           {"Apto", FieldType::String, 4, false}};
        cds.CreateDataSet();
        cds.AddIndex("PorData", "Data; Hora", IndexOption::CaseInsensitive);
        cds.AddIndex("PorCodigo", "Codigo", IndexOption::None);
        cds.SetIndexName("PorData");
    }
    // Inserts and posts one row, and each Post places the row where the current index orders it,
    // so Codes() shows the effect at once.
    void Add(int codigo, TDateTime data, TDateTime hora, const std::string& apto) {
        cds.Insert();
        cds.FieldByName("Codigo").SetAsInteger(codigo);
        cds.FieldByName("Data").SetAsDateTime(data);
        cds.FieldByName("Hora").SetAsDateTime(hora);
        cds.FieldByName("Apto").SetAsString(apto);
        cds.Post();
    }
    // Walks the cursor from First to Eof in the current index's order, which leaves the cursor at
    // Eof, so a test that needs the current row must read it before calling this.
    std::vector<int> Codes() {
        std::vector<int> codes;
        for (cds.First(); !cds.Eof(); cds.Next())
            codes.push_back(cds.FieldByName("Codigo").AsInteger());
        return codes;
    }

    TClientDataSet cds;
    // Two days and two times, so "PorData" keys can tie on the date and differ on the time, or tie
    // on both.
    const TDateTime d1 = EncodeDate(2024, 5, 10), d2 = EncodeDate(2024, 5, 11);
    const TDateTime h7 = EncodeTime(7, 30, 0, 0), h9 = EncodeTime(9, 0, 0, 0);
};

// With no rows, First lands at Eof and Next keeps it there, and reading a field off no row gives 0
// or empty text instead of raising.
TEST_F(ClientDataSetTest, EmptyTableIsAtItsEnd) {
    cds.First();
    EXPECT_TRUE(cds.Eof());
    cds.Next();
    EXPECT_TRUE(cds.Eof());
    EXPECT_EQ(cds.RecordCount(), 0);
    EXPECT_EQ(cds.FieldByName("Codigo").AsInteger(), 0);
    EXPECT_EQ(cds.FieldByName("Apto").AsString(), "");
}

// Under PorData the order is code 3 (d1, 7:30), then code 2 (d1, 9:00), then codes 1 and 4 (both
// d2, 7:30), whose tie keeps the order they were inserted in; PorCodigo then re-sorts the same
// four rows.
TEST_F(ClientDataSetTest, InsertKeepsTheActiveIndexOrder) {
    Add(1, d2, h7, "201");
    Add(2, d1, h9, "102");
    Add(3, d1, h7, "101");
    Add(4, d2, h7, "202");  // same moment as code 1: after it
    EXPECT_EQ(Codes(), (std::vector<int>{3, 2, 1, 4}));
    cds.SetIndexName("PorCodigo");
    EXPECT_EQ(Codes(), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(cds.RecordCount(), 4);
}

// Next past the last row sets Eof, further Next calls leave it set, and First goes back to the
// first row in index order.
TEST_F(ClientDataSetTest, NavigationAtTheEnds) {
    Add(1, d1, h7, "a");
    Add(2, d2, h7, "b");
    cds.First();
    cds.Next();
    EXPECT_FALSE(cds.Eof());
    EXPECT_EQ(cds.FieldByName("Codigo").AsInteger(), 2);
    cds.Next();
    EXPECT_TRUE(cds.Eof());
    cds.Next();
    EXPECT_TRUE(cds.Eof());
    cds.First();
    EXPECT_EQ(cds.FieldByName("Codigo").AsInteger(), 1);
}

// Code 1 moves from d1 7:30 to d2 7:30 and so sorts after code 2 at d1 9:00, which shows that Post
// re-places an edited row by its new key.
TEST_F(ClientDataSetTest, EditMovesTheRowToItsNewPlace) {
    Add(1, d1, h7, "a");
    Add(2, d1, h9, "b");
    cds.First();
    cds.Edit();
    cds.FieldByName("Data").SetAsDateTime(d2);
    cds.Post();
    EXPECT_EQ(Codes(), (std::vector<int>{2, 1}));
}

// Only Apto changes, so code 1 keeps its place ahead of code 2 under an equal key, and the cursor
// stays on code 1 after Post.
TEST_F(ClientDataSetTest, EditWithoutAKeyChangeKeepsThePlaceAmongEqualKeys) {
    Add(1, d1, h7, "a");
    Add(2, d1, h7, "b");
    cds.First();
    cds.Edit();
    cds.FieldByName("Apto").SetAsString("z");
    cds.Post();
    EXPECT_EQ(cds.FieldByName("Codigo").AsInteger(), 1);
    cds.Next();
    EXPECT_FALSE(cds.Eof());
    EXPECT_EQ(Codes(), (std::vector<int>{1, 2}));
}

// Under PorCodigo, deleting code 2 leaves the cursor on the row that followed it, code 3. Deleting
// code 3 and then the first row empties the table, so Eof is true.
TEST_F(ClientDataSetTest, DeleteRemovesTheCurrentRow) {
    Add(1, d1, h7, "a");
    Add(2, d1, h9, "b");
    Add(3, d2, h7, "c");
    cds.SetIndexName("PorCodigo");
    ASSERT_TRUE(cds.Locate("Codigo", std::int32_t{2}));
    cds.Delete();
    EXPECT_EQ(cds.FieldByName("Codigo").AsInteger(), 3);  // the next row takes its place
    EXPECT_EQ(Codes(), (std::vector<int>{1, 3}));
    ASSERT_TRUE(cds.Locate("Codigo", std::int32_t{3}));
    cds.Delete();
    cds.First();
    cds.Delete();
    EXPECT_EQ(cds.RecordCount(), 0);
    EXPECT_TRUE(cds.Eof());
}

// The width of 4 counts characters, not bytes: "Ação!" keeps its first four characters even though
// they take more than four bytes.
TEST_F(ClientDataSetTest, TextIsCutToTheFieldWidth) {
    Add(1, d1, h7, "12345");
    Add(2, d1, h9, "Ação!");
    cds.First();
    EXPECT_EQ(cds.FieldByName("Apto").AsString(), "1234");
    cds.Next();
    EXPECT_EQ(cds.FieldByName("Apto").AsString(), "Ação");
}

// A row posted with nothing set keeps every field null, and IsNull reports it, while the readers
// give 0 for numbers and dates and empty text for strings.
TEST_F(ClientDataSetTest, EmptyFieldsReadAsZeroAndEmptyText) {
    cds.Insert();
    cds.Post();
    cds.First();
    EXPECT_TRUE(cds.FieldByName("Data").IsNull());
    EXPECT_EQ(cds.FieldByName("Codigo").AsInteger(), 0);
    EXPECT_EQ(cds.FieldByName("Data").AsDateTime(), 0);
    EXPECT_EQ(cds.FieldByName("Data").AsString(), "");
    EXPECT_EQ(cds.FieldByName("Apto").AsString(), "");
}

// Text is parsed and written with AppFormats()'s short date format, which is read at the time of
// the call, so "10/05/2024" reads as d1 and the same stored date shows as "10/05/24" once the
// format changes; writing empty text nulls the field.
TEST_F(ClientDataSetTest, DatesReadAndWriteAsTextInTheShortDateFormat) {
    cds.Insert();
    cds.FieldByName("Data").SetAsString("10/05/2024");
    cds.FieldByName("Hora").SetAsString("07:30");
    cds.Post();
    cds.First();
    EXPECT_EQ(cds.FieldByName("Data").AsDateTime(), d1);
    EXPECT_EQ(cds.FieldByName("Hora").AsDateTime(), h7);
    AppFormats().ShortDateFormat = "dd/mm/yy";
    EXPECT_EQ(cds.FieldByName("Data").AsString(), "10/05/24");
    cds.Edit();
    cds.FieldByName("Data").SetAsString("");
    cds.Post();
    EXPECT_TRUE(cds.FieldByName("Data").IsNull());
}

// Lookup by name ignores case, so "apto" finds Apto, and a name the table lacks raises
// std::runtime_error.
TEST_F(ClientDataSetTest, UnknownFieldNameRaises) {
    EXPECT_THROW(cds.FieldByName("DesNada"), std::runtime_error);
    EXPECT_NO_THROW(cds.FieldByName("apto"));
}

// After Add's Post the table is neither inserting nor editing, so a setter raises.
TEST_F(ClientDataSetTest, WritingOutsideEditOrInsertRaises) {
    Add(1, d1, h7, "a");
    EXPECT_THROW(cds.FieldByName("Apto").SetAsString("b"), std::runtime_error);
}

// Keeps the rows' identities in the table's order from what the watcher is told alone, and
// checks each notice against the table as it stands when told.
class MirrorWatch : public TableWatcher {
public:
    // Filling in the constructor puts the mirror in step with any rows already present; the
    // watcher only reads the table, through RecordCount and IdAt.
    explicit MirrorWatch(const TClientDataSet& table) : table_(table) { Fill(); }
    // Before an insert the table still has the old count, which must match the mirror, and the
    // position may equal the size when the row goes at the end.
    void AboutToInsert(int position) override {
        EXPECT_FALSE(resetting_);
        EXPECT_EQ(table_.RecordCount(), static_cast<int>(ids.size()));
        EXPECT_LE(position, static_cast<int>(ids.size()));
    }
    // The row is already at its position when this is told, so its id is read from the table.
    void Inserted(int position) override {
        ids.insert(ids.begin() + position, table_.IdAt(position));
    }
    // The row is still in the table here; ASSERT ends this notice early if the position is out of
    // range, so the index below stays valid.
    void AboutToRemove(int position) override {
        EXPECT_FALSE(resetting_);
        ASSERT_LT(position, static_cast<int>(ids.size()));
        EXPECT_EQ(ids[static_cast<std::size_t>(position)], table_.IdAt(position));
    }
    void Removed(int position) override { ids.erase(ids.begin() + position); }
    // A change in place keeps the row's position, so the id there must already match; the count
    // shows later that such notices came at all.
    void Changed(int position) override {
        EXPECT_EQ(ids[static_cast<std::size_t>(position)], table_.IdAt(position));
        ++changes;
    }
    // The flag makes a second AboutToReset before WasReset fail, and it also makes insert and
    // remove notices during a reset fail.
    void AboutToReset() override {
        EXPECT_FALSE(resetting_);  // a reset inside another is told once
        resetting_ = true;
    }
    // A reset gives no positions, so the mirror is rebuilt from the whole table once the reset
    // ends.
    void WasReset() override {
        EXPECT_TRUE(resetting_);
        resetting_ = false;
        Fill();
    }

    // Row identities in the table's current order, built only from notices and compared with the
    // table after every step.
    std::vector<std::uint64_t> ids;
    int changes = 0;

private:
    void Fill() {
        ids.clear();
        for (int position = 0; position < table_.RecordCount(); ++position)
            ids.push_back(table_.IdAt(position));
    }
    const TClientDataSet& table_;
    bool resetting_ = false;
};

// Whatever changes the table, a watcher that follows only its notices holds the table's rows
// in the table's order.
TEST_F(ClientDataSetTest, AWatcherFollowsEveryChange) {
    // The mirror is filled from the fixture's empty table, and then Watch registers it.
    MirrorWatch watch(cds);
    cds.Watch(&watch);
    // A fixed seed makes every run take the same 2000 steps, so the step number in a failure can
    // be replayed.
    std::mt19937 random(1213);
    // Gives 0 to n-1; n must not be 0, which is why the row-picking cases check rows first.
    const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    // The table's own order of ids, read directly, as the answer the mirror must match.
    const auto table = [&] {
        std::vector<std::uint64_t> ids;
        for (int position = 0; position < cds.RecordCount(); ++position)
            ids.push_back(cds.IdAt(position));
        return ids;
    };
    for (int step = 0; step < 2000; ++step) {
        const int rows = cds.RecordCount();
        // Eight outcomes: two insert, two edit one row, one deletes one row, one purges, one
        // switches the index, and the last rarely reloads or recreates the table.
        switch (pick(8)) {
            case 0:
            case 1: {
                const int codigo = pick(50);
                const TDateTime data = d1 + pick(3);
                const TDateTime hora = pick(2) ? h7 : h9;
                Add(codigo, data, hora, std::to_string(pick(9)));
                break;
            }
            case 2:    // the room: changed where it stands
            case 3: {  // the time: moved, unless it was that time
                if (rows == 0) break;
                // GotoId moves the cursor to a row picked by position, so Edit and Delete act on
                // that row.
                cds.GotoId(cds.IdAt(pick(rows)));
                // Half the edits change Hora, which can move the row under PorData; the other half
                // change only Apto, which leaves it in place.
                const bool moves = pick(2) == 0;
                const std::string apto = std::to_string(pick(9));
                const TDateTime hora = pick(2) ? h7 : h9;
                cds.Edit();
                if (moves)
                    cds.FieldByName("Hora").SetAsDateTime(hora);
                else
                    cds.FieldByName("Apto").SetAsString(apto);
                cds.Post();
                break;
            }
            case 4:
                if (rows == 0) break;
                cds.GotoId(cds.IdAt(pick(rows)));
                cds.Delete();
                break;
            case 5:
                // The predicate draws from the same generator, so about one row in four goes in a
                // single call.
                cds.DeleteWhere([&](const Row&) { return pick(4) == 0; });
                break;
            case 6:
                cds.SetIndexName(pick(2) ? "PorData" : "PorCodigo");
                break;
            default:  // now and then the table again, from its own text or empty
                // Loading the table's own saved text, or CreateDataSet, replaces the whole table,
                // and the mirror can still follow it only through its notices.
                if (pick(20) == 0) cds.LoadFromXml(cds.SaveToXml(), "copia.xml");
                if (pick(40) == 0) cds.CreateDataSet();
                break;
        }
        // ASSERT stops at the first step where the mirror drifts, and reports that step, since
        // every later step would repeat the drift.
        ASSERT_EQ(watch.ids, table()) << "step " << step;
    }
    // At least one Changed notice shows that edits in place reached the watcher as changes.
    EXPECT_GT(watch.changes, 0);
    // cds belongs to the fixture and outlives the local watcher, so the watcher is unregistered
    // before it goes.
    cds.Watch(nullptr);
}

}  // namespace

// Asking again for the index in force sorts nothing: calls of one minute keep the order the
// table keeps them in, whatever order they are stored in.
TEST_F(ClientDataSetTest, TheSameIndexAgainKeepsTheOrderOfEqualKeys) {
    // A local table that hides the fixture's cds, with two integer fields and a single index on
    // Hora.
    TClientDataSet cds;
    cds.FieldDefs() = {{"Cod", FieldType::Integer}, {"Hora", FieldType::Integer}};
    cds.CreateDataSet();
    cds.AddIndex("porHora", "Hora", IndexOption::None);
    cds.SetIndexName("porHora");
    const auto add = [&](int cod, int hora) {
        cds.Insert();
        cds.FieldByName("Cod").SetAsInteger(cod);
        cds.FieldByName("Hora").SetAsInteger(hora);
        cds.Post();
    };
    // Stored 1 (at 8) then 2 (at 7), so the index shows 2 then 1; editing 1 to 7 ties the two
    // rows, and the posted row goes after 2.
    add(1, 8);  // stored first
    add(2, 7);
    cds.First();
    cds.Next();  // 1, at 8
    cds.Edit();
    cds.FieldByName("Hora").SetAsInteger(7);  // now beside 2, after it
    cds.Post();
    const auto codes = [&] {
        std::vector<int> order;
        for (cds.First(); !cds.Eof(); cds.Next())
            order.push_back(cds.FieldByName("Cod").AsInteger());
        return order;
    };
    EXPECT_EQ(codes(), (std::vector<int>{2, 1}));
    // Choosing porHora again must not re-sort, because a sort by storage order would put 1 back in
    // front of the tied 2.
    cds.SetIndexName("porHora");
    EXPECT_EQ(codes(), (std::vector<int>{2, 1}));
}

// The highest code the table keeps equals a scan of its rows, whatever came and went between
// two questions: codes repeated, the highest one deleted or edited away, purges and reloads.
TEST_F(ClientDataSetTest, TheKeptHighestIntegerIsAScansAnswer) {
    // The answer to check against: walks every row by position and keeps the largest value held as
    // an int32. Null fields hold no int32 and are skipped, so an empty table or an all-null column
    // gives no value.
    const auto scan = [&](std::size_t field) {
        std::optional<std::int32_t> highest;
        for (int position = 0; position < cds.RecordCount(); ++position)
            if (const auto* value = std::get_if<std::int32_t>(&cds.RowAt(position)[field]))
                highest = std::max(highest.value_or(*value), *value);
        return highest;
    };
    // Three fixed seeds, and CreateDataSet empties the table at the start of each, so every seed
    // starts from no rows.
    for (const unsigned seed : {7u, 1214u, 90210u}) {
        cds.CreateDataSet();
        std::mt19937 random(seed);
        const auto pick = [&](int n) {
            return static_cast<int>(random() % static_cast<unsigned>(n));
        };
        int asked = 0;
        std::string earlier;
        for (int step = 0; step < 3000; ++step) {
            const int rows = cds.RecordCount();
            switch (pick(9)) {
                case 0:
                case 1:
                case 2:
                    // Codes run from -2 to 9, so repeats are common and the highest code can be
                    // negative.
                    Add(pick(12) - 2, d1, h7, "");
                    break;
                case 3: {  // a code changed, or emptied
                    if (rows == 0) break;
                    cds.GotoId(cds.IdAt(pick(rows)));
                    cds.Edit();
                    // One edit in five clears the code to null, which the scan skips.
                    if (pick(5) == 0)
                        cds.FieldByName("Codigo").Clear();
                    else
                        cds.FieldByName("Codigo").SetAsInteger(pick(12) - 2);
                    cds.Post();
                    break;
                }
                case 4:
                case 5:
                    if (rows == 0) break;
                    cds.GotoId(cds.IdAt(pick(rows)));
                    cds.Delete();
                    break;
                case 6:
                    cds.DeleteWhere([&](const Row&) { return pick(6) == 0; });
                    break;
                case 7:  // an earlier text loaded over the rows, or the table emptied
                    // earlier may hold text saved many steps back, so a load can bring back rows,
                    // and a highest code, that have since been deleted.
                    if (pick(4) == 0) earlier = cds.SaveToXml();
                    if (pick(4) == 0 && !earlier.empty()) cds.LoadFromXml(earlier, "copia.xml");
                    if (pick(30) == 0) cds.CreateDataSet();
                    break;
                default:
                    cds.SetIndexName(pick(2) ? "PorData" : "PorCodigo");
                    break;
            }
            // Two steps in three skip the question, so several changes build up between two
            // questions.
            if (pick(3) != 0) continue;  // several changes between two questions
            // Now and then another field: what is kept for one is not taken for another.
            const std::size_t field = pick(8) == 0 ? 3 : 0;
            // Both sides are optionals, so "no value" must match as well as the number itself.
            ASSERT_EQ(cds.HighestInteger(field), scan(field))
                << "seed " << seed << " step " << step;
            ++asked;
        }
        // One question in three over 3000 steps gives about 1000, so more than 500 shows that the
        // checks ran.
        EXPECT_GT(asked, 500);
    }
}
