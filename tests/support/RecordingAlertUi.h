#pragma once

// Stands for the call boxes of the user interface: records what the due-call check opens, plays
// and logs, and brings boxes on screen and answers them when a test says so, as the tray window
// does.
#include <cstdint>
#include <string>
#include <vector>

#include "wakeup/ClientDataSet.h"
#include "wakeup/DueCallCheck.h"

class RecordingAlertUi : public wakeup::AlertUi {
public:
    void AbrirAlerta(std::uint64_t id, const std::string& texto,
                     const std::string& titulo) override {
        ids.push_back(id);
        titles.push_back(titulo);
        texts.push_back(texto);
        notShown.push_back(id);
    }
    void ShowError(const std::string& message) override { errors.push_back(message); }
    void PlayAlarm(const std::string& path) override { sounds.push_back(path); }
    void Log(const std::string& linha) override { log.push_back(linha); }

    // Every box opened since the last call comes on screen, then the one save that follows.
    void ShowAll(wakeup::DueCallCheck& check, wakeup::TClientDataSet& cds) {
        for (const std::uint64_t id : notShown) check.AlertaNaTela(cds, id);
        notShown.clear();
        check.SalvarChamadasDadas(cds);
    }
    // The check, then what it opened on screen.
    void CheckAndShow(wakeup::DueCallCheck& check, wakeup::TClientDataSet& cds) {
        check.VerificarDespertador(cds);
        ShowAll(check, cds);
    }

    std::vector<std::uint64_t> ids;  // each box's call, as opened
    std::vector<std::string> titles, texts, errors, sounds, log;
    std::vector<std::uint64_t> notShown;
};
