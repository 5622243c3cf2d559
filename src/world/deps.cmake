set(TOL_DEPS eng_core eng_io eng_canvas eng_scene3d eng_model eng_os eng_render)
