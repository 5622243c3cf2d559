# The front scene: account pages over the shared theme; it drives Account,
# hands over through Launch and reads the class table.
set(TOL_DEPS eng_core eng_io eng_input eng_canvas eng_ui eng_render tol_rules tol_scene tol_ui tol_audio tol_net)
