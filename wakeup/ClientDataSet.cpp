/*
 * Keeps a table of typed rows in memory, with a cursor, an active index and an edit buffer. Rows
 * live in rows_, with ids_ and, when kept, written_.spans in step with them; order_ holds row
 * indices in the active index's order, and cursor_ is a position in order_. Inserts and edits fill
 * buffer_ through TField until Post places the row by binary search, while Delete, DeleteWhere and
 * TakeRowsOf keep the parallel vectors aligned. A watcher is told before and after each insert,
 * move, removal or reset, and generation_ rises on every post, delete, purge, reload and close.
 */
#include "wakeup/ClientDataSet.h"

#include <algorithm>
#include <numeric>
#include <stdexcept>

#include "base/Formats.h"
#include "wakeup/KeyOrder.h"

namespace wakeup {

namespace {

// Only spaces are trimmed; a text made only of spaces becomes empty.
std::string Trim(const std::string& s) {
    const std::size_t first = s.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

// Cuts UTF-8 text to `width` characters without splitting one; no width cuts nothing.
std::string CutToWidth(const std::string& text, int width) {
    // Only lead bytes are counted, so the cut falls just before character number width+1; "ação"
    // at width 2 is cut at byte 3, giving "aç".
    if (width <= 0) return text;
    int characters = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Continuation bytes (10xxxxxx) belong to the character already counted.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
        // The count is compared before it is raised, so the cut happens on reaching the first
        // character past the width.
        if (characters++ == width) return text.substr(0, i);
    }
    return text;
}

}  // namespace

// ---- TField ----------------------------------------------------------------------------------

const FieldDef& TField::Def() const {
    return table_.fieldDefs_[index_];
}

// While inserting or editing, reads come from the buffer, so a field shows its unposted value.
const FieldValue& TField::Value() const {
    const bool buffered = table_.state_ == TClientDataSet::State::Insert ||
                          table_.state_ == TClientDataSet::State::Edit;
    if (buffered) return table_.buffer_[index_];
    static const FieldValue kEmpty;
    // An empty table reads as an empty value; at the end of a table that has rows, CurrentRow's
    // clamp reads the last row instead.
    if (table_.eof_ && table_.order_.empty()) return kEmpty;
    return table_.CurrentRow()[index_];
}

// Writes go only to the buffer: outside Insert or Edit they raise, and they reach the rows only
// through Post.
FieldValue& TField::Writable() {
    if (table_.state_ != TClientDataSet::State::Insert &&
        table_.state_ != TClientDataSet::State::Edit)
        throw std::runtime_error("Tabela fora do modo de edição ou inclusão");
    return table_.buffer_[index_];
}

bool TField::IsNull() const {
    return std::holds_alternative<std::monostate>(Value());
}

std::int32_t TField::AsInteger() const {
    return ValueAsInteger(Value());
}

// Text is parsed by std::stol, which reads a leading number and ignores what follows it, so "12h"
// gives 12; text with no leading number raises. A date gives its whole day count, and any other
// value, empty or unread included, gives 0.
std::int32_t ValueAsInteger(const FieldValue& v) {
    if (const auto* i = std::get_if<std::int32_t>(&v)) return *i;
    if (const auto* s = std::get_if<ShortText>(&v)) {
        try {
            return static_cast<std::int32_t>(std::stol(s->str()));
        } catch (const std::exception&) {
            throw std::runtime_error("'" + s->str() + "' não é um valor inteiro válido");
        }
    }
    if (const auto* d = std::get_if<TDateTime>(&v)) return static_cast<std::int32_t>(*d);
    return 0;
}

std::string TField::AsString() const {
    return ValueAsString(Value(), Def().type);
}

// A date is formatted by its field's type: the short date format for Date, the long time format
// for Time, date and time otherwise. Empty values give an empty string.
std::string ValueAsString(const FieldValue& v, FieldType type) {
    if (const auto* s = std::get_if<ShortText>(&v)) return s->str();
    if (const auto* u = std::get_if<UnreadText>(&v)) return u->text.str();
    if (const auto* i = std::get_if<std::int32_t>(&v)) return std::to_string(*i);
    if (const auto* d = std::get_if<TDateTime>(&v)) {
        const FormatSettings& f = AppFormats();
        switch (type) {
            case FieldType::Date:
                return FormatDateTime(f.ShortDateFormat, *d, f);
            case FieldType::Time:
                return FormatDateTime(f.LongTimeFormat, *d, f);
            default:
                return DateTimeToStr(*d, f);
        }
    }
    return {};
}

TDateTime TField::AsDateTime() const {
    return ValueAsDateTime(Value());
}

// An integer counts as a day number; text or empty gives 0, midnight of day zero.
TDateTime ValueAsDateTime(const FieldValue& v) {
    if (const auto* d = std::get_if<TDateTime>(&v)) return *d;
    if (const auto* i = std::get_if<std::int32_t>(&v)) return *i;
    return 0;
}

// Routed by the field's type: a String field stores the number's decimal text (cut to width), and
// Date and Time fields store it as a day count.
void TField::SetAsInteger(std::int32_t value) {
    switch (Def().type) {
        case FieldType::String:
            SetAsString(std::to_string(value));
            return;
        case FieldType::Integer:
            Writable() = value;
            return;
        default:
            Writable() = static_cast<TDateTime>(value);
            return;
    }
}

void TField::SetAsString(const std::string& value) {
    switch (Def().type) {
        case FieldType::String:
            // Cut to the field's size in characters; a size of zero or less keeps the whole text.
            Writable() = CutToWidth(value, Def().size);
            return;
        case FieldType::Integer:
            // A blank text clears an Integer field instead of raising.
            if (Trim(value).empty()) {
                Writable() = std::monostate{};
                return;
            }
            try {
                Writable() = static_cast<std::int32_t>(std::stol(value));
            } catch (const std::exception&) {
                throw std::runtime_error("'" + value + "' não é um valor inteiro válido");
            }
            return;
        case FieldType::Date:
        case FieldType::Time: {
            // A blank date or time clears the field; any other text must parse in the
            // application's formats or the field raises, naming the text.
            if (Trim(value).empty()) {
                Writable() = std::monostate{};
                return;
            }
            const auto parsed = Def().type == FieldType::Date ? TryStrToDate(value, AppFormats())
                                                              : TryStrToTime(value, AppFormats());
            if (!parsed) throw std::runtime_error("'" + value + "' não é uma data ou hora válida");
            // Goes through SetAsDateTime, so a Date keeps only its day and a Time only its time of
            // day.
            SetAsDateTime(*parsed);
            return;
        }
    }
}

void TField::SetAsDateTime(TDateTime value) {
    switch (Def().type) {
        case FieldType::Date:
            // A Date field keeps the day part only.
            Writable() = static_cast<TDateTime>(DayOf(value));
            return;
        case FieldType::Time:
            // A Time field keeps only the fraction of the day: 06:30 is 23,400,000 ms / 86,400,000
            // = 0.2708.
            Writable() = static_cast<TDateTime>(MillisecondsOfDay(value)) / 86'400'000.0;
            return;
        case FieldType::Integer:
            // The day count, truncated toward zero.
            Writable() = static_cast<std::int32_t>(value);
            return;
        case FieldType::String:
            Writable() = CutToWidth(DateTimeToStr(value), Def().size);
            return;
    }
}

void TField::Clear() {
    Writable() = std::monostate{};
}

// ---- TClientDataSet --------------------------------------------------------------------------

TClientDataSet::ResetNotice::ResetNotice(TClientDataSet& table) : table_(table) {
    // Notices nest: only the outermost one tells the watcher, so CreateDataSet, which calls Close
    // inside its own notice, sends one AboutToReset and one WasReset.
    if (table_.resetting_++ == 0 && table_.watcher_ != nullptr) {
        table_.watcher_->AboutToReset();
        told_ = true;
    }
}

TClientDataSet::ResetNotice::~ResetNotice() {
    // told_ keeps WasReset paired with an AboutToReset actually sent, even when the watcher was
    // absent at the start.
    if (--table_.resetting_ == 0 && told_ && table_.watcher_ != nullptr)
        table_.watcher_->WasReset();
}

// Drops every row and the cached highest value and written spans, but keeps field and index
// definitions; the table is Inactive until CreateDataSet.
void TClientDataSet::Close() {
    const ResetNotice notice(*this);
    ++generation_;
    rows_.clear();
    ids_.clear();
    highest_.Forget();
    written_.Forget();
    order_.clear();
    cursor_ = 0;
    eof_ = true;
    state_ = State::Inactive;
}

// Leaves the table empty but open for browsing and inserting.
void TClientDataSet::CreateDataSet() {
    const ResetNotice notice(*this);
    Close();
    state_ = State::Browse;
}

void TClientDataSet::RequireActive() const {
    if (state_ == State::Inactive) throw std::runtime_error("Tabela fechada");
}

void TClientDataSet::AddIndex(const std::string& name, const std::string& fields,
                              IndexOption options) {
    indexDefs_.push_back({name, fields, options});
}

void TClientDataSet::SetIndexName(const std::string& name) {
    const auto found = std::find_if(indexDefs_.begin(), indexDefs_.end(),
                                    [&](const IndexDef& d) { return d.name == name; });
    if (found == indexDefs_.end()) throw std::runtime_error("Índice '" + name + "' não encontrado");
    // The active order is kept through every post and delete: the same index again sorts
    // nothing.
    if (name != indexName_ || order_.size() != rows_.size()) {
        const ResetNotice notice(*this);
        indexName_ = name;
        Reorder();
    }
    // Goes to the first row even when nothing was sorted again.
    First();
}

std::vector<std::size_t> TClientDataSet::ActiveKeyFields(bool requireAll) const {
    return KeyFields(indexName_, requireAll);
}

// Each matching index definition contributes, in turn; its field list is split at ';' and trimmed.
// A name that matches no field is passed over, unless requireAll, which raises with it.
std::vector<std::size_t> TClientDataSet::KeyFields(const std::string& indexName,
                                                   bool requireAll) const {
    std::vector<std::size_t> keys;
    for (const IndexDef& d : indexDefs_) {
        if (d.name != indexName) continue;
        std::size_t start = 0;
        // The loop runs to start == size so the segment after the last ';' is read too.
        while (start <= d.fields.size()) {
            std::size_t end = d.fields.find(';', start);
            if (end == std::string::npos) end = d.fields.size();
            const std::string name = Trim(d.fields.substr(start, end - start));
            const int index = FieldIndex(name);
            if (index >= 0)
                keys.push_back(static_cast<std::size_t>(index));
            else if (requireAll)
                throw std::runtime_error("Campo '" + name + "' não encontrado");
            start = end + 1;
        }
    }
    return keys;
}

bool TClientDataSet::CaseInsensitiveIndex() const {
    return CaseInsensitive(indexName_);
}

// The first definition with this name decides; an unknown index is case-sensitive.
bool TClientDataSet::CaseInsensitive(const std::string& indexName) const {
    for (const IndexDef& d : indexDefs_)
        if (d.name == indexName) return d.options == IndexOption::CaseInsensitive;
    return false;
}

// The active index hands back a copy of the live order; another index is sorted afresh from
// storage order, leaving the table as it is.
std::vector<std::size_t> TClientDataSet::OrderBy(const std::string& indexName) const {
    if (indexName == indexName_) return order_;
    if (std::none_of(indexDefs_.begin(), indexDefs_.end(),
                     [&](const IndexDef& d) { return d.name == indexName; }))
        throw std::runtime_error("Índice '" + indexName + "' não encontrado");
    // From the rows' storage order, as a switch to that index sorts them.
    return KeyOrder(rows_, KeyFields(indexName, false), CaseInsensitive(indexName));
}

// Compares key by key and stops at the first difference; equal keys give false both ways, which
// keeps ties in their place.
bool TClientDataSet::Less(const Row& a, const Row& b, const std::vector<std::size_t>& keys,
                          bool caseInsensitive) const {
    for (const std::size_t k : keys) {
        const int c = CompareValues(a[k], b[k], caseInsensitive);
        if (c != 0) return c < 0;
    }
    return false;
}

void TClientDataSet::Reorder() {
    // With no index the order is storage order.
    if (indexName_.empty()) {
        order_.resize(rows_.size());
        std::iota(order_.begin(), order_.end(), 0);
        return;
    }
    // A file without one of the index's fields still loads; the field raises where it is used.
    order_ = KeyOrder(rows_, ActiveKeyFields(false), CaseInsensitiveIndex());
    // Our own files come in index order already.
    if (std::is_sorted(order_.begin(), order_.end())) return;
    // Store the rows in index order too, so that walking the table reads memory in sequence.
    std::vector<Row> sorted;
    std::vector<std::uint64_t> sortedIds;
    std::vector<WrittenText::Span> sortedSpans;
    // Spans are kept only when written_ holds them, one per row; empty means there are none to
    // carry along.
    const bool spans = !written_.spans.empty();
    sorted.reserve(rows_.size());
    sortedIds.reserve(rows_.size());
    for (const std::size_t index : order_) {
        sorted.push_back(std::move(rows_[index]));
        sortedIds.push_back(ids_[index]);
        if (spans) sortedSpans.push_back(written_.spans[index]);
    }
    rows_ = std::move(sorted);
    ids_ = std::move(sortedIds);
    if (spans) written_.spans = std::move(sortedSpans);
    // Storage now follows the index, so the order becomes 0, 1, 2, ….
    std::iota(order_.begin(), order_.end(), 0);
}

// The place in order_ for a row not in it yet: upper_bound puts it after every equal key, so keys
// 1, 2, 2, 3 take a new 2 at position 3. With no index the row goes last.
std::size_t TClientDataSet::PlaceFor(std::size_t rowIndex) const {
    if (indexName_.empty()) return order_.size();
    const std::vector<std::size_t> keys = ActiveKeyFields();
    const bool ci = CaseInsensitiveIndex();
    const auto place = std::upper_bound(
        order_.begin(), order_.end(), rowIndex,
        [&](std::size_t x, std::size_t y) { return Less(rows_[x], rows_[y], keys, ci); });
    return static_cast<std::size_t>(place - order_.begin());
}

const Row& TClientDataSet::CurrentRow() const {
    if (order_.empty()) throw std::runtime_error("Nenhum registro corrente");
    // The cursor is clamped to the last position, which is where it stays after Next reaches the
    // end.
    return rows_[order_[std::min(cursor_, order_.size() - 1)]];
}

void TClientDataSet::First() {
    RequireActive();
    cursor_ = 0;
    // End of table only when there are no rows.
    eof_ = order_.empty();
}

void TClientDataSet::Next() {
    RequireActive();
    if (eof_) return;
    // Past the last row only eof_ is set; the cursor stays on the last row.
    if (cursor_ + 1 >= order_.size()) {
        eof_ = true;
        return;
    }
    ++cursor_;
}

// Scans in active order for the first exact, case-sensitive match; when none matches, the cursor
// stays where it was.
bool TClientDataSet::Locate(const std::string& field, const FieldValue& value) {
    RequireActive();
    const int index = FieldIndex(field);
    if (index < 0) throw std::runtime_error("Campo '" + field + "' não encontrado");
    const auto k = static_cast<std::size_t>(index);
    for (std::size_t pos = 0; pos < order_.size(); ++pos) {
        if (CompareValues(rows_[order_[pos]][k], value, false) == 0) {
            cursor_ = pos;
            eof_ = false;
            return true;
        }
    }
    return false;
}

// Finds a row by the identity that ids_ keeps across moves, deletes and reloads, scanning in
// active order.
bool TClientDataSet::GotoId(std::uint64_t id) {
    RequireActive();
    for (std::size_t pos = 0; pos < order_.size(); ++pos) {
        if (ids_[order_[pos]] == id) {
            cursor_ = pos;
            eof_ = false;
            return true;
        }
    }
    return false;
}

void TClientDataSet::Insert() {
    RequireActive();
    // A pending insert or edit is posted first, so its values are not lost.
    if (state_ != State::Browse) Post();
    buffer_.assign(fieldDefs_.size(), FieldValue{});
    state_ = State::Insert;
}

void TClientDataSet::Edit() {
    RequireActive();
    // A second Edit keeps the buffer's changes.
    if (state_ == State::Edit || state_ == State::Insert) return;
    if (order_.empty()) throw std::runtime_error("Nenhum registro para editar");
    buffer_ = CurrentRow();
    state_ = State::Edit;
}

void TClientDataSet::Post() {
    if (state_ == State::Insert) {
        rows_.push_back(buffer_);
        // The cached highest value is updated row by row rather than recomputed.
        HighestGains(rows_.back());
        ids_.push_back(nextId_++);
        // A blank span is added when spans are kept, or when this is the table's only row, so
        // spans stay one per row.
        if (!written_.spans.empty() || rows_.size() == 1) written_.spans.emplace_back();
        const std::size_t place = PlaceFor(rows_.size() - 1);
        if (watcher_ != nullptr) watcher_->AboutToInsert(static_cast<int>(place));
        order_.insert(order_.begin() + static_cast<std::ptrdiff_t>(place), rows_.size() - 1);
        cursor_ = place;
        // Posted ends the insert, so the watcher's Inserted sees the new row in order_ and the
        // table in Browse.
        Posted();
        if (watcher_ != nullptr) watcher_->Inserted(static_cast<int>(place));
        return;
    } else if (state_ == State::Edit) {
        // The clamp covers a cursor left at the end.
        const std::size_t position = std::min(cursor_, order_.size() - 1);
        const std::size_t rowIndex = order_[position];
        // A row whose key did not change keeps its place among equal keys.
        const std::vector<std::size_t> keys = ActiveKeyFields();
        const bool ci = CaseInsensitiveIndex();
        // Equal keys both ways means the row can stay where it is, so no watcher remove or insert
        // is sent.
        const bool sameKey =
            !Less(rows_[rowIndex], buffer_, keys, ci) && !Less(buffer_, rows_[rowIndex], keys, ci);
        // The old values leave the highest-value cache before the new ones enter it.
        HighestLoses(rows_[rowIndex]);
        HighestGains(buffer_);
        rows_[rowIndex] = buffer_;
        // An edited row no longer matches what was written for it, so its span is cleared.
        if (!written_.spans.empty()) written_.spans[rowIndex] = {};
        if (sameKey) {
            cursor_ = position;
            Posted();
            if (watcher_ != nullptr) watcher_->Changed(static_cast<int>(position));
            return;
        }
        // Moved: out of its place, then into its new one.
        if (watcher_ != nullptr) watcher_->AboutToRemove(static_cast<int>(position));
        order_.erase(order_.begin() + static_cast<std::ptrdiff_t>(position));
        if (watcher_ != nullptr) watcher_->Removed(static_cast<int>(position));
        // Taken out of order_ first, so PlaceFor does not compare the row against itself.
        const std::size_t place = PlaceFor(rowIndex);
        if (watcher_ != nullptr) watcher_->AboutToInsert(static_cast<int>(place));
        order_.insert(order_.begin() + static_cast<std::ptrdiff_t>(place), rowIndex);
        cursor_ = place;
        Posted();
        if (watcher_ != nullptr) watcher_->Inserted(static_cast<int>(place));
    }
}

void TClientDataSet::Posted() {
    ++generation_;
    eof_ = false;
    state_ = State::Browse;
    buffer_.clear();
}

// An insert adds no row until Post, so discarding the buffer undoes it whole.
void TClientDataSet::Cancel() {
    if (state_ == State::Insert || state_ == State::Edit) state_ = State::Browse;
    buffer_.clear();
}

void TClientDataSet::Delete() {
    RequireActive();
    if (order_.empty()) throw std::runtime_error("Nenhum registro para excluir");
    // A pending insert or edit is discarded, not posted.
    Cancel();
    const std::size_t position = std::min(cursor_, order_.size() - 1);
    const std::size_t rowIndex = order_[position];
    if (watcher_ != nullptr) watcher_->AboutToRemove(static_cast<int>(position));
    ++generation_;
    HighestLoses(rows_[rowIndex]);
    rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(rowIndex));
    ids_.erase(ids_.begin() + static_cast<std::ptrdiff_t>(rowIndex));
    if (!written_.spans.empty())
        written_.spans.erase(written_.spans.begin() + static_cast<std::ptrdiff_t>(rowIndex));
    order_.erase(order_.begin() + static_cast<std::ptrdiff_t>(position));
    // Row indices above the removed one shift down: order [2, 0, 1] with row 0 removed becomes [1,
    // 0].
    for (std::size_t& r : order_)
        if (r > rowIndex) --r;
    // The cursor stays at the same position, which is now the next row, or moves back to the last
    // row when the removed row was last.
    cursor_ = position >= order_.size() && !order_.empty() ? order_.size() - 1 : position;
    eof_ = order_.empty();
    if (watcher_ != nullptr) watcher_->Removed(static_cast<int>(position));
}

