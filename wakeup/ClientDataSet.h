#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "base/ByteSource.h"
#include "base/DateTime.h"
#include "wakeup/KeptHighest.h"
#include "wakeup/ShortText.h"

namespace wakeup {

// The in-memory table the wake-up calls live in: typed fields, named indexes, a cursor that
// walks the active index, and an insert/edit buffer. Loads and saves its XML data packet.

enum class FieldType { Integer, Date, Time, String };

// The type's name in the data packet: "i4", "date", "time", "string".
const char* FieldTypeName(FieldType type);

struct FieldDef {
    std::string name;
    FieldType type = FieldType::String;
    int size = 0;  // width of a text field; none (0 or less) cuts nothing
    bool required = false;
    bool hasWidth = true;  // a file's text field may come without one, and is saved so
};

enum class IndexOption { None, CaseInsensitive };

struct IndexDef {
    std::string name;
    std::string fields;  // names separated by ";"
    IndexOption options = IndexOption::None;
};

// A stored value that does not read as its field's type: kept as the file had it, so a save
// writes it back unchanged.
struct UnreadText {
    ShortText text;
    bool operator==(const UnreadText&) const = default;
};

// Empty, an integer, a date-time (days since 1899-12-30), text, or a value kept unread.
using FieldValue = std::variant<std::monostate, std::int32_t, TDateTime, ShortText, UnreadText>;
// Seven of them are most of a call's memory.
static_assert(sizeof(FieldValue) <= 24);
using Row = std::vector<FieldValue>;

class TClientDataSet;

// Told of every change of a table's rows, by position in its active index, before and after
// it, as a Qt model tells its views: a view over the table follows whoever changes it.
class TableWatcher {
public:
    virtual ~TableWatcher() = default;
    virtual void AboutToInsert(int position) = 0;
    virtual void Inserted(int position) = 0;
    virtual void AboutToRemove(int position) = 0;
    virtual void Removed(int position) = 0;
    // A row's values changed where it stands.
    virtual void Changed(int position) = 0;
    // Anything else: a load, another order, many rows at once.
    virtual void AboutToReset() = 0;
    virtual void WasReset() = 0;
};

// A value read as TField reads it: 0 when empty or unread (text that is no number throws).
std::int32_t ValueAsInteger(const FieldValue& value);
TDateTime ValueAsDateTime(const FieldValue& value);
// "" when empty; a date in the short date format, a time in the long time format.
std::string ValueAsString(const FieldValue& value, FieldType type);

// A field of the current record (or of the row being inserted or edited).
class TField {
public:
    TField(TClientDataSet& table, std::size_t index) : table_(table), index_(index) {}

    bool IsNull() const;
    std::int32_t AsInteger() const;  // 0 when empty or unread
    std::string AsString() const;    // "" when empty; a date in the short date format
    TDateTime AsDateTime() const;    // 0 when empty or unread
    void SetAsInteger(std::int32_t value);
    void SetAsString(const std::string& value);  // cut to the width; parses dates and times
    void SetAsDateTime(TDateTime value);
    void Clear();

private:
    const FieldValue& Value() const;
    FieldValue& Writable();
    const FieldDef& Def() const;

    TClientDataSet& table_;
    std::size_t index_;
};

class TClientDataSet {
public:
    enum class State { Inactive, Browse, Insert, Edit };

    // Definition.
    void Close();
    std::vector<FieldDef>& FieldDefs() { return fieldDefs_; }
    const std::vector<FieldDef>& FieldDefs() const { return fieldDefs_; }
    void CreateDataSet();
    void AddIndex(const std::string& name, const std::string& fields, IndexOption options);
    void SetIndexName(const std::string& name);
    const std::string& IndexName() const { return indexName_; }
    bool Active() const { return state_ != State::Inactive; }

    // Navigation over the active index, ascending.
    void First();
    void Next();
    bool Eof() const { return eof_; }
    int RecordCount() const { return static_cast<int>(order_.size()); }
    // The first record, in the active index's order, whose `field` holds `value`; found by a
    // scan, so the active index and its order stay as they are.
    bool Locate(const std::string& field, const FieldValue& value);
    // Position of the current record in the active index's order, from 1; 0 when empty.
    int RecNo() const { return order_.empty() ? 0 : static_cast<int>(cursor_) + 1; }
    // A row's identity for this run: kept through every change of the other rows, index
    // switches and sorts included, never given to another row. Codes can repeat; this cannot.
    std::uint64_t IdAt(int position) const { return ids_[order_[position]]; }
    // Makes the row with that identity the current record; false when it is gone.
    bool GotoId(std::uint64_t id);

    // Changes.
    void Insert();
    void Edit();
    void Post();
    void Cancel();
    void Delete();
    // Deletes, in one pass, every row for which `doomed` (asked in the active index's order)
    // says so; the others keep their order. Returns how many went; the cursor goes to the first.
    int DeleteWhere(const std::function<bool(const Row&)>& doomed);

    // Throws std::runtime_error for a name that is not a field.
    TField FieldByName(const std::string& name);
    // -1 for a name that is not a field.
    int FieldIndex(const std::string& name) const;

