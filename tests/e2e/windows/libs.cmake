# The runs read their screenshots back and start the test server program.
set(TEST_LIBS eng_core eng_io)
cmake_language(DEFER CALL add_dependencies e2e_windows tol_test_server tolmeric)
