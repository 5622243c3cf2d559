# The hero, monsters and the feedback service, with the scene's stand-ins.
set(TEST_LIBS tol_scene tol_standin)
