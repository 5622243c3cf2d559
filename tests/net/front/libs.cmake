set(TEST_LIBS tol_front testsrv)
