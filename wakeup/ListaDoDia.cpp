#include "wakeup/ListaDoDia.h"

#include <algorithm>

#include "wakeup/CadDespertadorLogic.h"

namespace wakeup {

std::vector<LinhaDaLista> ListaDoDia(const TClientDataSet& cds, TDateTime dia, TDateTime agora) {
    std::vector<LinhaDaLista> lista;
    for (int position = 0; position < cds.RecordCount(); ++position) {
        const LinhaGrid linha = LinhaNaPosicao(cds, position);
        if (DayOf(linha.dataReal) != DayOf(dia)) continue;
        const char* situacao = linha.dado                        ? "Dado"
                               : LinhaUltrapassada(linha, agora) ? "Não dado"
                                                                 : "Pendente";
        lista.push_back({linha.hora, linha.apto, linha.placa, linha.obs, situacao});
    }
    // Whatever order the table is in: "hh:nn" sorts as the times do.
    std::stable_sort(lista.begin(), lista.end(),
                     [](const LinhaDaLista& a, const LinhaDaLista& b) { return a.hora < b.hora; });
    return lista;
}

}  // namespace wakeup
