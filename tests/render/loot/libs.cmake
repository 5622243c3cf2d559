# Loot and slash actors on the GL canvas renderer.
set(TEST_LIBS tol_scene eng_render eng_os)
