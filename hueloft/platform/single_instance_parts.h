// What the platform files of the single-instance code share with each other.
#pragma once

#include <QByteArray>

// What a lock file says, in the layout that Qt's own lock files use: process id, program,
// host, machine and system start, one a line.
QByteArray lock_content();
