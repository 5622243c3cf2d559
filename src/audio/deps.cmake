# The sound service: mixer and streams, the 2D camera for the listener, the
# platform flags (mobile), and the world view's canvas/metre mapping.
set(TOL_DEPS eng_core eng_io eng_audio eng_canvas eng_os tol_world)
