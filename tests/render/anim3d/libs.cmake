# The 3D renderer with skinning, and the model import for the test model.
set(TEST_LIBS eng_model eng_render eng_scene3d eng_canvas eng_os eng_io eng_core)
