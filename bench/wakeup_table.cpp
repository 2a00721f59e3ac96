// A wake-up table of 20,000, then 100,000 calls: load of despertar.xml, SalvarDados (atomic,
// flushed), the save's text beside a row-buffer writer, and the due-call check with nothing
// due beside a plain loop.
#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>
#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>

#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <string>
#include <variant>
#include <vector>

#include <pugixml.hpp>

#include "Median.h"
#include "app/PlatformClock.h"
#include "base/FileIO.h"
#include "platform/Memory.h"
#include "support/PlatformInFolder.h"
#include "wakeup/CadDespertadorLogic.h"
#include "wakeup/CallsFile.h"
#include "wakeup/DueCallCheck.h"
#include "wakeup/WakeupTable.h"

using namespace wakeup;

namespace {

// Resident memory now and at its peak since the last reset, in MB.
struct Resident {
    double now = 0, peak = 0;
};
Resident ReadResident() {
    std::ifstream status("/proc/self/status");
    Resident r;
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0) r.now = std::stod(line.substr(6)) / 1024;
        if (line.rfind("VmHWM:", 0) == 0) r.peak = std::stod(line.substr(6)) / 1024;
    }
    return r;
}
void ResetPeak() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

class SilentUi : public AlertUi {
public:
    void AbrirAlerta(std::uint64_t, const std::string&, const std::string&) override { ++alerts; }
    void ShowError(const std::string&) override {}
    void PlayAlarm(const std::string&) override {}
    void Log(const std::string&) override {}
    int alerts = 0;
};

