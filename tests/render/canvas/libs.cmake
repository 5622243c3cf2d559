set(TEST_LIBS eng_render)
