#include "wakeup/AlarmSoundFile.h"

#include <cstdint>

#include "base/FileIO.h"
#include "base/uFuncao.h"

namespace wakeup {

namespace {

std::uint32_t Little(const std::string& bytes, std::size_t at, std::size_t size) {
    std::uint32_t value = 0;
    for (std::size_t i = size; i-- > 0;)
        value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

}  // namespace

std::string CaminhoDoSom(const platform::Platform& pPlataforma) {
    return TFuncao::GetCaminhoExeGerenciador(pPlataforma) + "despertar.wav";
}

std::optional<std::string> SomIndisponivel(const std::string& path) {
    if (!FileExists(path)) return "arquivo não encontrado";
    const std::optional<std::string> bytes = ReadFileBytes(path);
    if (!bytes) return "arquivo não pôde ser lido";
    if (bytes->size() < 12 || bytes->compare(0, 4, "RIFF") != 0 ||
        bytes->compare(8, 4, "WAVE") != 0)
        return "não é um arquivo WAV";
    bool format = false;
    for (std::size_t at = 12; at + 8 <= bytes->size();) {
        const std::string id = bytes->substr(at, 4);
        const std::uint32_t size = Little(*bytes, at + 4, 4);
        if (id == "fmt " && size >= 2 && at + 10 <= bytes->size()) {
            const std::uint32_t code = Little(*bytes, at + 8, 2);
            // PCM, floating point, or their extensible form.
            if (code != 1 && code != 3 && code != 0xFFFE) return "formato de som não suportado";
            format = true;
        } else if (id == "data") {
            if (!format) return "arquivo WAV sem formato";
            return std::nullopt;
        }
        at += 8 + size + (size & 1);  // chunks are padded to an even size
    }
    return "arquivo WAV sem som";
}

}  // namespace wakeup
