#include "tests/hueloft/workbench_fixture.h"

TEST_F(WorkbenchTest, constructs) { EXPECT_EQ(hueloft->status, START_STATUS); }
