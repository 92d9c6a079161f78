#pragma once
// Bringing the database up at start-up: connect, install the schema on an
// empty database, then run the start-up upgrade.

#include "core/grobals.h"

#include <QString>
#include <QStringList>
#include <functional>

class Tdm1;

struct DatabaseStart {
    bool connected = false;   // false: the server (or the file) could not be reached
    QString error;            // why the connection or the installation failed
    QString unwritableFolder; // the working directory, when no file can be made there
    QStringList installed;    // tables made by the installation
    UpgradeReport upgrade;
    bool ok() const { return connected && error.isEmpty(); }
    // What the operator is told when the start failed: a working directory
    // that takes no file is named; a connection that failed otherwise asks
    // for the right server address; a failure after connecting names the
    // step and the system's text on a line of its own.
    QString message() const;
};

// Connects first, so that an unreachable server fails within the connect
// timeout before any schema work.  Then, one workstation at a time (the
// others wait, at most schemaWaitSeconds(), and then find the tables made):
// the installation of what the database lacks, the start-up upgrade, and
// `seed` (the first run's rows), whose failure leaves the database's error
// text.
DatabaseStart openDatabase(Tdm1& dm, TgrobalsForm& g, const std::function<bool()>& seed = {});

// How long a start waits for another workstation that is making or
// upgrading the tables.
int schemaWaitSeconds();