    // Replaces fields and rows with the file's; the index definitions and active index stay.
    // Throws std::runtime_error when the file cannot be read as a data packet.
    void LoadFromXml(const std::string& bytes, const std::string& sourceName);
    // The same from a source read a piece at a time: neither the whole text nor a parsed tree
    // of it is held. A packet laid out unlike the writer's is read again whole.
    void LoadFromXml(ByteSource& source, const std::string& sourceName,
                     std::size_t pieceSize = std::size_t{1} << 18);
    // Takes the rows of `fresh` (the same file loaded again, as another copy saved it) in place
    // of this table's, and its fields; the indexes and the active one stay. A row keeps its
    // identity where one of this table's has the same value of `keyField` (one with all its
    // values the same first, then the first other), or, with no such value, all its values
    // the same. The watcher is told of one reset; of nothing, and nothing changes, when the
    // rows are the same. Returns whether they changed.
    bool TakeRowsOf(TClientDataSet&& fresh, const std::string& keyField);
    // The text stays the table's until its next save. Rows no change touched since the last
    // save are copied from its text, not written again: the bytes are the same.
    const std::string& SaveToXml() const;
    // The rows in the order of `indexName`, written without making it the active index: the
    // table keeps its order and nothing is sorted back afterwards.
    const std::string& SaveToXml(const std::string& indexName) const;

    // The largest integer `field` holds in any row; none when no row holds one. Kept from one
    // call to the next, so rows added between them ask no scan.
    std::optional<std::int32_t> HighestInteger(std::size_t field) const;

    // Rows in the order of the active index (for checks and the file writer).
    const Row& RowAt(int position) const { return rows_[order_[position]]; }
    // Changes with every change of the rows (post, delete, load, create, close), so what is
    // worked out from them can be kept until they change.
    std::uint64_t Generation() const { return generation_; }
    // The one watcher told of the table's changes; null for none.
    void Watch(TableWatcher* watcher) { watcher_ = watcher; }
    TableWatcher* Watcher() const { return watcher_; }
    // Characters of the last loaded file that were no valid UTF-8, read as U+FFFD.
    std::size_t ReplacedOnLoad() const { return replacedOnLoad_; }

private:
    friend class TField;
    void RequireActive() const;
    // The end of every post: back to browsing.
    void Posted();
    void Loaded(std::vector<FieldDef> defs, std::vector<Row> rows, std::size_t replaced);
    void Reorder();
    bool Less(const Row& a, const Row& b, const std::vector<std::size_t>& keys,
              bool caseInsensitive) const;
    // Fields of the active index; a missing one raises, or is left out when !requireAll.
    std::vector<std::size_t> ActiveKeyFields(bool requireAll = true) const;
    bool CaseInsensitiveIndex() const;
    std::vector<std::size_t> KeyFields(const std::string& indexName, bool requireAll) const;
    bool CaseInsensitive(const std::string& indexName) const;
    // Positions in rows_ in the order of `indexName`, as SetIndexName would make it.
    std::vector<std::size_t> OrderBy(const std::string& indexName) const;
    const std::string& WriteXml(const std::vector<std::size_t>& order) const;
    std::string WriteHead() const;
    std::size_t PlaceFor(std::size_t rowIndex) const;
    const Row& CurrentRow() const;

    // Tells the watcher of a reset around a change; nested ones tell it once.
    class ResetNotice {
    public:
        explicit ResetNotice(TClientDataSet& table);
        ~ResetNotice();
        ResetNotice(const ResetNotice&) = delete;
        ResetNotice& operator=(const ResetNotice&) = delete;

    private:
        TClientDataSet& table_;
        bool told_ = false;  // this one told the watcher it begins
    };

    TableWatcher* watcher_ = nullptr;
    int resetting_ = 0;
    std::vector<FieldDef> fieldDefs_;
    std::vector<IndexDef> indexDefs_;
    std::string indexName_;
    std::uint64_t generation_ = 0;
    std::vector<Row> rows_;           // storage; deleted rows are erased
    std::vector<std::uint64_t> ids_;  // each stored row's identity, beside it
    std::uint64_t nextId_ = 1;
    std::size_t replacedOnLoad_ = 0;
    std::vector<std::size_t> order_;  // positions in rows_, in index order
    std::size_t cursor_ = 0;          // position in order_
    bool eof_ = true;
    State state_ = State::Inactive;
    Row buffer_;  // the row being inserted or edited

    // The answer of HighestInteger for one field, told of every row that comes or goes.
    void HighestGains(const Row& row) const;
    void HighestLoses(const Row& row) const;
    mutable std::size_t highestField_ = 0;
    mutable KeptHighest highest_;

    // The last saved text, and where each stored row's bytes lie in it (beside rows_, as ids_
    // is); a row posted since is marked changed. A copy of the table starts without it.
    struct WrittenText {
        static constexpr std::uint32_t kChanged = 0xFFFFFFFF;
        struct Span {
            std::uint32_t at = 0, length = kChanged;
        };
        WrittenText() = default;
        WrittenText(const WrittenText&) {}
        WrittenText& operator=(const WrittenText&) {
            Forget();
            return *this;
        }
        void Forget() {
            bytes = std::string();
            headLength = 0;
            spans = std::vector<Span>();
        }
        std::string bytes;
        std::size_t headLength = 0;
        std::vector<Span> spans;  // empty: nothing to copy from
    };
    mutable WrittenText written_;
};

}  // namespace wakeup
