set(TOL_DEPS eng_core eng_io eng_input eng_canvas eng_ui eng_os tol_rules tol_ui tol_audio tol_net tol_scene tol_standin tol_figures tol_creatures)
