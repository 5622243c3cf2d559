set(TOL_DEPS eng_core eng_io eng_net tol_scene tol_creatures tol_figures)
