// The smoke-check mode: drives the hidden workbench once and writes a report.
#pragma once

#include <QString>

class Hueloft;
class QWidget;

// Runs the whole sequence; returns the process exit status (0 after the report is written).
int run_smoke_check(QWidget &root, Hueloft &workbench, const QString &report_path);

// Ends the smoke check at its first step, before anything is touched (a workspace that
// another program holds): prints why and returns the failure exit status.
int refuse_smoke_check(const QString &reason);
