# The play screen's HUD on the GL canvas renderer.
set(TEST_LIBS tol_hud tol_scene tol_standin eng_render eng_os)
