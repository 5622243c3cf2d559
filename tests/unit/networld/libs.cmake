set(TEST_LIBS tol_scene)
