set(TEST_LIBS eng_io eng_core eng_net testsrv)
