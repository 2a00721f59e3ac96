/*
 * Gives row positions in index-key order. A fast path copies up to two keys that are numbers,
 * dates or empty into flat arrays of kind and value, then sorts them with the row position as the
 * last tiebreak. Any other case goes to a stable sort through CompareValues. Both paths order by
 * kind (the variant's index) first, then by value, and keep equal keys in storage order.
 */
#include "wakeup/KeyOrder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numeric>

namespace wakeup {

namespace {

// Up to two keys of a row as (kind, number) pairs, beside the row's position.
constexpr std::size_t kMostNumericKeys = 2;
// value holds an int32 or a TDateTime as a double, and an int32 fits in a double exactly. An empty
// key keeps the zero it starts with.
struct NumericKey {
    std::array<double, kMostNumericKeys> value{};
    std::array<std::uint8_t, kMostNumericKeys> kind{};
    std::size_t position = 0;
};

// False when a key is text or unread, or a number that does not compare as one (NaN).
bool TakeNumericKeys(const std::vector<Row>& rows, const std::vector<std::size_t>& keys,
                     std::vector<NumericKey>& out) {
    // Slots past keys.size() stay unused. After an early false return, `out` is partly filled, and
    // the caller drops it.
    out.resize(rows.size());
    for (std::size_t r = 0; r < rows.size(); ++r) {
        out[r].position = r;
        for (std::size_t k = 0; k < keys.size(); ++k) {
            const FieldValue& value = rows[r][keys[k]];
            // The variant index is kept so that empties, numbers and dates order by kind before
            // value, as CompareValues does.
            out[r].kind[k] = static_cast<std::uint8_t>(value.index());
            if (const auto* i = std::get_if<std::int32_t>(&value))
                out[r].value[k] = *i;
            else if (const auto* d = std::get_if<TDateTime>(&value))
                out[r].value[k] = *d;
            else if (!std::holds_alternative<std::monostate>(value))
                return false;
            // NaN is neither less nor greater than anything, which would break the sort's
            // ordering, so such rows take the comparison path.
            if (std::isnan(out[r].value[k])) return false;
        }
    }
    return true;
}

}  // namespace

// Compares bytes as unsigned, so bytes above 127 sort after ASCII, and only A–Z are folded. When
// one text is a prefix of the other, the shorter comes first: "ab" before "abc".
int CompareText(std::string_view a, std::string_view b, bool caseInsensitive) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        int x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if (caseInsensitive) {
            if (x >= 'A' && x <= 'Z') x += 'a' - 'A';
            if (y >= 'A' && y <= 'Z') y += 'a' - 'A';
        }
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

int CompareValues(const FieldValue& a, const FieldValue& b, bool caseInsensitive) {
    // Values of different kinds order by variant index alone, whatever they hold.
    if (a.index() != b.index()) return a.index() < b.index() ? -1 : 1;
    if (const auto* x = std::get_if<std::int32_t>(&a)) {
        const auto y = std::get<std::int32_t>(b);
        return *x == y ? 0 : (*x < y ? -1 : 1);
    }
    if (const auto* x = std::get_if<TDateTime>(&a)) {
        const auto y = std::get<TDateTime>(b);
        return *x == y ? 0 : (*x < y ? -1 : 1);
    }
    if (const auto* x = std::get_if<ShortText>(&a))
        return CompareText(*x, std::get<ShortText>(b), caseInsensitive);
    if (const auto* x = std::get_if<UnreadText>(&a))
        return CompareText(x->text, std::get<UnreadText>(b).text, caseInsensitive);
    // Any kind not matched above, such as two empties, compares equal.
    return 0;
}

// Starts from 0..n-1 and sorts stably, so rows with equal keys stay in storage order.
std::vector<std::size_t> KeyOrderByComparison(const std::vector<Row>& rows,
                                              const std::vector<std::size_t>& keys,
                                              bool caseInsensitive) {
    std::vector<std::size_t> order(rows.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](std::size_t x, std::size_t y) {
        for (const std::size_t k : keys) {
            const int c = CompareValues(rows[x][k], rows[y][k], caseInsensitive);
            if (c != 0) return c < 0;
        }
        return false;
    });
    return order;
}

std::vector<std::size_t> KeyOrder(const std::vector<Row>& rows,
                                  const std::vector<std::size_t>& keys, bool caseInsensitive) {
    std::vector<NumericKey> numeric;
    // More than two keys, or any text, unread or NaN key, goes to the comparison path.
    if (keys.size() > kMostNumericKeys || !TakeNumericKeys(rows, keys, numeric))
        return KeyOrderByComparison(rows, keys, caseInsensitive);
    // The position breaks ties, so a plain sort keeps equal keys in storage order.
    const auto less = [n = keys.size()](const NumericKey& a, const NumericKey& b) {
        for (std::size_t k = 0; k < n; ++k) {
            if (a.kind[k] != b.kind[k]) return a.kind[k] < b.kind[k];
            if (a.value[k] != b.value[k]) return a.value[k] < b.value[k];
        }
        // With the position as the last tiebreak no two entries are equal, so the unstable
        // std::sort gives the stable order.
        return a.position < b.position;
    };
    std::vector<std::size_t> order(rows.size());
    // A table already in key order costs one linear pass and no sort.
    if (!std::is_sorted(numeric.begin(), numeric.end(), less))
        std::sort(numeric.begin(), numeric.end(), less);
    for (std::size_t i = 0; i < numeric.size(); ++i) order[i] = numeric[i].position;
    return order;
}

}  // namespace wakeup
