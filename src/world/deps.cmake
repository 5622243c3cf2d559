set(TOL_DEPS engine)
