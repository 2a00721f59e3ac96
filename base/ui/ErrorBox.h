#pragma once

#include <exception>
#include <functional>
#include <string>
#include <utility>

// The program's error box: the error's text with a full stop, an error icon, OK, and the
// application's title as caption. Modal to the window it opens over; returns once answered.
void ShowErrorBox(const std::string& texto);
// The same box for an error of a timer's work, opened beside the program's windows and
// returned from at once: it blocks no window, and no loop runs inside it. `closed` runs once
// it is answered, and the box frees itself; whoever may go first deletes it.
class QMessageBox;
QMessageBox* OpenErrorBox(const std::string& texto, std::function<void()> closed);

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
