// A part of a window or dialog by its object name, the way a tool that
// drives the program finds it. A missing one ends the run with its name.
#pragma once

#include <QObject>
#include <QString>
#include <QtGlobal>

template <typename T>
T* part(const QObject& window, const char* object_name)
{
    T* found = window.findChild<T*>(QLatin1String(object_name));
    if (!found)
        qFatal("%s has no %s named %s", window.metaObject()->className(),
               T::staticMetaObject.className(), object_name);
    return found;
}
