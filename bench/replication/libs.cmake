# The online world's replication over a headless play scene.
set(BENCH_LIBS tolgame engine)
