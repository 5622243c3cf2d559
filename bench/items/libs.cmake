# The item cell and tooltip with the rules data and the theme they read.
set(BENCH_LIBS tolgame engine)
