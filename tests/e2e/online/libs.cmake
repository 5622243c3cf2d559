set(TEST_LIBS eng_io eng_core)
