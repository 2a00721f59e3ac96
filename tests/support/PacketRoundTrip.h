#pragma once

#include <stdexcept>
#include <string>

#include "wakeup/ClientDataSet.h"

// What every despertar.xml the program loads must keep: saved and loaded again, the same
// fields and the same values; saved again, the same bytes. Returns the first way `bytes`
// breaks that, or nothing when it holds (or the bytes do not load at all).
inline std::string PacketRoundTripBreaks(const std::string& bytes) {
    using wakeup::TClientDataSet;
    TClientDataSet first;
    try {
        first.LoadFromXml(bytes, "despertar.xml");
    } catch (const std::runtime_error&) {
        return {};
    }
    const std::string saved = first.SaveToXml();
    TClientDataSet second;
    try {
        second.LoadFromXml(saved, "despertar.xml");
    } catch (const std::runtime_error& e) {
        return std::string("the saved file does not load: ") + e.what();
    }
    const auto& a = first.FieldDefs();
    const auto& b = second.FieldDefs();
    if (a.size() != b.size()) return "the saved file has other fields";
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].name != b[i].name || a[i].type != b[i].type || a[i].size != b[i].size ||
            a[i].hasWidth != b[i].hasWidth)
            return "field " + a[i].name + " changed";
    if (first.RecordCount() != second.RecordCount()) return "the saved file has other rows";
    for (int row = 0; row < first.RecordCount(); ++row)
        if (first.RowAt(row) != second.RowAt(row))
            return "row " + std::to_string(row) + " reads back other values";
    if (second.SaveToXml() != saved) return "a second save writes other bytes";
    return {};
}
