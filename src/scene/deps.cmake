set(TOL_DEPS engine tol_rules tol_world tol_standin)