// Removes every row the predicate picks in one pass, with a single reset notice instead of one
// removal each; rows are tested in active order. With nothing removed, no notice is sent and the
// cursor stays; otherwise it goes to the first row.
int TClientDataSet::DeleteWhere(const std::function<bool(const Row&)>& doomed) {
    RequireActive();
    Cancel();
    std::vector<bool> gone(rows_.size(), false);
    int count = 0;
    for (const std::size_t index : order_) {
        if (doomed(rows_[index])) {
            gone[index] = true;
            HighestLoses(rows_[index]);
            ++count;
        }
    }
    if (count == 0) return 0;
    const ResetNotice notice(*this);
    ++generation_;
    // Maps each kept row's old storage index to its new one, so the order can be rebuilt without
    // sorting.
    std::vector<std::size_t> moved(rows_.size());
    std::size_t kept = 0;
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        if (gone[i]) continue;
        moved[i] = kept;
        if (kept != i) {
            rows_[kept] = std::move(rows_[i]);
            ids_[kept] = ids_[i];
            if (!written_.spans.empty()) written_.spans[kept] = written_.spans[i];
        }
        ++kept;
    }
    rows_.resize(kept);
    ids_.resize(kept);
    if (!written_.spans.empty()) written_.spans.resize(kept);
    std::vector<std::size_t> order;
    order.reserve(kept);
    // The surviving rows keep their relative order.
    for (const std::size_t index : order_)
        if (!gone[index]) order.push_back(moved[index]);
    order_ = std::move(order);
    First();
    return count;
}

