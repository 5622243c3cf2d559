# The runs read their screenshots back and start the test server program.
set(TEST_LIBS eng_io eng_core)
cmake_language(DEFER CALL add_dependencies e2e_front tol_test_server tolmeric)
