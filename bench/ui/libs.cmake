# The engine's controls, and the game's window manager on top of them.
set(BENCH_LIBS tolgame engine)
