# The 3D hero figure on the generated rigs, headless.
set(BENCH_LIBS tol_figures tol_world tol_scene)
