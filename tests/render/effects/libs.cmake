# The effects with the GL canvas and world renderers they draw through.
set(TEST_LIBS tol_effects eng_render eng_os)
