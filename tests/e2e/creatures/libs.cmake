set(TEST_LIBS eng_io)
