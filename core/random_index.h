// The one random source of the window's picks, passed in so that tests can
// choose what it yields.
#pragma once

#include <QRandomGenerator>
#include <QtGlobal>

#include <functional>

// A uniform index in [0, n), for n > 0.
using RandomIndex = std::function<qsizetype(qsizetype n)>;

inline RandomIndex system_random_index()
{
    return [](qsizetype n) {
        return static_cast<qsizetype>(QRandomGenerator::global()->bounded(quint64(n)));
    };
}
