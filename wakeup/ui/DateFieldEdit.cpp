#include "wakeup/ui/DateFieldEdit.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMetaObject>
#include <algorithm>

bool DateFieldEdit::focusNextPrevChild(bool next) {
    // Qt's date field walks its sections first.
    return QWidget::focusNextPrevChild(next);
}

void DateFieldEdit::keyPressEvent(QKeyEvent* event) {
    const int step = event->key() == Qt::Key_Left ? -1 : event->key() == Qt::Key_Right ? 1 : 0;
    if (step == 0 || event->modifiers() != Qt::NoModifier) return QDateEdit::keyPressEvent(event);
    const int section = std::clamp(currentSectionIndex() + step, 0, sectionCount() - 1);
    setCurrentSectionIndex(section);
    setSelectedSection(currentSection());
    event->accept();
}

DateFieldEdit::DateFieldEdit(QWidget* parent) : QDateEdit(parent) {
    lineEdit()->installEventFilter(this);
}

// A click lands on the text inside: once it has placed the caret (and the field took the
// focus), the part under it is selected.
bool DateFieldEdit::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lineEdit() &&
        (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease))
        QMetaObject::invokeMethod(
            this, [this] { SelectSectionAtCursor(); }, Qt::QueuedConnection);
    return QDateEdit::eventFilter(watched, event);
}

// The part of the text the caret stands in (or right after), selected whole.
void DateFieldEdit::SelectSectionAtCursor() {
    if (lineEdit()->hasSelectedText() && lineEdit()->selectedText().size() > 1) return;
    const QString text = lineEdit()->text();
    const int cursor = lineEdit()->cursorPosition();
    int section = 0;
    for (int i = 0; i < cursor && i < text.size(); ++i)
        if (!text.at(i).isDigit() && i + 1 < text.size() && text.at(i + 1).isDigit()) ++section;
    section = std::clamp(section, 0, sectionCount() - 1);
    setCurrentSectionIndex(section);
    setSelectedSection(currentSection());
}
