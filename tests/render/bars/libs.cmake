# The actors with their bars on the GL canvas renderer.
set(TEST_LIBS tol_scene tol_standin eng_render eng_os)
