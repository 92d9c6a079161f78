#pragma once
// Bringing the database up at start-up: connect, install the schema on an
// empty database, then run the start-up upgrade.

#include "core/grobals.h"

#include <QString>
#include <QStringList>

class Tdm1;

struct DatabaseStart {
    bool connected = false;
    QString error;            // why the connection or the installation failed
    QStringList installed;    // tables made by the installation
    UpgradeReport upgrade;
    bool ok() const { return connected && error.isEmpty(); }
};

// Connects first, so that an unreachable server fails within the connect
// timeout before any schema work.
DatabaseStart openDatabase(Tdm1& dm, TgrobalsForm& g);
