set(BENCH_LIBS tol_world eng_render eng_os eng_model eng_scene3d eng_canvas eng_io eng_core)
