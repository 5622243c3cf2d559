set(TEST_LIBS eng_ui eng_render)
