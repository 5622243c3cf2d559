# The game windows: built on the window kit, they read the scene root, the
# hero and the rules, and send through the online world.
set(TOL_DEPS eng_core eng_io eng_input eng_canvas eng_ui tol_rules tol_ui tol_audio tol_net tol_scene tol_figures tol_creatures tol_world tol_standin)
