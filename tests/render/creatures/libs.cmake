# The creature views and their generated models drawn by the 3D renderer.
set(TEST_LIBS tol_creatures eng_model eng_render eng_scene3d eng_canvas eng_os eng_io eng_core)
