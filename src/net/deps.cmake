set(TOL_DEPS eng_core eng_io eng_net eng_os tol_scene tol_creatures tol_figures)
