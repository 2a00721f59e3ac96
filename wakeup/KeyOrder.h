#pragma once

#include <cstddef>
#include <vector>

#include "wakeup/ClientDataSet.h"

namespace wakeup {

// Text as an index compares it: byte by byte, ASCII letters alike in either case when
// `caseInsensitive`.
int CompareText(std::string_view a, std::string_view b, bool caseInsensitive);

// How an index orders two values: empty first, then by kind (number, date, text, unread), then
// by value; text case-insensitively (ASCII letters) when the index says so.
int CompareValues(const FieldValue& a, const FieldValue& b, bool caseInsensitive);

// The positions of `rows` in the order of the key fields `keys`, equal keys in storage order.
// Keys that are all numbers, dates or empty are taken out once and sorted beside the positions;
// any other key is compared value by value as KeyOrderByComparison does, with the same answer.
std::vector<std::size_t> KeyOrder(const std::vector<Row>& rows,
                                  const std::vector<std::size_t>& keys, bool caseInsensitive);
std::vector<std::size_t> KeyOrderByComparison(const std::vector<Row>& rows,
                                              const std::vector<std::size_t>& keys,
                                              bool caseInsensitive);

}  // namespace wakeup
