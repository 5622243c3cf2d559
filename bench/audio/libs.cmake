set(BENCH_LIBS eng_audio)
