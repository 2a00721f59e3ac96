#pragma once

#include <memory>
#include <stdexcept>
#include <string>

#include "platform/Platform.h"
#include "wakeup/Chamada.h"
#include "wakeup/ClientDataSet.h"

namespace wakeup {

// The wake-up call table: seven fields, two indexes, stored in despertar.xml beside the
// executable.

// despertar.xml beside the executable.
std::string WakeupFilePath(const platform::Platform& pPlataforma);

// Defines the table (creating it when `cdsDespertador` is empty), with "OrdenarDataHoradx"
// active, and loads despertar.xml when there is one. Throws when that file cannot be read.
void CriarCDSDespertador(std::unique_ptr<TClientDataSet>& cdsDespertador,
                         const platform::Platform& pPlataforma);

// Loads the file at `path` into the table, whose fields become the file's; throws, in the
// clerk's words, when it cannot be read or lacks one of the seven fields.
void CarregarArquivo(TClientDataSet& cds, const std::string& path);

// The highest code in the table plus 1; 1 for an empty table.
int CodigoGenerator(TClientDataSet& cdsDespertador);

// The file refused a save; the table in memory keeps what it holds.
class ErroAoGravar : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Writes the whole table to despertar.xml, replacing the file atomically. Throws ErroAoGravar,
// "Unable to write to <path> (<reason>)", when that fails; the old file then stays.
void SalvarDados(const TClientDataSet& cdsDespertador, platform::Platform& pPlataforma);
// The same, the rows written in the order of the index `ordem`; the table's order stays.
void SalvarDados(const TClientDataSet& cdsDespertador, platform::Platform& pPlataforma,
                 const std::string& ordem);

}  // namespace wakeup
