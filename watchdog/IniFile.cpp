/*
 * Reads and edits INI text in memory, then wraps that in reading and writing whole files in their
 * own encoding. SplitLines turns the text after any UTF-8 byte-order mark into Line records that
 * hold byte offsets into that same text and mark each line as a section, a key or neither. Find
 * picks the first matching section and the first matching key inside it. ProfileValue cuts the
 * value out at those offsets, and WithProfileValue splices a new one in. IniValueOf and
 * WriteIniValue choose the encoding from the leading bytes, convert UTF-16 LE to UTF-8 and back
 * around the text functions, and hand the finished bytes to the platform's replaceFile.
 */
#include "watchdog/IniFile.h"

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <vector>

#include "base/FileIO.h"
#include "base/TextCodec.h"
#include "platform/TextEncoding.h"

namespace watchdog {

namespace {

const std::string kUtf16Bom = "\xFF\xFE";
const std::string kUtf8Bom = "\xEF\xBB\xBF";
const char* const kBlanks = " \t";

// Offsets are into the whole text given to SplitLines, not into one line, so callers can cut and
// splice that text directly; a line running to the end of the text has end == next, and equals
// stays 0 on non-key lines and is npos on a key line without "=".
struct Line {
    std::size_t start;  // first byte of the line
    std::size_t end;    // one past its last byte, line ending excluded
    std::size_t next;   // first byte of the following line
    enum Kind { kOther, kSection, kKey } kind = kOther;
    std::string name;        // section or key name
    std::size_t equals = 0;  // position of "=" in a key line
};

// Only ASCII a to z are folded, so any other byte, including each byte of a UTF-8 letter, must
// match exactly; "caminhos" matches "CAMINHOS", but names of different lengths never match.
bool SameName(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
        if (x != y) return false;
    }
    return true;
}

// Only spaces and tabs are stripped; an empty or all-blank string gives the empty string, so
// find_last_not_of below always finds a byte.
std::string Trim(const std::string& s) {
    const std::size_t first = s.find_first_not_of(kBlanks);
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(kBlanks) - first + 1);
}

// `from` skips the byte-order mark, so it never becomes part of the first line's name; example
// "a\r\nb": the first line has start 0, end 1, next 3, and the second has start 3, end 4, next 4.
std::vector<Line> SplitLines(const std::string& text, std::size_t from) {
    std::vector<Line> lines;
    for (std::size_t pos = from; pos < text.size();) {
        Line line;
        line.start = pos;
        // CR LF, LF and a lone CR each end a line, as Windows reads them.
        // A plain search: find_first_of looks each byte up in the set, slow on a long line.
        const auto found = std::find_if(text.begin() + static_cast<std::ptrdiff_t>(pos), text.end(),
                                        [](char c) { return c == '\r' || c == '\n'; });
        const std::size_t eol = found == text.end()
                                    ? std::string::npos
                                    : static_cast<std::size_t>(found - text.begin());
        line.end = eol == std::string::npos ? text.size() : eol;
        line.next = eol == std::string::npos ? text.size() : eol + 1;
        // A CR followed by LF is one ending, so next skips both bytes rather than yielding an
        // extra empty line.
        if (eol != std::string::npos && text[eol] == '\r' && eol + 1 < text.size() &&
            text[eol + 1] == '\n')
            ++line.next;
        pos = line.next;

        const std::string body = text.substr(line.start, line.end - line.start);
        const std::size_t first = body.find_first_not_of(kBlanks);
        // Blank and ";" lines stay kOther, so Find never matches them, but they are still kept so
        // that indices follow the file's lines.
        if (first == std::string::npos || body[first] == ';') {
            lines.push_back(line);
            continue;
        }
        // The last "]" closes the name, so "[a]b]" names the section "a]b"; a "[" line without a
        // later "]" falls through and is read as a key.
        const std::size_t close = body.rfind(']');
        if (body[first] == '[' && close != std::string::npos && close > first) {
            line.kind = Line::kSection;
            line.name = Trim(body.substr(first + 1, close - first - 1));  // "[ EXECUTAVEL ]"
        } else if (const std::size_t eq = body.find('='); eq != std::string::npos) {
            line.kind = Line::kKey;
            line.name = Trim(body.substr(0, eq));
            // The first "=" splits the line, so "K=a=b" has the value "a=b"; the position is
            // stored relative to the whole text.
            line.equals = line.start + eq;
        } else {  // a key without "=": it has no value, yet it is the key that is found
            line.kind = Line::kKey;
            line.name = Trim(body);
            line.equals = std::string::npos;
        }
        lines.push_back(line);
    }
    return lines;
}

// sectionEnd is the index of the next section line or lines.size(), and means something only when
// section is set.
struct Found {
    std::optional<std::size_t> section;  // index of the section line
    std::size_t sectionEnd = 0;          // index one past its last line
    std::optional<std::size_t> key;      // index of the key line
};

// Only the first matching section is searched, so a key that appears only in a later section of
// the same name is not found; the loop goes on past the key to find where the section ends.
Found Find(const std::vector<Line>& lines, const std::string& section, const std::string& key) {
    Found found;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].kind == Line::kSection && SameName(lines[i].name, section)) {
            found.section = i;
            break;
        }
    }
    if (!found.section) return found;
    std::size_t i = *found.section + 1;
    for (; i < lines.size() && lines[i].kind != Line::kSection; ++i) {
        if (!found.key && lines[i].kind == Line::kKey && SameName(lines[i].name, key))
            found.key = i;
    }
    found.sectionEnd = i;
    return found;
}

