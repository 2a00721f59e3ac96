// setup.ini as Windows itself reads and writes it: our reader and writer against
// GetPrivateProfileStringW and WritePrivateProfileStringW over a generated table of files.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "base/TextCodec.h"
#include "base/uFuncao.h"
#include "platform/TextEncoding.h"
#include "platform/windows/WindowsPlatform.h"
#include "support/TempFolder.h"
#include "watchdog/IniFile.h"

using namespace watchdog;

namespace {

// Each decoded code point becomes a single wchar_t. The tables here use only characters that fit
// one UTF-16 unit, such as ç, ã and ó.
std::wstring Wide(const std::string& utf8) {
    std::wstring out;
    for (const char32_t c : DecodeUtf8(utf8)) out += static_cast<wchar_t>(c);
    return out;
}

// This reverses Wide: each wchar_t is taken as one code point and encoded to UTF-8. The caller
// supplies the length, so the text needs no terminating NUL at that point.
std::string Narrow(const wchar_t* text, std::size_t size) {
    std::string out;
    for (std::size_t i = 0; i < size; ++i) out += EncodeUtf8(static_cast<char32_t>(text[i]));
    return out;
}

// What Windows reads for one key, through the buffer the program's original used.
std::string WindowsValue(const std::string& path, const std::string& section,
                         const std::string& key) {
    // 2048 characters include the terminating NUL, so at most 2047 characters of a value come
    // back. This is the limit the reader test tolerates.
    wchar_t buffer[2048];
    // The return value counts the characters copied, without the NUL. With the L"" default, a
    // missing key and an empty value both read as "".
    const DWORD n = GetPrivateProfileStringW(Wide(section).c_str(), Wide(key).c_str(), L"", buffer,
                                             2048, Wide(path).c_str());
    // Only the n copied characters are converted.
    return Narrow(buffer, n);
}

// A list Windows returns as strings ended by NULs, with one more NUL at the end.
std::vector<std::string> WindowsList(const std::function<DWORD(wchar_t*, DWORD)>& read) {
    // 65,536 wide characters, far more than the section and key names of any file in the tables.
    std::vector<wchar_t> buffer(1 << 16);
    // n counts the characters written before the list's closing NUL. The loop therefore stops at
    // n, or earlier at an empty string.
    const DWORD n = read(buffer.data(), static_cast<DWORD>(buffer.size()));
    std::vector<std::string> items;
    for (std::size_t i = 0; i < n;) {
        // wcslen finds the NUL that ends the current name, and i then steps past it. For
        // "A\0BC\0\0" with n = 5: i = 0 gives "A", i = 2 gives "BC", and i = 5 ends the loop.
        const std::size_t length = wcslen(buffer.data() + i);
        // An empty string can only be the list's closing NUL.
        if (length == 0) break;
        items.push_back(Narrow(buffer.data() + i, length));
        i += length + 1;
    }
    return items;
}

// Everything Windows can read from a file: each section, each of its keys and their values.
std::string WindowsView(const std::string& path) {
    // The path is converted once; both listing lambdas capture it by reference.
    const std::wstring file = Wide(path);
    std::string view;
    // Section names come back in the order Windows reports them, so the view also compares order.
    for (const std::string& section : WindowsList([&](wchar_t*b, DWORD n) {
             return GetPrivateProfileSectionNamesW(b, n, file.c_str());
         })) {
        view += "[" + section + "]\n";
        // A null key name makes GetPrivateProfileStringW fill the buffer with the section's key
        // names, in the same NUL-separated shape as the section list.
        for (const std::string& key : WindowsList([&](wchar_t*b, DWORD n) {
                 return GetPrivateProfileStringW(Wide(section).c_str(), nullptr, L"", b, n,
                                                 file.c_str());
             }))
            view += "  " + key + " = <" + WindowsValue(path, section, key) + ">\n";
    }
    // The view is plain text, so two files give equal views when Windows sees the same sections,
    // keys and values in the same order, whatever their bytes.
    return view;
}

// A file of the table: its lines, and how they are put into bytes.
struct Rendering {
    // Label for failure messages, such as "CRLF".
    const char* eolName;
    // Put between lines, and after the last line only when finalEol is set.
    std::string eol;
    bool finalEol;
    // Bytes chooses its encoding by this value, and Describe indexes its names by it.
    enum Encoding { kAnsi, kUtf8Bom, kUtf16 } encoding;
};

// 3 line ends × 2 final-line-end choices × 3 encodings give 18 renderings. Each document of a
// table is written once per rendering.
std::vector<Rendering> Renderings() {
    std::vector<Rendering> all;
    for (const auto& [name, eol] : std::vector<std::pair<const char*, std::string>>{
             {"CRLF", "\r\n"}, {"LF", "\n"}, {"CR", "\r"}})
        for (const bool finalEol : {true, false})
            for (const auto encoding : {Rendering::kAnsi, Rendering::kUtf8Bom, Rendering::kUtf16})
                all.push_back({name, eol, finalEol, encoding});
    return all;
}

std::string Describe(const Rendering& r) {
    // Indexed by the Encoding value, so this order must match the enum's order.
    static const char* const encodings[] = {"ANSI", "UTF-8 BOM", "UTF-16 LE"};
    // For example, LF with no final line end in UTF-16 gives "LF, no final line end, UTF-16 LE".
    return std::string(r.eolName) + (r.finalEol ? "" : ", no final line end") + ", " +
           encodings[r.encoding];
}

// Lines {"[A]", "K=1"} with CRLF and no final line end become "[A]\r\nK=1" before encoding.
std::string Bytes(const std::vector<std::string>& lines, const Rendering& r) {
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        text += lines[i];
        // An empty list gives empty text. Under kUtf8Bom or kUtf16 the file is then only the byte
        // order mark.
        if (i + 1 < lines.size() || r.finalEol) text += r.eol;
    }
    std::string bytes;
    switch (r.encoding) {
        case Rendering::kUtf8Bom:
            // The UTF-8 byte order mark, then the UTF-8 text unchanged.
            bytes.append("\xEF\xBB\xBF").append(text);
            break;
        case Rendering::kUtf16:
            // The little-endian mark, then the text converted to UTF-16 LE.
            bytes.append("\xFF\xFE").append(Utf8ToUtf16Le(text));
            break;
        default:
            // kAnsi converts the text to the system's ANSI code page, so a character such as ç is
            // stored as that code page's byte.
            bytes = platform::Utf8ToAnsi(text);
    }
    return bytes;
}

