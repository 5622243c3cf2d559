set(TEST_LIBS eng_core eng_io)
