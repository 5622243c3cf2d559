set(TEST_LIBS tol_net testsrv)
