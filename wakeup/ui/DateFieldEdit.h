#pragma once

#include <QDateEdit>

// A date field as Windows' date picker: Tab leaves it at once, the left and right arrows move
// between day, month and year, and a click selects the part under it, so the digits typed next
// replace that part (a click on "14" then "16" is the 16th), never another.
class DateFieldEdit : public QDateEdit {
public:
    explicit DateFieldEdit(QWidget* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void SelectSectionAtCursor();
};
