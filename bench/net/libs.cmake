set(BENCH_LIBS tol_net testsrv)
