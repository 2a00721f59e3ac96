#include "wakeup/WakeupTable.h"

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <vector>

#include "base/FileIO.h"
#include "base/uFuncao.h"
#include "platform/Memory.h"

namespace wakeup {

std::string WakeupFilePath(const platform::Platform& pPlataforma) {
    // One separator: messages show the path as the clerk would type it.
    return JoinPath(TFuncao::GetCaminhoExeGerenciador(pPlataforma), "despertar.xml",
                    pPlataforma.pathSeparators());
}

namespace {

// The file's bytes, a failed read said in the clerk's words.
class ReadFailureSaid : public ByteSource {
public:
    ReadFailureSaid(ByteSource& source, std::string message)
        : source_(source), message_(std::move(message)) {}
    bool ReadMore(std::string& into, std::size_t most) override {
        try {
            return source_.ReadMore(into, most);
        } catch (const std::runtime_error&) {
            throw std::runtime_error(message_);
        }
    }
    void Rewind() override {
        try {
            source_.Rewind();
        } catch (const std::runtime_error&) {
            throw std::runtime_error(message_);
        }
    }

private:
    ByteSource& source_;
    std::string message_;
};

const std::vector<FieldDef> kCampos = {
    {kCampoCodigo, FieldType::Integer, 0, false}, {kCampoData, FieldType::Date, 0, false},
    {kCampoHora, FieldType::Time, 0, false},      {kCampoApto, FieldType::String, 10, false},
    {kCampoPlaca, FieldType::String, 20, false},  {kCampoObs, FieldType::String, 100, false},
    {kCampoStatus, FieldType::Integer, 0, false},
};

// A loaded file lacking one of the seven fields, or holding one as another type, would fail
// at every check and every save: it is refused at once, before anything runs on it.
void ExigirCampos(const TClientDataSet& cds, const std::string& path) {
    for (const FieldDef& campo : kCampos) {
        const int indice = cds.FieldIndex(campo.name);
        if (indice < 0)
            throw std::runtime_error("O arquivo " + path + " não pode ser usado: falta o campo '" +
                                     campo.name + "'");
        const FieldType tipo = cds.FieldDefs()[static_cast<std::size_t>(indice)].type;
        if (tipo != campo.type)
            throw std::runtime_error("O arquivo " + path + " não pode ser usado: o campo '" +
                                     campo.name + "' é do tipo " + FieldTypeName(tipo) +
                                     ", e não " + FieldTypeName(campo.type));
    }
}

}  // namespace

void CriarCDSDespertador(std::unique_ptr<TClientDataSet>& cdsDespertador,
                         const platform::Platform& pPlataforma) {
    if (!cdsDespertador) cdsDespertador = std::make_unique<TClientDataSet>();
    TClientDataSet& cds = *cdsDespertador;
    cds.Close();
    cds.FieldDefs() = kCampos;
    cds.CreateDataSet();
    cds.AddIndex("OrdenarDataHoradx", "DesData; DesHora", IndexOption::CaseInsensitive);
    cds.AddIndex("OrdenarCodigodx", "DesCodigo", IndexOption::None);
    cds.SetIndexName("OrdenarDataHoradx");

    const std::string path = WakeupFilePath(pPlataforma);
    if (FileExists(path)) CarregarArquivo(cds, path);
}

void CarregarArquivo(TClientDataSet& cds, const std::string& path) {
    {
        const std::string unreadable = "O arquivo " + path + " não pôde ser lido";
        std::optional<FileReader> reader;
        try {
            reader.emplace(path);
        } catch (const std::runtime_error&) {
            throw std::runtime_error(unreadable);
        }
        // Read piece by piece: the load's peak stays near what the calls keep.
        ReadFailureSaid source(*reader, unreadable);
        cds.LoadFromXml(source, path);
    }
    platform::ReturnFreedMemory();
    ExigirCampos(cds, path);
}

int CodigoGenerator(TClientDataSet& cdsDespertador) {
    const int field = cdsDespertador.FieldIndex(kCampoCodigo);
    if (field < 0) throw std::runtime_error("Campo 'DesCodigo' não encontrado");
    // The table keeps its highest code, so adding call after call scans nothing.
    const std::int32_t highest = std::max<std::int32_t>(
        0, cdsDespertador.HighestInteger(static_cast<std::size_t>(field)).value_or(0));
    if (highest < std::numeric_limits<std::int32_t>::max()) return highest + 1;
    std::vector<std::int32_t> codes;
    for (int i = 0; i < cdsDespertador.RecordCount(); ++i)
        if (const auto* code = std::get_if<std::int32_t>(
                &cdsDespertador.RowAt(i)[static_cast<std::size_t>(field)]))
            codes.push_back(*code);
    // The largest code is taken: the smallest positive one not in use, so none repeats.
    std::sort(codes.begin(), codes.end());
    std::int32_t next = 1;
    for (const std::int32_t code : codes)
        if (code == next)
            ++next;
        else if (code > next)
            break;
    return next;
}

namespace {

void Gravar(platform::Platform& pPlataforma, const std::string& xml) {
    const std::string path = WakeupFilePath(pPlataforma);
    std::string reason;
    if (!pPlataforma.replaceFile(path, xml, reason))
        throw ErroAoGravar("Unable to write to " + path + " (" + reason + ")");
}

}  // namespace

void SalvarDados(const TClientDataSet& cdsDespertador, platform::Platform& pPlataforma) {
    Gravar(pPlataforma, cdsDespertador.SaveToXml());
}

void SalvarDados(const TClientDataSet& cdsDespertador, platform::Platform& pPlataforma,
                 const std::string& ordem) {
    Gravar(pPlataforma, cdsDespertador.SaveToXml(ordem));
}

}  // namespace wakeup
