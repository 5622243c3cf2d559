# The online world and the social panels it hosts on the window layer.
set(TOL_DEPS eng_core eng_io eng_net eng_os eng_input eng_canvas eng_ui tol_scene tol_creatures tol_figures tol_ui tol_hud tol_windows)
