# The skill effects: canvas drawing, the 3D pieces and effect meshes, the
# world view's mapping and camera, the Fx shake, and the hooks of the hero
# and the melee arcs they fill.
set(TOL_DEPS eng_core eng_io eng_canvas eng_scene3d eng_model tol_world tol_scene)
