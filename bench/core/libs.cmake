set(BENCH_LIBS eng_core)
