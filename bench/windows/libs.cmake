# The game windows inside an offline play scene.
set(BENCH_LIBS tolgame engine)