// Built by appends: GCC 12 warns wrongly on "literal" + std::to_string(...).
std::string FileName(const char* prefix, int n, const char* suffix) {
    std::string name(prefix);
    // For example, ("r", 5, ".ini") gives "r5.ini".
    name.append(std::to_string(n)).append(suffix);
    return name;
}

// A named case for the tables: its lines are stored without line ends, which Bytes adds per
// rendering.
struct Document {
    std::string name;
    std::vector<std::string> lines;
};

// Makes text readable in failure messages. It keeps the first 60 bytes plus an ellipsis and writes
// CR, LF and tab as escapes.
std::string Show(const std::string& text) {
    std::string out;
    for (const char c : text.size() > 60 ? text.substr(0, 60) + "…" : text)
        out += c == '\r'   ? std::string("\\r")
               : c == '\n' ? std::string("\\n")
               : c == '\t' ? std::string("\\t")
                           : std::string(1, c);
    return out;
}

// The reader's table: section lines × key lines, values, and whole layouts.
std::vector<Document> ReaderDocuments() {
    // Section lines that vary in case, blanks or tabs inside and around the brackets, a trailing
    // comment, an unclosed bracket, and text after the bracket.
    const std::vector<std::string> sections = {
        "[EXECUTAVEL]",     "[executavel]",   "[Executavel]",   "[ EXECUTAVEL ]",
        "[\tEXECUTAVEL\t]", "  [EXECUTAVEL]", "[EXECUTAVEL]  ", "[EXECUTAVEL] ; nota",
        "[EXECUTAVEL",      "[EXECUTAVEL]x",  "\t[EXECUTAVEL]"};
    // Key spellings that vary in case, and in blanks and tabs on either side of the name and of
    // the equals sign.
    const std::vector<std::string> keys = {"CAMINHOS=",  "caminhos=",       "Caminhos=",
                                           " CAMINHOS=", "CAMINHOS =",      "\tCAMINHOS\t=\t",
                                           "CAMINHOS= ", "  CAMINHOS  =  ", "CAMINHOS\t="};
    // The values cover quotes of each kind, quotes that are unmatched or one-ended, an equals
    // sign, a semicolon, non-ASCII text, and 2047 characters, the most WindowsValue returns whole.
    const std::vector<std::string> values = {"x",
                                             "",
                                             "C:\\a.exe|D:\\b.exe",
                                             "\"C:\\Program Files\\a.exe\"",
                                             "'x'",
                                             "\"x",
                                             "x\"",
                                             "\"x'",
                                             "\"\"",
                                             "\"",
                                             "a=b",
                                             " x y ",
                                             "x ; y",
                                             "Recepção.exe",
                                             "\" x \"",
                                             std::string(2047, 'a')};
    std::vector<Document> docs;
    // Every section line is paired with every key line, each with value x: 11 × 9 = 99 documents.
    for (const std::string& s : sections)
        for (const std::string& k : keys) docs.push_back({s + " / " + k + "x", {s, k + "x"}});
    // Each value appears under the exact section and key: 16 documents.
    for (const std::string& v : values)
        docs.push_back({"value " + Show(v), {"[EXECUTAVEL]", "CAMINHOS=" + v}});
    const std::vector<Document> layouts = {
        {"empty file", {}},
        {"key before any section", {"CAMINHOS=antes", "[EXECUTAVEL]", "CAMINHOS=x"}},
        {"key only before any section", {"CAMINHOS=antes", "[OUTRA]", "X=1"}},
        {"; comment", {"[EXECUTAVEL]", ";CAMINHOS=no", "CAMINHOS=x"}},
        {"indented ; comment", {"[EXECUTAVEL]", "  ;CAMINHOS=no", "CAMINHOS=x"}},
        {"# line", {"[EXECUTAVEL]", "#CAMINHOS=no", "CAMINHOS=x"}},
        {"// line", {"[EXECUTAVEL]", "//CAMINHOS=no", "CAMINHOS=x"}},
        {"key without =, then with", {"[EXECUTAVEL]", "CAMINHOS", "CAMINHOS=x"}},
        {"key without = only", {"[EXECUTAVEL]", "CAMINHOS"}},
        {"key with blanks and no =", {"[EXECUTAVEL]", "  CAMINHOS  "}},
        {"duplicate keys", {"[EXECUTAVEL]", "CAMINHOS=1", "CAMINHOS=2"}},
        {"duplicate sections", {"[EXECUTAVEL]", "CAMINHOS=1", "[EXECUTAVEL]", "CAMINHOS=2"}},
        {"key in the second of two sections",
         {"[EXECUTAVEL]", "X=1", "[executavel]", "CAMINHOS=2"}},
        {"blank lines", {"", "[EXECUTAVEL]", "", "  ", "CAMINHOS=x", ""}},
        {"another section first", {"[OUTRA]", "CAMINHOS=no", "[EXECUTAVEL]", "CAMINHOS=x"}},
        {"key in another section", {"[EXECUTAVEL]", "[OUTRA]", "CAMINHOS=no"}},
        {"empty key name", {"[EXECUTAVEL]", "=x", "CAMINHOS=y"}},
        {"bracket inside the name", {"[EXE]CUTAVEL]", "CAMINHOS=x"}},
        {"empty section name", {"[]", "CAMINHOS=x"}},
        {"value of 2,048 characters", {"[EXECUTAVEL]", "CAMINHOS=" + std::string(2048, 'b')}},
    };
    // 99 + 16 + 20 layouts = 135 documents. With 18 renderings each, that is 2,430 files.
    docs.insert(docs.end(), layouts.begin(), layouts.end());
    return docs;
}

