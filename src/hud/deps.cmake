set(TOL_DEPS eng_core eng_input eng_canvas eng_ui)
