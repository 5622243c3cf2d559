set(TEST_LIBS tolgame engine)
