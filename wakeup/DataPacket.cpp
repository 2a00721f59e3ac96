// The table's XML data packet: read with pugixml, written byte by byte the way the format's own
// writer does, so that readers of that format read our files.
#include <pugixml.hpp>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <unordered_map>

#include "base/ByteSource.h"
#include "base/TextCodec.h"
#include "wakeup/ClientDataSet.h"

namespace wakeup {

namespace {

const std::string kUtf8Bom = "\xEF\xBB\xBF";

bool DeclaresUtf8(const std::string& bytes) {
    const std::size_t end = bytes.find("?>");
    if (bytes.compare(0, 5, "<?xml") != 0 || end == std::string::npos) return false;
    std::string declaration = bytes.substr(0, end);
    for (char& c : declaration) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return declaration.find("encoding=\"utf-8\"") != std::string::npos ||
           declaration.find("encoding='utf-8'") != std::string::npos;
}

FieldType TypeOf(const std::string& fieldtype) {
    if (fieldtype == "date") return FieldType::Date;
    if (fieldtype == "time") return FieldType::Time;
    if (fieldtype.size() >= 2 && (fieldtype[0] == 'i' || fieldtype.rfind("ui", 0) == 0) &&
        fieldtype.find_first_not_of("iu1248") == std::string::npos)
        return FieldType::Integer;
    return FieldType::String;
}

// Digits known to be there, read as a number.
int Number(std::string_view s, std::size_t at, std::size_t count) {
    int value = 0;
    for (std::size_t i = at; i < at + count; ++i) value = value * 10 + (s[i] - '0');
    return value;
}

bool AllDigits(std::string_view s) {
    return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos;
}

// The value as its field's type; empty when the text does not read as one.
FieldValue ParseTyped(std::string_view text, const FieldDef& def) {
    switch (def.type) {
        case FieldType::String:
            return std::string(text);
        case FieldType::Integer: {
            std::int32_t value = 0;
            const char* end = text.data() + text.size();
            const auto [stop, error] = std::from_chars(text.data(), end, value);
            if (error == std::errc() && stop == end) return value;
            return std::monostate{};
        }
        case FieldType::Date: {
            if (text.size() != 8 || !AllDigits(text)) return std::monostate{};
            const int year = Number(text, 0, 4);
            const int month = Number(text, 4, 2);
            const int day = Number(text, 6, 2);
            if (!IsValidDate(year, month, day)) return std::monostate{};
            return EncodeDate(year, month, day);
        }
        case FieldType::Time: {
            // hh:nn:SSmmm, the last five digits being seconds x 1000 + milliseconds.
            if (text.size() < 7 || text[2] != ':' || text[5] != ':') return std::monostate{};
            const std::string_view hh = text.substr(0, 2), nn = text.substr(3, 2),
                                   rest = text.substr(6);
            if (!AllDigits(hh) || !AllDigits(nn) || !AllDigits(rest) || rest.size() > 5)
                return std::monostate{};
            const int ms = Number(rest, 0, rest.size());
            const int hour = Number(hh, 0, 2), minute = Number(nn, 0, 2);
            if (hour > 23 || minute > 59 || ms > 59999) return std::monostate{};
            return EncodeTime(hour, minute, ms / 1000, ms % 1000);
        }
    }
    return std::monostate{};
}

// A value that does not read as its type is kept as it stands.
FieldValue ParseValue(std::string_view text, const FieldDef& def) {
    FieldValue value = ParseTyped(text, def);
    if (std::holds_alternative<std::monostate>(value)) return UnreadText{ShortText(text)};
    return value;
}

// The nine replacements of the format; nothing for a byte written as it is.
constexpr const char* Replacement(char c) {
    switch (c) {
        case '<':
            return "&lt;";
        case '>':
            return "&gt;";
        case '&':
            return "&amp;";
        case '\'':
            return "&apos;";
        case '"':
            return "&quot;";
        case '\r':
            return "&#013;";
        case '\n':
            return "&#010;";
        case '\t':
            return "&#009;";
        case '\\':
            return "&#092;";
        default:
            return nullptr;
    }
}

// Bytes that ASCII text copies as they are. A NUL is written as a reference: raw, it would
// end the text for every reader.
constexpr auto kPlainAscii = [] {
    std::array<bool, 256> plain{};
    for (int c = 1; c < 0x80; ++c) plain[c] = Replacement(static_cast<char>(c)) == nullptr;
    return plain;
}();

// The most bytes one byte of text can become: an invalid byte is written as "&#65533;".
constexpr std::size_t kMostBytesPerByte = 8;

char* PutBytes(char* p, const char* bytes, std::size_t count) {
    std::memcpy(p, bytes, count);
    return p + count;
}

char* PutReference(char* p, char32_t codePoint) {
    *p++ = '&';
    *p++ = '#';
    p = std::to_chars(p, p + 10, static_cast<std::uint32_t>(codePoint)).ptr;
    *p++ = ';';
    return p;
}

// UTF-8 text as escaped Windows-1252, in one pass, byte by byte: the values are short, where a
// copy call per run of plain ASCII costs more than the run. A character the code page cannot
// hold is written as a numeric reference, so nothing is lost. `p` has room for
// kMostBytesPerByte bytes per byte of the text.
char* PutText(char* p, const char* utf8, std::size_t size) {
    for (std::size_t i = 0; i < size;) {
        const auto byte = static_cast<unsigned char>(utf8[i]);
        if (kPlainAscii[byte]) {
            *p++ = static_cast<char>(byte);
            ++i;
        } else if (byte == 0) {
            p = PutReference(p, 0);
            ++i;
        } else if (byte < 0x80) {
            const char* replacement = Replacement(utf8[i++]);
            p = PutBytes(p, replacement, std::strlen(replacement));
        } else if (const auto next = i + 1 < size ? static_cast<unsigned char>(utf8[i + 1]) : 0u;
                   (byte == 0xC3 && (next & 0xC0) == 0x80) ||
                   (byte == 0xC2 && next >= 0xA0 && next <= 0xBF)) {
            // Latin-1's letters and signs, most of what is not ASCII here: the same byte.
            *p++ = static_cast<char>(((byte & 0x1F) << 6) | (next & 0x3F));
            i += 2;
        } else {
            // Never a surrogate nor past U+10FFFF: every reference written reads back.
            const char32_t codePoint = NextCodePoint(utf8, size, i);
            if (const std::optional<char> converted = Windows1252ByteOf(codePoint)) {
                if (const char* replacement = Replacement(*converted))
                    p = PutBytes(p, replacement, std::strlen(replacement));
                else
                    *p++ = *converted;
            } else {
                p = PutReference(p, codePoint);
            }
        }
    }
    return p;
}

// A long value goes in pieces, each with room for its worst case, so a save never holds much
// more than the text it writes.
constexpr std::size_t kPiece = 64 * 1024;

// Where a piece of UTF-8 text may end without splitting a character.
std::size_t PieceEnd(std::string_view utf8, std::size_t from) {
    std::size_t end = std::min(utf8.size(), from + kPiece);
    for (std::size_t back = 0; back < 3 && end > from + 1 && end < utf8.size() &&
                               (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80;
         ++back)
        --end;
    if (end < utf8.size() && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80)
        end = std::min(utf8.size(), from + kPiece);  // no character to keep whole here
    return end;
}

void AppendText(std::string& out, std::string_view utf8) {
    for (std::size_t from = 0; from < utf8.size();) {
        const std::size_t end = PieceEnd(utf8, from);
        const std::size_t at = out.size();
        out.resize(at + (end - from) * kMostBytesPerByte);
        char* stop = PutText(out.data() + at, utf8.data() + from, end - from);
        out.resize(static_cast<std::size_t>(stop - out.data()));
        from = end;
    }
}

// A character reference's code point ("#65", "#x41"); nothing for one that names none.
std::optional<char32_t> ReferencedCodePoint(std::string_view reference) {
    if (reference.size() < 2 || reference[0] != '#') return std::nullopt;
    const bool hex = reference[1] == 'x';
    const std::string_view digits = reference.substr(hex ? 2 : 1);
    std::uint32_t value = 0;
    const auto [stop, error] =
        std::from_chars(digits.data(), digits.data() + digits.size(), value, hex ? 16 : 10);
    if (digits.empty() || error != std::errc() || stop != digits.data() + digits.size() ||
        value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return std::nullopt;
    return static_cast<char32_t>(value);
}

// An attribute's text with its references replaced. Done here rather than by the parser, which
// stops a value at a "&#0;"; a reference that names nothing stays as written.
std::string Unescaped(const char* raw) {
    const std::string_view text(raw);
    std::string out;
    out.reserve(text.size());
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t amp = text.find('&', at);
        const std::size_t semi = amp == std::string_view::npos ? amp : text.find(';', amp);
        if (semi == std::string_view::npos) break;
        out.append(text, at, amp - at);
        const std::string_view name = text.substr(amp + 1, semi - amp - 1);
        if (name == "lt") {
            out += '<';
        } else if (name == "gt") {
            out += '>';
        } else if (name == "amp") {
            out += '&';
        } else if (name == "apos") {
            out += '\'';
        } else if (name == "quot") {
            out += '"';
        } else if (const auto codePoint = ReferencedCodePoint(name)) {
            out += EncodeUtf8(*codePoint);
        } else {
            out.append(text, amp, semi + 1 - amp);
        }
        at = semi + 1;
    }
    out.append(text, at, text.size() - at);
    return out;
}

// A name the file can hold: attribute names admit no references, so every character must be
// one of the code page's.
bool FitsTheCodePage(const std::string& utf8) {
    for (std::size_t i = 0; i < utf8.size();) {
        const char32_t codePoint = NextCodePoint(utf8, i);
        if (codePoint == 0 || !Windows1252ByteOf(codePoint)) return false;
    }
    return true;
}

// `width` digits of `value` into `text`.
void PutDigits(char* text, int value, int width) {
    for (int k = width - 1; k >= 0; --k, value /= 10) text[k] = static_cast<char>('0' + value % 10);
}

// The text of a text value; null for other values.
const ShortText* TextOf(const FieldValue& value) {
    if (const auto* s = std::get_if<ShortText>(&value)) return s;
    if (const auto* u = std::get_if<UnreadText>(&value)) return &u->text;
    return nullptr;
}

// The most bytes PutValue writes for `value`.
std::size_t MostBytesOf(const FieldValue& value) {
    if (const ShortText* text = TextOf(value)) return text->size() * kMostBytesPerByte;
    return 11;  // an i4 with its sign, or hh:nn:SSmmm
}

// A value as the format writes it; a time field's as hh:nn:SSmmm, the last five digits being
// seconds x 1000 + milliseconds.
char* PutValue(char* p, const FieldValue& value, FieldType type) {
    if (const auto* i = std::get_if<std::int32_t>(&value)) return std::to_chars(p, p + 11, *i).ptr;
    if (const auto* d = std::get_if<TDateTime>(&value)) {
        if (type == FieldType::Time) {
            const std::int64_t ms = MillisecondsOfDay(*d);
            PutDigits(p, static_cast<int>(ms / 3'600'000), 2);
            p[2] = ':';
            PutDigits(p + 3, static_cast<int>(ms / 60'000 % 60), 2);
            p[5] = ':';
            PutDigits(p + 6, static_cast<int>(ms % 60'000), 5);
            return p + 11;
        }
        const DateParts date = DecodeDateTime(*d).date;  // yyyymmdd
        PutDigits(p, date.year, 4);
        PutDigits(p + 4, date.month, 2);
        PutDigits(p + 6, date.day, 2);
        return p + 8;
    }
    if (const ShortText* text = TextOf(value)) return PutText(p, text->view().data(), text->size());
    return p;
}

// The parser's verdict in the clerk's language, with where in the text it stopped.
std::string DescricaoDaFalha(const pugi::xml_parse_result& parsed, std::size_t size) {
    std::string why;
    switch (parsed.status) {
        case pugi::status_out_of_memory:
            why = "memória insuficiente";
            break;
        case pugi::status_unrecognized_tag:
            why = "marcação inválida";
            break;
        case pugi::status_bad_pi:
            why = "declaração XML ou instrução de processamento inválida";
            break;
        case pugi::status_bad_comment:
            why = "comentário inválido";
            break;
        case pugi::status_bad_cdata:
            why = "seção CDATA inválida";
            break;
        case pugi::status_bad_doctype:
            why = "declaração de tipo de documento inválida";
            break;
        case pugi::status_bad_pcdata:
            why = "texto inválido";
            break;
        case pugi::status_bad_start_element:
            why = "marca de abertura inválida";
            break;
        case pugi::status_bad_attribute:
            why = "atributo inválido";
            break;
        case pugi::status_bad_end_element:
            why = "marca de fechamento inválida";
            break;
        case pugi::status_end_element_mismatch:
            why = "marca de fechamento diferente da de abertura";
            break;
        case pugi::status_no_document_element:
            return "nenhum elemento encontrado";
        default:
            return "erro interno do leitor de XML";
    }
    // Stopped at the last character: the text was cut short.
    if (static_cast<std::size_t>(parsed.offset) + 1 >= size) return "fim de arquivo inesperado";
    return why + " na posição " + std::to_string(parsed.offset + 1);
}

}  // namespace

const char* FieldTypeName(FieldType type) {
    switch (type) {
        case FieldType::Integer:
            return "i4";
        case FieldType::Date:
            return "date";
        case FieldType::Time:
            return "time";
        case FieldType::String:
            return "string";
    }
    return "string";
}

namespace {

constexpr unsigned kParseOptions = pugi::parse_default & ~pugi::parse_escapes;

[[noreturn]] void Fail(const std::string& sourceName, const std::string& why) {
    throw std::runtime_error("O arquivo " + sourceName +
                             " não pôde ser lido como pacote de dados: " + why);
}

enum class Encoding { Utf8, Windows1252 };

// The packet's bytes as UTF-8 text, onto the end of `out`. UTF-8 is taken only as far as it is
// valid: what is not is read as U+FFFD, which every later save writes back the same.
void AppendAsUtf8(std::string& out, std::string_view bytes, Encoding encoding,
                  std::size_t& replaced) {
    if (encoding == Encoding::Utf8)
        AppendValidUtf8(out, bytes, replaced);
    else
        AppendWindows1252AsUtf8(out, bytes);
}

bool Parse(pugi::xml_document& document, std::string& text) {
    return static_cast<bool>(
        document.load_buffer_inplace(text.data(), text.size(), kParseOptions, pugi::encoding_utf8));
}

struct PacketFields {
    std::vector<FieldDef> defs;
    // Each name once, found in one look: a file may list any number of fields.
    std::unordered_map<std::string_view, std::size_t> byName;  // views of defs' names
};

PacketFields ReadFields(pugi::xml_node packet, const std::string& sourceName) {
    const pugi::xml_node fields = packet.child("METADATA").child("FIELDS");
    if (!fields) Fail(sourceName, "falta a lista de campos");
    PacketFields read;
    std::vector<FieldDef>& defs = read.defs;
    for (const pugi::xml_node field : fields.children("FIELD")) {
        FieldDef def;
        def.name = Unescaped(field.attribute("attrname").as_string());
        def.type = TypeOf(field.attribute("fieldtype").as_string());
        // A width is a text field's only: one given to another field is no part of it.
        const pugi::xml_attribute width =
            def.type == FieldType::String ? field.attribute("WIDTH") : pugi::xml_attribute();
        def.size = width.as_int(0);
        def.hasWidth = static_cast<bool>(width);
        if (def.name.empty()) Fail(sourceName, "campo sem nome");
        if (!FitsTheCodePage(def.name))
            Fail(sourceName,
                 "o nome do campo " + def.name + " não pode ser gravado em Windows-1252");
        defs.push_back(std::move(def));
    }
    for (std::size_t i = 0; i < defs.size(); ++i)
        if (!read.byName.emplace(defs[i].name, i).second)
            Fail(sourceName, "campo repetido: " + defs[i].name);
    return read;
}

// The ROW children of `rowdata`, onto the end of `rows`.
void ReadRows(pugi::xml_node rowdata, const PacketFields& fields, std::vector<Row>& rows) {
    const std::vector<FieldDef>& defs = fields.defs;
    for (const pugi::xml_node row : rowdata.children("ROW")) {
        Row values(defs.size());
        std::size_t expected = 0;  // rows name their fields in the fields' order, as a rule
        for (const pugi::xml_attribute attribute : row.attributes()) {
            const std::string_view name = attribute.name();
            std::size_t i = expected;
            if (i >= defs.size() || defs[i].name != name) {
                const auto found = fields.byName.find(name);
                if (found == fields.byName.end()) continue;  // "RowState", or a field not listed
                i = found->second;
            }
            expected = i + 1;
            // A name the row repeats: the first one counts, as a look-up by name finds it.
            if (!std::holds_alternative<std::monostate>(values[i])) continue;
            // Most values hold no reference: read in place.
            const std::string_view raw = attribute.value();
            values[i] = raw.find('&') == std::string_view::npos
                            ? ParseValue(raw, defs[i])
                            : ParseValue(Unescaped(attribute.value()), defs[i]);
        }
        rows.push_back(std::move(values));
    }
}

struct ReadPacket {
    std::vector<FieldDef> defs;
    std::vector<Row> rows;
    std::size_t replaced = 0;
};

constexpr std::string_view kRowsStart = "<ROWDATA>";

// The parser ends a text at its first NUL: a piece holding one could end there with its
// ROWDATA closed, and pass where the whole text fails. (The head and the rest after it are
// parsed as the whole text is, up to the same NUL.)
bool HoldsNul(std::string_view bytes) {
    return bytes.find('\0') != std::string_view::npos;
}

// Reads the packet a piece at a time, so that neither its whole text nor a parsed tree of it is
// ever in memory: the head up to "<ROWDATA>", then the rows in pieces cut before a "<ROW", each
// parsed inside a ROWDATA element of its own, then the rest after the head. Every part must
// parse and the head's ROWDATA must be the packet's; else nothing: the caller reads the whole
// text instead, for the same rows or the same message.
std::optional<ReadPacket> ReadInPieces(ByteSource& source, std::size_t pieceSize) {
    pieceSize = std::max<std::size_t>(pieceSize, 16);
    const auto fill = [&](std::string& into, std::size_t most) {
        while (into.size() < most)
            if (!source.ReadMore(into, most - into.size())) return false;
        return true;
    };
    std::string raw;
    bool more = true;
    std::size_t headEnd = std::string::npos;
    while (headEnd == std::string::npos) {
        if (!more) return std::nullopt;
        const std::size_t from =
            raw.size() < kRowsStart.size() ? 0 : raw.size() - kRowsStart.size();
        more = fill(raw, raw.size() + pieceSize);
        headEnd = raw.find(kRowsStart, from);
    }
    headEnd += kRowsStart.size();
    // The encoding as the whole text decides it: a declaration read to its end.
    Encoding encoding = Encoding::Windows1252;
    std::size_t skip = 0;
    if (raw.compare(0, kUtf8Bom.size(), kUtf8Bom) == 0) {
        encoding = Encoding::Utf8;
        skip = kUtf8Bom.size();
    } else if (raw.compare(0, 5, "<?xml") == 0) {
        if (raw.find("?>") == std::string::npos) return std::nullopt;
        if (DeclaresUtf8(raw)) encoding = Encoding::Utf8;
    }

    ReadPacket read;
    std::string head;
    AppendAsUtf8(head, std::string_view(raw).substr(skip, headEnd - skip), encoding, read.replaced);
    PacketFields fields;
    {
        std::string closed = head + "</ROWDATA></DATAPACKET>";
        pugi::xml_document document;
        if (!Parse(document, closed)) return std::nullopt;
        const pugi::xml_node packet = document.child("DATAPACKET");
        if (!packet) return std::nullopt;
        try {
            fields = ReadFields(packet, "");
        } catch (const std::runtime_error&) {
            return std::nullopt;
        }
    }

    std::string rest = raw.substr(headEnd);
    raw = std::string();
    while (more) {
        const std::size_t from = rest.size() < 4 ? 1 : rest.size() - 3;
        more = fill(rest, rest.size() + pieceSize);
        if (!more) break;  // what is left ends the packet
        const std::size_t found = std::string_view(rest).substr(from).rfind("<ROW");
        if (found == std::string_view::npos) continue;  // no new place to cut: read on
        const std::size_t cut = from + found;
        if (HoldsNul(std::string_view(rest).substr(0, cut))) return std::nullopt;
        std::string piece(kRowsStart);
        AppendAsUtf8(piece, std::string_view(rest).substr(0, cut), encoding, read.replaced);
        piece += "</ROWDATA>";
        pugi::xml_document document;
        if (!Parse(document, piece)) return std::nullopt;
        // The piece closed nothing it did not open: its own ROWDATA stands alone.
        const pugi::xml_node rows = document.first_child();
        if (rows != document.last_child()) return std::nullopt;
        ReadRows(rows, fields, read.rows);
        rest.erase(0, cut);
    }

    const std::size_t rowsNameAt = head.size() - (kRowsStart.size() - 1);  // "ROWDATA>"
    AppendAsUtf8(head, rest, encoding, read.replaced);
    rest = std::string();
    pugi::xml_document document;
    if (!Parse(document, head)) return std::nullopt;
    const pugi::xml_node packet = document.child("DATAPACKET");
    const pugi::xml_node rows = packet.child("ROWDATA");
    // The ROWDATA the head ended in must be the packet's, known by where its name lies in the
    // text; its fields were closed before it, as read.
    if (!rows || rows.name() != head.data() + rowsNameAt) return std::nullopt;
    ReadRows(rows, fields, read.rows);
    read.defs = std::move(fields.defs);
    return read;
}

}  // namespace

void TClientDataSet::LoadFromXml(const std::string& bytes, const std::string& sourceName) {
    std::size_t replaced = 0;
    std::string text;
    if (bytes.compare(0, kUtf8Bom.size(), kUtf8Bom) == 0)
        AppendAsUtf8(text, std::string_view(bytes).substr(kUtf8Bom.size()), Encoding::Utf8,
                     replaced);
    else
        AppendAsUtf8(text, bytes, DeclaresUtf8(bytes) ? Encoding::Utf8 : Encoding::Windows1252,
                     replaced);

    pugi::xml_document document;
    const std::size_t size = text.size();
    const pugi::xml_parse_result parsed =
        document.load_buffer_inplace(text.data(), text.size(), kParseOptions, pugi::encoding_utf8);
    if (!parsed) Fail(sourceName, DescricaoDaFalha(parsed, size));
    const pugi::xml_node packet = document.child("DATAPACKET");
    if (!packet) Fail(sourceName, "falta o elemento DATAPACKET");
    PacketFields fields = ReadFields(packet, sourceName);
    std::vector<Row> rows;
    ReadRows(packet.child("ROWDATA"), fields, rows);
    Loaded(std::move(fields.defs), std::move(rows), replaced);
}

void TClientDataSet::LoadFromXml(ByteSource& source, const std::string& sourceName,
                                 std::size_t pieceSize) {
    std::optional<ReadPacket> read = ReadInPieces(source, pieceSize);
    if (!read) {
        std::string bytes;
        source.Rewind();
        while (source.ReadMore(bytes, std::max<std::size_t>(pieceSize, 1 << 16))) {
        }
        LoadFromXml(bytes, sourceName);
        return;
    }
    Loaded(std::move(read->defs), std::move(read->rows), read->replaced);
}

void TClientDataSet::Loaded(std::vector<FieldDef> defs, std::vector<Row> rows,
                            std::size_t replaced) {
    const ResetNotice notice(*this);
    fieldDefs_ = std::move(defs);
    rows_ = std::move(rows);
    ids_.resize(rows_.size());
    for (std::uint64_t& id : ids_) id = nextId_++;
    highest_.Forget();
    replacedOnLoad_ = replaced;
    written_.Forget();
    ++generation_;
    state_ = State::Browse;
    buffer_.clear();
    Reorder();
    First();
}

const std::string& TClientDataSet::SaveToXml() const {
    return WriteXml(order_);
}

const std::string& TClientDataSet::SaveToXml(const std::string& indexName) const {
    return WriteXml(OrderBy(indexName));
}

std::string TClientDataSet::WriteHead() const {
    std::string out = "<?xml version=\"1.0\" standalone=\"yes\"?>  <DATAPACKET Version=\"2.0\">";
    out += "<METADATA><FIELDS>";
    for (const FieldDef& def : fieldDefs_) {
        // Names are text like any value: escaped, and in the file's code page.
        out += "<FIELD attrname=\"";
        AppendText(out, def.name);
        out += "\" fieldtype=\"";
        out += FieldTypeName(def.type);
        out += "\"";
        // A field the file gave no width keeps none: "0" would cut every new text to nothing.
        if (def.type == FieldType::String && def.hasWidth)
            out += " WIDTH=\"" + std::to_string(def.size) + "\"";
        out += "/>";
    }
    out += "</FIELDS><PARAMS/></METADATA><ROWDATA>";
    return out;
}

namespace {

// Writes one row's element. Put together with plain pointer writes in `buffer`, made larger
// before a value that might not fit, and appended whole; a long text goes straight into `out`,
// piece by piece.
void AppendRow(std::string& out, std::string& buffer, const Row& row,
               const std::vector<FieldDef>& defs, const std::vector<std::string>& prefixes) {
    char* p = PutBytes(buffer.data(), "<ROW", 4);
    for (std::size_t i = 0; i < defs.size(); ++i) {
        if (std::holds_alternative<std::monostate>(row[i])) continue;
        if (const ShortText* long_ = TextOf(row[i]); long_ && long_->size() > kPiece) {
            out.append(buffer.data(), static_cast<std::size_t>(p - buffer.data()));
            out += prefixes[i];
            AppendText(out, *long_);
            out += '"';
            p = buffer.data();
            continue;
        }
        const std::size_t most = prefixes[i].size() + MostBytesOf(row[i]) + 3;  // "/>
        if (static_cast<std::size_t>(buffer.data() + buffer.size() - p) < most) {
            const std::size_t at = static_cast<std::size_t>(p - buffer.data());
            buffer.resize(std::max(buffer.size() * 2, at + most));
            p = buffer.data() + at;
        }
        p = PutBytes(p, prefixes[i].data(), prefixes[i].size());
        p = PutValue(p, row[i], defs[i].type);
        *p++ = '"';
    }
    p = PutBytes(p, "/>", 2);
    out.append(buffer.data(), static_cast<std::size_t>(p - buffer.data()));
}

}  // namespace

const std::string& TClientDataSet::WriteXml(const std::vector<std::size_t>& order) const {
    using Span = WrittenText::Span;
    std::string out = WriteHead();
    const std::size_t headLength = out.size();
    // The last save's bytes of a row serve while the row and the fields are as they were.
    const WrittenText& last = written_;
    const bool reuse = last.spans.size() == rows_.size() && last.headLength == out.size() &&
                       last.bytes.compare(0, out.size(), out) == 0;
    out.reserve(reuse ? last.bytes.size() + 4096 : out.size() + rows_.size() * 200);
    // ` name="` of each field, built once.
    std::vector<std::string> prefixes;
    for (const FieldDef& def : fieldDefs_) {
        std::string prefix = " ";
        AppendText(prefix, def.name);
        prefixes.push_back(prefix + "=\"");
    }
    std::vector<Span> spans(rows_.size());
    // Rows that lay side by side in the last text are copied in one piece.
    std::size_t runFrom = 0, runTo = 0;
    const auto flush = [&] {
        out.append(last.bytes, runFrom, runTo - runFrom);
        runFrom = runTo = 0;
    };
    std::string buffer(4096, '\0');
    for (const std::size_t index : order) {
        if (reuse && last.spans[index].length != WrittenText::kChanged) {
            const Span old = last.spans[index];
            if (old.at != runTo) flush();
            if (runFrom == runTo) runFrom = runTo = old.at;
            spans[index] = {static_cast<std::uint32_t>(out.size() + (runTo - runFrom)), old.length};
            runTo += old.length;
            continue;
        }
        flush();
        const std::size_t at = out.size();
        AppendRow(out, buffer, rows_[index], fieldDefs_, prefixes);
        spans[index] = {static_cast<std::uint32_t>(at),
                        static_cast<std::uint32_t>(out.size() - at)};
    }
    flush();
    out += "</ROWDATA></DATAPACKET>";
    written_.headLength = headLength;
    // Places past what 32 bits count are not kept: the next save writes every row.
    if (out.size() >= WrittenText::kChanged) spans.assign(rows_.size(), Span{});
    written_.spans = std::move(spans);
    written_.bytes = std::move(out);
    return written_.bytes;
}

}  // namespace wakeup
