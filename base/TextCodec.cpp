/*
 * Converts text between UTF-8, UTF-16LE, UTF-32 and Windows-1252. Every UTF-8 read goes through
 * NextCodePoint, which yields U+FFFD and moves one byte on any malformed sequence, so reading
 * picks up again at the next byte. AppendUtf8 writes every UTF-8 output. The Windows-1252 paths
 * share one 32-entry table for bytes 0x80 to 0x9F: it is read forwards to decode and searched to
 * encode.
 */
#include "base/TextCodec.h"

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Low byte first, then high: the little-endian order Utf8ToUtf16Le writes.
void AppendUtf16(std::string& out, char16_t unit) {
    out += static_cast<char>(unit & 0xFF);
    out += static_cast<char>(unit >> 8);
}

}  // namespace

namespace {

// Writes 1 to 4 bytes by range. For example, U+00E9 gives 0xC0|(0xE9>>6) = C3, then
// 0x80|(0xE9&0x3F) = A9.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

}  // namespace

char32_t NextCodePoint(const std::string& s, std::size_t& i) {
    return NextCodePoint(s.data(), s.size(), i);
}

// Requires i < size. The lead byte's top bits give the number of continuation bytes: 110xxxxx one,
// 1110xxxx two, 11110xxx three. A stray continuation byte, or F8 to FF, gives -1.
char32_t NextCodePoint(const char* s, std::size_t size, std::size_t& i) {
    const auto b = static_cast<unsigned char>(s[i]);
    const int extra = b < 0x80         ? 0
                      : (b >> 5) == 6  ? 1
                      : (b >> 4) == 14 ? 2
                      : (b >> 3) == 30 ? 3
                                       : -1;
    // A sequence running past the end moves i by one byte only, as every failure below does, so
    // the next byte is tried as a start of its own.
    if (extra < 0 || (extra > 0 && i + extra >= size)) {
        ++i;
        return kReplacement;
    }
    // The lead byte keeps 5, 4 or 3 payload bits, as 0x3F is shifted right by 1, 2 or 3.
    char32_t c = extra == 0 ? b : b & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        const auto cont = static_cast<unsigned char>(s[i + k]);
        if ((cont & 0xC0) != 0x80) {
            ++i;
            return kReplacement;
        }
        c = (c << 6) | (cont & 0x3F);
    }
    // An overlong form (C0 80 for a NUL), a surrogate or a number past U+10FFFF names no
    // character: read as one, it would be written back as something no reader takes.
    constexpr char32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
    // For example, C0 80 decodes to 0, which is below kSmallest[1], so it gives U+FFFD; the 80 is
    // then read alone and gives a second one.
    if (c < kSmallest[extra] || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) {
        ++i;
        return kReplacement;
    }
    i += extra + 1;
    return c;
}

std::string ValidUtf8(std::string_view text, std::size_t& replaced) {
    std::string out;
    AppendValidUtf8(out, text, replaced);
    return out;
}

void AppendValidUtf8(std::string& out, std::string_view text, std::size_t& replaced) {
    // Reserves for the case with no replacements; each replacement turns one bad byte into three.
    out.reserve(out.size() + text.size());
    for (std::size_t i = 0; i < text.size();) {
        std::size_t ascii = i;  // runs of plain ASCII copied whole
        while (ascii < text.size() && static_cast<unsigned char>(text[ascii]) < 0x80) ++ascii;
        out.append(text, i, ascii - i);
        if (ascii == text.size()) break;
        const std::size_t start = ascii;
        std::size_t next = ascii;
        const char32_t c = NextCodePoint(text.data(), text.size(), next);
        // A literal EF BF BD in the input decodes to U+FFFD too; it is copied unchanged and not
        // counted as replaced.
        if (c == kReplacement &&
            !(next - start == 3 && text.compare(start, 3, "\xEF\xBF\xBD") == 0)) {
            AppendUtf8(out, kReplacement);
            ++replaced;
        } else {
            out.append(text, start, next - start);
        }
        i = next;
    }
}

