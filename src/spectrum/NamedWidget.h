#pragma once
// The analyzer's controls carry their dialog ids as object names.
#include <QString>

template <class W>
W* named(W* w, int id)
{
    w->setObjectName(QString::number(id));
    return w;
}
