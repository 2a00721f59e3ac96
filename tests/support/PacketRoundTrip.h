#pragma once

#include <stdexcept>
#include <string>

#include "support/BytesInMemory.h"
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
    const auto& a = whole.FieldDefs();
    const auto& b = pieces.FieldDefs();
    if (a.size() != b.size()) return "other fields in pieces";
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].name != b[i].name || a[i].type != b[i].type || a[i].size != b[i].size ||
            a[i].hasWidth != b[i].hasWidth)
            return "field " + a[i].name + " differs in pieces";
    if (whole.RecordCount() != pieces.RecordCount())
        return std::to_string(whole.RecordCount()) + " rows whole, " +
               std::to_string(pieces.RecordCount()) + " in pieces";
    for (int row = 0; row < whole.RecordCount(); ++row)
        if (whole.RowAt(row) != pieces.RowAt(row))
            return "row " + std::to_string(row) + " differs in pieces";
    if (whole.ReplacedOnLoad() != pieces.ReplacedOnLoad()) return "other bytes replaced in pieces";
    return {};
}
