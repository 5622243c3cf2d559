set(TOL_DEPS eng_core eng_net)
