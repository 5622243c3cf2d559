# The hunt run reads its screenshot back.
set(TEST_LIBS eng_io eng_core)
