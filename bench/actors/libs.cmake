# The actors and their painters, headless.
set(BENCH_LIBS tol_scene tol_standin)
