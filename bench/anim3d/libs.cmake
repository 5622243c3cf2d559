set(BENCH_LIBS eng_scene3d eng_core)
