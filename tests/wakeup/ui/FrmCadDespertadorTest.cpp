#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QFile>
#include <QFontMetrics>
#include <QHeaderView>
#include <QItemSelection>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <optional>

#include "base/Formats.h"
#include "base/Registro.h"
#include "support/CallTable.h"
#include "support/CallsFileText.h"
#include "support/Child.h"
#include "support/FakePlatform.h"
#include "support/FreshFormats.h"
#include "support/MockClock.h"
#include "support/ModalAnswers.h"
#include "support/TempFolder.h"
#include "wakeup/WakeupTable.h"
#include "wakeup/ui/EditHora.h"
#include "wakeup/ui/uFrmCadDespertador.h"

using namespace wakeup;

namespace {

const TDateTime kHoje = EncodeDate(2024, 5, 10);
const TDateTime kAgora = kHoje + EncodeTime(10, 0, 30, 0);

}  // namespace

class FrmCadDespertadorTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        formats_.emplace();
        folder_ = std::make_unique<TempFolder>();
        fake_ = std::make_unique<platform::FakePlatform>();
        fake_->exePath = folder_->file("tresmon");
        arquivo_ = std::make_unique<CallsFile>(*fake_);
        cds_.reset();
        arquivo_->Carregar(cds_);
        clock_.Set(kAgora);
    }
    void cleanup() {
        form_.reset();
        folder_.reset();
        formats_.reset();
    }

    void emptyTableShowsOneEmptyRow() {
        Open();
        QCOMPARE(form_->windowTitle(), QStringLiteral("Despertador"));
        QCOMPARE(Rows(), 1);
        QVERIFY(Grid()->isColumnHidden(cCOL_CODIGO));
        QCOMPARE(Grid()->model()->headerData(cCOL_PLACAVEICULO, Qt::Horizontal).toString(),
                 QStringLiteral("Placa Veículo"));
        SetCurrent(0);
        emit popMenuGrid()->aboutToShow();  // what opening the menu runs first
        QVERIFY(!Editar()->isEnabled());
        QVERIFY(!Excluir()->isEnabled());
        QVERIFY(RemoverUltrapassados()->isEnabled());
        QCOMPARE(dtpData()->date(), QDate(2024, 5, 10));
        // Unticked, "Repetir até" shows what ticking it offers.
        QVERIFY(!dtpRepetirAte()->isEnabled());
        QCOMPARE(dtpRepetirAte()->date(), QDate(2024, 5, 11));
        // Every header whole, in its font.
        const QFontMetrics header(Grid()->horizontalHeader()->font());
        for (int c = cCOL_DATA; c <= cCOL_PLACAVEICULO; ++c) {
            const QString title = Grid()->model()->headerData(c, Qt::Horizontal).toString();
            QVERIFY2(Grid()->columnWidth(c) >= header.horizontalAdvance(title) + 8,
                     qPrintable(title));
        }
        QCOMPARE(mskHora()->displayText(), QStringLiteral("10:00"));
        QCOMPARE(mskHora()->Hora(), EncodeTime(9, 53, 48, 0));
    }

    // A desk where the headers' font comes out wider (another face where Roboto is missing, a
    // larger size): the grid, built again, still shows every header whole.
    void everyHeaderWholeInAWiderFont() {
        Open();
        QFont wider(QStringLiteral("DejaVu Serif"));
        wider.setPixelSize(30);
        wider.setBold(true);
        Grid()->horizontalHeader()->setFont(wider);
        form_->Preparar();
        const QFontMetrics header(wider);
        for (int c = cCOL_DATA; c <= cCOL_PLACAVEICULO; ++c) {
            const QString title = Grid()->model()->headerData(c, Qt::Horizontal).toString();
            QVERIFY2(Grid()->columnWidth(c) >= header.horizontalAdvance(title) + 8,
                     qPrintable(title));
        }
    }

    void addingACall() {
        Open();
        mskHora()->setText("10:00");  // the current minute is accepted
        QTest::keyClicks(edtApto(), "suite 3");
        QTest::keyClicks(edtObs(), "caf");
        QTest::sendKeyEvent(QTest::Click, edtObs(), Qt::Key_unknown, QStringLiteral("é"),
                            Qt::NoModifier);
        btnIncluir()->click();
        QCOMPARE(Rows(), 1);
        QCOMPARE(Cell(0, cCOL_APTO), QStringLiteral("SUITE 3"));
        QCOMPARE(Cell(0, cCOL_OBS), QStringLiteral("CAFÉ"));
        QCOMPARE(Cell(0, cCOL_HORA), QStringLiteral("10:00"));
        QCOMPARE(Cell(0, cCOL_CODIGO), QStringLiteral("1"));
        QVERIFY(edtApto()->text().isEmpty());
        QCOMPARE(fake_->filesReplaced, 1);
        QVERIFY(folder_->read("despertar.xml").find("DesApto=\"SUITE 3\"") != std::string::npos);

        // Later calls go into their place in date and time order: last, then in between.
        const struct {
            QDate date;
            const char* time;
            const char* apto;
        } more[] = {{QDate(2024, 5, 11), "08:00", "B"}, {QDate(2024, 5, 10), "10:05", "A"}};
        for (const auto& call : more) {
            dtpData()->setDate(call.date);
            mskHora()->setText(call.time);
            QTest::keyClicks(edtApto(), call.apto);
            btnIncluir()->click();
            CheckMirrorsTable();
        }
        QCOMPARE(Cell(1, cCOL_APTO), QStringLiteral("A"));
    }

    // A click in the date field selects the part under it (day, month or year, or the one it
    // stands right after): the digits typed next replace that part and no other. The same in
    // "Repetir até".
    void aDateIsTypedWhereTheClerkClicked_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("at");  // the character clicked on
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QDate>("date");
        QTest::newRow("on the day") << "dtpData" << 0 << "16" << QDate(2024, 5, 16);
        QTest::newRow("right after the day") << "dtpData" << 2 << "16" << QDate(2024, 5, 16);
        QTest::newRow("on the month") << "dtpData" << 4 << "06" << QDate(2024, 6, 10);
        QTest::newRow("on the year") << "dtpData" << 8 << "2025" << QDate(2025, 5, 10);
        QTest::newRow("Repetir até, on the day")
            << "dtpRepetirAte" << 1 << "20" << QDate(2024, 5, 20);
    }
    void aDateIsTypedWhereTheClerkClicked() {
        QFETCH(QString, field);
        QFETCH(int, at);
        QFETCH(QString, typed);
        QFETCH(QDate, date);
        Open();
        form_->show();
        QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
        if (field == "dtpRepetirAte") chkRepetir()->setChecked(true);
        auto* edit = form_->findChild<QDateEdit*>(field);
        edit->setDate(QDate(2024, 5, 10));
        auto* text = edit->findChild<QLineEdit*>();
        QVERIFY(text);
        // Just after the character's left edge (the line edit keeps 2 pixels of margin).
        const QPoint click(2 + text->fontMetrics().horizontalAdvance(text->text().left(at)) + 2,
                           text->height() / 2);
        text->setCursorPosition(text->text().size());
        QTest::mouseClick(text, Qt::LeftButton, Qt::NoModifier, click);
        QTest::qWait(0);  // what the click leaves for the loop
        QTest::keyClicks(edit, typed);
        QCOMPARE(edit->date(), date);
    }

    // Editing shows: the button reads "&Gravar" and a line above the grid names the call. Esc
    // ends the edit: the call back unchanged in its place, the fields empty, adding again.
    void anEditIsShownAndEscCancelsIt() {
        AddCalls();
        Open();
        const std::string before = folder_->read("despertar.xml");
        SetCurrent(1);
        ModalAnswers answers;
        answers.then(ModalAnswers::click(QMessageBox::Yes));
        Editar()->trigger();
        QCOMPARE(btnIncluir()->text(), QStringLiteral("&Gravar"));
        QCOMPARE(Child<QLabel>(form_.get(), "lblEdicao")->text(),
                 QStringLiteral("Alterando o despertador do Apto B, 10/05 12:00 — Esc cancela"));
        QCOMPARE(Rows(), 2);
        QTest::keyClick(edtApto(), Qt::Key_Escape);
        QCOMPARE(btnIncluir()->text(), QStringLiteral("&Incluir"));
        QVERIFY(Child<QLabel>(form_.get(), "lblEdicao")->text().isEmpty());
        QVERIFY(edtApto()->text().isEmpty());
        QCOMPARE(Rows(), 3);
        QCOMPARE(Cell(1, cCOL_APTO), QStringLiteral("B"));
        // A new call typed now is added, and B stays.
        mskHora()->setText("10:30");
        QTest::keyClicks(edtApto(), "303");
        btnIncluir()->click();
        QCOMPARE(Rows(), 4);
        QCOMPARE(Cell(2, cCOL_APTO), QStringLiteral("B"));
        QCOMPARE(folder_->read("despertar.xml").find("DesApto=\"B\"") != std::string::npos, true);
        QVERIFY(before != folder_->read("despertar.xml"));
        QCOMPARE(answers.pending(), 0);
    }

    // Another room typed into an edited call is asked once, "Não" first: "Não" keeps the edit
    // open and changes nothing; "Sim" saves it.
    void anEditToAnotherRoomIsAskedFirst() {
        AddCalls();
        Open();
        SetCurrent(1);
        ModalAnswers answers;
        answers.then(ModalAnswers::click(QMessageBox::Yes))
            .then(ModalAnswers::press(Qt::Key_Return));
        Editar()->trigger();
        edtApto()->setText("303");
        const int saves = fake_->filesReplaced;
        btnIncluir()->click();
        QCOMPARE(answers.texts.value(1),
                 QStringLiteral("Trocar o Apto B pelo Apto 303 neste despertador?"));
        QCOMPARE(fake_->filesReplaced, saves);
        QCOMPARE(btnIncluir()->text(), QStringLiteral("&Gravar"));
        answers.then(ModalAnswers::click(QMessageBox::Yes));
        btnIncluir()->click();
        QCOMPARE(fake_->filesReplaced, saves + 1);
        QCOMPARE(btnIncluir()->text(), QStringLiteral("&Incluir"));
        CheckMirrorsTable();
        QCOMPARE(Cell(1, cCOL_APTO), QStringLiteral("303"));
    }

    // "Editar" on another call while one is edited: the first goes back as it was, the second
    // is the one edited.
    void editingAnotherCallEndsTheFirstEdit() {
        AddCalls();
        Open();
        ModalAnswers answers;
        answers.then(ModalAnswers::click(QMessageBox::Yes))
            .then(ModalAnswers::click(QMessageBox::Yes));
        SetCurrent(0);
        Editar()->trigger();
        SetCurrent(1);  // C, below the hidden A
        Editar()->trigger();
        QCOMPARE(edtApto()->text(), QStringLiteral("C"));
        QCOMPARE(Rows(), 2);
        QCOMPARE(Cell(0, cCOL_APTO), QStringLiteral("A"));
        QCOMPARE(Cell(1, cCOL_APTO), QStringLiteral("B"));
    }

    // Several selected calls deleted at once: one question, one save; the Delete key does the
    // same.
    void severalCallsDeletedAtOnce_data() {
        QTest::addColumn<bool>("byKey");
        QTest::newRow("Excluir") << false;
        QTest::newRow("Delete key") << true;
    }
    void severalCallsDeletedAtOnce() {
        QFETCH(bool, byKey);
        AddCalls();
        Add(kHoje + 2, "07:00", "D");
        Open();
        Grid()->selectionModel()->select(
            QItemSelection(Grid()->model()->index(0, 0), Grid()->model()->index(2, 5)),
            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        SetCurrent(2);
        Grid()->selectionModel()->select(
            QItemSelection(Grid()->model()->index(0, 0), Grid()->model()->index(2, 5)),
            QItemSelectionModel::Select | QItemSelectionModel::Rows);
        ModalAnswers answers;
        answers.then(ModalAnswers::click(QMessageBox::Yes));
        const int saves = fake_->filesReplaced;
        if (byKey)
            QTest::keyClick(Grid(), Qt::Key_Delete);
        else
            Excluir()->trigger();
        QCOMPARE(answers.texts, QStringList{"Excluir os 3 despertadores selecionados?"});
        QCOMPARE(fake_->filesReplaced, saves + 1);
        QCOMPARE(Rows(), 1);
        QCOMPARE(Cell(0, cCOL_APTO), QStringLiteral("D"));
    }

    // The keyboard reaches everything: Tab walks the fields, "Repetir até" before the button,
    // then the search and the grid; Enter walks the fields to the button without "Repetir
    // até"; in the grid Enter edits and the menu key opens the menu.
    void theKeyboardReachesEverything() {
        AddCalls();
        Open();
        form_->show();
        QVERIFY(QTest::qWaitForWindowActive(form_.get()));
        chkRepetir()->setChecked(true);
        dtpData()->setFocus();
        QStringList tabs;
        for (int i = 0; i < 9; ++i) {
            tabs << QApplication::focusWidget()->objectName();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        QCOMPARE(tabs, (QStringList{"dtpData", "mskHora", "edtApto", "edtPlacaVeiculo", "edtObs",
                                    "chkRepetir", "dtpRepetirAte", "btnIncluir", "edtLocalizar"}));
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("Grid"));
        chkRepetir()->setChecked(false);
        dtpData()->setFocus();
        QStringList enters;
        for (int i = 0; i < 6; ++i) {
            enters << QApplication::focusWidget()->objectName();
            if (QApplication::focusWidget() == btnIncluir()) break;
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        }
        QCOMPARE(enters, (QStringList{"dtpData", "mskHora", "edtApto", "edtPlacaVeiculo", "edtObs",
                                      "btnIncluir"}));
        // From "Localizar", Enter goes to the grid, Down to its first row.
        auto* localizar = Child<QLineEdit>(form_.get(), "edtLocalizar");
        localizar->setFocus();
        QTest::keyClicks(localizar, "B");
        QTest::keyClick(localizar, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(Grid()));
        QTest::keyClick(Grid(), Qt::Key_Down);
        QCOMPARE(Cell(Grid()->currentIndex().row(), cCOL_APTO), QStringLiteral("B"));
        localizar->clear();
        // In the grid: Enter asks to edit the current call; the menu key opens the menu.
        Grid()->setFocus();
        SetCurrent(0);
        ModalAnswers answers;
        answers.then(ModalAnswers::click(QMessageBox::No));
        QTest::keyClick(Grid(), Qt::Key_Return);
        QCOMPARE(answers.texts, QStringList{"Deseja realmente editar o registro selecionado?"});
        QTimer::singleShot(0, popMenuGrid(), [this] {
            QTRY_VERIFY(popMenuGrid()->isVisible());
            popMenuGrid()->close();
        });
        QTest::keyClick(Grid(), Qt::Key_Menu);
    }

    // "Localizar" keeps the rows whose room, plate or notes hold what is typed; Esc clears it.
    void localizarKeepsTheRowsThatHoldIt() {
        for (int i = 0; i < 300; ++i)
            AddCall(*cds_, *arquivo_,
                    {kHoje + 1 + i / 100, i % 2 ? "06:00" : "07:30", std::to_string(100 + i),
                     i == 187 ? "ABC1D23" : "", i == 42 ? "TÁXI" : ""});
        Open();
        auto* localizar = Child<QLineEdit>(form_.get(), "edtLocalizar");
        QTest::keyClicks(localizar, "287");
        QCOMPARE(Rows(), 1);
        QCOMPARE(Cell(0, cCOL_APTO), QStringLiteral("287"));
        localizar->clear();
        QTest::keyClicks(localizar, "abc1");
        QCOMPARE(Rows(), 1);
        QCOMPARE(Cell(0, cCOL_APTO), QStringLiteral("287"));
        localizar->setText(QStringLiteral("táxi"));
        QCOMPARE(Cell(0, cCOL_APTO), QStringLiteral("142"));
        QTest::keyClick(localizar, Qt::Key_Escape);
        QVERIFY(localizar->text().isEmpty());
        QCOMPARE(Rows(), 300);
    }

    // The grid opens on the first call from the current hour on.
    void theGridOpensAtTheCurrentHour() {
        for (int h = 0; h < 24; ++h)
            for (int m = 0; m < 60; m += 10)
                AddCall(*cds_, *arquivo_,
                        {kHoje, FormatDateTime("hh:nn", EncodeTime(h, m, 0, 0)),
                         std::to_string(h * 100 + m), "", ""});
        Open();
        QCOMPARE(Cell(Grid()->currentIndex().row(), cCOL_HORA), QStringLiteral("10:00"));
    }

    void refusedMoments_data() {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("time");
        QTest::addColumn<QString>("focus");
        QTest::newRow("a minute ago") << QDate(2024, 5, 10) << "09:59"
                                      << "mskHora";
        QTest::newRow("yesterday") << QDate(2024, 5, 9) << "23:00"
                                   << "dtpData";
    }
    void refusedMoments() {
        QFETCH(QDate, date);
        QFETCH(QString, time);
        QFETCH(QString, focus);
        Open();
        dtpData()->setDate(date);
        mskHora()->setText(time);
        ModalAnswers answers;
        answers.then(ModalAnswers::click(QMessageBox::Ok));
        btnIncluir()->click();
        QCOMPARE(answers.titles, QStringList{"Atenção!"});
        QCOMPARE(answers.texts,
                 QStringList{"Informe uma data ou horário maior ou igual ao atual!"});
        QCOMPARE(cds_->RecordCount(), 0);
        QCOMPARE(fake_->filesReplaced, 0);
        QWidget* expected = focus == "mskHora" ? static_cast<QWidget*>(mskHora())
                                               : static_cast<QWidget*>(dtpData());
        QTRY_COMPARE(form_->focusWidget(), expected);
    }

    // "Repetir até", ticked by a click: one call a day in one save; an end beyond 60 days is
    // refused and adds nothing; the next call is a single one again.
    void aCallForSeveralMornings() {
        Open();
        QVERIFY(!dtpRepetirAte()->isEnabled());
        mskHora()->setText("10:45");
        QTest::keyClicks(edtApto(), "305");
        QTest::mouseClick(chkRepetir(), Qt::LeftButton, {}, QPoint(8, chkRepetir()->height() / 2));
        QVERIFY(dtpRepetirAte()->isEnabled());
        QCOMPARE(dtpRepetirAte()->date(), QDate(2024, 5, 11));

        dtpRepetirAte()->setDate(QDate(2024, 7, 10));  // 61 days on
        ModalAnswers answers;
        answers.then(ModalAnswers::click(QMessageBox::Ok));
        btnIncluir()->click();
        QCOMPARE(answers.texts,
                 QStringList{"\"Repetir até\" deve estar entre 10/05/2024 e 09/07/2024."});
        QCOMPARE(cds_->RecordCount(), 0);
        QCOMPARE(fake_->filesReplaced, 0);
        QCOMPARE(edtApto()->text(), QStringLiteral("305"));  // the fields stay for a fix

        dtpRepetirAte()->setDate(QDate(2024, 5, 12));
        btnIncluir()->click();
        QCOMPARE(fake_->filesReplaced, 1);
        QCOMPARE(Rows(), 3);
        QStringList dates;
        for (int row = 0; row < 3; ++row) {
            dates << Cell(row, cCOL_DATA);
            QCOMPARE(Cell(row, cCOL_HORA), QStringLiteral("10:45"));
            QCOMPARE(Cell(row, cCOL_APTO), QStringLiteral("305"));
        }
        QCOMPARE(dates, (QStringList{"10/05/2024", "11/05/2024", "12/05/2024"}));
        CheckMirrorsTable();
        QVERIFY(!chkRepetir()->isChecked());
        QVERIFY(!dtpRepetirAte()->isEnabled());

        // Each is an ordinary call: one edited alone; no repetition while editing.
        SetCurrent(1);
        answers.then(ModalAnswers::click(QMessageBox::Yes));
        Editar()->trigger();
        QVERIFY(!chkRepetir()->isEnabled());
        mskHora()->setText("11:00");
        btnIncluir()->click();
        QCOMPARE(cds_->RecordCount(), 3);
        QCOMPARE(Cell(1, cCOL_HORA), QStringLiteral("11:00"));
        QCOMPARE(Cell(1, cCOL_DATA), QStringLiteral("11/05/2024"));
        QCOMPARE(Cell(2, cCOL_HORA), QStringLiteral("10:45"));
        QVERIFY(chkRepetir()->isEnabled());
    }

    // From the grid's menu: the day asked (today first), then the print preview of that day.
    void printingTheDaysCalls() {
        AddCalls();
        Open();
        QDate asked;
        int pages = -1;
        QString previewTitle;
        ModalAnswers answers;
        answers
            .then([&](QWidget* box) {
                auto* dia = box->findChild<QDateEdit*>(QStringLiteral("dtpDiaDaLista"));
                QVERIFY(dia != nullptr);
                asked = dia->date();
                dia->setDate(asked.addDays(1));
                QTest::keyClick(dia, Qt::Key_Return);
            })
            .then([&](QWidget* preview) {
                previewTitle = preview->windowTitle();
                auto* pagesView = preview->findChild<QPrintPreviewWidget*>();
                QVERIFY(pagesView != nullptr);
                pages = pagesView->pageCount();
                // "Salvar em PDF…": its file dialog answered below, then the preview closed.
                auto* pdf = preview->findChild<QAction*>(QStringLiteral("SalvarPdf"));
                QVERIFY(pdf != nullptr);
                QTimer::singleShot(0, preview, [pdf, preview] {
                    pdf->trigger();
                    static_cast<QDialog*>(preview)->reject();
                });
            })
            .then([&](QWidget* fileDialog) {
                auto* name = fileDialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                QVERIFY(name != nullptr);
                name->setText(QString::fromStdString(folder_->path()) + "/lista");
                QTest::keyClick(name, Qt::Key_Return);
            });
        ImprimirDespertadores()->trigger();
        QCOMPARE(answers.pending(), 0);
        QCOMPARE(asked, QDate(2024, 5, 10));
        QCOMPARE(answers.titles, (QStringList{"Imprimir despertadores", "Imprimir despertadores",
                                              "Salvar em PDF"}));
        QCOMPARE(previewTitle, QStringLiteral("Imprimir despertadores"));
        QCOMPARE(pages, 1);
        // Qt's own PDF writer, ".pdf" added to the name typed.
        QFile pdf(QString::fromStdString(folder_->path()) + "/lista.pdf");
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        QVERIFY(pdf.readAll().startsWith("%PDF"));
    }

    // What the clerk does goes in the record, and "Registro do dia…" shows the day's lines
    // read-only, with the same print preview as the day's list.
    void theDaysRecordFromTheMenu() {
        registro::Registro registro(*fake_, clock_, folder_->path());
        form_ = std::make_unique<TFrmCadDespertador>(*cds_, *arquivo_, clock_, nullptr, &registro);
        form_->Preparar();
        mskHora()->setText(QStringLiteral("11:30"));
        edtApto()->setText(QStringLiteral("305"));
        edtObs()->setText(QStringLiteral("CAFÉ"));
        clock_.Set(kAgora + EncodeTime(0, 0, 10, 0));
        btnIncluir()->click();
        QCOMPARE(cds_->RecordCount(), 1);
        SetCurrent(0);
        clock_.Set(kAgora + EncodeTime(0, 1, 0, 0));
        {
            ModalAnswers answers;
            answers.then(ModalAnswers::click(QMessageBox::Yes));
            Excluir()->trigger();
        }
        QCOMPARE(cds_->RecordCount(), 0);

        QStringList linhas;
        QString previewTitle;
        ModalAnswers answers;
        answers.then([](QWidget* box) {
            QTest::keyClick(box->findChild<QDateEdit*>(QStringLiteral("dtpDiaDaLista")),
                            Qt::Key_Return);
        });
        answers.then([&](QWidget* dialog) {
            auto* grid = dialog->findChild<QTableWidget*>(QStringLiteral("Grid"));
            QVERIFY(grid != nullptr);
            QCOMPARE(grid->editTriggers(), QAbstractItemView::NoEditTriggers);
            for (int r = 0; r < grid->rowCount(); ++r) {
                QStringList cells;
                for (int c = 0; c < grid->columnCount(); ++c) cells << grid->item(r, c)->text();
                linhas << cells.join(QStringLiteral(" | "));
            }
            QTimer::singleShot(0, dialog, [dialog] {
                dialog->findChild<QPushButton*>(QStringLiteral("btnImprimir"))->click();
                dialog->findChild<QPushButton*>(QStringLiteral("btnFechar"))->click();
            });
        });
        answers.then([&](QWidget* preview) {
            previewTitle = preview->windowTitle();
            static_cast<QDialog*>(preview)->reject();
        });
        Child<QAction>(form_.get(), "RegistroDoDia")->trigger();
        QCOMPARE(answers.pending(), 0);
        QCOMPARE(answers.titles.value(0), QStringLiteral("Registro do dia"));
        QCOMPARE(answers.titles.value(1), QStringLiteral("Registro do dia 10/05/2024"));
        QCOMPARE(previewTitle, QStringLiteral("Registro do dia"));
        QCOMPARE(linhas,
                 (QStringList{
                     "10:00:40 | incluído | 305 | Despertar de 10/05/2024 11:30, obs.: CAFÉ",
                     "10:01:30 | excluído | 305 | Despertar de 10/05/2024 11:30, obs.: CAFÉ",
                 }));
    }

    void acceleratorWithAnInvalidTimeWritesNothing() {
        Open();
        ShowActive();
        mskHora()->setFocus();
        QTRY_VERIFY(mskHora()->hasFocus());
        mskHora()->setText("25:00");
        ModalAnswers answers;
        answers.then(ModalAnswers::click(QMessageBox::Ok));
        // The accelerator presses the button without taking the focus from the field.
        QCOMPARE(btnIncluir()->shortcut(), QKeySequence(QStringLiteral("Alt+I")));
        QTest::keyClick(form_->windowHandle(), Qt::Key_I, Qt::AltModifier);
        QTRY_COMPARE(answers.texts, QStringList{"Hora inválida."});  // the press is animated
        QVERIFY(mskHora()->hasFocus() || form_->focusWidget() == mskHora());
        QCOMPARE(cds_->RecordCount(), 0);
    }

    void editingHidesTheRowThenSavesItPending() {
        AddCalls();
        Open();
        SetCurrent(1);
        ModalAnswers answers;
        answers.then(ModalAnswers::click(QMessageBox::Yes));
        Editar()->trigger();
        QCOMPARE(answers.texts, QStringList{"Deseja realmente editar o registro selecionado?"});
        QCOMPARE(Rows(), 2);
        QCOMPARE(Cell(1, cCOL_APTO), QStringLiteral("C"));  // row 3 moved up
        QCOMPARE(edtApto()->text(), QStringLiteral("B"));
        QCOMPARE(mskHora()->displayText(), QStringLiteral("12:00"));

        mskHora()->setText("13:00");
        btnIncluir()->click();
        QCOMPARE(cds_->RecordCount(), 3);  // edited in place, nothing added
        QCOMPARE(Rows(), 3);
        CheckMirrorsTable();

        // The edit done, the button adds again.
        mskHora()->setText("14:00");
        btnIncluir()->click();
        QCOMPARE(cds_->RecordCount(), 4);
        CheckMirrorsTable();

        cds_->SetIndexName("OrdenarCodigodx");
        QVERIFY(cds_->Locate("DesCodigo", std::int32_t{2}));
        QCOMPARE(cds_->FieldByName("DesHora").AsDateTime(), EncodeTime(13, 0, 0, 0));
        QCOMPARE(cds_->FieldByName("DesStatus").AsInteger(), 0);
    }

    // Another copy of the program (another account's session) saves while a call is being
    // edited here: its new call shows at the next look at the file, the call being edited
    // stays hidden with the clerk's typing; the save of that edit, the call having been
    // changed there meanwhile, is refused with the call named, and the grid shows the call as
    // the other copy left it.
    void anotherCopysSaveWhileEditing() {
        AddCalls();
        Open();
        SetCurrent(1);
        ModalAnswers answers;
        answers.then(ModalAnswers::click(QMessageBox::Yes));
        Editar()->trigger();
        QCOMPARE(edtApto()->text(), QStringLiteral("B"));
        mskHora()->setText("13:00");

        platform::FakePlatform otherFake;
        otherFake.exePath = fake_->exePath;
        CallsFile other(otherFake);
        std::unique_ptr<TClientDataSet> otherTable;
        other.Carregar(otherTable);
        AddCall(*otherTable, other, {kHoje, "11:30", "D", "", ""});
        QVERIFY(arquivo_->Atualizar(*cds_));  // the 12-second look
        QCOMPARE(Rows(), 3);
        QCOMPARE(Cell(0, cCOL_APTO), QStringLiteral("A"));
        QCOMPARE(Cell(1, cCOL_APTO), QStringLiteral("D"));
        QCOMPARE(Cell(2, cCOL_APTO), QStringLiteral("C"));  // B still being edited
        QCOMPARE(mskHora()->text(), QStringLiteral("13:00"));

        EditarRegistro(*otherTable, other, 2, {kHoje, "12:00", "B", "", "mudou lá"});
        answers.then(ModalAnswers::click(QMessageBox::Ok));
        btnIncluir()->click();
        QCOMPARE(answers.texts.size(), 2);
        QVERIFY2(answers.texts[1].contains("Apto B") || answers.texts[1].contains("apto B"),
                 qPrintable(answers.texts[1]));
        QVERIFY2(answers.texts[1].contains("foi alterado em outra cópia do programa"),
                 qPrintable(answers.texts[1]));
        QCOMPARE(Rows(), 4);
        CheckMirrorsTable();
        QCOMPARE(Cell(2, cCOL_HORA), QStringLiteral("12:00"));
        QCOMPARE(Cell(2, cCOL_OBS), QStringLiteral("mudou lá"));
        QVERIFY(!QString::fromStdString(folder_->read("despertar.xml")).contains("13:00"));
    }

    void closingDuringAnEditChangesNothing() {
        AddCalls();
        Open();
        SetCurrent(0);
        ModalAnswers answers;
        answers.then(ModalAnswers::click(QMessageBox::Yes));
        Editar()->trigger();
        const int saves = fake_->filesReplaced;
        form_.reset();
        QCOMPARE(fake_->filesReplaced, saves);
        QCOMPARE(cds_->RecordCount(), 3);
    }

    // The selected call goes, and only it.
    void deleting_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QStringList>("aptos");
        QTest::newRow("yes") << int(QMessageBox::Yes) << QStringList{"A", "C"};
        QTest::newRow("no") << int(QMessageBox::No) << QStringList{"A", "B", "C"};
    }
    void deleting() {
        QFETCH(int, answer);
        QFETCH(QStringList, aptos);
        const int left = int(aptos.size());
        AddCalls();
        Open();
        SetCurrent(1);
        ModalAnswers answers;
        answers.then(ModalAnswers::click(answer));
        Excluir()->trigger();
        QCOMPARE(answers.texts, QStringList{"Deseja realmente excluir o registro selecionado?"});
        QCOMPARE(cds_->RecordCount(), left);
        QCOMPARE(Rows(), left);
        CheckMirrorsTable();
        QStringList shown;
        for (int r = 0; r < Rows(); ++r) shown << Cell(r, cCOL_APTO);
        QCOMPARE(shown, aptos);
    }

    void purging_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("saves");
        QTest::addColumn<int>("rows");
        QTest::newRow("yes saves once") << int(QMessageBox::Yes) << 1 << 3;
        QTest::newRow("no reloads all the same") << int(QMessageBox::No) << 0 << 5;
    }
    void purging() {
        QFETCH(int, answer);
        QFETCH(int, saves);
        QFETCH(int, rows);
        AddCalls();
        Add(kHoje - 1, "23:00", "ONTEM");
        Add(kHoje, "09:59", "ANTES");
        Open();
        // An edit hides the last row (C); the reload after the purge brings it back.
        SetCurrent(Rows() - 1);
        ModalAnswers answers;
        answers.then(ModalAnswers::click(QMessageBox::Yes)).then(ModalAnswers::click(answer));
        Editar()->trigger();
        const int before = fake_->filesReplaced;
        RemoverUltrapassados()->trigger();
        QCOMPARE(answers.texts.last(),
                 QStringLiteral("Deseja realmente excluir os registros ultrapassados?"));
        QCOMPARE(fake_->filesReplaced - before, saves);
        QCOMPARE(Rows(), rows);
        CheckMirrorsTable();
        QCOMPARE(Cell(rows - 1, cCOL_APTO), QStringLiteral("C"));
    }

    // The file refuses a change (held by another program, read-only): the table keeps it and
    // the grid shows it, the fields are cleared, and the next save writes it once.
    void aRefusedSaveShowsTheChangeAndNeverDoublesIt_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QStringList>("aptos");  // the table after the next save, in order
        QTest::newRow("add") << "add" << QStringList{"503", "A", "B", "X", "C"};
        QTest::newRow("edit") << "edit" << QStringList{"A", "B2", "X", "C"};
        QTest::newRow("delete") << "delete" << QStringList{"A", "X", "C"};
    }
    void aRefusedSaveShowsTheChangeAndNeverDoublesIt() {
        QFETCH(QString, change);
        QFETCH(QStringList, aptos);
        AddCalls();
        Open();
        fake_->failReplaceFile = true;
        ModalAnswers answers;
        if (change == "edit" || change == "delete")
            answers.then(ModalAnswers::click(QMessageBox::Yes));
        if (change == "edit")  // another room: "Trocar o Apto B pelo Apto B2…?"
            answers.then(ModalAnswers::click(QMessageBox::Yes));
        answers.then(ModalAnswers::click(QMessageBox::Ok));
        if (change == "add") {
            mskHora()->setText("10:30");
            QTest::keyClicks(edtApto(), "503");
            btnIncluir()->click();
        } else if (change == "edit") {
            SetCurrent(1);
            Editar()->trigger();
            edtApto()->setText("B2");
            btnIncluir()->click();
        } else {
            SetCurrent(1);
            Excluir()->trigger();
        }
        QCOMPARE(answers.pending(), 0);
        QVERIFY2(answers.texts.last().startsWith("Unable to write to " +
                                                 QString::fromStdString(WakeupFilePath(*fake_))),
                 qPrintable(answers.texts.last()));
        QVERIFY(answers.texts.last().contains("ficou na lista"));
        CheckMirrorsTable();
        QVERIFY(edtApto()->text().isEmpty());

        // The file is free again; the clerk adds the next call.
        fake_->failReplaceFile = false;
        mskHora()->setText("20:00");
        QTest::keyClicks(edtApto(), "X");
        btnIncluir()->click();
        CheckMirrorsTable();
        QStringList inTable;
        for (const LinhaGrid& linha : GridRows(*cds_))
            inTable << QString::fromStdString(linha.apto);
        QCOMPARE(inTable, aptos);
        TClientDataSet reloaded;
        reloaded.LoadFromXml(folder_->read("despertar.xml"), "despertar.xml");
        QCOMPARE(reloaded.RecordCount(), int(aptos.size()));
    }

    void pastRowsAreDrawnRed() {
        Add(kHoje - 1, "23:00", "ONTEM");
        Add(kHoje, "09:59", "ANTES");
        Add(kHoje, "10:00", "AGORA");
        Open();
        form_->show();
        QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
        const QImage image = Grid()->viewport()->grab().toImage();
        const bool red[] = {true, true, false};
        for (int row = 0; row < 3; ++row) {
            const QModelIndex index = Grid()->model()->index(row, cCOL_APTO);
            QCOMPARE(index.data(Qt::ForegroundRole).value<QColor>() == QColor(255, 0, 0), red[row]);
            const QRect rect = Grid()->visualRect(index);
            QCOMPARE(HasRed(image, rect), red[row]);
        }

        // Selected, a past row keeps its red text on a light highlight.
        Grid()->selectRow(0);
        const QImage selected = Grid()->viewport()->grab().toImage();
        const QRect rect = Grid()->visualRect(Grid()->model()->index(0, cCOL_APTO));
        QVERIFY(HasRed(selected, rect));
        const QRect pixels = InPixels(selected, rect);
        QVERIFY(QColor(selected.pixel(pixels.right() - 2, pixels.center().y())).lightness() > 200);
    }

    // A given call shows a check mark ("Dado"); a missed one (past, still pending) is bold with
    // a warning sign ("Não dado"); a call to come has neither. Both past rows stay red.
    void givenAndMissedCallsLookDifferent() {
        Add(kHoje, "08:00", "305");  // given
        Add(kHoje, "09:00", "305");  // missed
        Add(kHoje + 1, "08:00", "305");
        MarkGiven(kHoje, "08:00");
        Open();
        form_->show();
        QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
        const QString tips[] = {"Dado", "Não dado", ""};
        const bool bold[] = {false, true, false};
        for (int row = 0; row < 3; ++row) {
            const QModelIndex apto = Grid()->model()->index(row, cCOL_APTO);
            QCOMPARE(apto.data(Qt::ToolTipRole).toString(), tips[row]);
            QCOMPARE(apto.data(Qt::FontRole).value<QFont>().bold(), bold[row]);
            QCOMPARE(apto.data(Qt::ForegroundRole).value<QColor>() == QColor(255, 0, 0), row < 2);
        }
        const QImage image = Grid()->viewport()->grab().toImage();
        const auto sign = [&](int row) {  // the left of the date cell, where its icon goes
            const QRect cell =
                InPixels(image, Grid()->visualRect(Grid()->model()->index(row, cCOL_DATA)));
            return image.copy(cell.left(), cell.top(), cell.height(), cell.height());
        };
        const auto colours = [](const QImage& part) {
            int n = 0;
            for (int y = 0; y < part.height(); ++y)
                for (int x = 0; x < part.width(); ++x) n += part.pixelColor(x, y).saturation() > 80;
            return n;
        };
        QVERIFY2(colours(sign(0)) > 10, "no sign on the given call");
        QVERIFY2(colours(sign(1)) > 10, "no sign on the missed call");
        // None on a call to come (a pixel or two of the date's edge, smoothed, at 144 DPI).
        QVERIFY2(colours(sign(2)) < 5, "a sign on a call to come");
        QVERIFY(sign(0) != sign(1));
        // Red text on white: its ink is how far its pixels are from white in green.
        const auto redInk = [&](int row) {
            const QRect cell =
                InPixels(image, Grid()->visualRect(Grid()->model()->index(row, cCOL_APTO)));
            int ink = 0;
            for (int y = cell.top(); y <= cell.bottom(); ++y)
                for (int x = cell.left(); x <= cell.right(); ++x)
                    ink += 255 - image.pixelColor(x, y).green();
            return ink;
        };
        const int missedInk = redInk(1);
        const int givenInk = redInk(0);
        QVERIFY2(missedInk > givenInk * 6 / 5,
                 qPrintable(QStringLiteral("%1 against %2").arg(missedInk).arg(givenInk)));
    }

    // The same text carries more ink in the active cell: it is drawn bold.
    void activeCellIsBold() {
        Add(kHoje + 1, "08:00", "305");
        Add(kHoje + 1, "09:00", "305");
        Open();
        form_->show();
        QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
        const QModelIndex active = Grid()->model()->index(0, cCOL_APTO);
        const QModelIndex other = Grid()->model()->index(1, cCOL_APTO);
        Grid()->setCurrentIndex(active);
        const QImage image = Grid()->viewport()->grab().toImage();
        const int activeInk = Ink(image, Grid()->visualRect(active));
        const int otherInk = Ink(image, Grid()->visualRect(other));
        QVERIFY2(activeInk > otherInk * 6 / 5,
                 qPrintable(QStringLiteral("%1 against %2").arg(activeInk).arg(otherInk)));
    }

    // A call whose stored date and code do not read stays listed as stored, and neither the
    // edit nor the delete can take it.
    void aCallWithUnreadValuesIsListedOnly() {
        cds_->LoadFromXml(TRESMON_CALLS_HEAD
                          "<ROW DesCodigo=\"abc\" DesData=\"2099-12-31\" DesHora=\"07:30:00000\" "
                          "DesApto=\"305\" DesPlaca=\"\" DesObs=\"\" DesStatus=\"0\"/>"
                          "</ROWDATA></DATAPACKET>",
                          "despertar.xml");
        Open();
        QCOMPARE(Rows(), 1);
        QCOMPARE(Cell(0, cCOL_DATA), QStringLiteral("2099-12-31"));
        QCOMPARE(Cell(0, cCOL_APTO), QStringLiteral("305"));
        SetCurrent(0);
        emit popMenuGrid()->aboutToShow();
        QVERIFY(!Editar()->isEnabled());
        QVERIFY(!Excluir()->isEnabled());
    }

    void enterMovesAlongTheTabOrder() {
        Open();
        ShowActive();
        const QList<QWidget*> order = {dtpData(),         mskHora(), edtApto(),
                                       edtPlacaVeiculo(), edtObs(),  btnIncluir()};
        dtpData()->setFocus();
        for (int i = 1; i < order.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QTRY_COMPARE(QApplication::focusWidget(), order[i]);
        }
        QCOMPARE(cds_->RecordCount(), 0);  // Enter in the notes did not press the button
    }

    // As Windows users expect: Tab leaves the date field at once, the arrows move between its
    // day, month and year, and Enter on the focused "&Incluir" adds the call.
    void windowsKeys() {
        Open();
        ShowActive();
        dtpData()->setFocus();
        QTRY_VERIFY(dtpData()->hasFocus());
        dtpData()->setCurrentSectionIndex(0);
        QTest::keyClick(dtpData(), Qt::Key_Right);
        QCOMPARE(dtpData()->currentSectionIndex(), 1);
        QTest::keyClick(dtpData(), Qt::Key_Left);
        QCOMPARE(dtpData()->currentSectionIndex(), 0);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTRY_COMPARE(QApplication::focusWidget(), mskHora());

        mskHora()->setText("11:00");
        QTest::keyClicks(edtApto(), "305");
        btnIncluir()->setFocus();
        QTRY_VERIFY(btnIncluir()->hasFocus());
        QTest::keyClick(btnIncluir(), Qt::Key_Return);
        QCOMPARE(cds_->RecordCount(), 1);
        QCOMPARE(Cell(0, cCOL_APTO), QStringLiteral("305"));
    }

    void aSecondOpeningBringsTheOpenEditorForward() {
        int editors = 0;
        QTimer::singleShot(0, [&] {
            TFrmCadDespertador* first = FrmCadDespertador;
            QVERIFY(first);
            TFrmCadDespertador::Abrir(*cds_, *arquivo_, clock_);  // returns at once
            QCOMPARE(FrmCadDespertador, first);
            for (QWidget* w : QApplication::topLevelWidgets())
                editors += qobject_cast<TFrmCadDespertador*>(w) != nullptr;
            first->close();
        });
        TFrmCadDespertador::Abrir(*cds_, *arquivo_, clock_);
        QCOMPARE(editors, 1);
        QCOMPARE(FrmCadDespertador, nullptr);
    }

    void datesReadBackIgnoreAFormatChange() {
        Add(kHoje + 1, "08:00", "A");
        Open();
        AppFormats().ShortDateFormat = "dd/mm/yy";
        SetCurrent(0);
        ModalAnswers answers;
        answers.then(ModalAnswers::click(QMessageBox::Yes));
        Editar()->trigger();
        QCOMPARE(dtpData()->date(), QDate(2024, 5, 11));
    }

