#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "support/BytesInMemory.h"
#include "support/CallTable.h"
#include "support/CallsFileText.h"
#include "support/PacketRoundTrip.h"
#include "wakeup/ClientDataSet.h"

using namespace wakeup;

namespace {

const std::string kHead = TRESMON_CALLS_HEAD;
const std::string kTail = "</ROWDATA></DATAPACKET>";

// What may stand between two rows, or inside one: most of it legal but unlike the writer's
// layout, some of it a fault that only the text as a whole shows.
const std::vector<std::string> kBetween = {
    "",
    " \r\n\t",
    "<!-- <ROW DesCodigo=\"77\"/> -->",
    "<![CDATA[<ROW DesCodigo=\"78\"/>]]>",
    "<?nota <ROW DesCodigo=\"79\"/> ?>",
    "texto solto",
    "<X><ROW DesCodigo=\"80\"/></X>",
    "<ROW DesCodigo=\"81\"><ROW DesCodigo=\"82\"/></ROW>",
    "</ROWDATA><ROWDATA>",
    "</ROWDATA>",
    "<ROWDATA>",
    "<?xml version=\"1.0\"?>",
    "<!DOCTYPE x>",
    "<ROW DesCodigo=\"83\" DesObs=\"a<ROW b\"/>",
    "<ROW DesCodigo=\"84\" DesObs=\"a/>b\"/>",
    "<ROW",
    "<!--",
    "<ROW DesCodigo=\"85\">",
    "</ROW>",
    "&amp;",
    std::string("\0", 1),                      // the parser stops at a NUL,
    std::string("</ROWDATA>\0<ROWDATA>", 20),  // so a piece could end early, closed
};

const std::vector<std::string> kTexts = {"101",      "Sr. Jo\xE3o",  "Jo\xC3\xA3o", "a&amp;b",
                                         "\xC0\x80", "\xE2\x82\xAC", "\x80\x81",    "x&#13;y",
                                         "",         "\xF0\x9F\x98"};

std::string RandomRow(std::mt19937& random) {
    const auto pick = [&](const std::vector<std::string>& from) {
        return from[random() % from.size()];
    };
    std::string row = "<ROW DesCodigo=\"" + std::to_string(random() % 1000) +
                      "\" DesData=\"202405" + std::to_string(10 + random() % 20) +
                      "\" DesHora=\"07:30:00000\" DesApto=\"" + pick(kTexts) + "\" DesObs=\"" +
                      pick(kTexts) + "\" DesStatus=\"" + std::to_string(random() % 2) + "\"";
    if (random() % 10 == 0) row += " RowState=\"4\"";
    if (random() % 15 == 0) row += " DesApto=\"again\"";
    return row + "/>";
}

std::string RandomPacket(std::mt19937& random) {
    const std::vector<std::string> starts = {
        "", "\xEF\xBB\xBF", "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\"?>  ",
        "<?xml version=\"1.0\" encoding=\"utf-8\"", "<!-- <ROWDATA> -->"};
    std::string packet = kHead;
    if (random() % 3 == 0) packet = starts[random() % starts.size()] + kHead.substr(40);
    // Rows in a second ROWDATA, which no reading takes.
    if (random() % 30 == 0) packet.insert(packet.size() - 9, "<ROWDATA/>");
    if (random() % 30 == 0) packet += "<X/></ROWDATA><ROWDATA>";
    const int rows = static_cast<int>(random() % 40);
    for (int row = 0; row < rows; ++row) {
        packet += RandomRow(random);
        if (random() % 50 == 0) packet += kBetween[random() % kBetween.size()];
    }
    packet += kTail;
    if (random() % 20 == 0) packet += "<METADATA><FIELDS/></METADATA>";
    switch (random() % 25) {  // now and then a file cut short or a byte gone wrong
        case 0:
            packet.resize(random() % packet.size());
            break;
        case 1:
            packet[random() % packet.size()] = static_cast<char>(random() % 256);
            break;
        default:
            break;
    }
    return packet;
}

}  // namespace

// Whatever the text, read a piece at a time it loads as it loads whole: the same fields, rows
// and replaced bytes, or the same message; with pieces of every size, cut anywhere.
TEST(PacketInPieces, LoadsAsTheWholeText) {
    std::mt19937 random(1214);
    int inPieces = 0, whole = 0;
    for (int round = 0; round < 3000; ++round) {
        const std::string packet = RandomPacket(random);
        const std::size_t piece = 16 + random() % 300;
        const std::size_t step = 1 + random() % 100;
        SCOPED_TRACE(packet);
        bool readAgainWhole = false;
        ASSERT_EQ(PiecesBreakTheLoad(packet, piece, step, &readAgainWhole), "")
            << "piece " << piece << ", step " << step;
        ++(readAgainWhole ? whole : inPieces);
    }
    // Both ways are taken often enough to count.
    EXPECT_GT(inPieces, 1000);
    EXPECT_GT(whole, 300);
    std::printf("%d read in pieces, %d again whole\n", inPieces, whole);
}

// The writer's own files are read in pieces to the end, never again whole, whatever they hold.
TEST(PacketInPieces, TheWritersFilesAreReadOnce) {
    std::mt19937 random(2026);
    for (int round = 0; round < 40; ++round) {
        TClientDataSet table;
        std::string text = kHead;
        for (int row = static_cast<int>(random() % 200); row > 0; --row) text += RandomRow(random);
        table.LoadFromXml(text + kTail, "despertar.xml");
        const std::string saved = table.SaveToXml();
        for (const std::size_t piece : {16, 100, 4096, 1 << 18}) {
            BytesInMemory source(saved, 1 + random() % 5000);
            TClientDataSet again;
            again.LoadFromXml(source, "despertar.xml", piece);
            EXPECT_EQ(source.rewinds, 0) << "piece " << piece;
            EXPECT_EQ(again.SaveToXml(), saved);
        }
    }
}
