/*
 * Reads one table row into a Chamada. CamposDaChamada looks the field positions up once, then
 * LerChamada takes each value only when it holds its expected type, keeping beside it the stored
 * text of a value that did not read. The text helpers then show a call from those parts, falling
 * back to the stored text.
 */
#include "wakeup/Chamada.h"

#include <stdexcept>
#include <utility>

#include "base/Formats.h"

namespace wakeup {

namespace {

// A default-constructed value, handed back by reference for any field index below zero.
const FieldValue kVazio;

const FieldValue& ValorEm(const Row& row, int campo) {
    return campo < 0 ? kVazio : row[static_cast<std::size_t>(campo)];
}

// Only an UnreadText yields text; every other value gives an empty view, which ValoresLidos counts
// as read.
std::string_view NaoLido(const FieldValue& value) {
    const auto* unread = std::get_if<UnreadText>(&value);
    return unread == nullptr ? std::string_view() : unread->text.view();
}

// A ShortText's own text, else the stored text of a value that did not read, else empty; either
// view points into the row's value.
std::string_view Texto(const FieldValue& value) {
    if (const auto* text = std::get_if<ShortText>(&value)) return text->view();
    return NaoLido(value);
}

// No conversion is tried: the value is taken only when it holds exactly T, so an integer stored in
// a date field gives no date.
template <typename T>
std::optional<T> Lido(const FieldValue& value) {
    if (const auto* read = std::get_if<T>(&value)) return *read;
    return std::nullopt;
}

}  // namespace

CamposDaChamada::CamposDaChamada(const TClientDataSet& cds)
    : codigo(cds.FieldIndex(kCampoCodigo)),
      data(cds.FieldIndex(kCampoData)),
      hora(cds.FieldIndex(kCampoHora)),
      apto(cds.FieldIndex(kCampoApto)),
      placa(cds.FieldIndex(kCampoPlaca)),
      obs(cds.FieldIndex(kCampoObs)),
      status(cds.FieldIndex(kCampoStatus)) {}

// All seven positions go through one list, so the first absent field, in this order, raises with
// its name.
CamposDaChamada CamposDaChamada::Exigidos(const TClientDataSet& cds) {
    const CamposDaChamada campos(cds);
    const std::pair<int, const char*> todos[] = {
        {campos.codigo, kCampoCodigo}, {campos.data, kCampoData},   {campos.hora, kCampoHora},
        {campos.apto, kCampoApto},     {campos.placa, kCampoPlaca}, {campos.obs, kCampoObs},
        {campos.status, kCampoStatus}};
    for (const auto& [indice, nome] : todos)
        if (indice < 0)
            throw std::runtime_error(std::string("Campo '") + nome + "' não encontrado");
    return campos;
}

Chamada LerChamada(const Row& row, const CamposDaChamada& campos) {
    const FieldValue& codigo = ValorEm(row, campos.codigo);
    const FieldValue& data = ValorEm(row, campos.data);
    const FieldValue& hora = ValorEm(row, campos.hora);
    const FieldValue& status = ValorEm(row, campos.status);
    Chamada c;
    c.codigo = Lido<std::int32_t>(codigo);
    c.data = Lido<TDateTime>(data);
    c.hora = Lido<TDateTime>(hora);
    // Worked from the raw values, so a date that did not read leaves minuto empty and the call
    // never falls due.
    c.minuto = CallMinute(data, hora);
    c.apto = Texto(ValorEm(row, campos.apto));
    c.placa = Texto(ValorEm(row, campos.placa));
    c.obs = Texto(ValorEm(row, campos.obs));
    // Status goes through ValueAsInteger: a ShortText is parsed and raises when it holds no
    // number, while an UnreadText or empty status gives 0.
    c.status = ValueAsInteger(status);
    c.codigoNaoLido = NaoLido(codigo);
    c.dataNaoLida = NaoLido(data);
    c.horaNaoLida = NaoLido(hora);
    c.statusNaoLido = NaoLido(status);
    return c;
}

Chamada LerChamada(const TClientDataSet& cds, int position) {
    return LerChamada(cds.RowAt(position), CamposDaChamada(cds));
}

Chamada LerChamadaAtual(const TClientDataSet& cds) {
    // The record number, minus one, is the position in the active index.
    return LerChamada(cds, cds.RecNo() - 1);
}

std::string CodigoTexto(const Chamada& c) {
    return c.codigo ? std::to_string(*c.codigo) : std::string(c.codigoNaoLido);
}

std::string DataTexto(const Chamada& c) {
    // A date that did not read shows its stored text, and an empty date shows as empty.
    if (!c.data) return std::string(c.dataNaoLida);
    const FormatSettings& f = AppFormats();
    return FormatDateTime(f.ShortDateFormat, *c.data, f);
}

std::string HoraTexto(const Chamada& c) {
    // Unlike code and date, a missing or unread time does not fall back to its text: it shows as
    // 00:00.
    return FormatDateTime("hh:nn", c.hora.value_or(0));
}

}  // namespace wakeup
