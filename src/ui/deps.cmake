# The interface toolkit: theme, icons, the window frame and the window
# manager; it reaches the scene root, the HUD stand-in and the sound service.
set(TOL_DEPS eng_core eng_io eng_input eng_canvas eng_ui eng_os eng_render tol_rules tol_audio tol_scene tol_standin tol_figures tol_net tol_windows)
