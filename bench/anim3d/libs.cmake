set(BENCH_LIBS eng_model eng_scene3d eng_io eng_core)
