# The effects with the 3D renderer whose frame preparation a fight is timed with.
set(BENCH_LIBS tol_effects eng_render eng_os)