// Replaces this table's fields and rows with those of `fresh` while carrying identities over, so a
// reload keeps each row's id. A row with an integer key takes the id of an identical untaken row
// with that key, else of any untaken row with that key; a row without one matches only an
// identical row without a key. Unmatched rows get new ids. Returns false, changing nothing, when
// fields, row count and every row are the same.
bool TClientDataSet::TakeRowsOf(TClientDataSet&& fresh, const std::string& keyField) {
    const int keyIndex = fresh.FieldIndex(keyField);
    const bool sameFields =
        fresh.fieldDefs_.size() == fieldDefs_.size() &&
        std::equal(fresh.fieldDefs_.begin(), fresh.fieldDefs_.end(), fieldDefs_.begin(),
                   [](const FieldDef& a, const FieldDef& b) {
                       return a.name == b.name && a.type == b.type && a.size == b.size &&
                              a.hasWidth == b.hasWidth;
                   });
    // This table's rows by key (sorted, each taken once); the rows with no key by their values.
    std::vector<std::pair<std::int32_t, std::size_t>> byKey;
    std::vector<std::size_t> unkeyed;
    const int ownKey = FieldIndex(keyField);
    byKey.reserve(rows_.size());
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        const std::int32_t* key =
            ownKey >= 0 ? std::get_if<std::int32_t>(&rows_[i][static_cast<std::size_t>(ownKey)])
                        : nullptr;
        if (key)
            byKey.emplace_back(*key, i);
        else
            unkeyed.push_back(i);
    }
    // Sorting by key and then index lets lower_bound with index 0 find the first row of a key,
    // with ties taken in storage order.
    std::sort(byKey.begin(), byKey.end());
    std::vector<bool> taken(rows_.size(), false);
    std::vector<std::uint64_t> ids(fresh.rows_.size(), 0);
    // Any difference in fields or row count already means a change.
    bool same = sameFields && fresh.rows_.size() == rows_.size();
    for (std::size_t f = 0; f < fresh.rows_.size(); ++f) {
        const Row& row = fresh.rows_[f];
        const std::int32_t* key =
            keyIndex >= 0 ? std::get_if<std::int32_t>(&row[static_cast<std::size_t>(keyIndex)])
                          : nullptr;
        std::optional<std::size_t> match;
        if (key) {
            const auto first = std::lower_bound(byKey.begin(), byKey.end(),
                                                std::pair<std::int32_t, std::size_t>(*key, 0));
            auto last = first;
            while (last != byKey.end() && last->first == *key) ++last;
            for (auto it = first; it != last && !match; ++it)
                if (!taken[it->second] && rows_[it->second] == row) match = it->second;
            for (auto it = first; it != last && !match; ++it)
                if (!taken[it->second]) match = it->second;
        } else {
            for (const std::size_t i : unkeyed)
                if (!taken[i] && rows_[i] == row) {
                    match = i;
                    break;
                }
        }
        if (match) {
            taken[*match] = true;
            ids[f] = ids_[*match];
            // A row matched only by key still counts as a change.
            if (rows_[*match] != row) same = false;
        } else {
            ids[f] = nextId_++;
            same = false;
        }
    }
    if (same) return false;
    const ResetNotice notice(*this);
    // Field definitions come from the fresh table; cached highest value and spans are dropped, and
    // the rows are sorted again by the active index.
    fieldDefs_ = std::move(fresh.fieldDefs_);
    rows_ = std::move(fresh.rows_);
    ids_ = std::move(ids);
    highest_.Forget();
    written_.Forget();
    ++generation_;
    state_ = State::Browse;
    buffer_.clear();
    order_.clear();
    Reorder();
    First();
    return true;
}

