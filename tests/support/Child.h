#pragma once

#include <QObject>
#include <QString>
#include <QtGlobal>

// The child of `parent` named `name`; a test that asks for one that is not there stops at once.
template <class T>
T* Child(const QObject* parent, const char* name) {
    T* child = parent->findChild<T*>(QString::fromLatin1(name));
    if (child == nullptr) qFatal("no child named %s", name);
    return child;
}
