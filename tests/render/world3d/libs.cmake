# The 3D renderer with the canvas backend it composes with; no game code.
set(TEST_LIBS eng_render eng_scene3d eng_canvas eng_os eng_io eng_core)
