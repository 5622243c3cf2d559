# The runs read their screenshots back, start the test server program and
# prepare an account on it through the account layer.
set(TEST_LIBS eng_io eng_core tol_net)
cmake_language(DEFER CALL add_dependencies e2e_front tol_test_server tolmeric)
