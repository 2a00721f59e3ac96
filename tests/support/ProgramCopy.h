#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

// The program as an install leaves it in `folder`: the executable, and beside it the sound
// module where the build makes one (the program looks for it beside itself, nowhere else).
inline bool CopyProgramTo(const QString& executable, const QString& folder) {
    const QFileInfo program(executable);
    if (!QFile::copy(program.filePath(), QDir(folder).filePath(QStringLiteral("tresmon"))))
        return false;
    const QFileInfoList modules =
        QDir(program.path()).entryInfoList({QStringLiteral("tresmon_sound.*")}, QDir::Files);
    for (const QFileInfo& module : modules)
        if (!QFile::copy(module.filePath(), QDir(folder).filePath(module.fileName()))) return false;
    return true;
}
