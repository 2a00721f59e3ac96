#pragma once

#include <cstdint>
#include <optional>

#include <string>
#include <vector>

#include "base/DateTime.h"
#include "base/Registro.h"
#include "platform/Platform.h"
#include "wakeup/CallsFile.h"
#include "wakeup/Chamada.h"
#include "wakeup/ClientDataSet.h"
#include "wakeup/WakeupTable.h"

namespace wakeup {

// The wake-up call editor's work on the table, without widgets.

// One grid row: the six cell texts, and the call's own date, so that nothing read back from
// the grid depends on the date format of its fill.
struct LinhaGrid {
    std::string codigo, data, hora, apto, placa, obs;
    TDateTime dataReal = 0;
    std::optional<std::int64_t> minuto;  // the call's minute (CallMinute); nothing: never past
    bool dado = false;                   // it rang (status given)
    bool vazia() const { return hora.empty(); }
};

// What the input fields hold.
struct CamposDespertador {
    TDateTime data = 0;  // the picker's day
    std::string hora;    // "hh:nn"
    std::string apto, placa, obs;
};

// A row's code as a number; nothing for a code the file holds as other text.
std::optional<std::int32_t> CodigoNumerico(const std::string& codigo);

// The grid row of the row at `position` of the active index, the cursor left where it is.
LinhaGrid LinhaNaPosicao(const TClientDataSet& cds, int position);
// The grid row of a call.
LinhaGrid LinhaDaChamada(const Chamada& chamada);

// The first position of the table (in date-and-time order) whose call's minute (CallMinute) is
// `minuto` or later; nothing when none is. Rows of earlier days are passed over by a binary
// search on the date, so a long past costs nothing.
std::optional<int> PrimeiraChamadaDesde(const TClientDataSet& cds, std::int64_t minuto);

// A new or edited call must lie in the current minute or later.
bool VerificarDataHora(TDateTime data, const std::string& hora, TDateTime agora);

// A row whose call's moment is before the current minute (Ultrapassada).
bool LinhaUltrapassada(const LinhaGrid& linha, TDateTime agora);
// A past row whose call did not ring (NaoDada).
bool LinhaNaoDada(const LinhaGrid& linha, TDateTime agora);

// Each applies its change to the file as it is now (CallsFile::Mudar: under its lock, after
// another copy's save) and saves it, writing the change in `registro` (when there is one): a
// call added, changed, deleted or removed as past, each its line. A change to a call that
// another copy changed or deleted meanwhile throws Conflito, naming the call, and changes
// nothing.

// The call `codigo` as the table holds it now (the record's fields); nothing when it is gone.
std::optional<registro::Evento> ComoEsta(TClientDataSet& cds, int codigo);
// False, and nothing changed, when the code is not in the table. `comoEra`: the call as the
// clerk began editing it (ComoEsta then); by default as the table holds it now.
bool EditarRegistro(TClientDataSet& cds, CallsFile& arquivo, int codigo,
                    const CamposDespertador& campos, registro::Registro* registro = nullptr,
                    const std::optional<registro::Evento>& comoEra = std::nullopt);
// A call for several mornings: one call per day from the call's date to `ate`, at the same
// time, room, plate and notes, each with its own code (drawn from the file under its lock),
// and one save. `ate` on the call's own day adds the one call.
void IncluirRepetido(TClientDataSet& cds, CallsFile& arquivo, const CamposDespertador& campos,
                     TDateTime ate, registro::Registro* registro = nullptr);
// How far "Repetir até" may go, in days after the call's date.
constexpr int cDiasDeRepeticao = 60;
// Why `ate` cannot end a call dated `data`, in the clerk's words; nothing when it can.
std::optional<std::string> RepetirAteRecusado(TDateTime data, TDateTime ate);
bool ExcluirRegistro(TClientDataSet& cds, CallsFile& arquivo, int codigo,
                     registro::Registro* registro = nullptr);
// Deletes the rows of these identities (TClientDataSet::IdAt), each itself whatever code it
// shares, and saves once; returns how many went. Rows another copy changed or deleted stay as
// it left them, and are named by the Conflito thrown after the save.
int ExcluirRegistros(TClientDataSet& cds, CallsFile& arquivo, const std::vector<std::uint64_t>& ids,
                     registro::Registro* registro = nullptr);
// Removes the calls of the past rows of the file as it is now, but the row at position
// `oculta` of the table (being edited; -1 for none), each row itself, whatever other row
// shares its code; a row whose code is no number or whose date does not read is never removed.
// Then saves and returns how many went. When the save fails, the calls stay removed in the
// table, waiting for the file, and the error goes on to the caller.
int RemoverUltrapassados(TClientDataSet& cds, CallsFile& arquivo, TDateTime agora, int oculta,
                         registro::Registro* registro = nullptr);

}  // namespace wakeup
