#pragma once
// The call table as tests fill and read it, through the editor's own rules.
#include <vector>

#include "wakeup/CadDespertadorLogic.h"

// Adds one call, as the editor's "Incluir" does for a call of one day, and saves.
inline void AddCall(wakeup::TClientDataSet& cds, platform::Platform& plataforma,
                    const wakeup::CamposDespertador& campos,
                    registro::Registro* registro = nullptr) {
    wakeup::IncluirRepetido(cds, plataforma, campos, campos.data, registro);
}

// The grid's rows, in date-and-time order (left the active index); one empty row for an empty
// table, as the grid shows it.
inline std::vector<wakeup::LinhaGrid> GridRows(wakeup::TClientDataSet& cds) {
    cds.SetIndexName("OrdenarDataHoradx");
    std::vector<wakeup::LinhaGrid> linhas;
    for (int position = 0; position < cds.RecordCount(); ++position)
        linhas.push_back(wakeup::LinhaNaPosicao(cds, position));
    if (linhas.empty()) linhas.emplace_back();
    return linhas;
}