std::size_t BodyStart(const std::string& text) {
    return text.compare(0, kUtf8Bom.size(), kUtf8Bom) == 0 ? kUtf8Bom.size() : 0;
}

// The file's own line ending, CR LF for a file that has none yet.
std::string LineEnding(const std::string& text) {
    // The first line ending in the text decides: "a\rb\r\n" gives "\r".
    const std::size_t eol = text.find_first_of("\r\n");
    if (eol == std::string::npos) return "\r\n";
    if (text[eol] == '\n') return "\n";
    return eol + 1 < text.size() && text[eol + 1] == '\n' ? "\r\n" : "\r";
}

}  // namespace

// Example: the line ` K = "x y" ` gives `x y`; a quote at only one end, or a mismatched pair such
// as "x', stays in the value.
std::string ProfileValue(const std::string& text, const std::string& section,
                         const std::string& key) {
    const std::vector<Line> lines = SplitLines(text, BodyStart(text));
    const Found found = Find(lines, section, key);
    if (!found.key) return {};
    const Line& line = lines[*found.key];
    // A key without "=" is found but has no value.
    if (line.equals == std::string::npos) return {};
    std::string value = Trim(text.substr(line.equals + 1, line.end - line.equals - 1));
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return value;
}

// When the key exists, everything after "=" is replaced by the raw value, so ` K = "old"` becomes
// ` K =new`: the blanks and quotes after "=" go, and the key's spelling stays.
std::string WithProfileValue(const std::string& text, const std::string& section,
                             const std::string& key, const std::string& value) {
    const std::vector<Line> lines = SplitLines(text, BodyStart(text));
    const Found found = Find(lines, section, key);
    const std::string eol = LineEnding(text);
    std::string result = text;
    if (found.key) {
        const Line& line = lines[*found.key];
        if (line.equals == std::string::npos)
            result.insert(line.end, "=" + value);
        else
            result.replace(line.equals + 1, line.end - line.equals - 1, value);
        return result;
    }
    const std::string keyLine = key + "=" + value;
    if (found.section) {
        // The new key follows the last non-blank line of the section (a comment counts), so blank
        // lines before the next section stay after it; a section with no such line gets the key
        // right after its header.
        std::size_t last = *found.section;
        for (std::size_t i = *found.section + 1; i < found.sectionEnd; ++i)
            if (lines[i].end > lines[i].start &&
                text.substr(lines[i].start, lines[i].end - lines[i].start)
                        .find_first_not_of(kBlanks) != std::string::npos)
                last = i;
        const Line& after = lines[last];
        // Only a final line without an ending has next == end; the file's own ending then goes
        // before the key, and the file still ends without one.
        if (after.next == after.end) {  // the last line of the file has no line ending
            result.insert(after.end, eol + keyLine);
        } else {
            result.insert(after.next, keyLine + eol);
        }
        return result;
    }
    // An empty or missing file becomes "[section]\r\nkey=value\r\n"; otherwise an ending is added
    // first, so the new section starts on its own line.
    if (!result.empty() && result.back() != '\n' && result.back() != '\r') result += eol;
    result += "[" + section + "]" + eol + keyLine + eol;
    return result;
}

// A missing or unreadable file gives no bytes, and so the empty string.
std::string ReadIniValue(const std::string& path, const std::string& section,
                         const std::string& key) {
    const std::optional<std::string> bytes = ReadFileBytes(path);
    if (!bytes) return {};
    return IniValueOf(*bytes, section, key);
}

// With the UTF-16 mark the text is converted to UTF-8 first; with the UTF-8 mark BodyStart skips
// the mark; otherwise names are matched against the raw 8-bit bytes, and only the value found is
// converted.
std::string IniValueOf(const std::string& bytes, const std::string& section,
                       const std::string& key) {
    if (bytes.compare(0, kUtf16Bom.size(), kUtf16Bom) == 0)
        return ProfileValue(Utf16LeToUtf8(bytes.substr(kUtf16Bom.size())), section, key);
    if (bytes.compare(0, kUtf8Bom.size(), kUtf8Bom) == 0) return ProfileValue(bytes, section, key);
    return platform::AnsiToUtf8(ProfileValue(bytes, section, key));
}

void WriteIniValue(platform::Platform& platform, const std::string& path,
                   const std::string& section, const std::string& key, const std::string& value) {
    const std::optional<std::string> stored = ReadFileBytes(path);
    // A file that is there but cannot be read is never replaced by one holding only this key.
    if (!stored && FileExists(path)) throw std::runtime_error("Unable to write to " + path);
    // A missing file is edited as empty text, so it is created as 8-bit text with CR LF endings.
    const std::string bytes = stored.value_or(std::string());
    std::string written;
    if (bytes.compare(0, kUtf16Bom.size(), kUtf16Bom) == 0) {
        const std::string text = Utf16LeToUtf8(bytes.substr(kUtf16Bom.size()));
        // The whole file goes through UTF-8 and back, and the mark that conversion dropped is put
        // back in front.
        written = kUtf16Bom + Utf8ToUtf16Le(WithProfileValue(text, section, key, value));
    } else if (bytes.compare(0, kUtf8Bom.size(), kUtf8Bom) == 0) {
        written = WithProfileValue(bytes, section, key, value);
    } else {
        // Names are ASCII, so the 8-bit text is edited as it stands; only the value is converted.
        written = WithProfileValue(bytes, section, key, platform::Utf8ToAnsi(value));
    }
    std::string reason;
    if (!platform.replaceFile(path, written, reason))
        throw std::runtime_error("Unable to write to " + path + " (" + reason + ")");
}

}  // namespace watchdog