// The cache serves one field at a time: asking for another field recomputes it by telling it every
// row.
std::optional<std::int32_t> TClientDataSet::HighestInteger(std::size_t field) const {
    if (highest_.Known() && highestField_ == field) return highest_.Value();
    // Found again by telling a fresh one every row, the way rows are told as they come.
    highestField_ = field;
    highest_.StartEmpty();
    for (const Row& row : rows_) HighestGains(row);
    return highest_.Value();
}

void TClientDataSet::HighestGains(const Row& row) const {
    // A field index beyond the row is ignored, and so is any value that is not an integer.
    if (highestField_ >= row.size()) return;
    if (const std::int32_t* value = std::get_if<std::int32_t>(&row[highestField_]))
        highest_.Gains(*value);
}

void TClientDataSet::HighestLoses(const Row& row) const {
    if (highestField_ >= row.size()) return;
    if (const std::int32_t* value = std::get_if<std::int32_t>(&row[highestField_]))
        highest_.Loses(*value);
}

// The first field whose name compares equal; -1 when none does.
int TClientDataSet::FieldIndex(const std::string& name) const {
    for (std::size_t i = 0; i < fieldDefs_.size(); ++i)
        if (CompareText(fieldDefs_[i].name, name, true) == 0) return static_cast<int>(i);
    return -1;
}

TField TClientDataSet::FieldByName(const std::string& name) {
    const int index = FieldIndex(name);
    if (index < 0) throw std::runtime_error("Campo '" + name + "' não encontrado");
    // The field holds the table and a position; this raises, naming the field, when none matches.
    return TField(*this, static_cast<std::size_t>(index));
}

}  // namespace wakeup
