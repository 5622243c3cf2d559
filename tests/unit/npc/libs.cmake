# NPCs and NPC talk in a headless main scene, with the scene's stand-ins.
set(TEST_LIBS tol_scene tol_standin)
