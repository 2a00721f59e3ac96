// The reference for the ring of a group: a bare Qt program as a good engineer would write it,
// which at the minute given (seconds since the epoch) shows N plain message boxes titled
// "Referencia <n>", each a window of its own, cascaded, and nothing else.
#include <QApplication>
#include <QDateTime>
#include <QMessageBox>
#include <QTimer>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 3) return 2;
    const qint64 at = QByteArray(argv[1]).toLongLong() * 1000;
    const int n = QByteArray(argv[2]).toInt();
    QTimer minute;
    minute.setSingleShot(true);
    minute.setTimerType(Qt::PreciseTimer);
    QObject::connect(&minute, &QTimer::timeout, [n] {
        for (int i = 1; i <= n; ++i) {
            auto* box =
                new QMessageBox(QMessageBox::Warning, QStringLiteral("Referencia %1").arg(i),
                                QStringLiteral("Data e Hora:"), QMessageBox::Ok);
            box->setWindowModality(Qt::NonModal);
            box->move(40 + 32 * (i % 16), 40 + 32 * (i % 16));
            box->show();
        }
    });
    minute.start(int(qMax<qint64>(0, at - QDateTime::currentMSecsSinceEpoch())));
    return app.exec();
}
