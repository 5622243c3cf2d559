set(TEST_LIBS tol_figures eng_model)
