# The play screen's HUD over an offline scene, on the null renderer.
set(BENCH_LIBS tolgame engine)
