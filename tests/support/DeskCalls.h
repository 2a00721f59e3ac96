#pragma once

// What the end-to-end tests of the real program share: a despertar.xml with calls at given
// minutes, a minute with room left for a tick, the supervisor password of now, and the
// program's folder.
#include <QDateTime>
#include <QFile>
#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <QTest>

#include "base/DateTime.h"
#include "base/uFuncoesSenhaZelko.h"
#include "support/CallsFileText.h"

namespace desk {

constexpr int kTick = 12'000;  // the due-call check's period

struct Call {
    QDateTime at;
    QString apto;
};

inline QByteArray CallsFile(const QList<Call>& calls) {
    QByteArray xml = TRESMON_CALLS_HEAD;
    int codigo = 0;
    for (const Call& c : calls)
        xml += QStringLiteral(
                   "<ROW DesCodigo=\"%1\" DesData=\"%2\" DesHora=\"%3:00000\" "
                   "DesApto=\"%4\" DesPlaca=\"\" DesObs=\"\" DesStatus=\"0\"/>")
                   .arg(++codigo)
                   .arg(c.at.toString("yyyyMMdd"), c.at.toString("HH:mm"), c.apto)
                   .toLatin1();
    return xml + "</ROWDATA></DATAPACKET>";
}

// A call's box takes no key in its first second (a key meant for another window must not
// answer it): a test that answers one by key gives it that second first, as a clerk reading it.
inline void ReadTheBox() {
    QTest::qWait(1200);
}

// Start of the current minute, once at least `room` seconds of it are left.
inline QDateTime MinuteWithRoom(int room) {
    QDateTime now = QDateTime::currentDateTime();
    if (now.time().second() > 60 - room) {
        QTest::qWait((60 - now.time().second()) * 1000 + 100);
        now = QDateTime::currentDateTime();
    }
    return QDateTime(now.date(), QTime(now.time().hour(), now.time().minute()));
}

// The password of this hour; waits out the last seconds of an hour, when it is about to change.
inline QString PasswordNow() {
    if (QTime::currentTime().minute() == 59 && QTime::currentTime().second() > 50)
        QTest::qWait(11000);
    const QDateTime now = QDateTime::currentDateTime();
    const TDateTime moment =
        EncodeDate(now.date().year(), now.date().month(), now.date().day()) +
        EncodeTime(now.time().hour(), now.time().minute(), now.time().second(), 0);
    return QString::fromStdString(SenhaSupervisor(moment));
}

// The folder a started program lives in: its files are beside it.
class ProgramFolder : public QTemporaryDir {
public:
    using QTemporaryDir::path;
    QString path(const QString& name) const { return filePath(name); }
    bool write(const QString& name, const QByteArray& bytes) const {
        QFile f(filePath(name));
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    }
    QByteArray read(const QString& name) const {
        QFile f(filePath(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

}  // namespace desk
