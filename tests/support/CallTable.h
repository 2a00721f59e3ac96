#pragma once
// The call table as tests fill and read it, through the editor's own rules.
#include <memory>
#include <vector>

#include "base/Formats.h"
#include "base/Registro.h"
#include "support/FakePlatform.h"
#include "support/TempFolder.h"
#include "wakeup/CadDespertadorLogic.h"
#include "wakeup/CallsFile.h"
#include "wakeup/RegistroDasChamadas.h"
#include "wakeup/WakeupTable.h"

// Adds one call, as the editor's "Incluir" does for a call of one day, and saves.
inline void AddCall(wakeup::TClientDataSet& cds, wakeup::CallsFile& arquivo,
                    const wakeup::CamposDespertador& campos,
                    registro::Registro* registro = nullptr) {
    wakeup::IncluirRepetido(cds, arquivo, campos, campos.data, registro);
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

// An empty call table whose despertar.xml is in a folder of its own.
struct CallTableInFolder {
    CallTableInFolder() {
        fake.exePath = folder.file("tresmon");
        arquivo.Carregar(cds);
    }
    TempFolder folder;
    platform::FakePlatform fake;
    wakeup::CallsFile arquivo{fake};
    std::unique_ptr<wakeup::TClientDataSet> cds;
};

// A day's calls as the printed list shows them, among others of the days around it: 06:15
// (305) given, after ringing twice and being answered; 08:30 (101) and 23:00 (412) pending;
// one the day before (998, rung then) and one the day after (999). Returns the record's lines
// of those rings.
inline std::vector<registro::Evento> AddTheDaysCalls(CallTableInFolder& t, TDateTime dia) {
    AddCall(*t.cds, t.arquivo, {dia, "23:00", "412", "", "TÁXI ÀS 23H30"});
    AddCall(*t.cds, t.arquivo, {dia + 1, "06:00", "999", "", "OUTRO DIA"});
    AddCall(*t.cds, t.arquivo, {dia, "06:15", "305", "ABC1D23", "CAFÉ & JORNAL"});
    AddCall(*t.cds, t.arquivo, {dia, "08:30", "101", "", ""});
    AddCall(*t.cds, t.arquivo, {dia - 1, "08:30", "998", "", "ONTEM"});
    std::vector<registro::Evento> eventos;
    const auto evento = [&](const char* tipo, TDateTime quando) {
        registro::Evento e = wakeup::EventoDaChamada(*t.cds, tipo);
        e.quando = quando;
        eventos.push_back(e);
    };
    for (t.cds->First(); !t.cds->Eof(); t.cds->Next()) {
        const std::string apto = t.cds->FieldByName("DesApto").AsString();
        if (apto == "305") {
            t.cds->Edit();
            t.cds->FieldByName("DesStatus").SetAsInteger(1);
            t.cds->Post();
            evento(registro::kIncluido, dia - 1 + EncodeTime(22, 0, 0, 0));
            // Rang twice: the last ring and its answer are the ones told.
            evento(registro::kTocou, dia + EncodeTime(6, 15, 1, 0));
            evento(registro::kTocou, dia + EncodeTime(6, 15, 2, 0));
            evento(registro::kAtendido, dia + EncodeTime(6, 15, 40, 0));
        }
        if (apto == "998") evento(registro::kTocou, dia - 1 + EncodeTime(8, 30, 1, 0));
    }
    return eventos;
}