TEST(WindowsIniComparison, ReaderAgreesWithGetPrivateProfileString) {
    TempFolder folder;
    int compared = 0;
    int n = 0;
    for (const Document& doc : ReaderDocuments())
        for (const Rendering& r : Renderings()) {
            // Each file gets a fresh name (r0.ini, r1.ini, …), so no two comparisons share a path.
            const std::string name = FileName("r", n++, ".ini");  // Windows caches by path
            folder.write(name, Bytes(doc.lines, r));
            const std::string path = folder.file(name);
            // Our reader and Windows read the same bytes, section and key.
            const std::string ours = ReadIniValue(path, "EXECUTAVEL", "CAMINHOS");
            const std::string windows = WindowsValue(path, "EXECUTAVEL", "CAMINHOS");
            ++compared;
            // Deliberate: a value is read whole where Windows cuts it at the buffer's size.
            if (ours.size() > 2047 && windows == ours.substr(0, 2047)) continue;
            // ADD_FAILURE rather than an assertion, so the loop goes on and every disagreeing file
            // is listed.
            if (ours != windows)
                ADD_FAILURE() << doc.name << " (" << Describe(r) << "): ours <" << Show(ours)
                              << "> Windows <" << Show(windows) << ">";
        }
    // The printed count is the number of documents × 18.
    std::printf("INI reader: %d generated files compared with GetPrivateProfileStringW\n",
                compared);
}