// The reference a good engineer would write for the save's text: each row put together in a
// fixed buffer with plain pointer writes and appended whole; the same bytes for this table's
// values (ASCII and Latin-1 text, "&" among them).
std::string RowBufferXml(const TClientDataSet& cds, const std::string& head) {
    std::string out = head;
    out.reserve(head.size() + static_cast<std::size_t>(cds.RecordCount()) * 160);
    const std::vector<FieldDef>& defs = cds.FieldDefs();
    char row[2048];
    for (int position = 0; position < cds.RecordCount(); ++position) {
        const Row& values = cds.RowAt(position);
        char* p = row;
        const auto put = [&p](const char* text, std::size_t n) {
            std::memcpy(p, text, n);
            p += n;
        };
        const auto digits = [&p](int value, int width) {
            for (int i = width - 1; i >= 0; --i, value /= 10)
                p[i] = static_cast<char>('0' + value % 10);
            p += width;
        };
        put("<ROW", 4);
        for (std::size_t f = 0; f < defs.size(); ++f) {
            if (std::holds_alternative<std::monostate>(values[f])) continue;
            *p++ = ' ';
            put(defs[f].name.data(), defs[f].name.size());
            put("=\"", 2);
            if (const auto* i = std::get_if<std::int32_t>(&values[f])) {
                p = std::to_chars(p, row + sizeof row, *i).ptr;
            } else if (const auto* d = std::get_if<TDateTime>(&values[f])) {
                if (defs[f].type == FieldType::Time) {
                    const std::int64_t ms = MillisecondsOfDay(*d);
                    digits(static_cast<int>(ms / 3'600'000), 2);
                    *p++ = ':';
                    digits(static_cast<int>(ms / 60'000 % 60), 2);
                    *p++ = ':';
                    digits(static_cast<int>(ms % 60'000), 5);
                } else {
                    const DateParts date = DecodeDateTime(*d).date;
                    digits(date.year, 4);
                    digits(date.month, 2);
                    digits(date.day, 2);
                }
            } else if (const auto* text = std::get_if<ShortText>(&values[f])) {
                for (std::size_t i = 0; i < text->size(); ++i) {
                    const auto c = static_cast<unsigned char>((*text)[i]);
                    if (c == '&') {
                        put("&amp;", 5);
                    } else if (c == '<') {
                        put("&lt;", 4);
                    } else if (c == '"') {
                        put("&quot;", 6);
                    } else if (c >= 0xC2 && c <= 0xC3 && i + 1 < text->size()) {
                        *p++ = static_cast<char>(((c & 0x1F) << 6) |
                                                 (static_cast<unsigned char>((*text)[++i]) & 0x3F));
                    } else {
                        *p++ = static_cast<char>(c);
                    }
                }
            }
            *p++ = '"';
        }
        put("/>", 2);
        out.append(row, static_cast<std::size_t>(p - row));
    }
    out += "</ROWDATA></DATAPACKET>";
    return out;
}

// Calls for the coming year from `firstDay`, the table's kind of values.
void FillCalls(TClientDataSet& cds, int kCalls, TDateTime firstDay) {
    for (int i = 0; i < kCalls; ++i) {
        cds.Insert();
        cds.FieldByName("DesCodigo").SetAsInteger(i + 1);
        cds.FieldByName("DesData").SetAsDateTime(firstDay + i % 365);
        cds.FieldByName("DesHora").SetAsDateTime(EncodeTime(i % 24, (i * 7) % 60, 0, 0));
        cds.FieldByName("DesApto").SetAsString(std::to_string(100 + i % 400));
        cds.FieldByName("DesPlaca")
            .SetAsString(i % 3 ? "ABC" + std::to_string(1000 + i % 9000) : "");
        cds.FieldByName("DesObs").SetAsString(i % 2 ? "Café da manhã às 7h & jornal" : "");
        cds.FieldByName("DesStatus").SetAsInteger(i % 5 == 0);
        cds.Post();
    }
}

// The reference for a save: the same bytes written safely as simply as that can be done, to a
// temporary file, flushed, renamed over the old one, the folder flushed.
void WriteSafely(const std::string& path, const std::string& bytes) {
    const std::string temporary = path + ".tmp";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
        std::abort();
    ::fsync(fd);
    ::close(fd);
    ::rename(temporary.c_str(), path.c_str());
    const int folder = ::open(std::filesystem::path(path).parent_path().c_str(), O_RDONLY);
    ::fsync(folder);
    ::close(folder);
}

// One call added through the editor's logic (its code, its place, the save), beside the bytes
// that add leaves written by WriteSafely: CPU time of the process, then wall time.
void MeasureAdd(TClientDataSet& cds, platform::Platform& platform, TDateTime day) {
    CallsFile arquivo(platform);
    CamposDespertador campos{day, "07:30", "204", "XYZ1234", "Jornal"};
    IncluirRepetido(cds, arquivo, campos, campos.data);
    const std::string bytes = cds.SaveToXml();
    const std::string reference =
        (std::filesystem::path(WakeupFilePath(platform)).parent_path() / "reference.xml").string();
    const auto add = [&] { IncluirRepetido(cds, arquivo, campos, campos.data); };
    const auto write = [&] { WriteSafely(reference, bytes); };
    const SideBySide cpu = MedianSideBySideOn(CpuMilliseconds, 21, add, write);
    const SideBySide wall = MedianSideBySide(21, add, write);
    std::printf(
        "add one call (IncluirRepetido, one day), median CPU: %.2f ms; reference, its bytes "
        "written "
        "safely: %.2f ms; ratio %.2f\n",
        cpu.first, cpu.second, cpu.ratio);
    std::printf("  the same, wall: %.2f ms; reference %.2f ms; ratio %.2f\n", wall.first,
                wall.second, wall.ratio);
}

// The reference for a load: pugixml parses the file (Latin-1 bytes read as such) into a vector
// of plain structs, which one sort puts in date-and-time order.
struct PlainCall {
    int code = 0, status = 0;
    int date = 0;  // yyyymmdd
    double time = 0;
    std::string room, plate, notes;
};
std::vector<PlainCall> PlainLoad(const std::string& path) {
    const std::optional<std::string> bytes = ReadFileBytes(path);
    pugi::xml_document document;
    document.load_buffer(bytes->data(), bytes->size(), pugi::parse_default, pugi::encoding_latin1);
    std::vector<PlainCall> calls;
    for (const pugi::xml_node row : document.child("DATAPACKET").child("ROWDATA").children("ROW")) {
        PlainCall call;
        call.code = row.attribute("DesCodigo").as_int();
        call.date = row.attribute("DesData").as_int();
        const char* hora = row.attribute("DesHora").as_string();
        call.time = std::strtod(hora, nullptr) * 3600 + std::strtod(hora + 3, nullptr) * 60;
        call.room = row.attribute("DesApto").as_string();
        call.plate = row.attribute("DesPlaca").as_string();
        call.notes = row.attribute("DesObs").as_string();
        call.status = row.attribute("DesStatus").as_int();
        calls.push_back(std::move(call));
    }
    std::sort(calls.begin(), calls.end(), [](const PlainCall& a, const PlainCall& b) {
        return a.date != b.date ? a.date < b.date : a.time < b.time;
    });
    return calls;
}

// The load of a file in code order, not the table's date order, beside PlainLoad.
SideBySide MeasureUnsortedLoad(const TClientDataSet& cds, platform::Platform& platform) {
    const std::string path = WakeupFilePath(platform);
    WriteSafely(path, cds.SaveToXml("OrdenarCodigodx"));
    const SideBySide load = MedianSideBySide(
        9,
        [&] {
            std::unique_ptr<TClientDataSet> loaded;
            CriarCDSDespertador(loaded, platform);
        },
        [&] { (void)PlainLoad(path); });
    std::printf(
        "load of a file not in date order, median: %.2f ms; reference, pugixml into a vector "
        "of structs and a sort: %.2f ms; ratio %.2f\n",
        load.first, load.second, load.ratio);
    WriteSafely(path, cds.SaveToXml());
    return load;
}

// Two copies over one folder: the 12-second look when nothing changed, beside a bare look at
// the file's time; reading in another copy's save of one call, beside a plain load of the
// file into a fresh table (the least a read of it costs).
void MeasureCopies(platform::Platform& platform) {
    CallsFile here(platform), there(platform);
    std::unique_ptr<TClientDataSet> mine, theirs;
    here.Carregar(mine);
    there.Carregar(theirs);
    const std::string path = WakeupFilePath(platform);
    constexpr int kRuns = 21;
    const SideBySide look = MedianSideBySide(
        kRuns, [&] { (void)here.Atualizar(*mine); },
        [&] { (void)std::filesystem::last_write_time(path); });
    std::vector<double> readIn, plain, ratios;
    for (int run = 0; run < kRuns; ++run) {
        IncluirRepetido(*theirs, there, {static_cast<TDateTime>(50000 + run), "07:00", "9", "", ""},
                        static_cast<TDateTime>(50000 + run));
        double start = WallMilliseconds();
        if (!here.Atualizar(*mine)) std::abort();
        readIn.push_back(WallMilliseconds() - start);
        start = WallMilliseconds();
        std::unique_ptr<TClientDataSet> fresh;
        CriarCDSDespertador(fresh, platform);
        plain.push_back(WallMilliseconds() - start);
        ratios.push_back(readIn.back() / plain.back());
    }
    const auto median = [](std::vector<double>& v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    std::printf(
        "another copy's look at the file, nothing changed, median: %.4f ms; reference, the "
        "file's time read: %.4f ms; ratio %.1f\n",
        look.first, look.second, look.ratio);
    std::printf(
        "another copy's save of one call read in (Atualizar), median: %.2f ms; reference, a "
        "plain load of the file into a fresh table: %.2f ms; ratio %.2f\n",
        median(readIn), median(plain), median(ratios));
}

SideBySide Measure(int kCalls) {
    const auto folder = std::filesystem::temp_directory_path() / "tresmon-bench-wakeup";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    PlatformInFolder platform(folder.string());

    // The calls of the coming year, from tomorrow: whenever this runs, none can be due.
    const PlatformClock clock(platform);
    const TDateTime tomorrow = static_cast<TDateTime>(DayOf(clock.Now()) + 1);
    std::unique_ptr<TClientDataSet> cds;
    CriarCDSDespertador(cds, platform);
    FillCalls(*cds, kCalls, tomorrow);
    SalvarDados(*cds, platform);
    const auto size = std::filesystem::file_size(WakeupFilePath(platform));

    constexpr int kRuns = 21;
    const double load = MedianMilliseconds(kRuns, [&] {
        std::unique_ptr<TClientDataSet> loaded;
        CriarCDSDespertador(loaded, platform);
    });
    const double save = MedianMilliseconds(kRuns, [&] { SalvarDados(*cds, platform); });
    std::printf("calls: %d, despertar.xml: %.1f MB\n", kCalls, size / 1e6);
    MeasureAdd(*cds, platform, tomorrow + 3);

    // The real clock; nothing is due, every call being from tomorrow on.
    SilentUi ui;
    CallsFile arquivo(platform);
    DueCallCheck check(arquivo, clock, ui, clock.Now());
    // On the table as a start-up leaves it: loaded from the file.
    std::unique_ptr<TClientDataSet> loaded;
    CriarCDSDespertador(loaded, platform);
    // The first check after a change walks the table once; the ones after it, none.
    const double firstCheck = MedianMilliseconds(1, [&] { check.VerificarDespertador(*loaded); });
    const double verify = MedianMilliseconds(kRuns, [&] { check.VerificarDespertador(*loaded); });
    // The reference: a plain loop over a vector of the calls' minutes and states.
    struct Plain {
        std::int64_t minute;
        bool pending;
    };
    std::vector<Plain> plain;
    const auto data = static_cast<std::size_t>(loaded->FieldIndex("DesData"));
    const auto hora = static_cast<std::size_t>(loaded->FieldIndex("DesHora"));
    const auto status = static_cast<std::size_t>(loaded->FieldIndex("DesStatus"));
    for (int i = 0; i < loaded->RecordCount(); ++i) {
        const Row& row = loaded->RowAt(i);
        plain.push_back({static_cast<std::int64_t>(DayOf(ValueAsDateTime(row[data]))) * 1440 +
                             MillisecondsOfDay(ValueAsDateTime(row[hora])) / 60'000,
                         ValueAsInteger(row[status]) == 0});
    }
    const std::int64_t nowMinute =
        DayOf(clock.Now()) * 1440 + MillisecondsOfDay(clock.Now()) / 60'000;
    // The reference keeps the next pending minute too: worked out by one loop after a change,
    // then each check compares the clock's minute with it and loops only when it has come.
    volatile std::int64_t plainNext = 0;
    const auto nextPending = [&] {
        std::int64_t next = std::numeric_limits<std::int64_t>::max();
        for (const Plain& c : plain)
            if (c.pending) next = std::min(next, c.minute);
        return next;
    };
    const double referenceFirst = MedianMilliseconds(kRuns, [&] { plainNext = nextPending(); });
    const std::int64_t next = nextPending();
    volatile int plainDue = 0;
    const double reference = MedianMilliseconds(kRuns, [&] {
        int due = 0;
        if (nowMinute >= next)
            for (const Plain& c : plain) due += c.pending && c.minute <= nowMinute;
        plainDue = due;
    });

    // The save's text with every row written (on a copy of the table, which has no last save
    // to copy rows from) beside the row-buffer reference, in turn.
    const std::string saved = cds->SaveToXml();
    const std::string head = saved.substr(0, saved.find("<ROWDATA>") + 9);
    std::vector<double> writer, rowBuffer, ratios;
    for (int run = 0; run < kRuns; ++run) {
        const TClientDataSet fresh = *cds;
        double start = WallMilliseconds();
        (void)fresh.SaveToXml();
        writer.push_back(WallMilliseconds() - start);
        start = WallMilliseconds();
        (void)RowBufferXml(*cds, head);
        rowBuffer.push_back(WallMilliseconds() - start);
        ratios.push_back(writer.back() / rowBuffer.back());
    }
    const auto median = [](std::vector<double>& v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    const SideBySide text{median(writer), median(rowBuffer), median(ratios)};
    const bool sameBytes = RowBufferXml(*cds, head) == saved;
    // No row changed since the last save: its text is copied.
    const double unchanged = MedianMilliseconds(kRuns, [&] { (void)cds->SaveToXml(); });

    std::printf(
        "save text (SaveToXml), median: %.2f ms; reference, a row-buffer writer: %.2f ms "
        "(same bytes: %s); ratio %.2f (median of the runs' ratios)\n",
        text.first, text.second, sameBytes ? "yes" : "NO", text.ratio);
    std::printf("  the same with no row changed since the last save: %.2f ms\n", unchanged);
    std::printf("load (CriarCDSDespertador), median: %.2f ms\n", load);
    std::printf("save (SalvarDados, flushed and renamed), median: %.2f ms\n", save);
    std::printf(
        "due-call check with nothing due, median: %.5f ms (alerts: %d); reference, a vector of "
        "%zu calls' minutes and states with the next pending minute kept: %.5f ms; ratio %.1f\n",
        verify, ui.alerts, plain.size(), reference, verify / reference);
    std::printf(
        "  the first check after a change: %.3f ms (one run); reference, one loop finding the "
        "next pending minute: %.3f ms; ratio %.1f\n",
        firstCheck, referenceFirst, firstCheck / referenceFirst);
    MeasureCopies(platform);
    const SideBySide unsorted = MeasureUnsortedLoad(*cds, platform);
    std::filesystem::remove_all(folder);
    return unsorted;
}

// Files no program of the desk writes, as a hostile hand might: tens of thousands of fields,
// and one value of 50 MB. The load grows with the file; the save holds little beyond its text.
void MeasureHostile() {
    const std::string fields =
        "<FIELD attrname=\"DesCodigo\" fieldtype=\"i4\"/><FIELD attrname=\"DesObs\" "
        "fieldtype=\"string\" WIDTH=\"100\"/>";
    const auto fileWith = [&](int count) {
        std::string file =
            "<?xml version=\"1.0\" standalone=\"yes\"?><DATAPACKET Version=\"2.0\">"
            "<METADATA><FIELDS>" +
            fields;
        for (int i = 0; i < count; ++i)
            file += "<FIELD attrname=\"F" + std::to_string(i) + "\" fieldtype=\"i4\"/>";
        return file +
               "</FIELDS><PARAMS/></METADATA><ROWDATA><ROW DesCodigo=\"1\"/></ROWDATA>"
               "</DATAPACKET>";
    };
    double times[2] = {};
    const int counts[2] = {10000, 40000};
    for (int k = 0; k < 2; ++k) {
        const std::string file = fileWith(counts[k]);
        times[k] = MedianMilliseconds(5, [&] {
            TClientDataSet cds;
            cds.LoadFromXml(file, "despertar.xml");
        });
        std::printf("load of %d fields (%.1f MB), median: %.1f ms\n", counts[k], file.size() / 1e6,
                    times[k]);
    }
    std::printf("  growth from 10,000 to 40,000 fields: x%.1f (linear: x4)\n", times[1] / times[0]);

    std::string big =
        "<?xml version=\"1.0\" standalone=\"yes\"?><DATAPACKET Version=\"2.0\">"
        "<METADATA><FIELDS>" +
        fields + "</FIELDS><PARAMS/></METADATA><ROWDATA><ROW DesCodigo=\"1\" DesObs=\"";
    for (std::size_t i = 0; big.size() < 50'000'000; ++i) big += i % 7 ? "quarto " : "caf\xE9 ";
    big += "\"/></ROWDATA></DATAPACKET>";
    TClientDataSet cds;
    cds.LoadFromXml(big, "despertar.xml");
    // Freed pages back to the system first, so the save's own show in the peak.
    platform::ReturnFreedMemory();
    ResetPeak();
    const Resident before = ReadResident();
    const std::string& saved = cds.SaveToXml();
    const Resident after = ReadResident();
    std::printf(
        "save of one %.0f MB value: %.0f MB of text, the save's peak above what it held before: "
        "%.0f MB (%.1f times the text)\n",
        big.size() / 1e6, saved.size() / 1e6, after.peak - before.now,
        (after.peak - before.now) / (saved.size() / 1e6));
}

}  // namespace

// Resident memory a load adds, per call, and its peak, each in a fresh process of its own, so
// that no heap left by earlier work hides what the load takes: the table as the program loads
// it, beside PlainLoad's sorted vector of structs.
void PrintResidentAfterLoad(const std::string& mode, const std::string& folder) {
    ResetPeak();
    const Resident before = ReadResident();
    std::size_t calls = 0;
    std::unique_ptr<TClientDataSet> table;
    std::vector<PlainCall> plain;
    if (mode == "table") {
        PlatformInFolder platform(folder);
        CriarCDSDespertador(table, platform);
        calls = static_cast<std::size_t>(table->RecordCount());
    } else {
        plain = PlainLoad(folder + "/despertar.xml");
        calls = plain.size();
        malloc_trim(0);  // the parser's pages go back: the data's own memory is what counts
    }
    const Resident after = ReadResident();
    std::printf("%.1f %.1f %.1f\n", (after.now - before.now) * 1048576 / calls,
                after.now - before.now, after.peak - before.now);
}

void MeasureResident(int kCalls) {
    const auto folder = std::filesystem::temp_directory_path() / "tresmon-bench-resident";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    PlatformInFolder platform(folder.string());
    std::unique_ptr<TClientDataSet> cds;
    CriarCDSDespertador(cds, platform);
    FillCalls(*cds, kCalls, 46000);
    SalvarDados(*cds, platform);
    cds.reset();
    const auto run = [&](const char* mode) {
        const std::string command = std::filesystem::read_symlink("/proc/self/exe").string() +
                                    " resident " + mode + " " + folder.string();
        FILE* child = popen(command.c_str(), "r");
        double perCall = 0, held = 0, peak = 0;
        if (std::fscanf(child, "%lf %lf %lf", &perCall, &held, &peak) != 3) std::abort();
        pclose(child);
        return std::array<double, 3>{perCall, held, peak};
    };
    const auto table = run("table");
    const auto plain = run("plain");
    std::printf(
        "resident memory after loading %d calls: %.0f B a call (%.1f MB; peak while loading "
        "%.1f MB, %.2f times what stays); reference, a sorted vector of structs: %.0f B a "
        "call; ratio %.2f\n",
        kCalls, table[0], table[1], table[2], table[2] / table[1], plain[0], table[0] / plain[0]);
    std::filesystem::remove_all(folder);
}

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "resident") {
        PrintResidentAfterLoad(argv[2], argv[3]);
        return 0;
    }
    PrintLoad();
    MeasureResident(100000);
    const SideBySide small = Measure(20000);
    const SideBySide large = Measure(100000);
    std::printf(
        "load of a file not in date order, growth from 20,000 to 100,000 calls: x%.1f; "
        "reference x%.1f\n",
        large.first / small.first, large.second / small.second);
    MeasureHostile();
    return 0;
}
