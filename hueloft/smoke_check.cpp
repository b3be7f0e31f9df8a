#include "hueloft/smoke_check.h"

#include "hueloft/hueloft.h"

int run_smoke_check(QWidget &, Hueloft &, const QString &) { return 1; }
