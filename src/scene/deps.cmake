set(TOL_DEPS eng_core eng_io eng_input eng_canvas eng_scene3d eng_render eng_ui eng_audio tol_rules tol_world tol_standin tol_figures tol_creatures tol_hud tol_ui tol_audio tol_net tol_front)