std::string EncodeUtf8(char32_t c) {
    std::string out;
    AppendUtf8(out, c);
    return out;
}

std::u32string DecodeUtf8(const std::string& s) {
    std::u32string out;
    // Each code point takes at least one byte, so s.size() bounds the count.
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) out += NextCodePoint(s, i);
    return out;
}

std::string Utf16LeToUtf8(const std::string& bytes) {
    std::string out;
    // A trailing odd byte is ignored.
    const std::size_t units = bytes.size() / 2;
    auto unitAt = [&](std::size_t i) {
        return static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                     (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
    };
    for (std::size_t i = 0; i < units; ++i) {
        const char16_t u = unitAt(i);
        // A high surrogate followed by a low one combines, using both units: D83D DE00 gives
        // 0x10000 + (0x3D << 10) + 0x200 = U+1F600.
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units) {
            const char16_t low = unitAt(i + 1);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                AppendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
                ++i;
                continue;
            }
        }
        // A high surrogate without a low one after it, or a lone low one, becomes U+FFFD; the unit
        // after it is then read on its own.
        AppendUtf8(out, u >= 0xD800 && u <= 0xDFFF ? kReplacement : u);
    }
    return out;
}

std::string Utf8ToUtf16Le(const std::string& utf8) {
    std::string out;
    for (const char32_t c : DecodeUtf8(utf8)) {
        // Splits back into a pair: U+1F600 minus 0x10000 is 0xF600; its top ten bits, 0x3D, give
        // D83D, and its low ten bits, 0x200, give DE00.
        if (c >= 0x10000) {
            AppendUtf16(out, static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
            AppendUtf16(out, static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
        } else {
            AppendUtf16(out, static_cast<char16_t>(c));
        }
    }
    return out;
}

namespace {

// 0x80 to 0x9F; the five bytes the code page leaves undefined keep their C1 code points.
constexpr char16_t kHigh1252[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

}  // namespace

std::string Windows1252ToUtf8(std::string_view bytes) {
    std::string out;
    AppendWindows1252AsUtf8(out, bytes);
    return out;
}

void AppendWindows1252AsUtf8(std::string& out, std::string_view bytes) {
    out.reserve(out.size() + bytes.size() + bytes.size() / 8);
    for (std::size_t i = 0; i < bytes.size();) {
        std::size_t ascii = i;  // copy runs of plain ASCII whole
        while (ascii < bytes.size() && static_cast<unsigned char>(bytes[ascii]) < 0x80) ++ascii;
        out.append(bytes, i, ascii - i);
        if (ascii == bytes.size()) break;
        const auto b = static_cast<unsigned char>(bytes[ascii]);
        // Bytes 0xA0 to 0xFF map to the same code point, for example E9 to U+00E9, written as C3
        // A9.
        AppendUtf8(out, b < 0xA0 ? kHigh1252[b - 0x80] : b);
        i = ascii + 1;
    }
}

std::string Utf8ToWindows1252(const std::string& utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        if (static_cast<unsigned char>(utf8[i]) < 0x80) {  // the common case, byte for byte
            out += utf8[i++];
            continue;
        }
        out += NextWindows1252Byte(utf8, i);
    }
    return out;
}

std::optional<char> Windows1252ByteOf(char32_t c) {
    // ASCII and 0xA0 to 0xFF map directly; the rest need a search of the 32 entries. U+0080 is not
    // among them (byte 0x80 holds U+20AC), so it has no byte.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<char>(c);
    for (int k = 0; k < 32; ++k)
        if (kHigh1252[k] == c) return static_cast<char>(0x80 + k);
    return std::nullopt;
}

char NextWindows1252Byte(const std::string& utf8, std::size_t& i) {
    // A malformed sequence reads as U+FFFD, which has no byte either, so both end as '?'.
    return Windows1252ByteOf(NextCodePoint(utf8, i)).value_or('?');
}
