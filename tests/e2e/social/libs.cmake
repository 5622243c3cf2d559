# The runs read their screenshots back.
set(TEST_LIBS eng_core eng_io)
cmake_language(DEFER CALL add_dependencies e2e_social tolmeric)
