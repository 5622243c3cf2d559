set(BENCH_LIBS tol_effects)
