set(TOL_DEPS eng_core eng_io eng_canvas tol_rules)
