#pragma once

#include <QCoreApplication>
#include <QTimer>

// Ends every event loop running when `ms` have passed and the run under test has not ended by
// itself (a password refused, say), so that the test fails at once instead of hanging until
// CTest's timeout. Loops started after that return at once too: the test run is over.
class LoopDeadline {
public:
    explicit LoopDeadline(int ms = 15000) {
        timer_.setSingleShot(true);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            expired_ = true;
            QCoreApplication::exit(1);
        });
        timer_.start(ms);
    }
    bool expired() const { return expired_; }

private:
    QTimer timer_;
    bool expired_ = false;
};
