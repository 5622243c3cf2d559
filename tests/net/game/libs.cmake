set(TEST_LIBS tol_net testsrv)
# process_test.cpp runs the server program.
cmake_language(DEFER CALL add_dependencies net_game tol_test_server)
cmake_language(DEFER CALL target_compile_definitions net_game PRIVATE
  "TOL_TEST_SERVER_EXE=\"$<TARGET_FILE:tol_test_server>\"")