// The writer's table: files to edit, and the values written.
std::vector<Document> WriterDocuments() {
    // 17 documents: replacing an existing key, adding the key to an existing section, adding a new
    // section, and keeping comments.
    return {
        {"replace a value", {"[EXECUTAVEL]", "CAMINHOS=velho"}},
        {"replace among others",
         {"; lista", "[OUTRA]", "X=1", "[EXECUTAVEL]", "CAMINHOS=velho", "Y=2"}},
        {"replace with blanks and case", {"[executavel]", "  caminhos = velho  "}},
        {"replace a quoted value", {"[EXECUTAVEL]", "CAMINHOS=\"velho\""}},
        {"replace a key without =", {"[EXECUTAVEL]", "CAMINHOS", "X=1"}},
        {"replace the first of two", {"[EXECUTAVEL]", "CAMINHOS=1", "CAMINHOS=2"}},
        {"add to a section", {"[EXECUTAVEL]", "X=1"}},
        {"add to a section with blank lines at its end", {"[EXECUTAVEL]", "X=1", "", ""}},
        {"add to a section followed by another", {"[EXECUTAVEL]", "X=1", "", "[OUTRA]", "Y=2"}},
        {"add to an empty section", {"[EXECUTAVEL]"}},
        {"add to a section with blanks in its brackets", {"[ EXECUTAVEL ]", "X=1"}},
        {"add to the first of two sections", {"[EXECUTAVEL]", "X=1", "[EXECUTAVEL]", "Y=2"}},
        {"add a section to an empty file", {}},
        {"add a section after another", {"[OUTRA]", "Y=2"}},
        {"add a section after a comment", {"; só um comentário"}},
        {"add a section after a key before any section", {"CAMINHOS=antes"}},
        {"comments kept", {"; topo", "[EXECUTAVEL]", "; meio", "CAMINHOS=velho", "; fim"}},
    };
}

TEST(WindowsIniComparison, WriterAgreesWithWritePrivateProfileString) {
    TempFolder folder;
    // WriteIniValue writes through this platform object.
    platform::WindowsPlatform windows;
    int compared = 0;
    int n = 0;
    for (const Document& doc : WriterDocuments())
        for (const Rendering& r : Renderings())
            for (const std::string value : {"C:\\a.exe|D:\\b.exe", "", "Recepção.exe"}) {
                const std::string original = Bytes(doc.lines, r);
                // Both names share n, which advances once per pair, giving w0a.ini and w0b.ini,
                // then w1a.ini and w1b.ini.
                const std::string ours = FileName("w", n, "a.ini");
                const std::string theirs = FileName("w", n++, "b.ini");
                folder.write(ours, original);
                folder.write(theirs, original);
                // One copy is edited by our writer and the other by Windows, starting from
                // identical bytes.
                WriteIniValue(windows, folder.file(ours), "EXECUTAVEL", "CAMINHOS", value);
                ASSERT_TRUE(WritePrivateProfileStringW(L"EXECUTAVEL", L"CAMINHOS",
                                                       Wide(value).c_str(),
                                                       Wide(folder.file(theirs)).c_str()));
                // Null section, key and string make Windows write any cached copy of the file to
                // disk.
                WritePrivateProfileStringW(nullptr, nullptr, nullptr,
                                           Wide(folder.file(theirs)).c_str());  // flushed
                ++compared;
                const std::string what = doc.name + " (" + Describe(r) + "), value " + value;
                // Our own reader must return exactly the value just written.
                const std::string readBack =
                    ReadIniValue(folder.file(ours), "EXECUTAVEL", "CAMINHOS");
                if (readBack != value) ADD_FAILURE() << what << ": reads back <" << readBack << ">";
                // Both files are compared only as Windows reads them, so differing bytes pass as
                // long as the sections, keys and values agree.
                const std::string ourView = WindowsView(folder.file(ours));
                const std::string theirView = WindowsView(folder.file(theirs));
                if (ourView != theirView)
                    ADD_FAILURE() << what << ": Windows reads ours as\n"
                                  << ourView << "and its own as\n"
                                  << theirView;
                // Every other line stays byte for byte, comments included.
                if (r.encoding == Rendering::kUtf16) continue;
                // Lines with CAMINHOS in any letter case are the ones the edit may change, and
                // empty lines give nothing to search for, so both are skipped. UTF-16 files were
                // skipped because their bytes are not the UTF-8 text.
                for (const std::string& line : doc.lines) {
                    if (AsciiUpper(line).find("CAMINHOS") != std::string::npos || line.empty())
                        continue;
                    // Each kept line is searched for as it is stored: converted to ANSI for kAnsi,
                    // and as UTF-8 for the byte-order-mark renderings.
                    const std::string stored =
                        r.encoding == Rendering::kAnsi ? platform::Utf8ToAnsi(line) : line;
                    // A substring search checks that the line's bytes are present, not where they
                    // are.
                    if (folder.read(ours).find(stored) == std::string::npos)
                        ADD_FAILURE() << what << ": lost " << line;
                }
            }
    std::printf("INI writer: %d generated edits compared with WritePrivateProfileStringW\n",
                compared);
}

}  // namespace
