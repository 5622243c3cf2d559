# Monsters, pets and mounts: the pet and mount tables, the pet companion and
# the monster model view over the world view. The game scene links this, so
# nothing here reaches back into it (the pet's puff is handed in).
set(TOL_DEPS eng_core eng_io eng_canvas eng_scene3d eng_model tol_rules tol_world)
