# The mount controller on a headless hero, with the scene's stand-ins.
set(TEST_LIBS tol_scene tol_standin)
