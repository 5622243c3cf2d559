set(BENCH_LIBS eng_ui)
