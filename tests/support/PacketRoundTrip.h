#pragma once

#include <stdexcept>
#include <string>

#include "support/BytesInMemory.h"
#include "wakeup/ClientDataSet.h"

// The first way two tables differ in fields or rows, or nothing when they hold the same.
inline std::string TablesDiffer(const wakeup::TClientDataSet& first,
                                const wakeup::TClientDataSet& second) {
    const auto& a = first.FieldDefs();
    const auto& b = second.FieldDefs();
    if (a.size() != b.size()) return "other fields";
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].name != b[i].name || a[i].type != b[i].type || a[i].size != b[i].size ||
            a[i].hasWidth != b[i].hasWidth)
            return "field " + a[i].name + " differs";
    if (first.RecordCount() != second.RecordCount())
        return std::to_string(first.RecordCount()) + " rows against " +
               std::to_string(second.RecordCount());
    for (int row = 0; row < first.RecordCount(); ++row)
        if (first.RowAt(row) != second.RowAt(row))
            return "row " + std::to_string(row) + " holds other values";
    return {};
}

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
    if (const std::string differs = TablesDiffer(first, second); !differs.empty())
        return "saved and loaded again: " + differs;
    if (second.SaveToXml() != saved) return "a second save writes other bytes";
    return {};
}

// Read a piece at a time, `bytes` must load as they load whole: the same fields, values and
// count of replaced bytes, or the same message. Returns the first difference, or nothing.
inline std::string PiecesBreakTheLoad(const std::string& bytes, std::size_t pieceSize,
                                      std::size_t step, bool* readAgainWhole = nullptr) {
    using wakeup::TClientDataSet;
    TClientDataSet whole, pieces;
    std::string wholeError, piecesError;
    try {
        whole.LoadFromXml(bytes, "despertar.xml");
    } catch (const std::runtime_error& e) {
        wholeError = e.what();
    }
    BytesInMemory source(bytes, step);
    try {
        pieces.LoadFromXml(source, "despertar.xml", pieceSize);
    } catch (const std::runtime_error& e) {
        piecesError = e.what();
    }
    if (readAgainWhole != nullptr) *readAgainWhole = source.rewinds > 0;
    if (wholeError != piecesError)
        return "whole: \"" + wholeError + "\"; in pieces: \"" + piecesError + "\"";
    if (!wholeError.empty()) return {};
    if (const std::string differs = TablesDiffer(whole, pieces); !differs.empty())
        return "whole and in pieces: " + differs;
    if (whole.ReplacedOnLoad() != pieces.ReplacedOnLoad()) return "other bytes replaced in pieces";
    return {};
}
