set(TOL_DEPS eng_core eng_io eng_canvas eng_scene3d eng_model tol_rules tol_world tol_scene)
