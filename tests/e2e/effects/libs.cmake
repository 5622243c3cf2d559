# The effect runs read their screenshots back.
set(TEST_LIBS eng_io eng_core)
