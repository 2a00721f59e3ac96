#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/DateTime.h"
#include "wakeup/CallMinute.h"
#include "wakeup/ClientDataSet.h"

namespace wakeup {

// The names of the call table's seven fields.
inline constexpr const char* kCampoCodigo = "DesCodigo";
inline constexpr const char* kCampoData = "DesData";
inline constexpr const char* kCampoHora = "DesHora";
inline constexpr const char* kCampoApto = "DesApto";
inline constexpr const char* kCampoPlaca = "DesPlaca";
inline constexpr const char* kCampoObs = "DesObs";
inline constexpr const char* kCampoStatus = "DesStatus";

// A call as one row of the table holds it. Texts are views into the row: they hold until the
// row changes. A value that does not read as its field's type is nothing (status: 0), and its
// text, as the file had it, stands beside it.
struct Chamada {
    std::optional<std::int32_t> codigo;
    std::optional<TDateTime> data;       // the day
    std::optional<TDateTime> hora;       // the time of day
    std::optional<std::int64_t> minuto;  // when it falls due (CallMinute); nothing: never
    std::string_view apto, placa, obs;
    std::int32_t status = 0;
    std::string_view codigoNaoLido, dataNaoLida, horaNaoLida, statusNaoLido;

    // Every value reads as its field's type (an empty one does).
    bool ValoresLidos() const {
        return codigoNaoLido.empty() && dataNaoLida.empty() && horaNaoLida.empty() &&
               statusNaoLido.empty();
    }
};

// Where the call's fields are in a table's rows, looked up once; -1 for a field the table
// lacks, which then reads as empty.
struct CamposDaChamada {
    explicit CamposDaChamada(const TClientDataSet& cds);
    // The same, for a table that must hold all seven: a missing one raises, named.
    static CamposDaChamada Exigidos(const TClientDataSet& cds);
    // The fields a call needs to ring: date, time and status.
    bool PodeTocar() const { return data >= 0 && hora >= 0 && status >= 0; }
    int codigo, data, hora, apto, placa, obs, status;
};

// The one way a call is read from the table.
Chamada LerChamada(const Row& row, const CamposDaChamada& campos);
// The call at `position` of the active index.
Chamada LerChamada(const TClientDataSet& cds, int position);
// The current record's call.
Chamada LerChamadaAtual(const TClientDataSet& cds);

// Texts as the editor, the box and the record show them: the code as a number, the date in
// the short date format, the time as "hh:nn"; a value that does not read shows as stored.
std::string CodigoTexto(const Chamada& chamada);
std::string DataTexto(const Chamada& chamada);
std::string HoraTexto(const Chamada& chamada);

// Where a call stands against the clock's minute: the ring, the start's box of missed calls,
// the grid's marks, the printed list and the purge all ask here.
inline bool Pendente(const Chamada& c) {
    return c.status == 0;
}  // still to ring
inline bool Dada(const Chamada& c) {
    return c.status == 1;
}  // it rang
// Its minute has come and it has not rung: it rings now.
inline bool Vencida(const Chamada& c, std::int64_t agora) {
    return Pendente(c) && c.minuto && HasCome(*c.minuto, agora);
}
// Its minute has gone by: red in the grid, removed by the purge.
inline bool Ultrapassada(const Chamada& c, std::int64_t agora) {
    return c.minuto && IsPast(*c.minuto, agora);
}
// Past and not given: "Não dado" in the grid and the printed list.
inline bool NaoDada(const Chamada& c, std::int64_t agora) {
    return !Dada(c) && Ultrapassada(c, agora);
}

}  // namespace wakeup
