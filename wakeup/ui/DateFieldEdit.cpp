#include "wakeup/ui/DateFieldEdit.h"

#include <QKeyEvent>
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
