# The minimap and the radar over an offline scene on a packaged map.
set(BENCH_LIBS tolgame engine)
