set(TEST_LIBS tolgame)
