set(TEST_LIBS tolgame testsrv)