private:
    void ShowActive() {
        form_->show();
        QApplication::setActiveWindow(form_.get());
        QVERIFY(QTest::qWaitForWindowActive(form_.get()));
    }
    void Open() {
        form_ = std::make_unique<TFrmCadDespertador>(*cds_, *arquivo_, clock_);
        form_->Preparar();
    }
    void Add(TDateTime data, const char* hora, const char* apto) {
        AddCall(*cds_, *arquivo_, {data, hora, apto, "", ""});
    }
    void MarkGiven(TDateTime data, const char* hora) {
        for (cds_->First(); !cds_->Eof(); cds_->Next()) {
            const Chamada c = LerChamadaAtual(*cds_);
            if (DayOf(c.data.value_or(0)) != DayOf(data) || HoraTexto(c) != hora) continue;
            cds_->Edit();
            cds_->FieldByName("DesStatus").SetAsInteger(1);
            cds_->Post();
            return;
        }
        QFAIL("no such call");
    }
    void AddCalls() {
        Add(kHoje, "11:00", "A");
        Add(kHoje, "12:00", "B");
        Add(kHoje + 1, "07:00", "C");
    }
    QTableView* Grid() const { return Child<QTableView>(form_.get(), "Grid"); }
    QDateEdit* dtpData() const { return Child<QDateEdit>(form_.get(), "dtpData"); }
    QCheckBox* chkRepetir() const { return Child<QCheckBox>(form_.get(), "chkRepetir"); }
    QDateEdit* dtpRepetirAte() const { return Child<QDateEdit>(form_.get(), "dtpRepetirAte"); }
    TEditHora* mskHora() const { return Child<TEditHora>(form_.get(), "mskHora"); }
    QLineEdit* edtApto() const { return Child<QLineEdit>(form_.get(), "edtApto"); }
    QLineEdit* edtPlacaVeiculo() const { return Child<QLineEdit>(form_.get(), "edtPlacaVeiculo"); }
    QLineEdit* edtObs() const { return Child<QLineEdit>(form_.get(), "edtObs"); }
    QPushButton* btnIncluir() const { return Child<QPushButton>(form_.get(), "btnIncluir"); }
    QMenu* popMenuGrid() const { return Child<QMenu>(form_.get(), "popMenuGrid"); }
    QAction* Editar() const { return Child<QAction>(form_.get(), "Editar"); }
    QAction* Excluir() const { return Child<QAction>(form_.get(), "Excluir"); }
    QAction* ImprimirDespertadores() const {
        return Child<QAction>(form_.get(), "ImprimirDespertadores");
    }
    QAction* RemoverUltrapassados() const {
        return Child<QAction>(form_.get(), "RemoverUltrapassados");
    }
    QString Cell(int row, int col) const {
        return Grid()->model()->index(row, col).data().toString();
    }
    int Rows() const { return Grid()->model()->rowCount(); }
    void SetCurrent(int row) { Grid()->setCurrentIndex(Grid()->model()->index(row, cCOL_DATA)); }
    // The grid shows exactly what a reload from the table would show.
    void CheckMirrorsTable() {
        const std::vector<LinhaGrid> fromTable = GridRows(*cds_);
        QCOMPARE(Rows(), int(fromTable.size()));
        for (std::size_t r = 0; r < fromTable.size(); ++r) {
            QCOMPARE(Cell(int(r), cCOL_CODIGO).toStdString(), fromTable[r].codigo);
            QCOMPARE(Cell(int(r), cCOL_OBS).toStdString(), fromTable[r].obs);
        }
    }
    static int Ink(const QImage& image, const QRect& rect) {
        int dark = 0;
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            for (int x = rect.left(); x <= rect.right(); ++x)
                dark += image.pixelColor(x, y).lightness() < 128;
        return dark;
    }
    // A rectangle in the widget's units as the image's pixels (1.5 a unit at 144 DPI).
    static QRect InPixels(const QImage& image, const QRect& logical) {
        const qreal ratio = image.devicePixelRatio();
        return QRect(QPoint(qRound(logical.left() * ratio), qRound(logical.top() * ratio)),
                     QPoint(qRound((logical.right() + 1) * ratio) - 1,
                            qRound((logical.bottom() + 1) * ratio) - 1));
    }
    static bool HasRed(const QImage& image, const QRect& logical) {
        const QRect rect = InPixels(image, logical);
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            for (int x = rect.left(); x <= rect.right(); ++x) {
                const QColor c = image.pixelColor(x, y);
                if (c.red() > 200 && c.green() < 80 && c.blue() < 80) return true;
            }
        return false;
    }

    std::unique_ptr<TempFolder> folder_;
    std::unique_ptr<platform::FakePlatform> fake_;
    std::unique_ptr<CallsFile> arquivo_;
    std::unique_ptr<TClientDataSet> cds_;
    MockClock clock_;
    std::unique_ptr<TFrmCadDespertador> form_;
    std::optional<FreshFormats> formats_;
};

QTEST_MAIN(FrmCadDespertadorTest)
#include "FrmCadDespertadorTest.moc"
