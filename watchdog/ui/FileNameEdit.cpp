/*
 * Provides a file-name field that takes a local path either dropped on it or chosen through a
 * "..." button's open dialog, both written with native separators. DropPathLineEdit accepts a drag
 * only when DroppedPath finds a local file in it and otherwise leaves it to QLineEdit.
 * FileNameEdit lays out the edit and the button without margins, forwards text, setText and clear
 * to the edit, and makes the edit its focus proxy.
 */
#include "watchdog/ui/FileNameEdit.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QMimeData>
#include <QToolButton>
#include <QUrl>

#include "base/ui/ModalWindows.h"

namespace {

// The local path a drop carries: the first local file of its URLs, or a file:// text.
QString DroppedPath(const QMimeData* mime) {
    // URLs come first, and only the first local file among them is taken; web URLs are skipped.
    if (mime->hasUrls()) {
        for (const QUrl& url : mime->urls())
            if (url.isLocalFile()) return QDir::toNativeSeparators(url.toLocalFile());
    }
    if (mime->hasText()) {
        const QUrl url(mime->text().trimmed());
        if (url.isLocalFile()) return QDir::toNativeSeparators(url.toLocalFile());
    }
    return {};
}

}  // namespace

// Accepting on enter and on move alike is what lets the drop arrive; other drags keep QLineEdit's
// own handling.
void DropPathLineEdit::dragEnterEvent(QDragEnterEvent* event) {
    if (!DroppedPath(event->mimeData()).isEmpty())
        event->acceptProposedAction();
    else
        QLineEdit::dragEnterEvent(event);
}

void DropPathLineEdit::dragMoveEvent(QDragMoveEvent* event) {
    if (!DroppedPath(event->mimeData()).isEmpty())
        event->acceptProposedAction();
    else
        QLineEdit::dragMoveEvent(event);
}

void DropPathLineEdit::dropEvent(QDropEvent* event) {
    const QString path = DroppedPath(event->mimeData());
    // A drop without a local path is handled as QLineEdit would, such as inserting dropped text.
    if (path.isEmpty()) return QLineEdit::dropEvent(event);
    setText(path);
    event->acceptProposedAction();
}

FileNameEdit::FileNameEdit(const QString& filter, QWidget* parent)
    : QWidget(parent),
      edit_(new DropPathLineEdit(this)),
      browse_(new QToolButton(this)),
      filter_(filter) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(edit_);
    layout->addWidget(browse_);
    browse_->setText(QStringLiteral("..."));
    browse_->setToolTip(QStringLiteral("Procurar"));
    // The button takes no focus, so Tab moves between fields, and focusing the widget focuses the
    // edit.
    browse_->setFocusPolicy(Qt::NoFocus);
    setFocusProxy(edit_);
    connect(browse_, &QToolButton::clicked, this, &FileNameEdit::Browse);
}

QString FileNameEdit::text() const {
    return edit_->text();
}
void FileNameEdit::setText(const QString& text) {
    edit_->setText(text);
}
void FileNameEdit::clear() {
    edit_->clear();
}

// Example: `"C:\Apps\a.exe"` loses its quotes and gives C:\Apps when that folder exists; a folder
// path gives itself, and an empty path or a missing folder gives the empty string, so the dialog
// uses its default.
QString FileNameEdit::StartFolder(const QString& text) {
    QString path = text.trimmed();
    if (path.size() >= 2 && path.startsWith(QLatin1Char('"')) && path.endsWith(QLatin1Char('"')))
        path = path.mid(1, path.size() - 2);
    if (path.isEmpty()) return {};
    const QFileInfo info(path);
    if (info.isDir()) return info.absoluteFilePath();
    const QString folder = info.absolutePath();
    return QFileInfo(folder).isDir() && !QFileInfo(path).path().isEmpty() ? folder : QString();
}

void FileNameEdit::Browse() {
    QFileDialog dialog(window(), QStringLiteral("Abrir"), StartFolder(text()), filter_);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // A cancelled dialog or an empty selection leaves the text as it was.
    if (ExecModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    setText(QDir::toNativeSeparators(dialog.selectedFiles().constFirst()));
}
