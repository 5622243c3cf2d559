# The bar painters and the joystick, without the scene.
set(TEST_LIBS tol_ui tol_hud)
