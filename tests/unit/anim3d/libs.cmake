set(TEST_LIBS eng_model eng_scene3d eng_io eng_core)
# The FBX test writes its file with Assimp's own exporter.
if(TARGET assimp::assimp)
  list(APPEND TEST_LIBS assimp::assimp)
  set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/fbx_import_test.cpp PROPERTIES COMPILE_DEFINITIONS TOL_HAVE_ASSIMP=1)
endif()
