set(TEST_LIBS tol_creatures tol_figures)
