#include <gtest/gtest.h>

#include <vector>

#include "wakeup/Insistencia.h"

using namespace wakeup;

namespace {

const TDateTime kAbriu = EncodeDate(2026, 12, 13) + EncodeTime(7, 0, 0, 0);

struct Caso {
    const char* nome;
    std::vector<double> olhadas;  // seconds from the box's opening, as the clock reads them
    std::vector<int> repeticoes;  // the looks that ring again (their index)
    int semResposta;              // the look that tells it; -1: none
    long long segundos;           // waited at the last look
};

// The sound again at each full minute, once per look however many minutes passed; word of no
// answer once, at five minutes; a clock set back counts nothing and takes nothing away.
TEST(InsistenciaTest, ItRingsEachMinuteAndTellsFiveMinutesOnce) {
    const Caso casos[] = {
        {"answered in 59 s", {1, 30, 59}, {}, -1, 59},
        {"each second to a minute", {58, 59, 60, 61}, {2}, -1, 61},
        {"each minute to six", {60, 120, 180, 240, 300, 360}, {0, 1, 2, 3, 4, 5}, 4, 360},
        {"a computer asleep for an hour", {10, 3610, 3611}, {1}, 1, 3611},
        {"the clock set back an hour at 30 s",
         {30, 30 - 3600, 30 - 3600 + 29, 30 - 3600 + 30},
         {3},
         -1,
         60},
        {"the clock set forward 4 minutes at 30 s", {30, 270, 300}, {1, 2}, 2, 300},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        Insistencia insistencia(kAbriu);
        std::vector<int> repeticoes;
        int semResposta = -1;
        for (std::size_t i = 0; i < caso.olhadas.size(); ++i) {
            const auto fazer = insistencia.Olhar(kAbriu + caso.olhadas[i] / 86400.0);
            if (fazer.tocarDeNovo) repeticoes.push_back(static_cast<int>(i));
            if (fazer.semResposta) {
                EXPECT_EQ(semResposta, -1) << "told twice";
                semResposta = static_cast<int>(i);
            }
        }
        EXPECT_EQ(repeticoes, caso.repeticoes);
        EXPECT_EQ(semResposta, caso.semResposta);
        EXPECT_EQ(insistencia.Segundos(), caso.segundos);
    }
}

}  // namespace
