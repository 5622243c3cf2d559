set(TEST_LIBS tol_audio)
