# The tables, views and generated models; the figures for the race list.
set(TEST_LIBS tol_creatures tol_figures eng_model)
