/*
 * Tests the pure functions behind the process-list editor: splitting a stored "|"-joined list into
 * editor rows, cleaning typed text before it is added, adding and removing rows, and merging a
 * clerk's edits with a list another copy stored meanwhile. The rows never go empty: a list with no
 * entries is one empty row, and the first addition takes that row's place. MesclarLinhas takes the
 * list as the clerk read it, the clerk's rows and the list stored now, and returns what the save
 * writes. The last test chains two merges, so the second save is checked on top of the first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

#include "watchdog/CadProcessoLogic.h"

using namespace watchdog;

namespace {

using Rows = std::vector<std::string>;

// Empty fields inside or at the front are dropped, and a trailing "|" leaves one empty row however
// many there are ("a|b||" gives a, b, ""). The empty text gives the single empty row, and repeated
// entries are kept.
TEST(CadProcessoLogic, RowsOfAStoredList) {
    const std::pair<std::string, Rows> cases[] = {
        {"", {""}},
        {"a", {"a"}},
        {"a|b", {"a", "b"}},
        {"a||b", {"a", "b"}},
        {"|a", {"a"}},
        {"a|b|", {"a", "b", ""}},
        {"a|b||", {"a", "b", ""}},
        {"a|a", {"a", "a"}},
    };
    for (const auto& [stored, rows] : cases)
        EXPECT_EQ(LinhasDaLista(Split(stored, "|")), rows) << stored;
}

// Blanks around the text are trimmed, then a double-quote pair around the whole of it is removed.
// A quote with no partner stays. Blank text, or an empty pair, gives nothing to add.
TEST(CadProcessoLogic, TextToAdd) {
    const std::pair<std::string, std::optional<std::string>> cases[] = {
        {"C:\\a.exe", "C:\\a.exe"},
        {"  C:\\a.exe  ", "C:\\a.exe"},
        {"\"C:\\Program Files\\a.exe\"", "C:\\Program Files\\a.exe"},
        {" \"/opt/a b/x\" ", "/opt/a b/x"},
        {"\"x", "\"x"},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"\"\"", std::nullopt},
    };
    for (const auto& [typed, added] : cases) EXPECT_EQ(TextoParaIncluir(typed), added) << typed;
}

// Removing the last real entry leaves the empty row, not an empty list. A trailing empty row is
// also replaced by the next addition.
TEST(CadProcessoLogic, AddAndRemoveRows) {
    Rows rows = {""};
    IncluirLinha(rows, "a");
    EXPECT_EQ(rows, Rows{"a"});
    IncluirLinha(rows, "a");
    IncluirLinha(rows, "b");
    EXPECT_EQ(rows, (Rows{"a", "a", "b"}));
    ExcluirLinha(rows, 1);
    EXPECT_EQ(rows, (Rows{"a", "b"}));
    ExcluirLinha(rows, 0);
    ExcluirLinha(rows, 0);
    EXPECT_EQ(rows, Rows{""});
    Rows trailing = {"a", ""};
    IncluirLinha(trailing, "b");
    EXPECT_EQ(trailing, (Rows{"a", "b"}));
}

// The list editor's save on a list another copy stored meanwhile: what either clerk added or
// removed is kept; with nothing stored meanwhile, the clerk's rows exactly (empty row too).
TEST(CadProcessoLogic, ASaveKeepsWhatAnotherCopyStoredMeanwhile) {
    // base is the list the clerk read, editadas the clerk's rows, atuais the list stored now,
    // gravadas what must be written.
    struct Case {
        const char* name;
        Rows base, editadas, atuais, gravadas;
    };
    const Case cases[] = {
        {"nothing stored meanwhile", {"a", "b"}, {"b", "c", ""}, {"a", "b"}, {"b", "c", ""}},
        {"nothing changed here", {"a"}, {"a"}, {"a", "x"}, {"a", "x"}},
        {"added at both", {"a"}, {"a", "c"}, {"a", "x"}, {"a", "x", "c"}},
        {"removed here, added there", {"a", "b"}, {"b"}, {"b", "x"}, {"b", "x"}},
        {"removed there, added here", {"a", "b"}, {"a", "b", "c"}, {"a"}, {"a", "c"}},
        {"the same added at both", {"a"}, {"a", "x"}, {"a", "x"}, {"a", "x"}},
        {"removed at both", {"a", "b"}, {"b"}, {"b"}, {"b"}},
        {"all removed here", {"a"}, {""}, {"a", "x"}, {"x"}},
        {"all gone", {"a"}, {""}, {"a", "b"}, {"b"}},
        {"nothing left", {"a", "b"}, {"b"}, {"a"}, {""}},
        {"a path listed twice, removed once", {"a", "a"}, {"a"}, {"a", "a", "x"}, {"a", "x"}},
    };
    // Worked: "added at both" keeps the stored order a, x and appends the clerk's c. Entries are
    // counted, not just matched: one of two "a" removed leaves exactly one.
    for (const Case& c : cases)
        EXPECT_EQ(MesclarLinhas(c.base, c.editadas, c.atuais), c.gravadas) << c.name;
}

// Two clerks at two copies, each adding and removing at random on the list as each read it,
// then saving one after the other: the stored list is the first clerk's changes applied, then
// the second's, each on the list as it was stored (fixed seeds).
TEST(CadProcessoLogic, TwoCopiesSavesEqualTheirChangesOneAfterTheOther) {
    // Fixed seeds make any failing run repeat exactly.
    for (const unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u, 9u, 10u}) {
        std::mt19937 rng(seed);
        const auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
        const Rows inicial{"p0", "p1", "p2", "p3", "p4"};
        const auto editar = [&](Rows rows, char letra) {
            for (int k = 0; k < 4; ++k) {
                // A first row that is empty is the placeholder, so there is nothing to remove.
                if (pick(2) == 0 && !rows.empty() && !rows[0].empty()) {
                    const std::size_t at =
                        static_cast<std::size_t>(pick(static_cast<int>(rows.size())));
                    ExcluirLinha(rows, at);
                } else {
                    const std::string novo = std::string(1, letra) + std::to_string(pick(100));
                    // Additions carry the clerk's letter, so a's and b's never collide. Skipping
                    // repeats keeps the comparison by sets exact.
                    if (std::find(rows.begin(), rows.end(), novo) != rows.end()) continue;
                    IncluirLinha(rows, novo);
                }
            }
            return rows;
        };
        const Rows a = editar(inicial, 'a'), b = editar(inicial, 'b');
        // The first save finds nothing stored meanwhile, so the list as read stands for the list
        // stored now. The second clerk read the same list but finds the first clerk's save.
        const Rows depoisDeA = MesclarLinhas(inicial, a, inicial);
        const Rows depoisDeB = MesclarLinhas(inicial, b, depoisDeA);
        // The plain way: the set of entries, each clerk's removals and additions applied.
        std::set<std::string> esperado(inicial.begin(), inicial.end());
        // Each clerk removes any initial entry missing from their rows and adds each new non-empty
        // entry.
        for (const Rows* feitas : {&a, &b}) {
            for (const std::string& e : inicial)
                if (std::find(feitas->begin(), feitas->end(), e) == feitas->end())
                    esperado.erase(e);
            for (const std::string& e : *feitas)
                if (!e.empty() && std::find(inicial.begin(), inicial.end(), e) == inicial.end())
                    esperado.insert(e);
        }
        std::set<std::string> gravado;
        for (const std::string& e : depoisDeB)
            if (!e.empty()) gravado.insert(e);
        EXPECT_EQ(gravado, esperado) << "seed " << seed;
        // The distinct entries must match the row count, so an entry written twice makes the sizes
        // differ.
        EXPECT_EQ(std::set<std::string>(depoisDeB.begin(), depoisDeB.end()).size() +
                      (std::count(depoisDeB.begin(), depoisDeB.end(), "") > 1 ? 1u : 0u),
                  depoisDeB.size())
            << "an entry stored twice";
    }
}

}  // namespace
