# The front end with the account layer and the window kit under it.
set(BENCH_LIBS tol_front engine)
