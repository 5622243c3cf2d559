# The core tests run on the headless driver (engine/input).
set(TEST_LIBS eng_core eng_input)
