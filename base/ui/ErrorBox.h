#pragma once

#include <exception>
#include <string>
#include <utility>

// The program's error box: the error's text with a full stop, an error icon, OK, and the
// application's title as caption. Modal for the whole application.
void ShowErrorBox(const std::string& texto);

// Runs `body`, handing the text of what it throws to `report`.
template <class Body, class Report>
void RunReporting(Body&& body, Report&& report) {
    try {
        body();
    } catch (const std::exception& e) {
        report(std::string(e.what()));
    } catch (...) {
        report(std::string("Erro desconhecido"));
    }
}

// Qt lets no exception cross its event loop: every handler's body runs in here, so an error
// is reported and the loop goes on.
template <class Body>
void RunGuarded(Body&& body) {
    RunReporting(std::forward<Body>(body), ShowErrorBox);
}
